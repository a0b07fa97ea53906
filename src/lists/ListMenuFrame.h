#pragma once

#include "base/ExamMode.h"
#include "lists/ListCatalogue.h"
#include "lists/ListSortOrder.h"

#include <QFrame>

#include <functional>
#include <optional>

class QComboBox;

namespace tezra {
class MainServices;
}

namespace tezra::lists {

// The list menu of one mode, shown inside the main window: Frame3 (multi-course) or Frame9
// (single-course), with its sort choice (Combo2, Combo6) and one button per list. Both
// frames write the one sort order they are given. The menu holds the main window's menu
// lock from karneliste_Click until its "&Kapat".
class ListMenuFrame : public QFrame {
    Q_OBJECT
public:
    ListMenuFrame(MainServices &services, ExamMode mode, ListSortOrder &order, QWidget *parent);

    // The exam selector's setting of the sort choice: selects the entry of that text; any
    // other text leaves the choice empty.
    void setSortChoice(const QString &text);
    QString sortChoice() const;
    // What "&Tüm Dersler (Excel)" runs, with the sort index as the last list button left it
    // (the main window gives it the Excel export).
    void setExcelExport(std::function<void(const std::optional<QString> &)> run) { excelExport_ = std::move(run); }

    // The buttons' handlers.
    void showList(ListId id);
    void Command9_Click();
    void Command12_Click();
    void closeMenu();

private:
    void setOrder();

    MainServices &services_;
    ExamMode mode_;
    ListSortOrder &order_;
    QComboBox *combo_ = nullptr;
    std::function<void(const std::optional<QString> &)> excelExport_;
};

} // namespace tezra::lists
