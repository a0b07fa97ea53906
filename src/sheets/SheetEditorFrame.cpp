/*
 * Builds the frame that edits the sheets of a multi-course exam and takes them from import to
 * write-back. The constructor leaves the frame hidden; kontrol_Click locks the main menus, then
 * either opens the single-course window or imports the reader file into the frame. The editor
 * holds the current sheet and the panel displays it, so importing, moving and writing back are
 * each followed by showEditor.
 */
#include "sheets/SheetEditorFrame.h"

#include "services/MainServices.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/QtSheetBoxes.h"
#include "sheets/SheetEditing.h"
#include "sheets/SingleSheetWindow.h"
#include "widgets/GuiFonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tezra::sheets {

SheetEditorFrame::SheetEditorFrame(MainServices &services, QString &readerFilePath, QWidget *parent)
    : QGroupBox(parent), services_(services), readerFilePath_(readerFilePath), editor_(multiCourseSheetLayout())
{
    setObjectName(QStringLiteral("Frame2"));
    setFont(formFont());

    auto label = [this](int index, const QString &text, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("lblFi_%1").arg(index));
        l->setGeometry(12, top, 84, 22);
    };
    label(0, QStringLiteral("Soyadı Adı"), 22);
    label(1, QStringLiteral("Fakülte No"), 48);
    label(2, QStringLiteral("Kitapçık"), 74);
    txtFi_[0] = addSheetBox(this, QStringLiteral("txtFi_0"), 20, 100, 22);
    txtFi_[1] = addSheetBox(this, QStringLiteral("txtFi_1"), 10, 100, 48);
    txtFi_[2] = addSheetBox(this, QStringLiteral("txtFi_2"), 1, 100, 74);
    // The answer rows, top to bottom.
    const int rowBoxes[] = {4, 5, 6, 7, 3};
    // The box indexes do not follow the screen: row 0 is box 4 and row 4, at the bottom, is box 3.
    // Five rows of 50 match the layout's 250 answers.
    for (int row = 0; row < 5; ++row) {
        const int index = rowBoxes[row];
        txtFi_[std::size_t(index)] =
            addAnswerRow(this, QStringLiteral("txtFi_%1").arg(index), row, 100, 102 + row * answerRowHeight());
    }
    for (int i = 0; i < 8; ++i)
        installSheetEntry(txtFi_[std::size_t(i)], i < 2 ? UpperCaseRule::Turkish : UpperCaseRule::Answer, true);

    command24_ = new QPushButton(QStringLiteral("&Cevap Anahtarı Olarak Ata"), this);
    command24_->setObjectName(QStringLiteral("Command24"));
    command24_->setGeometry(470, 22, 230, 30);
    connect(command24_, &QPushButton::clicked, this, &SheetEditorFrame::Command24_Click);

    panel_ = new RecordEditorPanel(this, editor_);
    // The boxes go to the panel in the order of the line: name, number, booklet, then the answer
    // rows from the top, so box 3 comes last.
    panel_->setBoxes({txtFi_[0], txtFi_[1], txtFi_[2], txtFi_[4], txtFi_[5], txtFi_[6], txtFi_[7], txtFi_[3]});
    // In twips, 15 to a pixel. With answer rows 24 pixels high this is (102 + 120) * 15 = 3330,
    // and the frame's height below becomes 3930 / 15 + 44 = 306 pixels.
    const int buttonsTop = (102 + 5 * answerRowHeight()) * 15;
    const int columns[] = {300, 2250, 4200, 6150, 8100};
    panel_->addButton(EditorAction::Search, 12, QStringLiteral("Ara"), 4950, 270);
    addSheetButtons(*panel_, buttonsTop, columns);
    panel_->windowAction = [this](EditorAction action) {
        if (action == EditorAction::Exit)
            Image1_Click();
        else if (action == EditorAction::Table)
            Image11_Click();
    };
    resize(720, (buttonsTop + 600) / 15 + 44);
    panel_->showEditor();
    hide();
}

void SheetEditorFrame::kontrol_Click(MainServices &services, SheetEditorFrame *frame, QWidget *owner)
{
    services.lockMainMenus();
    services.setStatusText(QString());
    if (services.mode() == ExamMode::Single) {
        SingleSheetWindow::showFor(services, owner);
        return;
    }
    frame->importAndShow();
}

void SheetEditorFrame::importAndShow()
{
    switch (importForMultiCourseFrame(services_, readerFilePath_, editor_)) {
    case KontrolOutcome::Stopped:
        panel_->showEditor();
        hide();
        services_.unlockMainMenus();
        services_.updateCaption();
        return;
    case KontrolOutcome::NoSheets:
        panel_->showEditor();
        return;
    case KontrolOutcome::Imported:
        setTitle(readerFilePath_);
        panel_->showEditor();
        show();
        raise();
        txtFi_[0]->setFocus();
        return;
    }
}

void SheetEditorFrame::ShowSheetRecord()
{
    editor_.showRecord();
    panel_->showEditor();
}

void SheetEditorFrame::Form_Activate()
{
    // The main window is also activated while the frame is hidden; the editor must not be moved
    // then.
    if (!isVisible())
        return;
    editor_.showPosition(returnPosition_);
    panel_->showEditor();
}

void SheetEditorFrame::Command24_Click()
{
    assignShownSheetAsKey(services_, ExamMode::Multi, editor_, *panel_);
}

void SheetEditorFrame::Image1_Click()
{
    const bool written = writeBackSheets(ExamMode::Multi, readerFilePath_, editor_.recordset(), editor_);
    panel_->showEditor();
    // A failed write-back leaves the frame open and the menus locked, so the sheets can still be
    // corrected and "Çıkış" tried again.
    if (!written)
        return;
    services_.unlockMainMenus();
    hide();
    services_.updateCaption();
}

void SheetEditorFrame::Image11_Click()
{
    // Form_Activate moves the editor to this position when the main window is next activated.
    returnPosition_ = openGrid(services_, ExamMode::Multi, window(), editor_, *panel_);
}

} // namespace tezra::sheets
