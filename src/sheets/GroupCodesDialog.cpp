/*
 * Builds and runs a modal window for editing the rows of table Gruplar, whose parts are connected
 * in the constructor. A data control opens the table, a record editor works on its row set, and a
 * panel carries texts between the editor and the two line edits. A click goes through the panel to
 * the editor and back to the boxes, so this window handles only closing and the Esc key itself. An
 * open that fails does not stop construction; the static entry point asks afterwards and gives up
 * with a message.
 */
#include "sheets/GroupCodesDialog.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "sheets/QtRecordEditorPanel.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtScreenPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tezra::sheets {

GroupCodesDialog::GroupCodesDialog(MainServices &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      gruplar_(services.programFolder(), files::multiDatabase, QStringLiteral("Gruplar")), editor_(groupCodeLayout())
{
    setObjectName(QStringLiteral("frmGruplar"));
    setWindowTitle(QStringLiteral("Kod Girişi"));
    setModal(true);
    setFont(formFont(8.25));
    // Child widgets inherit this palette: the labels draw with WindowText and so turn yellow on
    // grey, while the line edits draw with Text and Base and keep their usual colours.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
    setPalette(p);
    setAutoFillBackground(true);

    // The table of the program folder's sinav.db, on the window's own connection.
    gruplar_.refresh().ignore();
    editor_.setRecordset(gruplar_.recordset());

    auto label = [this](const QString &name, const QString &text, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(twips(240), twips(top), twips(1080), twips(315));
    };
    label(QStringLiteral("lblLabels_1"), QStringLiteral("Grup No"), 300);
    label(QStringLiteral("lblLabels_0"), QStringLiteral("Grup Adı"), 840);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("txtFields_1"));
    number_->setGeometry(twips(1320), twips(300), twips(735), twips(315));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("txtFields_0"));
    name_->setGeometry(twips(1320), twips(840), twips(4200), twips(315));

    panel_ = new RecordEditorPanel(this, editor_);
    // The order is the editor's box order: number at index 0, name at index 1. The panel pairs
    // boxes with the layout by index alone, so swapping them would put names under the number's
    // length limit and into its field.
    panel_->setBoxes({number_, name_});
    panel_->addButton(EditorAction::Search, 6, QStringLiteral("Ara"), 2280, 240);
    const int columns[] = {240, 1620, 3000, 4380};
    panel_->addButton(EditorAction::First, 2, QStringLiteral("İlk Kayıt"), columns[0], 1440);
    panel_->addButton(EditorAction::Previous, 3, QStringLiteral("Önceki"), columns[1], 1440);
    panel_->addButton(EditorAction::Next, 4, QStringLiteral("Sonraki"), columns[2], 1440);
    panel_->addButton(EditorAction::Last, 5, QStringLiteral("Son Kayıt"), columns[3], 1440);
    panel_->addButton(EditorAction::Clear, 9, QStringLiteral("Temizle"), columns[0], 2160);
    panel_->addButton(EditorAction::New, 7, QStringLiteral("Yeni Kayıt"), columns[1], 2160);
    panel_->addButton(EditorAction::Save, 8, QStringLiteral("Kaydet"), columns[2], 2160);
    panel_->addButton(EditorAction::Delete, 10, QStringLiteral("Sil"), columns[3], 2160);
    panel_->addButton(EditorAction::Exit, 1, QStringLiteral("Çıkış"), columns[3], 2880);
    // Exit reaches this handler without the editor running any action, so closing the window saves
    // nothing that was typed.
    panel_->windowAction = [this](EditorAction action) {
        if (action == EditorAction::Exit)
            close();
    };
    setFixedSize(twips(6240), twips(3600));

    // The row set stands on its first row while the boxes stay empty.
    editor_.clear();
    // Clearing changed the editor alone. This copies its texts to the line edits and sets which
    // buttons show, so it has to follow setBoxes and every addButton call.
    panel_->showEditor();
}

bool GroupCodesDialog::tableOpen() const
{
    return gruplar_.isOpen();
}

void GroupCodesDialog::grupgir_Click(MainServices &services, QWidget *owner)
{
    // The dialog lives on the stack for one visit, so each opening builds a new connection, editor
    // and set of boxes.
    GroupCodesDialog dialog(services, owner);
    if (!dialog.tableOpen()) {
        ui().message(QStringLiteral("Grup kodları tablosu açılamadı.") + LineBreak +
                         QStringLiteral("Lütfen sinav.db dosyasını kontrol edip tekrar deneyiniz."),
                     MessageIcon::Warning);
        return;
    }
    centreOnScreen(&dialog);
    dialog.exec();
}

void GroupCodesDialog::keyPressEvent(QKeyEvent *event)
{
    // The window has no keys of its own: Esc closes nothing.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Esc, so the key is taken here and not
        // passed on. Other keys, Enter among them, keep QDialog's treatment.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tezra::sheets
