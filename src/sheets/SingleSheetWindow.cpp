/*
 * Runs the single-course form from import to write-back. showFor keeps one window at a time; its
 * first showing calls Form_Activate, which imports the reader file, and later activations return
 * to the position kept from the grid. "Çıkış" and the title bar's close button both end in
 * closeEvent, which writes the sheets back, releases the database and unlocks the main menus. The
 * flags for a stopped import, a finished write-back and a completed close decide which of these
 * steps still run.
 */
#include "sheets/SingleSheetWindow.h"

#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/QtSheetBoxes.h"
#include "sheets/SheetEditing.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtRecordNavigator.h"
#include "widgets/QtReturnWatcher.h"
#include "widgets/QtScreenPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tezra::sheets {

namespace {

// The window deletes itself when closed, and the QPointer then becomes null by itself, so the next
// showFor builds a new one.
QPointer<SingleSheetWindow> &theWindow()
{
    static QPointer<SingleSheetWindow> window;
    return window;
}

} // namespace

SingleSheetWindow::SingleSheetWindow(MainServices &services, QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      services_(services), datPrimaryRS_(services.programFolder(), files::singleDatabase, QStringLiteral("OSGECICI")),
      editor_(singleCourseSheetLayout())
{
    setObjectName(QStringLiteral("frmDBSGECICI"));
    setWindowTitle(QStringLiteral("Okunan Kağıtların Kontrolü"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setFont(formFont());
    QPalette p = palette();
    p.setColor(QPalette::Window, modeColour(ExamMode::Single));
    setPalette(p);
    setAutoFillBackground(true);

    // OSGECICI of the program folder's dbs.db, on the form's own connection.
    datPrimaryRS_.refresh().ignore();
    // The editor only borrows the recordset of datPrimaryRS_, so closeEvent has to take it away
    // again before closing the data control.
    editor_.setRecordset(datPrimaryRS_.recordset(), datPrimaryRS_.database());

    auto label = [this](const QString &name, const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(left, top, width, 22);
    };
    label(QStringLiteral("lblLabels_0"), QStringLiteral("Soyadı Adı"), 12, 16, 90);
    label(QStringLiteral("lblLabels_1"), QStringLiteral("Öğrenci No"), 12, 44, 90);
    label(QStringLiteral("lblLabels_3"), QStringLiteral("Kitapçık Türü"), 12, 72, 90);
    label(QStringLiteral("lblLabels_4"), QStringLiteral("Test"), 12, 134, 60);
    txtFields_[0] = addSheetBox(this, QStringLiteral("txtFields_0"), 20, 104, 16);
    txtFields_[1] = addSheetBox(this, QStringLiteral("txtFields_1"), 11, 104, 44);
    txtFields_[3] = addSheetBox(this, QStringLiteral("txtFields_3"), 1, 104, 72);
    txtFields_[4] = addAnswerRow(this, QStringLiteral("txtFields_4"), 0, 104, 106);
    txtFields_[5] = addAnswerRow(this, QStringLiteral("txtFields_5"), 1, 104, 106 + answerRowHeight());
    // The indexes are listed one by one because there is no box 2. Name and number get the Turkish
    // upper-case rule, the booklet and the answers the other one.
    for (int i : {0, 1, 3, 4, 5})
        installSheetEntry(txtFields_[std::size_t(i)], i < 2 ? UpperCaseRule::Turkish : UpperCaseRule::Answer, false);

    // The navigation bar of datPrimaryRS: its arrows move the current row, the boxes stay.
    QWidget *navigator = createRecordNavigator(this, QStringLiteral("datPrimaryRS"), QString(),
                                               [this] { return datPrimaryRS_.recordset(); });
    navigator->setGeometry(140, 72, 112, 22);

    command24_ = new QPushButton(QStringLiteral("&Cevap Anahtarı Olarak Ata"), this);
    command24_->setObjectName(QStringLiteral("Command24"));
    command24_->setGeometry(372, 14, 180, 30);
    connect(command24_, &QPushButton::clicked, this, &SingleSheetWindow::Command24_Click);

    panel_ = new RecordEditorPanel(this, editor_);
    panel_->setBoxes({txtFields_[0], txtFields_[1], txtFields_[3], txtFields_[4], txtFields_[5]});
    // In twips, 15 to a pixel: with answer rows 24 pixels high this is (106 + 48 + 8) * 15 = 2430,
    // which is 162 pixels from the top.
    const int top = (106 + 2 * answerRowHeight() + 8) * 15;
    const int columns[] = {180, 1800, 3420, 5040, 6660};
    panel_->addButton(EditorAction::Search, 12, QStringLiteral("Ara"), 3930, 150);
    panel_->addButton(EditorAction::NumberSearch, 6, QStringLiteral("Ara"), 3930, 660);
    addSheetButtons(*panel_, top, columns);
    panel_->windowAction = [this](EditorAction action) {
        if (action == EditorAction::Exit)
            Image1_Click();
        else if (action == EditorAction::Table)
            Image11_Click();
    };
    setFixedSize(twips(8460), twips(5070));

    editor_.clear();
    panel_->showEditor();
    // The callback uses the panel and the editor, so the watcher is created after both are ready.
    returns_ = new ReturnWatcher(this, [this] { Form_Activate(); });

    centreOnScreen(this);
}

void SingleSheetWindow::showFor(MainServices &services, QWidget *owner)
{
    // An open window is reused and only brought to the front; its sheets are not imported again,
    // and the owner passed in is then ignored.
    if (!theWindow())
        theWindow() = new SingleSheetWindow(services, owner);
    theWindow()->show();
    theWindow()->raise();
    theWindow()->activateWindow();
}

SingleSheetWindow *SingleSheetWindow::openWindow()
{
    return theWindow().data();
}

void SingleSheetWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first activation is run from here. Showing the window again later does not import a
    // second time.
    if (FirstActivationSingle) {
        returns_->reset();
        Form_Activate();
    }
}

void SingleSheetWindow::Form_Activate()
{
    ImportStoppedSingle = false;
    if (FirstActivationSingle) {
        // Cleared before the import, so that an activation arriving while the import runs takes
        // the other branch instead of starting a second import.
        FirstActivationSingle = false;
        const std::optional<QString> path = importForSingleCourseForm(services_, datPrimaryRS_.database(), datPrimaryRS_.recordset(), editor_);
        panel_->showEditor();
        // No path means the import stopped. The flag is set before the close is queued because
        // closeEvent reads it to skip the write-back.
        if (!path) {
            ImportStoppedSingle = true;
            // The form closes once the activation is over.
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
        // closeEvent writes the sheets back into this file.
        ReaderFileNameSingle = *path;
        return;
    }
    editor_.showPosition(returnPosition_);
    panel_->showEditor();
}

void SingleSheetWindow::Command24_Click()
{
    assignShownSheetAsKey(services_, ExamMode::Single, editor_, *panel_);
}

void SingleSheetWindow::Image1_Click()
{
    // Saving is left to closeEvent, so this button and the title bar behave the same.
    close();
}

void SingleSheetWindow::Image11_Click()
{
    // Form_Activate shows the sheet at this position when the form is next activated.
    returnPosition_ = openGrid(services_, ExamMode::Single, this, editor_, *panel_);
}

void SingleSheetWindow::closeEvent(QCloseEvent *event)
{
    // A further close event after a completed close is accepted at once, so that nothing below
    // runs twice.
    if (unloaded_) {
        event->accept();
        return;
    }
    // The sheets go back into the file once, unless the import stopped. A
    // file that cannot be written keeps the form open.
    if (!ImportStoppedSingle && !written_) {
        // On failure neither flag is set, so the next attempt to close writes again, and the menus
        // stay locked until then.
        if (!writeBackSheets(ExamMode::Single, ReaderFileNameSingle, datPrimaryRS_.recordset(), editor_)) {
            panel_->showEditor();
            event->ignore();
            return;
        }
        written_ = true;
    }
    unloaded_ = true;
    event->accept();
    ui().setBusy(false);
    // The editor lets go of the recordset before the data control closes it. The menus are
    // unlocked last, also after a stopped import, which skips only the write-back.
    editor_.setRecordset(nullptr);
    datPrimaryRS_.close();
    services_.unlockMainMenus();
}

} // namespace tezra::sheets
