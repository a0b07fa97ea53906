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
// once, read-only, on a connection of the window's own. It opens on the sheet at
// SelectedPosition and, however it closes, leaves the position of its current sheet there.
class SheetGridDialog : public QDialog {
    Q_OBJECT
public:
    SheetGridDialog(MainServices &services, ExamMode mode, QWidget *owner);
    ~SheetGridDialog() override;

    // "Tablo" of a sheet editor: SelectedPosition holds the editor's position; shows the grid
    // modally and returns when it closes, SelectedPosition then holding the grid's.
    static void showModal(MainServices &services, ExamMode mode, QWidget *owner);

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

    MainServices &services_;
    DataControl osgecici_;
    SheetTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    QLabel *caption_ = nullptr;
    bool activated_ = false;
    bool unloaded_ = false;
};

} // namespace tezra::sheets
