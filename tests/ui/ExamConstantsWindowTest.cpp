/*
 * Drives the multi-course and single-course constants editors through their widgets and checks
 * what reaches the database row, the shared exam state and the messages. A test puts an exam
 * number into app.state, opens the editor with open(), types into boxes found by object name, then
 * saves or closes and reads the row back with row(). Opening an editor already adds the exam's
 * row, so whatever must influence that step has to be prepared first. Closed windows are deleted
 * later, so flushDeletes() has to run before openWindow() is compared with null.
 */
#include "exams/MultiCourseConstantsWindow.h"
#include "exams/SingleCourseConstantsWindow.h"

#include "data/Database.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "support/Printers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tezra;
using tezra::test::addRow;
using tezra::test::seekExamRow;

namespace {

// Types one character the way the keyboard delivers it, Turkish letters included.
void typeCharacter(QWidget *box, QChar c)
{
    // The character travels as the event's text with key code 0. QTest::keyClicks() is used below
    // for plain Latin text, but it cannot carry letters such as ş or ı.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
}

void typeText(QWidget *box, const QString &text)
{
    for (QChar c : text)
        typeCharacter(box, c);
}

// Sends the box a focus-out event directly, so its leaving code runs even if the box never had the
// keyboard focus and no other widget takes it.
void leave(QWidget *box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Carries out pending deleteLater() requests at once. Without it a closed editor would still
// exist, because the test does not return to an event loop between closing and checking.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shared by both test suites, which are two aliases of this class. Members are destroyed in
// reverse order: the host window first, then the services, then the scripted user interface.
class ConstantsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        host.resize(800, 600);
        host.show();
        // Window activation is tested later, so the host has to be really on screen before a test
        // begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The editors are expected to release the menu lock when they close, so each test starts
        // with the lock held. Clearing the call list afterwards keeps this preparation out of it.
        app.lockMainMenus();
        app.calls.clear();
    }
    void TearDown() override
    {
        // A failed or early-ending test can leave an editor open. It is closed here, while the
        // services it was opened with still exist; openWindow() gives null when there is none.
        for (QWidget *w : {static_cast<QWidget *>(exams::MultiCourseConstantsWindow::openWindow()),
                           static_cast<QWidget *>(exams::SingleCourseConstantsWindow::openWindow())}) {
            if (w)
                w->close();
        }
        flushDeletes();
    }

    // Opens the editor for the exam number already in app.state and waits until it is on screen.
    // It uses EXPECT because ASSERT needs a void function, so callers must check the returned
    // pointer themselves.
    template <class W>
    W *open()
    {
        W::showFor(app, &host);
        W *w = W::openWindow();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    // Finds a widget by object name, a line edit unless another type is given. A wrong name is
    // reported together with the name, and null is returned.
    template <class T = QLineEdit>
    T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // Returns the mode's shared recordset placed on the exam's row, or null if there is no such
    // row. The pointer belongs to the store, and a later seek moves the same cursor.
    data::Recordset *row(ExamMode m, const QString &number)
    {
        data::Recordset *rs = app.store().sabit(m);
        return seekExamRow(rs, number) ? rs : nullptr;
    }
    // Types an exam date and the first question count of a multi-course exam, then clicks
    // "Kay&det" (save), which must be enabled; the messages before the click are cleared.
    void typeAndSave(QWidget *w, QPushButton *&save)
    {
        // The date goes in first because the save button is evaluated when a count changes, not
        // when the date does.
        QTest::keyClicks(child(w, QStringLiteral("txtFields1_14")), QStringLiteral("02.05.2024"));
        QTest::keyClicks(child(w, QStringLiteral("txtFields_0")), QStringLiteral("40"));
        // The button is handed back through the reference so that a test can press it again. A
        // failed ASSERT here only leaves this helper, hence the ASSERT_NO_FATAL_FAILURE around its
        // calls.
        save = child<QPushButton>(w, QStringLiteral("Command1"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        ui.clear();
        QTest::mouseClick(save, Qt::LeftButton);
    }
    // Makes another window of the program active and then the editor again.
    void comeBack(QWidget *editor)
    {
        // Each activation is waited for, since the window system may grant it later. Without the
        // first wait the editor might never lose its active state, and there would be no return to
        // notice.
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.isActiveWindow(); }));
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isActiveWindow(); }));
    }

    test::ScriptedUserInterface ui;
    test::FakeMainServices app;
    QWidget host;
};

using MultiCourseWindow = ConstantsWindowTest;
using SingleCourseWindow = ConstantsWindowTest;

TEST_F(MultiCourseWindow, OpeningANewExamCreatesItsRow)
{
    app.state.multiCourseExamNo = QStringLiteral("7");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmSABITLER"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sabitlerin Girilmesi"));
    EXPECT_EQ(w->palette().color(QPalette::Window), modeColour(ExamMode::Multi));
    EXPECT_EQ(w->font().family(), formFont().family());
    EXPECT_EQ(child(w, QStringLiteral("txtFields1_15"))->font().family(), formFont().family());
    EXPECT_EQ(child(w, QStringLiteral("txtFields1_15"))->text(), QStringLiteral("7"));
    // The exam number identifies the row, so it is shown but cannot be edited.
    EXPECT_FALSE(child(w, QStringLiteral("txtFields1_15"))->isEnabled());
    EXPECT_TRUE(child(w, QStringLiteral("txtFields1_14"))->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>(w, QStringLiteral("Check1"))->isChecked());
    EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("Command1"))->isEnabled());
    EXPECT_NE(w->findChild<QWidget *>(QStringLiteral("Data1")), nullptr);
    // The row exists as soon as the window is open, before anything is saved.
    ASSERT_NE(row(ExamMode::Multi, QStringLiteral("7")), nullptr);
    EXPECT_EQ(app.store().sabit(ExamMode::Multi)->recordCount(), 1);

    // Each box takes what its field holds; the description field made by the upgrade has 25.
    EXPECT_EQ(child(w, QStringLiteral("txtFields1_0"))->maxLength(), 25);
    EXPECT_EQ(child(w, QStringLiteral("txtFields1_12"))->maxLength(), 1);
    EXPECT_EQ(child(w, QStringLiteral("Text1_29"))->maxLength(), 20);
    EXPECT_EQ(child(w, QStringLiteral("txtFields_44"))->maxLength(), 3);
    // Count boxes and threshold boxes lie 15 names apart: txtFields_44 takes a count of up to
    // three characters, and its threshold in txtFields_59 cannot be typed into.
    EXPECT_FALSE(child(w, QStringLiteral("txtFields_59"))->isEnabled());

    // Opening again brings the same window to the front.
    exams::MultiCourseConstantsWindow::showFor(app, &host);
    // There is one window per editor class, so a second showFor() must not create another.
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), w);

    // "Çı&kış" keeps the row holding only the number and releases the menu lock.
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command2")), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), nullptr);
    EXPECT_FALSE(app.locked);
    ASSERT_NE(row(ExamMode::Multi, QStringLiteral("7")), nullptr);
}

TEST_F(MultiCourseWindow, SaveIsEnabledByACountChangeAfterTheDate)
{
    app.state.multiCourseExamNo = QStringLiteral("7");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    auto *save = child<QPushButton>(w, QStringLiteral("Command1"));

    // Box names count from 0 and slots from 1, so txtFields_0 is slot 1 and its field is Munit1ss.
    QTest::keyClicks(child(w, QStringLiteral("txtFields_0")), QStringLiteral("40"));
    EXPECT_FALSE(save->isEnabled()) << "no date yet";
    QTest::keyClicks(child(w, QStringLiteral("txtFields1_14")), QStringLiteral("02.05.2024"));
    EXPECT_FALSE(save->isEnabled()) << "a date alone does not evaluate the rule";
    // Any count edit evaluates the rule, even one in slot 13. The button becomes enabled because
    // the date and the 40 in slot 1 are both present by now.
    QTest::keyClicks(child(w, QStringLiteral("txtFields_12")), QStringLiteral("5")); // slot 13
    EXPECT_TRUE(save->isEnabled());
    // Two key presses remove the two digits of "40". Slot 13 still holds 5, which is not enough by
    // itself.
    QTest::keyClick(child(w, QStringLiteral("txtFields_0")), Qt::Key_Backspace);
    QTest::keyClick(child(w, QStringLiteral("txtFields_0")), Qt::Key_Backspace);
    EXPECT_FALSE(save->isEnabled()) << "slots 13 to 30 do not count";
    // A count in slot 2 satisfies the rule again, so it does not depend on slot 1.
    QTest::keyClicks(child(w, QStringLiteral("txtFields_1")), QStringLiteral("30"));
    EXPECT_TRUE(save->isEnabled());

    QTest::keyClicks(child(w, QStringLiteral("Text1_1")), QStringLiteral("Fizyoloji"));
    // The dotless ı in the name needs typeText(); keyClicks() would lose it.
    typeText(child(w, QStringLiteral("txtFields1_13")), QStringLiteral("Dorvak Tıp"));
    QTest::keyClick(child<QCheckBox>(w, QStringLiteral("Check1")), Qt::Key_Space);
    // Enter in any box presses "Kay&det".
    QTest::keyClick(child(w, QStringLiteral("txtFields1_13")), Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), nullptr);
    EXPECT_FALSE(app.locked);

    data::Recordset *r = row(ExamMode::Multi, QStringLiteral("7"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value(QStringLiteral("TARIH")).toString(), QStringLiteral("02.05.2024"));
    EXPECT_EQ(r->value(QStringLiteral("Munit2")).toString(), QStringLiteral("Fizyoloji"));
    EXPECT_EQ(r->value(QStringLiteral("Munit2ss")).toInt(), 30);
    // The name box of slot 1 was left empty, and a save stores a single space for it, neither null
    // nor an empty string.
    EXPECT_EQ(r->value(QStringLiteral("Munit1")).toString(), QStringLiteral(" "));
    EXPECT_EQ(r->value(QStringLiteral("Munit13ss")).toInt(), 5);
    EXPECT_EQ(r->value(QStringLiteral("B")).toInt(), 1);
    // A successful save also updates the shared state. Course names are numbered from 1 there, so
    // Text1_1 becomes courseName(2).
    EXPECT_EQ(app.state.thresholdEnabled, 1);
    EXPECT_EQ(app.state.courseName(2), QStringLiteral("Fizyoloji"));
    EXPECT_EQ(app.state.institutionNameMulti, QStringLiteral("Dorvak Tıp"));
}

TEST_F(MultiCourseWindow, CountBoxesUpperCaseAndShowTheirThresholdWhenLeft)
{
    app.state.multiCourseExamNo = QStringLiteral("7");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    QLineEdit *count = child(w, QStringLiteral("txtFields_0"));
    typeText(count, QStringLiteral("ai"));
    // Count boxes use Turkish capitals, where i becomes İ. The letters are accepted while typing,
    // and text that is no number gives the threshold 0 on leaving.
    EXPECT_EQ(count->text(), QStringLiteral("Aİ"));
    leave(count);
    EXPECT_EQ(child(w, QStringLiteral("txtFields_15"))->text(), QStringLiteral("0"));

    // Other boxes take typed text unchanged.
    typeText(child(w, QStringLiteral("Text1_0")), QStringLiteral("şeker"));
    EXPECT_EQ(child(w, QStringLiteral("Text1_0"))->text(), QStringLiteral("şeker"));

    // Slot 16 begins a second group of boxes: the count is in txtFields_30 and its threshold in
    // txtFields_45, again 15 names further on.
    QLineEdit *count16 = child(w, QStringLiteral("txtFields_30"));
    QTest::keyClicks(count16, QStringLiteral("25"));
    leave(count16);
    // Half of 25 is 12.5, which is cut to 12 while half points are off.
    EXPECT_EQ(child(w, QStringLiteral("txtFields_45"))->text(), QStringLiteral("12"));

    // The setting is read each time the box is left, so the unchanged 25 now gives 12.5, shown
    // with a decimal comma.
    app.generalSettings.halfPointThresholds = true;
    leave(count16);
    EXPECT_EQ(child(w, QStringLiteral("txtFields_45"))->text(), QStringLiteral("12,5"));
}

TEST_F(MultiCourseWindow, ComingBackReloadsTheStoredRow)
{
    ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("7")},
                                                            {QStringLiteral("TARIH"), QStringLiteral("02.05.2024")},
                                                            {QStringLiteral("der_adi"), QStringLiteral("Kayıtlı")},
                                                            {QStringLiteral("Munit1"), QStringLiteral("Anatomi")},
                                                            {QStringLiteral("Munit1ss"), 25},
                                                            {QStringLiteral("B"), 1}}));
    app.state.multiCourseExamNo = QStringLiteral("7");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    QLineEdit *institution = child(w, QStringLiteral("txtFields1_13"));
    EXPECT_EQ(institution->text(), QStringLiteral("Kayıtlı"));
    // The threshold is calculated on loading as well, 25 giving 12, without the count box having
    // been left.
    EXPECT_EQ(child(w, QStringLiteral("txtFields_15"))->text(), QStringLiteral("12"));
    EXPECT_TRUE(child<QCheckBox>(w, QStringLiteral("Check1"))->isChecked());
    // The stored date and count already satisfy the rule, so the button is enabled with no typing.
    EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("Command1"))->isEnabled());

    // This change exists only in the box. It serves as the marker that tells whether the window
    // has loaded the row again.
    institution->setText(QStringLiteral("Yeni Ad"));
    // "&Varsayılan" shows its message and the window keeps what was typed.
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command3")), Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Bu bölüm henüz hazırlanmamıştır"));
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(institution->text(), QStringLiteral("Yeni Ad"));
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), w);

    comeBack(w);
    // The wait allows for a reload that comes after the activation. The stored name replaces the
    // unsaved one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return institution->text() == QStringLiteral("Kayıtlı"); }));
}

// Shows each message in a real message box, which closes itself once it has the focus.
class RealMessageBoxes : public test::ScriptedUserInterface {
public:
    void message(const QString &text, MessageIcon icon, const QString &title) override
    {
        // The base class still records the message, so the usual lists stay usable beside the real
        // box.
        ScriptedUserInterface::message(text, icon, title);
        QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
        QTimer timer;
        // Polling accepts the box only when the window system reports it as the focus window. That
        // guarantees the editor really lost its activation, which is the situation under test.
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            if (box.windowHandle() && QGuiApplication::focusWindow() == box.windowHandle()) {
                sawActiveBox = true;
                box.accept();
            }
        });
        timer.start(10);
        // If the box never receives the focus, it is rejected after three seconds. The test then
        // fails on sawActiveBox instead of hanging in exec().
        QTimer::singleShot(3000, &box, &QMessageBox::reject);
        // exec() runs its own event loop, in which both timers fire. It returns before the locals
        // captured by reference go out of scope.
        box.exec();
    }
    bool sawActiveBox = false;
};

TEST_F(MultiCourseWindow, OwnMessageIsNotAReturnFromAnotherWindow)
{
    ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("7")},
                                                            {QStringLiteral("der_adi"), QStringLiteral("Kayıtlı")}}));
    app.state.multiCourseExamNo = QStringLiteral("7");
    // Created after the fixture's own user interface, this object is the one that receives the
    // editor's message; sawActiveBox confirms it below.
    RealMessageBoxes boxes;
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow(); }));
    QLineEdit *institution = child(w, QStringLiteral("txtFields1_13"));
    ASSERT_EQ(institution->text(), QStringLiteral("Kayıtlı"));
    institution->setText(QStringLiteral("Yeni Ad"));
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command3")), Qt::LeftButton);
    ASSERT_TRUE(boxes.sawActiveBox);
    // The platform gives the focus back to the window that showed the message.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow(); }));
    // The check that follows expects nothing to happen, so a delayed reload is given time to show
    // itself first.
    QTest::qWait(20);
    EXPECT_EQ(institution->text(), QStringLiteral("Yeni Ad"));

    // Coming back from the main window does reload.
    comeBack(w);
    // The same window must still react to a genuine return, otherwise the check above would also
    // pass with reloading switched off altogether.
    EXPECT_TRUE(QTest::qWaitFor([&] { return institution->text() == QStringLiteral("Kayıtlı"); }));
}

TEST_F(MultiCourseWindow, RefusedValueKeepsTheWindowOpen)
{
    app.state.multiCourseExamNo = QStringLiteral("7");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    QTest::keyClicks(child(w, QStringLiteral("txtFields1_14")), QStringLiteral("2024-05-02"));
    // Slot 3 with "9E9" is enough to enable the button, but the save itself refuses the value and
    // names the field in its message.
    QTest::keyClicks(child(w, QStringLiteral("txtFields_2")), QStringLiteral("9E9"));
    auto *save = child<QPushButton>(w, QStringLiteral("Command1"));
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], exams::refusedValueMessage(QStringLiteral("Ders 03 Soru Sayısı")));
    flushDeletes();
    // After a refusal the editor stays open and keeps the menus locked, so the value can be
    // corrected.
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), w);
    EXPECT_TRUE(app.locked);
    // A refused save is all or nothing here: the date had been typed as well, yet neither the
    // shared state nor the row receives it.
    EXPECT_TRUE(app.state.examDateMulti.isEmpty());
    data::Recordset *r = row(ExamMode::Multi, QStringLiteral("7"));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->value(QStringLiteral("TARIH")).isNull());
    // Empty boxes were filled on the way.
    EXPECT_EQ(child(w, QStringLiteral("txtFields_5"))->text(), QStringLiteral("0"));
    // An empty count becomes "0" and an empty name a single space, and both remain visible after
    // the refusal.
    EXPECT_EQ(child(w, QStringLiteral("Text1_5"))->text(), QStringLiteral(" "));
}

// The database refuses new rows of sabit with the engine's error, as a read-only file would.
void refuseNewExamRows(data::Database &db, bool refuse)
{
    // The trigger stops inserts only, so reading the table still works. RAISE(ABORT) passes its
    // text on as the error message, which the tests then expect as the reason. Calls must
    // alternate between true and false, since the trigger can be created or dropped only once in
    // turn.
    const Status s = db.execute(refuse ? QStringLiteral("CREATE TRIGGER refuse_sabit BEFORE INSERT ON sabit "
                                                        "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END")
                                       : QStringLiteral("DROP TRIGGER refuse_sabit"));
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
}

TEST_F(MultiCourseWindow, ARowTheDatabaseRefusesIsReportedAndAddedWhenItCanBe)
{
    // The trigger has to be in place before the window opens, because opening is what inserts the
    // row.
    refuseNewExamRows(*app.store().multi(), true);
    app.state.multiCourseExamNo = QStringLiteral("7");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    const QString reason = QStringLiteral("attempt to write a readonly database");
    // The message may come only after the window is shown, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.messages().isEmpty(); }));
    ASSERT_EQ(ui.messages(), QStringList{exams::rowNotCreatedMessage(reason)});
    EXPECT_EQ(ui.shown.at(0).title, QStringLiteral("Tezra"));
    // The window still opens and shows its number, although no row stands behind it.
    EXPECT_EQ(child(w, QStringLiteral("txtFields1_15"))->text(), QStringLiteral("7"));
    EXPECT_EQ(app.store().sabit(ExamMode::Multi)->recordCount(), 0);

    // "Kay&det" tries again and says why it cannot write, never that the row is missing.
    QPushButton *save = nullptr;
    // typeAndSave() clears the messages before its click, so the one compared next comes from the
    // save and not from the opening.
    ASSERT_NO_FATAL_FAILURE(typeAndSave(w, save));
    ASSERT_EQ(ui.messages(), QStringList{exams::rowNotStoredMessage(reason)});
    flushDeletes();
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), w);
    EXPECT_EQ(child(w, QStringLiteral("txtFields_0"))->text(), QStringLiteral("40")) << "what was typed stays";
    EXPECT_TRUE(app.state.examDateMulti.isEmpty());

    // Once the database takes rows again, the same save adds the row and stores it.
    refuseNewExamRows(*app.store().multi(), false);
    // Cleared so that the empty list below speaks for the second save alone.
    ui.clear();
    // The button pointer is still valid because the failed save left the window open. Nothing is
    // typed again: the date and the count of 40 come from the first attempt.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    flushDeletes();
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), nullptr);
    data::Recordset *r = row(ExamMode::Multi, QStringLiteral("7"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value(QStringLiteral("TARIH")).toString(), QStringLiteral("02.05.2024"));
    EXPECT_EQ(r->value(QStringLiteral("Munit1ss")).toInt(), 40);
    EXPECT_EQ(app.store().sabit(ExamMode::Multi)->recordCount(), 1);
}

// A new number whose results table would be another exam's: the window says why and adds no
// row, neither on opening nor on "Kay&det".
TEST_F(MultiCourseWindow, ANumberWhoseResultsTableIsAnotherExamsGetsNoRow)
{
    // The stored exam is "i" and the new one "I". As numbers they differ, but SQLite ignores the
    // case of ASCII letters in table names, so both would use the table ossi.
    ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("i")}}));
    app.state.multiCourseExamNo = QStringLiteral("I");
    auto *w = open<exams::MultiCourseConstantsWindow>();
    ASSERT_TRUE(w);
    const QString taken = exams::numberTakenMessage(QStringLiteral("ossi"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.messages().isEmpty(); }));
    ASSERT_EQ(ui.messages(), QStringList{taken});
    QPushButton *save = nullptr;
    ASSERT_NO_FATAL_FAILURE(typeAndSave(w, save));
    ASSERT_EQ(ui.messages(), QStringList{taken});
    flushDeletes();
    EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), w) << "the window stays open";
    // The one row is that of exam "i"; neither the opening nor the save added another.
    EXPECT_EQ(app.store().sabit(ExamMode::Multi)->recordCount(), 1);
}

TEST_F(MultiCourseWindow, EscAndTheCloseBoxCloseWithoutSaving)
{
    app.state.multiCourseExamNo = QStringLiteral("7");
    // The second pass opens on the row left by the first. Its fields being null again shows that
    // neither way of closing has stored anything.
    for (bool byEsc : {true, false}) {
        // Closing the editor in the first pass released the lock, so it must be taken again for
        // the second check to mean something.
        app.lockMainMenus();
        auto *w = open<exams::MultiCourseConstantsWindow>();
        ASSERT_TRUE(w);
        QTest::keyClicks(child(w, QStringLiteral("txtFields1_14")), QStringLiteral("02.05.2024"));
        QTest::keyClicks(child(w, QStringLiteral("txtFields_0")), QStringLiteral("40"));
        if (byEsc)
            QTest::keyClick(child(w, QStringLiteral("txtFields_0")), Qt::Key_Escape);
        else
            w->close();
        flushDeletes();
        EXPECT_EQ(exams::MultiCourseConstantsWindow::openWindow(), nullptr);
        EXPECT_FALSE(app.locked);
        data::Recordset *r = row(ExamMode::Multi, QStringLiteral("7"));
        ASSERT_NE(r, nullptr);
        // The row itself remains, since opening created it, but the typed date and count are
        // absent.
        EXPECT_TRUE(r->value(QStringLiteral("TARIH")).isNull());
        EXPECT_TRUE(r->value(QStringLiteral("Munit1ss")).isNull());
    }
    EXPECT_TRUE(app.state.examDateMulti.isEmpty());
}

TEST_F(SingleCourseWindow, NewExamWithTheSettingsInstitutionThenSaveWithEnter)
{
    // The institution name of a new exam comes from the settings, so the file must be written
    // before the window opens.
    app.writeSettingsFile(QStringLiteral("Dorvak"));
    app.state.singleCourseExamNo = QStringLiteral("3");
    auto *w = open<exams::SingleCourseConstantsWindow>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmSABITd"));
    EXPECT_EQ(child(w, QStringLiteral("txtFields_14"))->text(), QStringLiteral("3"));
    EXPECT_FALSE(child(w, QStringLiteral("txtFields_14"))->isEnabled());
    EXPECT_EQ(child(w, QStringLiteral("txtFields_12"))->text(), QStringLiteral("Dorvak"));
    EXPECT_EQ(child(w, QStringLiteral("txtFields_0"))->maxLength(), 10);
    EXPECT_EQ(child(w, QStringLiteral("txtFields_15"))->maxLength(), 6);
    ASSERT_NE(row(ExamMode::Single, QStringLiteral("3")), nullptr);

    typeText(child(w, QStringLiteral("txtFields_0")), QStringLiteral("şehir bil"));
    // The course name is turned into Turkish capitals here, i becoming İ, whereas the multi-course
    // name boxes keep the text as typed.
    EXPECT_EQ(child(w, QStringLiteral("txtFields_0"))->text(), QStringLiteral("ŞEHİR BİL"));
    QTest::keyClicks(child(w, QStringLiteral("txtFields_13")), QStringLiteral("10.06.2024"));
    // The box accepts 150, but the save limits the question count to 100, as the stored field and
    // the shared state show below.
    QTest::keyClicks(child(w, QStringLiteral("txtFields_5")), QStringLiteral("150"));
    QTest::keyClicks(child(w, QStringLiteral("txtFields_15")), QStringLiteral("2.5"));
    // Enter in a box saves and closes, just as the save button does.
    QTest::keyClick(child(w, QStringLiteral("txtFields_5")), Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(exams::SingleCourseConstantsWindow::openWindow(), nullptr);
    EXPECT_FALSE(app.locked);

    data::Recordset *r = row(ExamMode::Single, QStringLiteral("3"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value(QStringLiteral("sosss")).toString(), QStringLiteral("100"));
    EXPECT_EQ(r->value(QStringLiteral("Ders1")).toString(), QStringLiteral("ŞEHİR BİL"));
    EXPECT_EQ(r->value(QStringLiteral("der_adi")).toString(), QStringLiteral("Dorvak"));
    // The state receives the limited value, not the typed 150, so it agrees with the row.
    EXPECT_EQ(app.state.singleCourseQuestionCount, QStringLiteral("100"));
    EXPECT_EQ(app.state.courseName(1), QStringLiteral("ŞEHİR BİL"));
    EXPECT_EQ(app.state.examDateSingle, QStringLiteral("10.06.2024"));
}

TEST_F(SingleCourseWindow, ARowTheDatabaseRefusesIsReportedOnOpeningAndSaving)
{
    // Each mode has its own database, so the trigger goes into the single-course one.
    refuseNewExamRows(*app.store().single(), true);
    app.state.singleCourseExamNo = QStringLiteral("3");
    auto *w = open<exams::SingleCourseConstantsWindow>();
    ASSERT_TRUE(w);
    const QString reason = QStringLiteral("attempt to write a readonly database");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.messages().isEmpty(); }));
    ASSERT_EQ(ui.messages(), QStringList{exams::rowNotCreatedMessage(reason)});
    QTest::keyClicks(child(w, QStringLiteral("txtFields_13")), QStringLiteral("10.06.2024"));
    ui.clear();
    // Only a date has been typed. Unlike in the multi-course editor, the save can be reached
    // without entering a question count.
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command1")), Qt::LeftButton);
    ASSERT_EQ(ui.messages(), QStringList{exams::rowNotStoredMessage(reason)});
    flushDeletes();
    EXPECT_EQ(exams::SingleCourseConstantsWindow::openWindow(), w);
    // Neither attempt has left a row, and the typed date has not reached the shared state.
    EXPECT_EQ(app.store().sabit(ExamMode::Single)->recordCount(), 0);
    EXPECT_TRUE(app.state.examDateSingle.isEmpty());
}

TEST_F(SingleCourseWindow, ComingBackShowsTheStoredRowAndEscClosesWithoutSaving)
{
    // The name from the settings fills the box only. The row added on opening does not contain it,
    // which is why it disappears on the reload.
    app.writeSettingsFile(QStringLiteral("Dorvak"));
    app.state.singleCourseExamNo = QStringLiteral("3");
    auto *w = open<exams::SingleCourseConstantsWindow>();
    ASSERT_TRUE(w);
    QTest::keyClicks(child(w, QStringLiteral("txtFields_13")), QStringLiteral("10.06.2024"));
    comeBack(w);
    // The prefilled name gives way to the row's empty der_adi; empty numbers show "0".
    EXPECT_TRUE(QTest::qWaitFor([&] { return child(w, QStringLiteral("txtFields_12"))->text().isEmpty(); }));
    // The typed date was not saved either, so the reload removes it together with the name.
    EXPECT_TRUE(child(w, QStringLiteral("txtFields_13"))->text().isEmpty());
    EXPECT_EQ(child(w, QStringLiteral("txtFields_10"))->text(), QStringLiteral("0"));
    EXPECT_EQ(child(w, QStringLiteral("txtFields_5"))->text(), QStringLiteral("0"));
    EXPECT_EQ(child(w, QStringLiteral("txtFields_15"))->text(), QStringLiteral("0"));

    // A different date is typed after the reload, so that Esc has an unsaved change to discard.
    QTest::keyClicks(child(w, QStringLiteral("txtFields_13")), QStringLiteral("11.06.2024"));
    QTest::keyClick(child(w, QStringLiteral("txtFields_13")), Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(exams::SingleCourseConstantsWindow::openWindow(), nullptr);
    EXPECT_FALSE(app.locked);
    data::Recordset *r = row(ExamMode::Single, QStringLiteral("3"));
    ASSERT_NE(r, nullptr);
    // Neither of the two typed dates has been stored, though the row from the opening is still
    // there.
    EXPECT_TRUE(r->value(QStringLiteral("TARIH")).isNull());
    EXPECT_TRUE(app.state.examDateSingle.isEmpty());
}

} // namespace
