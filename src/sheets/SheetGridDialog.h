#pragma once

#include "base/ExamMode.h"
#include "services/DataControl.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

class SheetTableModel;

// FrmGrid and FrmGridD "Son Kontrol": every read sheet of OSGECICI of the mode's database at
// once, read-only, on a connection of the window's own. It opens on the sheet at the position
// it is given and, however it closes, hands back the position of its current sheet.
class SheetGridDialog : public QDialog {
    Q_OBJECT
public:
    // position: the row to open on, counted from 0; one that names no row becomes the nearest
    // (the first for an invalid or null value or -1, the last past the end).
    SheetGridDialog(MainServices &services, ExamMode mode, QWidget *owner, const QVariant &position);
    ~SheetGridDialog() override;

    // "Tablo" of a sheet editor: shows the grid modally on the editor's position and returns
    // when it closes, with the grid's.
    [[nodiscard]] static int showModal(MainServices &services, ExamMode mode, QWidget *owner, const QVariant &position);
    // The position the grid handed back when it closed; -1 on an empty table.
    int chosenPosition() const { return chosen_; }

    QTableView *grid() const { return grid_; }
    SheetTableModel *model() const { return model_; }
    // The current row, counted from 0; -1 on an empty table.
    int currentPosition() const;
    void setCurrentPosition(int position);
    QString navigatorCaption() const;

public slots:
    void cmdClose_Click(); // "&Seç"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void datPrimaryRS_Reposition();

    const QVariant startPosition_;
    int chosen_ = -1;
    DataControl osgecici_;
    SheetTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    QLabel *caption_ = nullptr;
    bool activated_ = false;
    bool unloaded_ = false;
};

} // namespace tezra::sheets
