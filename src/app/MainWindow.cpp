/*
 * Builds the main window and routes its menus, toolbar and keys to the commands of the other
 * subsystems. The checked item of the exam menu is the only record of the current mode; caption,
 * colour and the choice of frame are derived from it. Start-up takes the shared folder lock, opens
 * the databases and leaves the login to the first activation, which then enters the multi-course
 * mode. Commands that must not overlap lock the menus and toolbar together, and a locked window
 * also refuses to close.
 */
#include "app/MainWindow.h"

#include "analysis/AnalysisCommand.h"
#include "analysis/FrekansViewerWindow.h"
#include "app/FileMaintenance.h"
#include "app/GeneralSettingsWindow.h"
#include "app/InstallationSettings.h"
#include "app/LoginDialog.h"
#include "app/ProgressFrame.h"
#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "evaluation/EvaluationCommand.h"
#include "exams/ExamDeletion.h"
#include "exams/ExamSelectorFrame.h"
#include "exams/MultiCourseConstantsWindow.h"
#include "exams/SingleCourseConstantsWindow.h"
#include "lists/ExcelExport.h"
#include "lists/GuiPictureFile.h"
#include "lists/ListMenuFrame.h"
#include "lists/ListViewerWindow.h"
#include "sheets/AnswerKeyFrame.h"
#include "sheets/GroupCodesDialog.h"
#include "sheets/ReaderProgram.h"
#include "sheets/SheetEditorFrame.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "widgets/GuiPictures.h"
#include "widgets/QtReturnWatcher.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace tezra::app {
namespace {

// Serves both as the toolbar's fixed height and as the offset placeFrame subtracts, so the two
// stay in step when it changes.
constexpr int toolbarHeightTwips = 660;
// How long the start waits for a file maintenance of another program on the folder to end.
constexpr int folderWaitMs = 10000;

} // namespace

// The lock and the store take their paths from folder_, so the class must declare folder_ before
// both: members are initialised in the order of their declaration, not of this list. The path is
// made absolute here because Form_Load and file dialogs may change the current folder later.
MainWindow::MainWindow(QString programFolder, QWidget *parent)
    : QMainWindow(parent), folder_(QDir(programFolder).absolutePath()),
      folderLock_(QDir(folder_).filePath(files::folderLock)), store_(folder_)
{
    setObjectName(QStringLiteral("Ana"));
    setWindowTitle(UserInterface::applicationTitle()); // until the first activation sets the caption
    setWindowIcon(applicationIcon());
    client_ = new QWidget(this); // filled with the flat colour of the mode
    client_->setObjectName(QStringLiteral("AnaClient"));
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);

    buildMenus();
    buildToolbar();
    buildStatusBar();

    selector_ = new exams::ExamSelectorFrame(*this, client_);
    placeFrame(selector_, 60, 840);
    selector_->hide();
    // The key, sheet and list frames get no position here; cevap_Click, kontrol_Click and
    // karneliste_Click place them each time they are opened.
    keyFrameMulti_ = new sheets::AnswerKeyFrame(*this, ExamMode::Multi, client_);
    keyFrameSingle_ = new sheets::AnswerKeyFrame(*this, ExamMode::Single, client_);
    progressFrame_ = new ProgressFrame(client_);
    placeFrame(progressFrame_, 120, 5640);
    sheetFrame_ = new sheets::SheetEditorFrame(*this, readerFilePath_, client_);
    listMenuMulti_ = new lists::ListMenuFrame(*this, ExamMode::Multi, listSortOrder_, client_);
    listMenuSingle_ = new lists::ListMenuFrame(*this, ExamMode::Single, listSortOrder_, client_);
    listMenuMulti_->setExcelExport([this](const std::optional<QString> &sortIndex) {
        lists::ExcelExportOptions options;
        options.pictureToPng = &lists::pictureFileAsPng;
        lists::ExportAllCoursesToExcel(*this, sortIndex, options);
    });
    // Stands after the last frame is created, because findChildren sees only what exists by now. A
    // frame added to client_ below this loop would keep the focus in its boxes when it is hidden.
    for (QWidget *frame : client_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        frame->installEventFilter(this); // see handFocusOnFrom
    // Back from another window, the sheet frame shows the sheet at the position its grid
    // handed back last.
    new ReturnWatcher(this, [this] { sheetFrame_->Form_Activate(); });

    setModeColour();
    // exec() blocks until the dialog closes. Its return code is not used; OKisi alone tells
    // whether the login succeeded.
    loginStep_ = [this] {
        LoginDialog login(folder_, this);
        login.exec();
        return login.OKisi;
    };
    // The second measure is the height of the area below the menu bar, so the menu bar's own
    // height comes on top of it.
    resize(twips(11115), twips(8550) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    const auto item = [this](QMenu *menu, const QString &name, const QString &text, void (MainWindow::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    sinav_ = menuBar()->addMenu(QStringLiteral("&Sınav"));
    sinav_->setObjectName(QStringLiteral("sinav"));
    oss_ = item(sinav_, QStringLiteral("OSS"), QStringLiteral("&Tıp Fakültesi"), &MainWindow::OSS_Click);
    dbs_ = item(sinav_, QStringLiteral("dbs"), QStringLiteral("&Yüksekokul"), &MainWindow::dbs_Click);
    // The group is exclusive, as action groups are by default: checking one item unchecks the
    // other. mode() relies on this, since it looks at dbs_ alone.
    auto *modes = new QActionGroup(this);
    for (QAction *a : {oss_, dbs_}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    // setChecked() does not emit triggered, so this marks the mode without running OSS_Click,
    // which would show the selector before the login.
    oss_->setChecked(true);
    sinav_->addSeparator();
    item(sinav_, QStringLiteral("grupgir"), QStringLiteral("&Grup Bilgi Girişi"), &MainWindow::grupgir_Click);
    item(sinav_, QStringLiteral("dosduz"), QStringLiteral("Dosya Dü&zenleme"), &MainWindow::dosduz_Click);
    item(sinav_, QStringLiteral("sinavdegis"), QStringLiteral("Sınav &No Değiştir"), &MainWindow::sinavdegis_Click);
    item(sinav_, QStringLiteral("sinavsil"), QStringLiteral("Sına&v Sil"), &MainWindow::sinavsil_Click);
    item(sinav_, QStringLiteral("gensab"), QStringLiteral("Genel Sa&bitler"), &MainWindow::gensab_Click);
    sinav_->addSeparator();
    item(sinav_, QStringLiteral("cikis"), QStringLiteral("Çı&kış"), &MainWindow::cikis_Click);

    bilgi_ = menuBar()->addMenu(QStringLiteral("&Bilgi"));
    bilgi_->setObjectName(QStringLiteral("bilgi"));
    item(bilgi_, QStringLiteral("cevap"), QStringLiteral("&Cevap Anahtarları"), &MainWindow::cevap_Click);
    item(bilgi_, QStringLiteral("sabit"), QStringLiteral("&Sabit bilgiler"), &MainWindow::sabit_Click);
    item(bilgi_, QStringLiteral("optik"), QStringLiteral("&Optik Okuyucu"), &MainWindow::optik_Click);
    item(bilgi_, QStringLiteral("kontrol"), QStringLiteral("&Kontrol"), &MainWindow::kontrol_Click);
    item(bilgi_, QStringLiteral("degerlendirme"), QStringLiteral("&Değerlendirme"), &MainWindow::degerlendirme_Click);

    raporlar1_ = menuBar()->addMenu(QStringLiteral("&Raporlar"));
    raporlar1_->setObjectName(QStringLiteral("raporlar1"));
    item(raporlar1_, QStringLiteral("karneliste"), QStringLiteral("&Karne ve Listeler"), &MainWindow::karneliste_Click);
    item(raporlar1_, QStringLiteral("fre1"), QStringLiteral("&Soru Analizi (Genel)"), &MainWindow::fre1_Click);
}

QAction *MainWindow::addToolbarButton(const QString &key, const QString &tooltip, int picture)
{
    QAction *a = toolbar_->addAction(toolbarIcon(picture), QString());
    a->setObjectName(QStringLiteral("Toolbar1_") + key);
    a->setData(key);
    a->setToolTip(tooltip);
    if (tooltip.isEmpty() && toolbar_->widgetForAction(a))
        toolbar_->widgetForAction(a)->setToolTip(QString());
    // The key is captured by value and looked up again at the click, so the connection does not
    // depend on the table row it came from.
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    return a;
}

namespace {

// The toolbar's buttons from left to right: key, tip, picture and the command the key runs.
// A row without a key stands for a separator.
struct ToolbarButton {
    // Compared exactly, including case, and the first match runs, so every key in the table has to
    // be unique.
    const char16_t *key;
    const char16_t *tip;
    int picture;
    void (MainWindow::*command)();
};

// buildToolbar makes the buttons from this table and Toolbar1_ButtonClick finds the commands in
// it, so one new row is enough for a new button.
constexpr ToolbarButton toolbarButtons[] = {
    {u"Oss", u"Tıp Fakültesi", 1, &MainWindow::OSS_Click},
    {u"dbs", u"Ders Başarı", 2, &MainWindow::dbs_Click},
    {nullptr, nullptr, 0, nullptr},
    {u"Degis", u"Sınav No Değiştir", 3, &MainWindow::sinavdegis_Click},
    {nullptr, nullptr, 0, nullptr},
    {u"OptikOku", u"", 4, &MainWindow::optik_Click},
    {u"cevap", u"", 5, &MainWindow::cevap_Click},
    {u"sabit", u"", 6, &MainWindow::sabit_Click},
    {u"kontrol", u"", 7, &MainWindow::kontrol_Click},
    {u"deger", u"Değerlendirme", 8, &MainWindow::degerlendirme_Click},
    {nullptr, nullptr, 0, nullptr},
    {u"karne", u"Listeler", 9, &MainWindow::karneliste_Click},
    {nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, 0, nullptr},
    {u"duzen", u"Dosya Düzenleme", 10, &MainWindow::dosduz_Click},
    {u"cikis", u"Çıkış", 11, &MainWindow::cikis_Click},
    {nullptr, nullptr, 0, nullptr},
    {u"fullscr", u"Ekranı Kapla", 12, &MainWindow::toggleFullScreen},
};

} // namespace

void MainWindow::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setFixedHeight(twips(toolbarHeightTwips));
    // Without this a right click on the toolbar would reach the main window's own context menu,
    // which can hide toolbars.
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const ToolbarButton &b : toolbarButtons) {
        if (!b.key) {
            toolbar_->addSeparator();
            continue;
        }
        QAction *a = addToolbarButton(QString::fromUtf16(b.key), QString::fromUtf16(b.tip), b.picture);
        // The button is recognised by its command rather than by its key. The table must keep this
        // row, because toggleFullScreen and updateFullScreenTooltip use fullScreenButton_ without
        // testing it for null.
        if (b.command == &MainWindow::toggleFullScreen)
            fullScreenButton_ = a;
    }
    // The filter and mouse tracking let eventFilter renew the full-screen tip as the pointer moves
    // with no button pressed. Moves over the button go to the button and not to the toolbar, so it
    // needs the filter as well.
    toolbar_->installEventFilter(this);
    toolbar_->setMouseTracking(true);
    if (QWidget *button = toolbar_->widgetForAction(fullScreenButton_))
        button->installEventFilter(this);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("Picture1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(twips(375));
    staLabel_ = new QLabel(bar);
    staLabel_->setObjectName(QStringLiteral("staLabel"));
    staLabel_->setFixedWidth(twips(6975));
    staLabel_->setFont(formFont(9.75));
    versionLabel_ = new QLabel(QStringLiteral("Sürüm 1.19"), bar);
    versionLabel_->setObjectName(QStringLiteral("Label33"));
    versionLabel_->setContentsMargins(0, 0, 8, 0);
    bar->addWidget(staLabel_);
    bar->addPermanentWidget(versionLabel_);
}

// Positions count from the top edge of the toolbar, while client_ begins below it. A top of 840
// therefore becomes 840 - 660 = 180 twips inside client_, and any top up to 660 becomes 0.
void MainWindow::placeFrame(QWidget *frame, int leftTwips, int topTwips)
{
    frame->move(twips(leftTwips), twips(std::max(0, topTwips - toolbarHeightTwips)));
}

// Returns false after asking the program to end, when the folder stays busy or the databases do
// not open. ilkgecis_ is set only past both checks, so a failed start does not arm the login in
// firstActivation.
bool MainWindow::Form_Load()
{
    // The program folder becomes the current folder once, here. The program's own files are
    // still addressed by absolute paths built from it: a file dialog may change the current
    // folder at any time.
    QDir::setCurrent(folder_);
    fileDialog_.PreferredFileType = QStringLiteral("dat");
    settings_ = GeneralSettings{};
    move(0, 0);
    // A file maintenance running in another program on this folder ends in a moment; after
    // that this program holds the folder shared. Where the lock file cannot be made at all
    // (a folder without write access) the program runs without it; maintenance then refuses.
    if (Status s = folderLock_.lockShared(folderWaitMs); !s && s.isBusy()) {
        ui().message(QStringLiteral("Program klasöründe başka bir Tezra programı dosya düzenleme yapıyor.") + LineBreak +
                     QStringLiteral("Lütfen bitmesini bekleyip programı yeniden başlatın."));
        ui().endProgram(1);
        return false;
    }
    // Opened only after the wait for the folder lock: a maintenance run renames the database
    // files, and opening them in the middle of one could find a file missing or hold what becomes
    // the backup.
    if (!store_.open()) {
        ui().message(QStringLiteral("Önemli Bir dosya silinmiş"));
        ui().endProgram(1);
        return false;
    }
    oss_->setChecked(true);
    ilkgecis_ = true;
    settings_ = ReadGeneralSettings(folder_);
    return true;
}

void MainWindow::firstActivation()
{
    if (!ilkgecis_)
        return;
    // Cleared before the login, because the dialog runs its own event loop and closing it
    // activates this window again. A second call in that time returns at the test above instead of
    // opening another login.
    ilkgecis_ = false;
    statusBar()->repaint();
    if (!loginStep_())
        return; // the login's cancel has ended the program
    // No separate set-up of the first screen is needed: entering the mode sets the caption and
    // colour, and opens the exam selector when no exam number is known yet.
    OSS_Click();
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        statusBar()->update();
    return QMainWindow::event(event);
}

ExamMode MainWindow::mode() const
{
    return dbs_->isChecked() ? ExamMode::Single : ExamMode::Multi;
}

// The lock is a plain state and not a count: after two calls a single unlockMainMenus() frees
// everything. The toolbar is included because its buttons run the same commands as the menus.
void MainWindow::lockMainMenus()
{
    bilgi_->menuAction()->setEnabled(false);
    sinav_->menuAction()->setEnabled(false);
    raporlar1_->menuAction()->setEnabled(false);
    toolbar_->setEnabled(false);
}

void MainWindow::unlockMainMenus()
{
    bilgi_->menuAction()->setEnabled(true);
    sinav_->menuAction()->setEnabled(true);
    raporlar1_->menuAction()->setEnabled(true);
    toolbar_->setEnabled(true);
}

bool MainWindow::menusLocked() const
{
    // One menu can answer for all, since the lock and unlock functions switch the three menus and
    // the toolbar together.
    return !sinav_->menuAction()->isEnabled();
}

void MainWindow::updateCaption()
{
    const QString &number = examState_.examNo(mode());
    setWindowTitle(number.isEmpty() ? QStringLiteral(" Sınav no girilmedi") : QStringLiteral(" Sınav no: ") + number);
}

void MainWindow::setStatusText(const QString &text)
{
    staLabel_->setText(text);
    // setText() alone only schedules a paint for the next turn of the event loop. File maintenance
    // reports from inside its own running call, so its text has to be drawn here to be seen during
    // the work.
    staLabel_->repaint();
}

QString MainWindow::statusText() const
{
    return staLabel_->text();
}

void MainWindow::repaintToolbar()
{
    toolbar_->repaint();
}

// Both menus are set whatever the current mode, so the one not in use already has its choice when
// the mode changes.
void MainWindow::setListSortChoices(const QString &multiCourse, const QString &singleCourse)
{
    listMenuMulti_->setSortChoice(multiCourse);
    listMenuSingle_->setSortChoice(singleCourse);
}

QString MainWindow::listSortChoiceMulti() const
{
    return listMenuMulti_->sortChoice();
}

QString MainWindow::listSortChoiceSingle() const
{
    return listMenuSingle_->sortChoice();
}

void MainWindow::setModeColour()
{
    QPalette p = client_->palette();
    // Only the background role changes. It becomes visible through the autoFillBackground set in
    // the constructor, and the colour follows mode(), so the menu item must be checked before this
    // is called.
    p.setColor(QPalette::Window, modeColour(mode()));
    client_->setPalette(p);
}

void MainWindow::startProgressDisplay()
{
    progressFrame_->start(mode());
}

void MainWindow::showProgressPercent()
{
    progressFrame_->showPercent(progress_);
}

void MainWindow::hideProgressDisplay()
{
    progressFrame_->hide();
}

void MainWindow::enterMode(ExamMode entered)
{
    (entered == ExamMode::Multi ? oss_ : dbs_)->setChecked(true);
    // Caption and colour both read mode(), so the item has to be checked first; the other way
    // round they would show the mode being left.
    updateCaption();
    setModeColour();
    repaintToolbar();
    staLabel_->repaint();
    // The number is looked up for the entered mode. Going to the single-course mode without one
    // opens the selector, and going back to a multi-course mode that has a number hides it again.
    if (examState_.examNo(entered).isEmpty())
        selector_->showSelector();
    else
        selector_->hide();
}

void MainWindow::OSS_Click()
{
    enterMode(ExamMode::Multi);
}

void MainWindow::dbs_Click()
{
    enterMode(ExamMode::Single);
}

void MainWindow::sinavdegis_Click()
{
    selector_->showSelector();
}

void MainWindow::sinavsil_Click()
{
    exams::sinavsil_Click(*this);
}

GeneralSettingsWindow *MainWindow::settingsWindow() const
{
    return settingsWindow_;
}

void MainWindow::gensab_Click()
{
    // While a settings window is known it is brought to the front instead of making a second one,
    // so two windows cannot overwrite each other's values.
    if (settingsWindow_) {
        settingsWindow_->show();
        settingsWindow_->raise();
        settingsWindow_->activateWindow();
        return;
    }
    // On saving, the window hands the new values back and they replace settings_, so they hold for
    // this run without the file being read again.
    settingsWindow_ = new GeneralSettingsWindow(folder_, [this](const GeneralSettings &s) { settings_ = s; }, this);
    settingsWindow_->show();
}

void MainWindow::dosduz_Click()
{
    // Locked for the whole run, since the maintenance closes the database connections and another
    // command started meanwhile would find none. closeEvent refuses to close the window for the
    // same time.
    lockMainMenus();
    // The empty rename argument selects the ordinary file rename. The window's own folder lock is
    // handed over so that the run can turn it into an exclusive one and share it again afterwards.
    FileMaintenance maintenance(store_, [this](const QString &text) { setStatusText(text); }, {}, &folderLock_);
    if (Status s = maintenance.run(); !s)
        ui().message(s.message(), MessageIcon::Warning);
    unlockMainMenus();
}

void MainWindow::cikis_Click()
{
    ui().endProgram(0);
}

void MainWindow::sabit_Click()
{
    setStatusText(QString());
    // The lock is taken only on the two paths that open a window. Without an exam number for the
    // current mode nothing opens, and a lock taken then would leave the user with disabled menus.
    if (mode() == ExamMode::Multi && !examState_.multiCourseExamNo.isEmpty()) {
        lockMainMenus();
        exams::MultiCourseConstantsWindow::showFor(*this, this);
    } else if (mode() == ExamMode::Single && !examState_.singleCourseExamNo.isEmpty()) {
        lockMainMenus();
        exams::SingleCourseConstantsWindow::showFor(*this, this);
    }
}

// The commands of the answer keys and sheets, the group codes, the evaluation, the lists and
// the question analysis hand over to their subsystems.
void MainWindow::grupgir_Click()
{
    sheets::GroupCodesDialog::grupgir_Click(*this, this);
}

void MainWindow::cevap_Click()
{
    setStatusText(QString());
    sheets::AnswerKeyFrame *frame = keyFrame(mode());
    // Placed before it opens, as the constructor gives the key frames no position.
    placeFrame(frame, 0, 840);
    frame->openForCurrentExam();
}

void MainWindow::optik_Click()
{
    sheets::optik_Click(*this);
}

QString MainWindow::readerProgramCommand() const
{
    // Read from the file at every call, so a command changed by the set-up takes effect without a
    // restart. Without a file or a value the default of InstallationSettings is returned.
    return readInstallationSettings(folder_).readerProgram;
}

void MainWindow::kontrol_Click()
{
    placeFrame(sheetFrame_, 10, 840);
    sheets::SheetEditorFrame::kontrol_Click(*this, sheetFrame_, this);
}

// The list menu of the current mode, which holds the menu lock until its "&Kapat".
void MainWindow::karneliste_Click()
{
    setStatusText(QString());
    lockMainMenus();
    lists::ListMenuFrame *frame = listMenu(mode());
    placeFrame(frame, 60, 840);
    frame->show();
    // The frames are siblings inside client_ and may overlap; raising puts this one above any
    // other that is still visible.
    frame->raise();
}

void MainWindow::fre1_Click()
{
    // The report opens only when the analysis command returns true; otherwise the click ends here.
    if (analysis::fre1_Click(*this))
        showFrekansReport();
}

void MainWindow::showFrekansReport()
{
    analysis::FrekansViewerWindow::showReport(folder_, mode(), examState_, &fileDialog());
}

void MainWindow::degerlendirme_Click()
{
    evaluation::degerlendirme_Click(*this, readerFilePath_);
}

void MainWindow::Toolbar1_ButtonClick(const QString &key)
{
    for (const ToolbarButton &b : toolbarButtons) {
        // Separator rows have a null key and must be passed over before the comparison. A key
        // found in no row runs nothing, and only the repaint below follows.
        if (b.key && key == QStringView(b.key)) {
            (this->*b.command)();
            break;
        }
    }
    repaintToolbar();
}

void MainWindow::toggleFullScreen()
{
    // The button switches between maximised and normal, not Qt's full-screen state. Going back
    // sets a fixed size of 11205 by 9210 twips instead of the size the window had before, and the
    // tip names what the next click will do.
    if (isMaximized()) {
        showNormal();
        resize(twips(11205), twips(9210));
        fullScreenButton_->setToolTip(QStringLiteral("Ekranı kapla"));
    } else {
        showMaximized();
        fullScreenButton_->setToolTip(QStringLiteral("Önceki boyut"));
    }
}

// The window can also be maximised or restored from its title bar, which does not pass through
// toggleFullScreen. The tip is therefore worked out afresh from the window's state when the
// pointer reaches the toolbar.
void MainWindow::updateFullScreenTooltip()
{
    fullScreenButton_->setToolTip(isMaximized() ? QStringLiteral("Önceki boyut") : QStringLiteral("Ekranı kapla"));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The toolbar and its button pass through this filter too; the test for client_ as parent
    // leaves just the frames, which the constructor registered as widgets, so the cast holds.
    if (event->type() == QEvent::Hide && watched->parent() == client_)
        handFocusOnFrom(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::ToolTip || event->type() == QEvent::Enter) {
        // The tip is renewed before the event goes on to its widget, so a ToolTip event already
        // shows the text that fits the current state. The event itself is not swallowed here.
        if (watched == toolbar_ || watched == toolbar_->widgetForAction(fullScreenButton_))
            updateFullScreenTooltip();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::handFocusOnFrom(QWidget *frame)
{
    // A frame hidden on its own (not with the window) while one of its boxes holds the focus:
    // the focus goes to the next box that takes it by Tab, or else to the window itself. Left
    // in the hidden box, it would take the keys typed on the window, Esc included.
    QWidget *focus = focusWidget();
    // isHidden() is true only for a widget hidden explicitly. When the whole window is hidden the
    // frames also get a Hide event but are not hidden in this sense, so the focus stays where it
    // was for the window's return.
    if (!frame->isHidden() || focus == nullptr || !frame->isAncestorOf(focus))
        return;
    // True means another widget took the focus. With no candidate left the window takes it, which
    // hasFocusItself() then counts as its own.
    if (!QMainWindow::focusNextPrevChild(true))
        setFocus(Qt::OtherFocusReason);
}

bool MainWindow::hasFocusItself() const
{
    // Asks for the focus of the whole application, unlike the per-window focusWidget() in
    // handFocusOnFrom, so a box in another window of the program makes the result false. No focus
    // at all counts as the window's own.
    const QWidget *focus = QApplication::focusWidget();
    return focus == nullptr || focus == this || focus == client_;
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Repeats are left out so that the first press decides. An Esc held down after it closed a
    // dialog goes on repeating into this window, and would otherwise look like a press made here.
    // A press passed up by a child records false.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat())
        escapePressedHere_ = hasFocusItself();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent *event)
{
    // Only an Esc pressed and released while the window itself has the focus ends the
    // program: keys typed in a child that lets them pass (the exam-number list, a button) do
    // not, nor does the release of an Esc that closed a message box or a question.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        // Copied and cleared at once, so each press can serve one release only, even when the test
        // below fails.
        const bool pressedHere = escapePressedHere_;
        escapePressedHere_ = false;
        if (pressedHere && hasFocusItself()) {
            // 27 is the character code of Esc.
            FilterEntryKey(27);
            return;
        }
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Tested before the viewers are closed, so a refused close leaves them open. The lock stands,
    // for instance, while the list menu is open or a maintenance run is going on.
    if (menusLocked()) {
        event->ignore();
        return;
    }
    // The question-analysis viewer and the list viewers have no owner; they end with the
    // program.
    analysis::FrekansViewerWindow::closeAll();
    lists::ListViewerWindow::closeAll();
    event->accept();
}

} // namespace tezra::app
