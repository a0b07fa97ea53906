// The main window driven as a user would, with the user interface scripted.
#include "app/GeneralSettingsWindow.h"
#include "app/InstallationSettings.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/PasswordStore.h"
#include "app/ProgressFrame.h"
#include "base/KeyCodes.h"
#include "data/StoredTables.h"
#include "exams/ExamSelectorFrame.h"
#include "exams/MultiCourseConstantsWindow.h"
#include "exams/SingleCourseConstantsWindow.h"
#include "lists/ListMenuFrame.h"
#include "services/DataStore.h"
#include "services/GeneralSettings.h"
#include "sheets/AnswerKeyFrame.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/SheetEditorFrame.h"
#include "support/OtherTezra.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtPictureButton.h"
#include "support/Printers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::app;

namespace {

// Fixture for the main window tests. Each test gets its own program folder and a scripted user
// interface, so message boxes, questions and file choices are recorded or answered in ui instead
// of waiting for an operator. An "end of program" shows up as ui.ended, and the test process runs
// on. Keep program declared before dir, because dir is a reference into it.
class MainWindowTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a folder that
    // could not be prepared.
    void SetUp() override { ASSERT_TRUE(program.ok); }
    QString path(const QString &name) const { return program.path(name); }

    // A started main window after a successful login.
    std::unique_ptr<MainWindow> started()
    {
        // Brings a window through start-up in the order the tests rely on: Form_Load first, then
        // the login step is replaced, then the window is shown and activated. The replacement has
        // to be in place before firstActivation, which is what calls it.
        auto w = std::make_unique<MainWindow>(dir.path());
        // EXPECT and not ASSERT, since the ASSERT macros return void and cannot be used in a
        // function that returns the window.
        EXPECT_TRUE(w->Form_Load());
        // Stands in for the login dialog: it counts the call and reports success. It captures the
        // fixture, so a window made here must not outlive the test.
        w->setLoginStep([this] {
            ++logins;
            return true;
        });
        w->show();
        // Called directly, so the login does not depend on whether the platform really activates
        // windows.
        w->firstActivation();
        return w;
    }
    // Finds a child by its object name and gives null when there is none. The names passed in must
    // therefore match the window's object names exactly, letter case included ("OSS" but "dbs").
    QAction *menuAction(MainWindow &w, const char *name) { return w.findChild<QAction *>(QString::fromLatin1(name)); }
    QMenu *menu(MainWindow &w, const char *name) { return w.findChild<QMenu *>(QString::fromLatin1(name)); }
    // The mode is visible to the operator as the background of the central widget, so this palette
    // entry is what the mode tests compare with modeColour.
    QColor clientColour(MainWindow &w) { return w.centralWidget()->palette().color(QPalette::Window); }

    test::ProgramFolder program;
    QTemporaryDir &dir = program.dir;
    test::ScriptedUserInterface ui;
    // Number of times the replaced login step ran; 0 means the window never got as far as a login.
    int logins = 0;
};

} // namespace

TEST_F(MainWindowTest, AMissingTableEndsTheProgramBeforeTheLogin)
{
    {
        // The table is dropped inside a block of its own, so the test's database handle is gone
        // before the window opens the same folder.
        auto db = data::Database::open(path(files::singleDatabase));
        ASSERT_TRUE((*db)->dropTable(QStringLiteral("ossgenel")).ok());
    }
    // Built by hand because started() expects Form_Load to succeed, and here it has to fail.
    MainWindow w(dir.path());
    w.setLoginStep([this] {
        ++logins;
        return true;
    });
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Önemli Bir dosya silinmiş")});
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Tezra"));
    EXPECT_TRUE(ui.ended);
    EXPECT_NE(ui.exitCode, 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("sinav.ini")))); // the settings are not read
    // Even if an activation still arrives after the failed load, the login step must not run.
    w.firstActivation();
    EXPECT_EQ(logins, 0);
}

TEST_F(MainWindowTest, StartsInTheMultiCourseModeWithTheSelectorOpen)
{
    auto w = started();
    EXPECT_EQ(logins, 1);
    // The title begins with a blank, and the comparison includes it.
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Sınav no girilmedi"));
    EXPECT_EQ(w->mode(), ExamMode::Multi);
    EXPECT_TRUE(menuAction(*w, "OSS")->isChecked());
    EXPECT_FALSE(menuAction(*w, "dbs")->isChecked());
    EXPECT_EQ(clientColour(*w), modeColour(ExamMode::Multi));
    EXPECT_TRUE(w->selectorFrame()->isVisible());
    EXPECT_FALSE(w->progressFrame()->isVisible());
    EXPECT_FALSE(w->menusLocked());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label33"))->text(), QStringLiteral("Sürüm 1.19"));
    // The default settings file was written and read.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("sinav.ini"))));
    // Family and size are compared separately: the family comes from whatever formFont maps to on
    // this machine, while the size must be exactly 9.75 points.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("staLabel"))->font().family(), formFont(9.75).family());
    EXPECT_DOUBLE_EQ(w->findChild<QLabel *>(QStringLiteral("staLabel"))->font().pointSizeF(), 9.75);
    // The program folder is the current folder.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    // A second activation does not log in again.
    w->firstActivation();
    EXPECT_EQ(logins, 1);
}

TEST_F(MainWindowTest, ModeSwitchesKeepEachModesExam)
{
    auto w = started();
    w->dbs_Click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Sınav no girilmedi"));
    EXPECT_EQ(clientColour(*w), modeColour(ExamMode::Single));
    EXPECT_TRUE(menuAction(*w, "dbs")->isChecked());
    EXPECT_FALSE(menuAction(*w, "OSS")->isChecked());
    EXPECT_TRUE(w->selectorFrame()->isVisible());

    // Sets the multi-course exam while the single-course mode is current. Going back must then
    // show "7" in the title and leave the selector closed, because that mode already has its exam;
    // the selector opened above only because no single-course exam was set.
    w->examState().multiCourseExamNo = QStringLiteral("7");
    w->OSS_Click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Sınav no: 7"));
    EXPECT_FALSE(w->selectorFrame()->isVisible());
    EXPECT_EQ(clientColour(*w), modeColour(ExamMode::Multi));

    // The toolbar reaches the same commands by key.
    w->Toolbar1_ButtonClick(QStringLiteral("dbs"));
    EXPECT_EQ(w->mode(), ExamMode::Single);
    w->Toolbar1_ButtonClick(QStringLiteral("detay")); // no such button: nothing happens
    // The toolbar key is "Oss", whereas the menu action is named "OSS"; the two are looked up in
    // different ways and must not be mixed up.
    w->Toolbar1_ButtonClick(QStringLiteral("Oss"));
    EXPECT_EQ(w->mode(), ExamMode::Multi);
    EXPECT_FALSE(ui.ended);
}

TEST_F(MainWindowTest, ToolbarButtonsCarryTheirKeysAndTooltips)
{
    auto w = started();
    auto *toolbar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    QStringList keys, tips;
    // Separators go into keys as "|" but not into tips, so an index into tips counts buttons only.
    // For example, tips[7] belongs to "deger": Oss 0, dbs 1, Degis 2, OptikOku 3, cevap 4, sabit
    // 5, kontrol 6, deger 7.
    for (QAction *a : toolbar->actions()) {
        if (a->isSeparator()) {
            keys.append(QStringLiteral("|"));
            continue;
        }
        keys.append(a->data().toString());
        tips.append(a->toolTip());
    }
    // The order of the buttons and the three separators in a row after "karne" are part of what is
    // checked.
    EXPECT_EQ(keys.join(u' '), QStringLiteral("Oss dbs | Degis | OptikOku cevap sabit kontrol deger | karne | | | duzen cikis | fullscr"));
    EXPECT_EQ(tips[0], QStringLiteral("Tıp Fakültesi"));
    EXPECT_EQ(tips[1], QStringLiteral("Ders Başarı"));
    EXPECT_EQ(tips[2], QStringLiteral("Sınav No Değiştir"));
    EXPECT_EQ(tips[7], QStringLiteral("Değerlendirme"));
    EXPECT_EQ(tips[8], QStringLiteral("Listeler"));
    EXPECT_EQ(tips[9], QStringLiteral("Dosya Düzenleme"));
    EXPECT_EQ(tips[10], QStringLiteral("Çıkış"));
    EXPECT_EQ(tips[11], QStringLiteral("Ekranı Kapla"));

    // The key works as a switch, and the tooltip names what the next click will do. After going
    // there and back it reads "Ekranı kapla" with a small k, unlike the "Ekranı Kapla" it had at
    // start, so the two expected texts differ on purpose of the comparison.
    w->Toolbar1_ButtonClick(QStringLiteral("fullscr"));
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("Toolbar1_fullscr"))->toolTip(), QStringLiteral("Önceki boyut"));
    w->Toolbar1_ButtonClick(QStringLiteral("fullscr"));
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("Toolbar1_fullscr"))->toolTip(), QStringLiteral("Ekranı kapla"));

    w->Toolbar1_ButtonClick(QStringLiteral("cikis"));
    EXPECT_TRUE(ui.ended);
}

TEST_F(MainWindowTest, TheLockIsASwitchAndRefusesTheClose)
{
    auto w = started();
    // Locked twice and unlocked once below: the lock is a state and not a counter, so a single
    // unlock frees the menus however often they were locked.
    w->lockMainMenus();
    w->lockMainMenus();
    EXPECT_TRUE(w->menusLocked());
    for (const char *name : {"sinav", "bilgi", "raporlar1"})
        EXPECT_FALSE(menu(*w, name)->menuAction()->isEnabled()) << name;
    EXPECT_FALSE(w->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isEnabled());
    // close() returns false when the window rejects its close event, which is how the lock keeps
    // the program open during a command.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());

    w->unlockMainMenus();
    EXPECT_FALSE(w->menusLocked());
    for (const char *name : {"sinav", "bilgi", "raporlar1"})
        EXPECT_TRUE(menu(*w, name)->menuAction()->isEnabled()) << name;
    EXPECT_TRUE(w->close());
}

TEST_F(MainWindowTest, EscEndsTheProgramOnlyWhenTheWindowItselfHasTheFocus)
{
    auto w = started();
    auto *combo = w->selectorFrame()->findChild<QComboBox *>(QStringLiteral("Combo12"));
    ASSERT_NE(combo, nullptr);
    // With the focus in the selector's box, Esc belongs to that box and must not end the program.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(ui.ended);

    // The selector is hidden first so that its box no longer competes for the focus the window is
    // about to take.
    w->selectorFrame()->hide();
    w->setFocus();
    // The release of an Esc that was pressed in a message box or a question (which closed on
    // the press) reaches the main window alone: it must not end the program.
    QTest::keyRelease(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(ui.ended);
    // keyClick sends a press and a release, in contrast to the lone release above. The window has
    // to react only when it has seen the press too.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(ui.ended);
}

TEST_F(MainWindowTest, TheBackgroundIsTheFlatColourOfTheMode)
{
    auto w = started();
    QWidget *client = w->centralWidget();
    // The multi-course mode comes twice, so its colour is also checked after a change back from
    // the single-course mode and not only as the starting state.
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single, ExamMode::Multi}) {
        (m == ExamMode::Multi) ? w->OSS_Click() : w->dbs_Click();
        // grab() also draws visible child widgets, so an open selector would add its own colours
        // to the picture.
        w->findChild<exams::ExamSelectorFrame *>()->hide();
        const QImage shot = client->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // Every pixel, the corners included: no shading and no mark.
        QHash<QRgb, int> colours;
        // Counts pixels by colour. A flat background leaves exactly one entry in the hash; a
        // gradient, a logo or a border would add more.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++colours[shot.pixel(x, y)];
        EXPECT_EQ(colours.size(), 1) << (m == ExamMode::Multi ? "multi" : "single");
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() - 1)).name(), modeColour(m).name());
    }
    // Worked through: the low byte FF is red, C0 is green and 80 is blue, which gives QColor(FF,
    // C0, 80). In the next value the low byte is 00, so red is 0 and green and blue are both C0.
    EXPECT_EQ(modeColour(ExamMode::Multi), QColor(0xFF, 0xC0, 0x80)); // &H0080C0FF&, read as BGR
    EXPECT_EQ(modeColour(ExamMode::Single), QColor(0x00, 0xC0, 0xC0)); // &H00C0C000&
}

TEST_F(MainWindowTest, ProgressDisplayTakesTheModeColour)
{
    auto w = started();
    // The window starts in the multi-course mode, so a change of mode is needed to show that the
    // progress frame follows the current colour and not a fixed one.
    w->dbs_Click();
    w->startProgressDisplay();
    ProgressFrame *frame = w->progressFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->palette().color(QPalette::Window), modeColour(ExamMode::Single));
    EXPECT_EQ(frame->tensDigit(), 0);
    EXPECT_EQ(frame->unitsDigit(), 0);
    // 5 * 100 / 250 is 2 percent, which the frame shows as tens digit 0 and units digit 2. The
    // digits change only through showProgressPercent, so it is called after the state is set.
    w->progress() = ProgressState{250, 5};
    w->showProgressPercent();
    EXPECT_EQ(frame->tensDigit(), 0);
    EXPECT_EQ(frame->unitsDigit(), 2);
    w->progress().count = 250;
    w->showProgressPercent();
    EXPECT_EQ(frame->unitsDigit(), 2);
    w->hideProgressDisplay();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainWindowTest, SettingsWindowShowsAndSavesTheFile)
{
    auto w = started();
    w->gensab_Click();
    GeneralSettingsWindow *window = w->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("txtFields_18"))->text(), QStringLiteral("Dorvak"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(window->findChild<QCheckBox *>(QStringLiteral("Check%1").arg(i))->isChecked());
    // A second command while the window is open must give back the same object; a second window
    // could save older values over newer ones.
    w->gensab_Click();
    EXPECT_EQ(w->settingsWindow(), window); // brought to the front, not opened twice

    // The blanks around the name are there to show that saving trims them: the file below starts
    // directly with "Ege".
    window->findChild<QLineEdit *>(QStringLiteral("txtFields_18"))->setText(QStringLiteral("  Ege Tıp  "));
    window->findChild<QCheckBox *>(QStringLiteral("Check3"))->setChecked(true);
    window->findChild<QCheckBox *>(QStringLiteral("Check5"))->setChecked(true);
    window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QFile file(path(QStringLiteral("sinav.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as raw bytes to fix the file format: code page 1254, where ı is FD, CR LF line
    // ends, and each number with a blank on both sides. The five lines follow the order of the
    // check boxes, so Check3 and Check5 turn up as the 1 after Yuz and Bucuk.
    EXPECT_EQ(file.readAll(), QByteArray("Ege T\xfdp\r\nLogo= 0 \r\nIsim= 0 \r\nYuz= 1 \r\nNet= 0 \r\nBucuk= 1 \r\n"));
    // The window's settings in memory have to follow the file at once, without a restart.
    EXPECT_TRUE(w->settings().scoreOutOf100);
    EXPECT_TRUE(w->settings().halfPointThresholds);
    EXPECT_FALSE(w->settings().logoOnLists);
    // The settings window goes away through the event loop and not within the click, so the test
    // lets events run until the pointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->settingsWindow() == nullptr; }));
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenKeepTheWindowOpen)
{
    auto w = started();
    w->gensab_Click();
    GeneralSettingsWindow *window = w->settingsWindow();
    // The file has to be removed first, as mkdir fails while a file of that name exists.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("sinav.ini"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sinav.ini"))); // a folder in its place cannot be written
    window->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
    window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Genel sabitler kaydedilemedi.")));
    // The settings in memory change only after a successful write. Otherwise the program would
    // work with a choice that is lost at the next start.
    EXPECT_FALSE(w->settings().logoOnLists);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, FileMaintenanceIsRefusedWhileAnotherWindowHoldsADatabase)
{
    auto w = started();
    // This connection plays the part of another window that is still reading. It stays open over
    // the first attempt and is closed before the second.
    auto viewer = data::Database::open(path(files::multiDatabase));
    ASSERT_TRUE(viewer.ok());
    w->dosduz_Click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Dosya düzenleme şu an yapılamaz.")));
    // No backup may exist after the refusal: the check has to come before the first step that
    // touches the files. The menus must also be free again, although no work was done.
    EXPECT_FALSE(QFile::exists(path(files::multiBackup)));
    EXPECT_FALSE(w->menusLocked());

    (*viewer)->close();
    // Forgets the refusal, so that the empty list below speaks for the second attempt alone.
    ui.clear();
    w->dosduz_Click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(QFile::exists(path(files::multiBackup)));
    EXPECT_TRUE(QFile::exists(path(files::singleBackup)));
    EXPECT_EQ(w->statusText(), QStringLiteral("Dosya Düzenleme işlemi tamamlandı."));
    EXPECT_FALSE(w->menusLocked());
}

TEST_F(MainWindowTest, FileMaintenanceIsRefusedWhileAnotherTezraHasTheFolderOpen)
{
    auto w = started();
    // Holds the folder lock the way a second running program would. No database is open here,
    // which separates this refusal and its message from the one in the test above.
    test::OtherTezra other(path(files::folderLock));
    ASSERT_TRUE(other.held());
    w->dosduz_Click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("Dosya düzenleme şu an yapılamaz.") + LineBreak +
                                    QStringLiteral("Program klasörünü başka bir Tezra programı kullanıyor. Lütfen o "
                                                   "programı kapatıp tekrar deneyin."));
    EXPECT_FALSE(QFile::exists(path(files::multiBackup)));
    EXPECT_FALSE(QFile::exists(path(files::singleBackup)));
    EXPECT_NE(w->statusText(), QStringLiteral("Dosya Düzenleme işlemi tamamlandı."));
    EXPECT_FALSE(w->menusLocked());

    // Once the lock is given up, the same command on the same window must work; the refusal may
    // leave nothing behind.
    other.end();
    ui.clear();
    w->dosduz_Click();
    EXPECT_TRUE(ui.messages().isEmpty()) << qPrintable(ui.messages().join(u'|'));
    EXPECT_TRUE(QFile::exists(path(files::multiBackup)));
}

TEST_F(MainWindowTest, TheConstantsCommandOpensTheEditorOfTheModeUnderTheLock)
{
    auto w = started();
    // Without a current exam the command does nothing.
    w->sabit_Click();
    EXPECT_FALSE(w->menusLocked());
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), nullptr);

    auto *combo = w->selectorFrame()->findChild<QComboBox *>(QStringLiteral("Combo12"));
    // Typing a number and pressing Command44 is how the selector makes an exam current. The title
    // and both sort choices are set as a result.
    combo->setEditText(QStringLiteral("7"));
    w->selectorFrame()->findChild<QPushButton *>(QStringLiteral("Command44"))->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Sınav no: 7"));
    EXPECT_EQ(w->listSortChoiceMulti(), QStringLiteral("Toplam Puan"));
    EXPECT_EQ(w->listSortChoiceSingle(), QStringLiteral("Adı Soyadı"));

    w->Toolbar1_ButtonClick(QStringLiteral("sabit"));
    EXPECT_TRUE(w->menusLocked());
    exams::MultiCourseConstantsWindow *editor = exams::MultiCourseConstantsWindow::openWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // Closing the editor is what frees the menus, so the lock lasts exactly as long as the editor
    // is open.
    editor->close();
    EXPECT_FALSE(w->menusLocked());

    // The single-course mode has no exam yet: nothing opens there.
    w->dbs_Click();
    w->sabit_Click();
    EXPECT_FALSE(w->menusLocked());
    EXPECT_EQ(exams::SingleCourseConstantsWindow::openWindow(), nullptr);
}

TEST_F(MainWindowTest, DeletionRefusesTheCurrentExamAndUnlocks)
{
    auto w = started();
    auto *combo = w->selectorFrame()->findChild<QComboBox *>(QStringLiteral("Combo12"));
    combo->setEditText(QStringLiteral("7"));
    w->selectorFrame()->findChild<QPushButton *>(QStringLiteral("Command44"))->click();
    // The answer is queued before the command because the command asks for the number while it
    // runs. It names the exam that is current, the one case that has to be refused.
    ui.answerInput(QStringLiteral("7"));
    w->sinavsil_Click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0],
              QStringLiteral("Şu an aktif olan dosyayı silmeye çalıştınız.\rSınav No Değiştirdikten sonra deneyiniz."));
    EXPECT_FALSE(w->menusLocked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Sınav no: 7"));
}

// The login dialog, with and without a password file.
class LoginTest : public ::testing::Test {
protected:
    // Prepares a folder with a default password but no password file, the state after a fresh
    // installation. Only the hash is written, so the dialog has to hash what is typed to compare
    // it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InstallationSettings settings;
        settings.defaultPasswordHash = hashPassword(QStringLiteral("kurulum1"));
        ASSERT_TRUE(writeInstallationSettings(dir.path(), settings).ok());
    }
    // Empties the box and enters the text as key presses, so that key handling and length limits
    // of the box apply as they do for an operator. An empty text just clears the box.
    void type(LoginDialog &d, const char *box, const QString &text)
    {
        auto *edit = d.findChild<QLineEdit *>(QString::fromLatin1(box));
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void ok(LoginDialog &d) { d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click(); }

    QTemporaryDir dir;
    test::ScriptedUserInterface ui;
};

TEST_F(LoginTest, TheDefaultPasswordOpensUntilANewOneIsSet)
{
    {
        // The block destroys the first dialog before another is opened on the folder, so the
        // second one can know the new password only from the file.
        LoginDialog d(dir.path());
        type(d, "txtPassword", QStringLiteral("yanlis"));
        ok(d);
        EXPECT_FALSE(d.OKisi);
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_EQ(ui.shown[0].text, QStringLiteral("Gecersiz Kullanıcı Adı veya Şifre! Lütfen tekrar deneyin"));
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Kullanıcı Girişi"));

        type(d, "txtPassword", QStringLiteral("kurulum1"));
        // Opens the boxes for a new password and then disables itself, as there is no way back
        // within the dialog.
        d.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(d.findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());
        type(d, "Text1_0", QStringLiteral("Yeni.Sifre12"));
        type(d, "Text1_1", QStringLiteral("Yeni.Sifre1"));
        ok(d);
        EXPECT_FALSE(d.OKisi);
        EXPECT_EQ(ui.shown.last().text, QStringLiteral("Yeni şifreler uyumsuz lütfen tekrar deneyin"));
        // A mismatch must leave nothing on disk, even though the old password was right.
        EXPECT_FALSE(QFile::exists(passwordFilePath(dir.path())));

        // Only the repeat box is corrected; the password and the first new entry are still in
        // their boxes from before.
        type(d, "Text1_1", QStringLiteral("Yeni.Sifre12"));
        ok(d);
        EXPECT_TRUE(d.OKisi);
    }
    EXPECT_TRUE(QFile::exists(passwordFilePath(dir.path())));
    ui.clear();
    LoginDialog again(dir.path());
    // From now on the stored password counts, and the default one must no longer open the program.
    type(again, "txtPassword", QStringLiteral("kurulum1"));
    ok(again);
    EXPECT_FALSE(again.OKisi);
    type(again, "txtPassword", QStringLiteral("Yeni.Sifre12"));
    ok(again);
    EXPECT_TRUE(again.OKisi);
}

TEST_F(LoginTest, ANewPasswordThatCannotBeStoredKeepsTheDialogOpen)
{
    LoginDialog d(dir.path());
    d.Command1_Click();
    type(d, "txtPassword", QStringLiteral("kurulum1"));
    // This password has 13 characters and is refused, while the 12 characters of "Yeni.Sifre12"
    // are stored in the test above.
    type(d, "Text1_0", QStringLiteral("onuc.karakter"));
    type(d, "Text1_1", QStringLiteral("onuc.karakter"));
    ok(d);
    EXPECT_FALSE(d.OKisi);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Yeni şifre kaydedilemedi.")));
    EXPECT_FALSE(QFile::exists(passwordFilePath(dir.path())));
    // Only the repeat box filled: no change, the login succeeds.
    type(d, "Text1_0", QString());
    ok(d);
    EXPECT_TRUE(d.OKisi);
    EXPECT_FALSE(QFile::exists(passwordFilePath(dir.path())));
}

TEST_F(LoginTest, WithoutAnyPasswordEveryLoginIsRefusedWithASetUpHint)
{
    // Takes away the default hash as well. With no password file either, there is nothing to
    // compare with, and the login has to be refused rather than let through.
    QFile::remove(installationFilePath(dir.path()));
    LoginDialog d(dir.path());
    type(d, "txtPassword", QStringLiteral("kurulum1"));
    ok(d);
    EXPECT_FALSE(d.OKisi);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("kurulum komutunu")));
}

TEST_F(LoginTest, CancelAndEscEndTheProgram)
{
    {
        LoginDialog d(dir.path());
        d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        EXPECT_TRUE(ui.ended);
        EXPECT_FALSE(d.OKisi);
    }
    // Reset by hand, or the flag left by Cancel would make the Esc check pass without Esc doing
    // anything.
    ui.ended = false;
    LoginDialog d(dir.path());
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(ui.ended);
}

TEST_F(MainWindowTest, TheEvaluationCommandRunsTheEvaluationOfTheModeFromMenuAndToolbar)
{
    // Notes how the window stands while the evaluation asks for the file name.
    struct Watching : test::ScriptedUserInterface {
        // Runs in the middle of the evaluation, the only moment at which lock and progress frame
        // can be seen: both are gone again when the command returns. It then hands over to the
        // scripted answer.
        std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override
        {
            lockedAtInput = window->menusLocked();
            progressShownAtInput = window->progressFrame()->isVisible();
            defaultName = defaultText;
            return ScriptedUserInterface::input(prompt, title, defaultText);
        }
        // Filled in once the window exists, and needed before the first input box. The window is
        // declared after this object and so is destroyed before it.
        MainWindow *window = nullptr;
        bool lockedAtInput = false;
        bool progressShownAtInput = false;
        QString defaultName;
    } watching;
    {
        // The exam's constants and its answer key must be in the tables before the evaluation. The
        // key is 100 times A.
        auto db = data::Database::open(path(files::singleDatabase));
        ASSERT_TRUE(db.ok());
        for (const auto &[table, values] :
             {std::pair{QStringLiteral("sabit"), QVariantList{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("2")}},
              std::pair{QStringLiteral("Cevap"), QVariantList{QStringLiteral("5"), QString(100, u'A')}}}) {
            auto rs = (*db)->openTable(table);
            ASSERT_TRUE(rs.ok());
            ASSERT_TRUE((*rs)->addNew().ok());
            // Fields and values are paired by position, so each list here must keep the order of
            // its QVariantList above.
            const QStringList fields = table == QStringLiteral("sabit")
                                           ? QStringList{QStringLiteral("S_NO"), QStringLiteral("dy"), QStringLiteral("SOZ_SAP")}
                                           : QStringList{QStringLiteral("S_NO"), QStringLiteral("sozel_a")};
            for (int i = 0; i < fields.size(); ++i)
                ASSERT_TRUE((*rs)->setValue(fields[i], values[i]).ok());
            ASSERT_TRUE((*rs)->update().ok());
        }
    }
    {
        QFile f(path(QStringLiteral("DBS.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One sheet of fixed width: 20 bytes name, 11 number, 1 booklet and 100 answers, which
        // makes 132 before the line end. Ten answers are A and the other 90 are blank.
        f.write(QByteArray("ADA").leftJustified(20, ' ') + QByteArray("1").leftJustified(11, ' ') + "A"
                + QByteArray(10, 'A').leftJustified(100, ' ') + "\r\n");
    }
    auto w = started();
    watching.window = w.get();
    w->dbs_Click();
    w->selectorFrame()->findChild<QComboBox *>(QStringLiteral("Combo12"))->setEditText(QStringLiteral("5"));
    w->selectorFrame()->findChild<QPushButton *>(QStringLiteral("Command44"))->click();

    // Given without an extension; the evaluation reads DBS.dat.
    watching.answerInput(QStringLiteral("DBS"));
    menuAction(*w, "degerlendirme")->trigger();
    EXPECT_TRUE(watching.lockedAtInput);
    EXPECT_TRUE(watching.progressShownAtInput);
    EXPECT_EQ(watching.defaultName, QStringLiteral("DBS"));
    EXPECT_TRUE(watching.messages().isEmpty());
    EXPECT_EQ(w->statusText(), QStringLiteral("Değerlendirme işlemi tamamlandı. "));
    EXPECT_FALSE(w->menusLocked());
    EXPECT_FALSE(w->progressFrame()->isVisible());
    // The results go into a table named after the exam number, here "oss5" for exam 5.
    auto results = w->store().single()->openTable(QStringLiteral("oss5"));
    ASSERT_TRUE(results.ok());
    ASSERT_EQ((*results)->recordCount(), 1);
    // The ten A answers agree with the key, and 10 times the SOZ_SAP value of 2 is 20. The 90
    // blanks take nothing off.
    EXPECT_EQ((*results)->value(QStringLiteral("E_SOSPUAN")).toDouble(), 20.0);

    // The toolbar key runs the same command: the exam was evaluated, so it asks first.
    watching.clear();
    watching.answerInput(QStringLiteral("DBS"));
    // A second evaluation asks before it replaces the results. The file name comes first, so the
    // question is the second entry in shown.
    watching.answerQuestion(Answer::Ok);
    w->Toolbar1_ButtonClick(QStringLiteral("deger"));
    ASSERT_EQ(watching.shown.size(), 2);
    EXPECT_EQ(watching.shown[1].kind, test::ScriptedUserInterface::Shown::Question);
    EXPECT_EQ(w->statusText(), QStringLiteral("Değerlendirme işlemi tamamlandı. "));
    EXPECT_FALSE(w->menusLocked());
    EXPECT_FALSE(w->progressFrame()->isVisible());

    // In the multi-course mode the multi-course evaluation runs instead: no name box.
    w->OSS_Click();
    watching.clear();
    // No answer is queued for this run. Whatever the evaluation reports here, it may not ask for a
    // name, and it has to give back the menus and hide the progress frame.
    w->Toolbar1_ButtonClick(QStringLiteral("deger"));
    for (const auto &s : watching.shown)
        EXPECT_NE(s.kind, test::ScriptedUserInterface::Shown::Input);
    EXPECT_FALSE(w->menusLocked());
    EXPECT_FALSE(w->progressFrame()->isVisible());
    w->close();
}

TEST_F(LoginTest, OpensCentredOnTheScreenNotOverItsOwner)
{
    // The owner sits in the screen's top-left corner, as the main window does at start.
    QWidget owner;
    // Small and in the corner, so that its centre lies near (160, 120), clearly apart from the
    // middle of a usual screen. A dialog centred over its owner would then miss the limit below.
    owner.setGeometry(0, 0, 320, 240);
    owner.show();
    // Waits until the window system has really placed the window; before that the frame geometry
    // may not include the title bar.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    LoginDialog d(dir.path(), &owner);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QPoint screenCentre = owner.screen()->availableGeometry().center();
    const QPoint centre = d.frameGeometry().center();
    // A few pixels are allowed for rounding when sizes are halved, summed over both directions.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4)
        << "centre " << centre.x() << "," << centre.y() << ", screen " << screenCentre.x() << "," << screenCentre.y();

    // The change boxes make it taller; its top-left corner stays.
    const QPoint corner = d.pos();
    d.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(d.pos(), corner);
    d.hide();
}

// Keys go where the focus is, as the window system delivers them: to the focus widget of the
// window, or to the window itself when none of its boxes holds the focus.
static void typeOnTheWindow(MainWindow &w, Qt::Key key, const QString &text = {})
{
    // With text given, the key is ignored and the characters are typed one by one; the callers
    // pass Key_unknown in that case. A focus left in a hidden box would get the key here, which is
    // the situation the next test looks for.
    QWidget *target = w.focusWidget() ? w.focusWidget() : &w;
    if (text.isEmpty())
        QTest::keyClick(target, key);
    else
        QTest::keyClicks(target, text);
}

TEST_F(MainWindowTest, EscOnTheWindowEndsTheProgramAfterAFrameClosedWithTheFocusInIt)
{
    {
        QFile f(path(QStringLiteral("okuma.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BIR                 1         A\r\n");
    }
    // After the exam selector, each case opens a frame, leaves the focus in one of its boxes
    // and closes the frame.
    const struct {
        const char *name;
        std::function<void(MainWindow &)> openAndClose;
    } cases[] = {
        {"exam selector alone", [](MainWindow &) {}},
        {"list menu: Esc on its button, then &Kapat",
         [&](MainWindow &w) {
             menuAction(w, "karneliste")->trigger();
             auto *close = w.listMenu(ExamMode::Multi)->findChild<QPushButton *>(QStringLiteral("Command5"));
             ASSERT_NE(close, nullptr);
             close->setFocus();
             typeOnTheWindow(w, Qt::Key_Escape);
             EXPECT_FALSE(ui.ended) << "Esc on a shown frame's button";
             QTest::mouseClick(close, Qt::LeftButton);
             ASSERT_FALSE(w.listMenu(ExamMode::Multi)->isVisible());
         }},
        {"answer keys: Çı&kış",
         [&](MainWindow &w) {
             w.cevap_Click();
             sheets::AnswerKeyFrame *f = w.keyFrame(ExamMode::Multi);
             ASSERT_TRUE(f->isVisible());
             // A precondition of the case: unless the focus is inside the frame when it closes,
             // the check for a focus left behind would prove nothing. A failed ASSERT in one of
             // these functions leaves only that function, and the loop goes on.
             ASSERT_TRUE(f->isAncestorOf(w.focusWidget()));
             f->exitButton()->click();
             ASSERT_FALSE(f->isVisible());
         }},
        {"sheet frame: its exit",
         [&](MainWindow &w) {
             ui.answerFile(path(QStringLiteral("okuma.dat")));
             w.kontrol_Click();
             sheets::SheetEditorFrame *f = w.sheetFrame();
             ASSERT_TRUE(f->isVisible());
             ASSERT_TRUE(f->isAncestorOf(w.focusWidget()));
             f->panel()->button(sheets::EditorAction::Exit)->click();
             ASSERT_FALSE(f->isVisible());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The user interface is shared by the cases while the window is new for each, so the flag
        // has to be cleared before every round.
        ui.ended = false;
        auto w = started();
        // Makes the window active for Qt without waiting for the window system, so that focus
        // changes take effect.
        QApplication::setActiveWindow(w.get());
        // The first activation's selector: a number typed, Enter.
        ASSERT_TRUE(w->selectorFrame()->isVisible());
        // Typed without choosing a box: the selector must have taken the focus by itself when it
        // opened.
        typeOnTheWindow(*w, Qt::Key_unknown, QStringLiteral("7"));
        typeOnTheWindow(*w, Qt::Key_Return);
        ASSERT_FALSE(w->selectorFrame()->isVisible());
        ASSERT_EQ(w->windowTitle(), QStringLiteral(" Sınav no: 7"));
        c.openAndClose(*w);
        EXPECT_FALSE(ui.ended);
        EXPECT_TRUE(w->focusWidget() == nullptr || w->focusWidget()->isVisible()) << "focus left in a hidden box";
        // Nothing else takes the focus: it is the window's own, and Esc ends the program.
        typeOnTheWindow(*w, Qt::Key_Escape);
        EXPECT_TRUE(ui.ended);
    }
}
