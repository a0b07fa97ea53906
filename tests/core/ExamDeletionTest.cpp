/*
 * Runs the exam deletion against real stores and checks what is left: the constants row, the key
 * row and the results table, whose name is "oss" followed by the exam number. The fixture's
 * helpers create exams, queue the answer to the number prompt and then start the deletion, in that
 * order, since the prompt is answered from the queue. The current mode in the shared services
 * decides which database is touched, and the current exam in their state decides whether the
 * deletion is refused. The last test leads two exams through selection, editing, listing and
 * deletion.
 */
#include "exams/ExamDeletion.h"

#include "data/StoredTables.h"
#include "exams/ExamDefinitions.h"
#include "exams/ExamSelection.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using tezra::test::addRow;
using tezra::test::FakeMainServices;
using tezra::test::seekExamRow;

namespace {

// Compared as a whole, including the carriage return between the two sentences.
const QString refusal = QStringLiteral("Şu an aktif olan dosyayı silmeye çalıştınız.\rSınav No Değiştirdikten sonra deneyiniz.");

// ui comes before app, so it exists while the services are built and outlives them. The tests
// share nothing with one another, as each gets a fixture of its own.
class ExamDeletion : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ok); }

    data::Database *db(ExamMode m) { return app.store().database(m); }

    // An exam with its definition row, its key row and, when evaluated, its results table.
    void addExam(ExamMode m, const QString &number, bool evaluated)
    {
        // A fatal assertion in a helper leaves only the helper. The test itself goes on, already
        // marked as failed, so later failures may be mere consequences of this one.
        ASSERT_TRUE(addRow(app.store().sabit(m), {{QStringLiteral("S_NO"), number}}));
        ASSERT_TRUE(addRow(app.store().cevap(m), {{QStringLiteral("S_NO"), number},
                                                  {QStringLiteral("sozel_a"), QStringLiteral("ABCDE")}}));
        if (evaluated) {
            // Number 3 gives the table oss3 in either mode; the mode decides only the database and
            // the column layout.
            const QString table = data::resultsTableName(number);
            const Status s = m == ExamMode::Multi ? data::CreateMultiCourseResultsTable(*db(m), table)
                                                  : data::CreateSingleCourseResultsTable(*db(m), table);
            ASSERT_TRUE(s.ok()) << s.message().toStdString();
        }
    }
    bool hasExam(ExamMode m, const QString &number)
    {
        return seekExamRow(app.store().sabit(m), number);
    }
    bool hasKeys(ExamMode m, const QString &number)
    {
        // The field name is given explicitly here, while hasExam() relies on the default of
        // seekExamRow().
        return seekExamRow(app.store().cevap(m), number, QStringLiteral("S_No"));
    }
    void deleteAnswering(ExamMode m, std::optional<QString> answer)
    {
        // The calls are cleared so that they describe this deletion alone. The messages are not: a
        // test that deletes repeatedly and checks them each time has to call ui.clear() itself.
        app.currentMode = m;
        app.calls.clear();
        ui.answerInput(std::move(answer));
        exams::sinavsil_Click(app);
    }

    test::ScriptedUserInterface ui;
    FakeMainServices app;
};

TEST_F(ExamDeletion, NeverEvaluatedExamLosesItsRows)
{
    addExam(ExamMode::Multi, QStringLiteral("7"), false);
    // Exam 8 is the control: it shows that the deletion removes the rows of one number and not the
    // whole table.
    addExam(ExamMode::Multi, QStringLiteral("8"), false);
    deleteAnswering(ExamMode::Multi, QStringLiteral("7"));

    EXPECT_FALSE(hasExam(ExamMode::Multi, QStringLiteral("7")));
    EXPECT_FALSE(hasKeys(ExamMode::Multi, QStringLiteral("7")));
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("8")));
    EXPECT_TRUE(hasKeys(ExamMode::Multi, QStringLiteral("8")));
    EXPECT_TRUE(ui.messages().isEmpty());
    // shown also records the prompt for the number, whereas messages() leaves it out, so one entry
    // here agrees with the empty list above.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Silinecek sınav numarasını giriniz"));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Tezra"));
    EXPECT_EQ(app.calls, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
    EXPECT_FALSE(app.locked);
}

TEST_F(ExamDeletion, ExamWithoutKeyRowIsDeletedToo)
{
    // Only the constants row is added. A key row that does not exist is no failure, in contrast to
    // a key table that cannot be reached, which undoes the whole deletion.
    ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("9")}}));
    deleteAnswering(ExamMode::Multi, QStringLiteral("9"));
    EXPECT_FALSE(hasExam(ExamMode::Multi, QStringLiteral("9")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ExamDeletion, EvaluatedExamLosesItsResultsTableEvenWhileTheMainWindowHoldsIt)
{
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single}) {
        addExam(m, QStringLiteral("3"), true);
        auto held = db(m)->openTable(QStringLiteral("oss3"));
        ASSERT_TRUE(held.ok());
        // The store takes over the open recordset, so the table is in use when the deletion starts
        // and has to be released before it can be dropped.
        app.store().setResults(held.take());

        deleteAnswering(m, QStringLiteral("3"));
        EXPECT_FALSE(db(m)->hasTable(QStringLiteral("oss3"))) << int(m);
        EXPECT_FALSE(hasExam(m, QStringLiteral("3"))) << int(m);
        EXPECT_FALSE(hasKeys(m, QStringLiteral("3"))) << int(m);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();

        // The number can be used again: a new evaluation creates the table anew.
        EXPECT_TRUE(data::CreateMultiCourseResultsTable(*db(m), QStringLiteral("oss3")).ok());
    }
}

TEST_F(ExamDeletion, CurrentExamIsRefused)
{
    addExam(ExamMode::Multi, QStringLiteral("7"), true);
    addExam(ExamMode::Multi, QStringLiteral("abc"), false);
    app.currentMode = ExamMode::Multi;
    // The text has the form of a list entry; the number is the part before the padding and the
    // dash, so exam 7 becomes the current one.
    ASSERT_TRUE(exams::confirmExamSelection(app, QStringLiteral("7     -  Vize")));
    // Trailing blanks must not get past the comparison with the current number, or "7  " would
    // delete the exam in use.
    for (const QString &answer : {QStringLiteral("7"), QStringLiteral("7  ")}) {
        ui.clear();
        deleteAnswering(ExamMode::Multi, answer);
        EXPECT_EQ(ui.messages(), QStringList{refusal}) << answer.toStdString();
        // The refusal leaves by the same exit as a deletion: the menus are unlocked in the end.
        EXPECT_EQ(app.calls.last(), QStringLiteral("unlock"));
    }
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("7")));
    EXPECT_TRUE(hasKeys(ExamMode::Multi, QStringLiteral("7")));
    EXPECT_TRUE(db(ExamMode::Multi)->hasTable(QStringLiteral("oss7")));

    // Letter case does not tell numbers apart, in the seek or here.
    ASSERT_TRUE(exams::confirmExamSelection(app, QStringLiteral("abc")));
    ui.clear();
    // The seek would find the row of abc for ABC. If the check for the current exam minded letter
    // case, it would let the deletion go ahead.
    deleteAnswering(ExamMode::Multi, QStringLiteral("ABC"));
    EXPECT_EQ(ui.messages(), QStringList{refusal});
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("abc")));
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("abc"));
}

TEST_F(ExamDeletion, AnswersThatNameNoExamChangeNothing)
{
    addExam(ExamMode::Multi, QStringLiteral("1234"), true);
    // Each answer tries another way to go wrong. "genel" has no exam row, but its table name,
    // ossgenel, exists in both databases. "12345" would hit exam 1234 if it were cut to four
    // characters. The last two are an empty text and no answer at all.
    for (const std::optional<QString> &answer :
         {std::optional<QString>(QStringLiteral("genel")), std::optional<QString>(QStringLiteral("12345")),
          std::optional<QString>(QString()), std::optional<QString>()}) {
        for (ExamMode m : {ExamMode::Multi, ExamMode::Single}) {
            deleteAnswering(m, answer);
            // Even an answer that leads to nothing locks and unlocks the menus exactly once.
            EXPECT_EQ(app.calls, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
            EXPECT_TRUE(db(m)->hasTable(QStringLiteral("ossgenel")));
        }
    }
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("1234")));
    EXPECT_TRUE(db(ExamMode::Multi)->hasTable(QStringLiteral("oss1234")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ExamDeletion, WorksInTheCurrentModesDatabaseOnly)
{
    // The same number exists in both databases, so a deletion that ignored the mode would be
    // noticed.
    addExam(ExamMode::Multi, QStringLiteral("3"), true);
    addExam(ExamMode::Single, QStringLiteral("3"), true);
    deleteAnswering(ExamMode::Single, QStringLiteral("3"));
    EXPECT_FALSE(hasExam(ExamMode::Single, QStringLiteral("3")));
    EXPECT_FALSE(db(ExamMode::Single)->hasTable(QStringLiteral("oss3")));
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("3")));
    EXPECT_TRUE(hasKeys(ExamMode::Multi, QStringLiteral("3")));
    EXPECT_TRUE(db(ExamMode::Multi)->hasTable(QStringLiteral("oss3")));
}

TEST_F(ExamDeletion, StepThatCannotBeDoneUndoesTheOthersAndIsReported)
{
    addExam(ExamMode::Multi, QStringLiteral("5"), true);
    // The results table is dropped first; then the key table cannot be reached.
    app.store().cevap(ExamMode::Multi)->close();
    deleteAnswering(ExamMode::Multi, QStringLiteral("5"));

    ASSERT_EQ(ui.messages().size(), 1);
    // The message opens with the number that was entered, and more text follows after the carriage
    // return.
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("5 numaralı sınav silinemedi")));
    EXPECT_TRUE(ui.messages()[0].contains(u'\r'));
    // The table had already been dropped when the key step failed, so finding it again proves that
    // the drop was rolled back too. The key row is not checked, because its recordset is closed.
    EXPECT_TRUE(db(ExamMode::Multi)->hasTable(QStringLiteral("oss5")));
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("5")));
    EXPECT_EQ(app.calls.last(), QStringLiteral("unlock"));
}

// The road of two exams through both modes, without windows.
TEST_F(ExamDeletion, TwoExamsThroughBothModes)
{
    // Opens a connection separate from the store's, so whatever the editor saves has to reach the
    // store through the database file. The check is non-fatal because a fatal one cannot be used
    // in a lambda that returns a value.
    auto editorTable = [&](ExamMode m) {
        auto conn = data::Database::open(app.store().filePath(m == ExamMode::Multi ? files::multiDatabase
                                                                                     : files::singleDatabase));
        EXPECT_TRUE(conn.ok());
        return conn.take();
    };

    // Exam 7, multi-course, three courses with the threshold rule.
    app.currentMode = ExamMode::Multi;
    ASSERT_TRUE(exams::confirmExamSelection(app, QStringLiteral("7")));
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 7"));
    {
        // The connection is declared before the recordset and therefore outlives it; both are
        // closed at the end of the block, before the store is used again.
        auto conn = editorTable(ExamMode::Multi);
        auto sabit = conn->openTable(QStringLiteral("sabit"));
        ASSERT_TRUE(sabit.ok());
        exams::MultiCourseBoxes boxes;
        // Exam 7 has no constants row yet, so activation reports Created.
        ASSERT_EQ(exams::activateMultiCourseEditor(sabit->get(), QStringLiteral("7"), false, boxes, app.state),
                  exams::Activation::Created);
        boxes.date = QStringLiteral("02.05.2024");
        boxes.threshold = true;
        const char16_t *names[] = {u"ANATOMİ", u"FİZYOLOJİ", u"BİYOKİMYA"};
        // Slots count from 1 and the array from 0: slot 3 takes names[2] and the question count
        // 30.
        for (int slot = 1; slot <= 3; ++slot) {
            boxes.names[slot] = QString::fromUtf16(names[slot - 1]);
            boxes.counts[slot] = QString::number(10 * slot);
        }
        ASSERT_TRUE(exams::multiCourseSaveEnabled(boxes));
        ASSERT_TRUE(exams::saveMultiCourseExam(sabit->get(), QStringLiteral("7"), boxes, app.state).ok());
    }
    // Saving also updates the shared state, where the ticked box has become a 1.
    EXPECT_EQ(app.state.thresholdEnabled, 1);

    // Exam 3, single-course.
    app.currentMode = ExamMode::Single;
    // Setting the mode does not refresh the caption by itself. Each mode keeps its own current
    // exam, and the single-course mode has none so far, although 7 is chosen in the other.
    app.updateCaption();
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no girilmedi"));
    ASSERT_TRUE(exams::confirmExamSelection(app, QStringLiteral("3")));
    {
        auto conn = editorTable(ExamMode::Single);
        auto sabit = conn->openTable(QStringLiteral("sabit"));
        ASSERT_TRUE(sabit.ok());
        exams::SingleCourseBoxes boxes;
        exams::activateSingleCourseEditor(sabit->get(), QStringLiteral("3"), app.programFolder(), boxes);
        boxes.course = QStringLiteral("MATEMATİK");
        boxes.questionCount = QStringLiteral("40");
        ASSERT_TRUE(exams::saveSingleCourseExam(sabit->get(), QStringLiteral("3"), boxes, app.state).ok());
    }
    app.currentMode = ExamMode::Multi;
    app.updateCaption();
    // Choosing exam 3 has left the choice of the multi-course mode untouched.
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 7"));
    app.currentMode = ExamMode::Single;
    app.updateCaption();
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 3"));

    // Exam 7 picked again from the list.
    app.currentMode = ExamMode::Multi;
    const QStringList entries = exams::examListEntries(app.store(), ExamMode::Multi);
    // The number is padded with blanks to four characters. The entry goes into the selection
    // unchanged, which has to strip them again.
    ASSERT_EQ(entries, QStringList{QStringLiteral("7   ")});
    ASSERT_TRUE(exams::confirmExamSelection(app, entries.first()));
    // Selecting the exam loads its saved courses into the state: slot 2 has the second name, slot
    // 3 the count 10 * 3 = 30.
    EXPECT_EQ(app.state.courseName(2), QStringLiteral("FİZYOLOJİ"));
    EXPECT_EQ(app.state.course(3).questionCount, 30);

    // Exam 3 is deleted from the single-course mode once another exam is current there.
    app.currentMode = ExamMode::Single;
    // Exam 4 has no row, yet the selection accepts it. That makes 3 no longer the current exam;
    // without this step its deletion would be refused.
    ASSERT_TRUE(exams::confirmExamSelection(app, QStringLiteral("4")));
    deleteAnswering(ExamMode::Single, QStringLiteral("3"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(hasExam(ExamMode::Single, QStringLiteral("3")));
    EXPECT_EQ(exams::examListEntries(app.store(), ExamMode::Single), QStringList{});
    // The exam of the other mode outlasts the deletion.
    EXPECT_TRUE(hasExam(ExamMode::Multi, QStringLiteral("7")));
}

} // namespace
