#pragma once

#include "services/DataControl.h"
#include "sheets/RecordEditor.h"

#include <QDialog>

class QLineEdit;

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

class RecordEditorPanel;

// frmGruplar "Kod Girişi": the group numbers and names of table Gruplar of sinav.db, on a
// connection of its own. Texts are stored as typed.
class GroupCodesDialog : public QDialog {
    Q_OBJECT
public:
    GroupCodesDialog(MainServices &services, QWidget *owner);

    // Shows the editor modally and returns when it closes. When the table
    // cannot be opened the operator is told and nothing opens.
    static void grupgir_Click(MainServices &services, QWidget *owner);

    bool tableOpen() const;
    RecordEditor &editor() { return editor_; }
    RecordEditorPanel *panel() const { return panel_; }
    QLineEdit *numberBox() const { return number_; }
    QLineEdit *nameBox() const { return name_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DataControl gruplar_;
    RecordEditor editor_;
    RecordEditorPanel *panel_ = nullptr;
    QLineEdit *number_ = nullptr;
    QLineEdit *name_ = nullptr;
};

} // namespace tezra::sheets
