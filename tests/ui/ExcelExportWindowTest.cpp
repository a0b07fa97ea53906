// "&Tüm Dersler (Excel)" pressed in the main window's list menu, as a user would reach it:
// the exam made current in the selector, the list menu opened, a sort choice and a list
// button, then the export.
#include "app/MainWindow.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "exams/ExamSelectorFrame.h"
#include "lists/ListMenuFrame.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/ProgramFolder.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUserInterface.h"
#include "support/WorkbookReadBack.h"
#include "support/Printers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::app;

namespace {

// Runs the real main window on a program folder of its own. Each test keeps the window in a local
// variable, so it is destroyed before TearDown and before the folders, the scripted messages and
// the recorded launches held here.
class ExcelExportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.ok);
        ASSERT_TRUE(temporary.isValid());
        // The workbooks go to the temporary folder; give the test one of its own.
        savedTmp = qgetenv("TMPDIR");
        // Set before any window is started, so that every export of the test finds this folder.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    }
    void TearDown() override
    {
        // qgetenv gives a null array for a variable that was not set; putting that back as an
        // empty value would leave TMPDIR set for the tests that follow.
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    // Brings the window to the state after a successful login. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    std::unique_ptr<MainWindow> started()
    {
        auto w = std::make_unique<MainWindow>(program.folder());
        EXPECT_TRUE(w->Form_Load());
        // The login step must be replaced before firstActivation, or the test would meet the real
        // one.
        w->setLoginStep([] { return true; });
        w->show();
        w->firstActivation();
        return w;
    }

    // Exam 5 with its constants and three evaluated rows, stored in the order Zeki, Ali, Çetin.
    void addEvaluatedExam(DataStore &store)
    {
        // Munit1 and Munit1ss return in the workbook as the heading "Türkçe" and the "{40}" below
        // it, and TARIH as its date; numbersIn looks for these values.
        test::FieldValues constants{{QStringLiteral("S_NO"), QStringLiteral("5")},
                                    {QStringLiteral("TARIH"), QStringLiteral("01.06.2026")},
                                    {QStringLiteral("Munit1"), QStringLiteral("Türkçe")},
                                    {QStringLiteral("Munit1ss"), 40}};
        ASSERT_TRUE(test::addRow(store.sabit(ExamMode::Multi), constants));
        data::Database &db = *store.multi();
        ASSERT_TRUE(data::CreateMultiCourseResultsTable(db, QStringLiteral("oss5")).ok());
        Result<std::unique_ptr<data::Recordset>> rs = db.openTable(QStringLiteral("oss5"));
        ASSERT_TRUE(rs.ok());
        const QList<std::tuple<const char16_t *, const char16_t *, int>> rows{
            {u"103", u"Zeki Ak", 2}, {u"101", u"Ali Can", 3}, {u"102", u"Çetin Er", 1}};
        for (const auto &[number, name, rank] : rows) {
            // The ranks make the possible orders differ: stored 103 101 102, by name 101 102 103,
            // by der_KPS 102 103 101. A workbook sorted by the wrong key is therefore noticed.
            ASSERT_TRUE(test::addRow(rs->get(), {{QStringLiteral("E_Grno"), QString::fromUtf16(number)},
                                                 {QStringLiteral("E_Adi"), QString::fromUtf16(name)},
                                                 {QStringLiteral("E_TURD"), rank * 10},
                                                 {QStringLiteral("der_KPS"), rank}}));
        }
    }

    // Returns the student numbers in sheet order and checks on the way the cells that must be the
    // same in any order. Rows 9 to 11 hold the three students, so the average in row 12 divides by
    // 3.
    QStringList numbersIn(const QString &path)
    {
        test::WorkbookReadBack book(path);
        EXPECT_TRUE(book.ok) << book.error.toStdString();
        QStringList numbers;
        for (int row = 9; row <= 11; ++row)
            numbers.append(book.text(QStringLiteral("B%1").arg(row)));
        EXPECT_EQ(book.text(QStringLiteral("D7")), QStringLiteral("Türkçe"));
        EXPECT_EQ(book.text(QStringLiteral("F7")), QStringLiteral("{40}"));
        EXPECT_EQ(book.text(QStringLiteral("G5")), QStringLiteral("01.06.2026"));
        EXPECT_EQ(book.formula(QStringLiteral("D12")), QStringLiteral("=SUM(D9:D11)/3"));
        return numbers;
    }

    test::ProgramFolder program;
    QTemporaryDir temporary;
    QByteArray savedTmp;
    test::ScriptedUserInterface ui;
    test::RecordingLauncher launcher;
};

} // namespace

// Exports twice in one run, before and after a list button has set the order, and compares the
// student numbers in the two workbooks.
TEST_F(ExcelExportWindowTest, TheWorkbookFollowsTheOrderTheLastListButtonLeft)
{
    if (!test::WorkbookReadBack::available())
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is missing";
    auto w = started();
    // The exam has to be stored before its number is typed into the selector.
    addEvaluatedExam(w->store());
    exams::ExamSelectorFrame *selector = w->selectorFrame();
    auto *number = selector->findChild<QComboBox *>(QStringLiteral("Combo12"));
    ASSERT_TRUE(number);
    selector->showSelector();
    QTest::keyClicks(number, QStringLiteral("5"));
    QTest::keyClick(number, Qt::Key_Return);
    // Without a current exam the export would only show a message, so the test stops here if the
    // selector did not take the number.
    ASSERT_EQ(w->examState().multiCourseExamNo, QStringLiteral("5"));

    w->findChild<QAction *>(QStringLiteral("karneliste"))->trigger();
    lists::ListMenuFrame *frame = w->listMenu(ExamMode::Multi);
    ASSERT_TRUE(frame->isVisible());
    auto *excel = frame->findChild<QPushButton *>(QStringLiteral("Command12"));
    auto *group5 = frame->findChild<QPushButton *>(QStringLiteral("Command9"));
    auto *combo = frame->findChild<QComboBox *>(QStringLiteral("Combo2"));
    ASSERT_TRUE(excel && group5 && combo);
    EXPECT_EQ(excel->text(), QStringLiteral("&Tüm Dersler (Excel)"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Toplam Puan"));

    // No list button pressed yet in this run: the stored order, whatever the sort choice shows.
    QTest::mouseClick(excel, Qt::LeftButton);
    // When no workbook was opened, the messages shown instead are printed as the likely reason.
    ASSERT_EQ(launcher.opened.size(), 1) << ui.messages().join(u'|').toStdString();
    // Shows that the changed TMPDIR is in effect.
    EXPECT_TRUE(launcher.opened[0].startsWith(temporary.path()));
    EXPECT_EQ(numbersIn(launcher.opened[0]), (QStringList{u"103"_qs, u"101"_qs, u"102"_qs}));

    // "Adı Soyadı" and "&5. Grup", which shows no list, order the next workbook by name.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Adı Soyadı")));
    QTest::mouseClick(group5, Qt::LeftButton);
    QTest::mouseClick(excel, Qt::LeftButton);
    ASSERT_EQ(launcher.opened.size(), 2);
    // Each export writes a file of its own, so a workbook still open from before is not
    // overwritten.
    EXPECT_NE(launcher.opened[1], launcher.opened[0]);
    EXPECT_EQ(numbersIn(launcher.opened[1]), (QStringList{u"101"_qs, u"102"_qs, u"103"_qs}));

    // The export leaves the list menu open and the menus locked as the menu holds them.
    EXPECT_TRUE(frame->isVisible());
    // The lock belongs to the open list menu, so an export must not release it.
    EXPECT_TRUE(w->menusLocked());
    EXPECT_EQ(ui.messages(), QStringList());
}

// The menu opens without an exam; it is the export that refuses, with one message.
TEST_F(ExcelExportWindowTest, NoExamChosenIsToldAndNothingOpens)
{
    auto w = started();
    w->findChild<QAction *>(QStringLiteral("karneliste"))->trigger();
    auto *excel = w->listMenu(ExamMode::Multi)->findChild<QPushButton *>(QStringLiteral("Command12"));
    ASSERT_TRUE(excel);
    QTest::mouseClick(excel, Qt::LeftButton);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Sınav seçilmedi")});
    EXPECT_TRUE(launcher.opened.isEmpty());
    // The refusal comes before any file is left in the temporary folder.
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files), QStringList());
}
