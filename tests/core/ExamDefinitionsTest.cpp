/*
 * Checks how the two exam editors turn the texts of their boxes into a row of the sabit table and
 * back. The plain rules come first and need no database: half of a question count, date forms, the
 * condition for saving, and box indexes. The ExamEditor tests then let the editor functions write
 * through a second connection and read the result through the store's recordset, so a value must
 * have crossed over to be seen. Activation creates or loads the row and has to precede a save,
 * which otherwise fails. A refused save must leave the row and CurrentExamState as they were.
 */
#include "exams/ExamDefinitions.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using exams::Activation;
using tezra::test::addRow;
using tezra::test::FakeMainServices;
using tezra::test::seekExamRow;

namespace {

// The text is read as a number from its start, and what follows the number is ignored: "12a" is 12
// and gives 6, while "A" and an empty text give 0. With half points the half is kept and written
// with a comma, 25 giving 12,5; without them it is cut to 12. A point in the count is a decimal
// point, so 2.5 gives 1,25.
TEST(ExamThreshold, HalfTheCountCutUnlessHalfPoints)
{
    struct Case {
        const char16_t *count;
        bool half;
        const char16_t *shown;
    };
    for (const Case &c : {Case{u"25", false, u"12"}, Case{u"25", true, u"12,5"}, Case{u"40", true, u"20"},
                          Case{u"7", true, u"3,5"}, Case{u"1", false, u"0"}, Case{u"", false, u"0"},
                          Case{u"A", true, u"0"}, Case{u"12a", false, u"6"}, Case{u"2.5", true, u"1,25"}}) {
        EXPECT_EQ(exams::thresholdText(QString::fromUtf16(c.count), c.half), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.count).toStdString() << " half " << c.half;
    }
}

// Day, month and year may be parted by points, slashes or hyphens; the year-first form is accepted
// with hyphens. Years have two or four digits, and outer blanks are ignored. 29.02.00 passes
// because 00 is taken as a leap year, as 2000 was and 1900 was not. Just acceptance is checked
// here, not which date comes out.
TEST(ExamDate, AcceptedForms)
{
    for (const char16_t *d : {u"1.5.2024", u"01.05.2024", u"1/5/2024", u"01/05/2024", u"1-5-2024", u"2024-05-01",
                              u"1.5.24", u"5/12/99", u"24-05-01", u"29.02.2000", u"29.02.00", u" 01.05.2024 "})
        EXPECT_TRUE(exams::isAcceptedDate(QString::fromUtf16(d))) << QString::fromUtf16(d).toStdString();
    // Refused are mixed separators, a three-digit year, the year-first form with slashes or
    // one-digit parts, and days that the month does not have, such as 29 February in 2023.
    for (const char16_t *d : {u"", u"abc", u"1.5", u"32.01.2024", u"29.02.2023", u"31.04.2024", u"1.5-2024",
                              u"2024/05/01", u"2024-5-1", u"1.5.202", u"0.5.2024", u"1.13.2024"})
        EXPECT_FALSE(exams::isAcceptedDate(QString::fromUtf16(d))) << QString::fromUtf16(d).toStdString();
}

// The steps build on one another, as the same boxes are changed further each time. "A" in slot 12
// adds nothing to the sum, and 5 in slot 3 with -5 in slot 4 cancels out to 0, which still
// refuses. Once slot 4 is positive the save is allowed, until the impossible date alone takes the
// permission away again.
TEST(ExamSaveRule, CountsOfTheFirstTwelveSlotsAndAValidDate)
{
    exams::MultiCourseBoxes boxes;
    boxes.date = QStringLiteral("01.05.2024");
    EXPECT_FALSE(exams::multiCourseSaveEnabled(boxes));
    for (int slot = 13; slot <= 30; ++slot)
        boxes.counts[slot] = QStringLiteral("10");
    EXPECT_FALSE(exams::multiCourseSaveEnabled(boxes)) << "slots 13 to 30 do not count";
    boxes.counts[12] = QStringLiteral("A");
    EXPECT_FALSE(exams::multiCourseSaveEnabled(boxes));
    boxes.counts[3] = QStringLiteral("5");
    boxes.counts[4] = QStringLiteral("-5");
    EXPECT_FALSE(exams::multiCourseSaveEnabled(boxes)) << "a sum of 0";
    boxes.counts[4] = QStringLiteral("1 2");
    EXPECT_TRUE(exams::multiCourseSaveEnabled(boxes));
    boxes.date = QStringLiteral("31.02.2024");
    EXPECT_FALSE(exams::multiCourseSaveEnabled(boxes));
}

// The boxes lie in blocks of 15: counts of slots 1 to 15 at 0 to 14, their thresholds from 15,
// counts of slots 16 to 30 at 30 to 44, their thresholds from 45 to 59. So the count index jumps
// from 14 to 30 between slots 15 and 16.
TEST(ExamBoxes, ControlArrayIndexes)
{
    EXPECT_EQ(exams::countBoxIndex(1), 0);
    EXPECT_EQ(exams::countBoxIndex(15), 14);
    EXPECT_EQ(exams::countBoxIndex(16), 30);
    EXPECT_EQ(exams::countBoxIndex(30), 44);
    EXPECT_EQ(exams::thresholdBoxIndex(1), 15);
    EXPECT_EQ(exams::thresholdBoxIndex(16), 45);
    EXPECT_EQ(exams::thresholdBoxIndex(30), 59);
    for (int slot = 1; slot <= 30; ++slot)
        EXPECT_EQ(exams::slotOfCountBox(exams::countBoxIndex(slot)), slot);
    // Slots begin at 1, so 0 can mean that an index belongs to a threshold box and not to a count
    // box. 15 and 59 are the first and the last of those.
    EXPECT_EQ(exams::slotOfCountBox(15), 0);
    EXPECT_EQ(exams::slotOfCountBox(59), 0);
}

// The editors work through a connection of their own beside the main window's.
class ExamEditor : public testing::Test {
protected:
    // Opens a second connection to the store's database file for each mode, and a sabit recordset
    // on it. Both are kept under int(m), the index that editor() and TearDown() use.
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        for (ExamMode m : {ExamMode::Multi, ExamMode::Single}) {
            const QString file = m == ExamMode::Multi ? files::multiDatabase : files::singleDatabase;
            auto db = data::Database::open(app.store().filePath(file));
            ASSERT_TRUE(db.ok()) << db.message().toStdString();
            auto rs = db.value()->openTable(QStringLiteral("sabit"));
            ASSERT_TRUE(rs.ok());
            connection[int(m)] = db.take();
            editorSabit[int(m)] = rs.take();
        }
    }
    // A recordset is released before the connection it was opened on, and both before app, whose
    // store has the same files open.
    void TearDown() override
    {
        for (int m : {0, 1}) {
            editorSabit[m].reset();
            connection[m].reset();
        }
    }

    data::Recordset *editor(ExamMode m) { return editorSabit[int(m)].get(); }
    // The main window's recordset, which must see what the editor wrote.
    data::Recordset *mainSabit(ExamMode m) { return app.store().sabit(m); }

    // The counts are picked for how they are read: a trailing letter, an inner blank, a leading
    // letter and two halves. Slots 6 to 29 stay empty to show what a save fills in, and slot 30
    // tests the end of the range.
    exams::MultiCourseBoxes filledBoxes()
    {
        exams::MultiCourseBoxes boxes;
        boxes.examNo = QStringLiteral("7");
        boxes.date = QStringLiteral("02.05.2024");
        boxes.institution = QStringLiteral("Dorvak Tıp Fakültesi");
        boxes.penalty = QStringLiteral("4");
        boxes.description = QStringLiteral("Vize");
        boxes.threshold = true;
        boxes.names[1] = QStringLiteral("Anatomi");
        boxes.counts[1] = QStringLiteral("12a");
        boxes.names[2] = QStringLiteral("Fizyoloji");
        boxes.counts[2] = QStringLiteral("1 2");
        boxes.names[3] = QStringLiteral("Biyokimya");
        boxes.counts[3] = QStringLiteral("a12");
        boxes.counts[4] = QStringLiteral("2.5");
        boxes.counts[5] = QStringLiteral("3.5");
        boxes.names[30] = QStringLiteral("Son Ders");
        boxes.counts[30] = QStringLiteral("9");
        return boxes;
    }

    FakeMainServices app;
    std::unique_ptr<data::Database> connection[2];
    std::unique_ptr<data::Recordset> editorSabit[2];
};

// The same call has two outcomes depending on the table. Without a row for 7 it adds one and shows
// just the number; the second call finds that row and loads it. The row count of 1 at the end
// shows that coming back adds no second row.
TEST_F(ExamEditor, MultiCourseActivationCreatesTheRowThenReloadsIt)
{
    exams::MultiCourseBoxes boxes;
    app.state.thresholdEnabled = 0;
    EXPECT_EQ(exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), false, boxes, app.state),
              Activation::Created);
    EXPECT_EQ(boxes.examNo, QStringLiteral("7"));
    EXPECT_TRUE(boxes.date.isEmpty());
    EXPECT_TRUE(boxes.penalty.isEmpty());
    EXPECT_FALSE(boxes.threshold);
    EXPECT_EQ(app.state.thresholdEnabled, 0);
    ASSERT_TRUE(seekExamRow(mainSabit(ExamMode::Multi), QStringLiteral("7")));
    EXPECT_TRUE(mainSabit(ExamMode::Multi)->value(QStringLiteral("TARIH")).isNull());
    EXPECT_EQ(mainSabit(ExamMode::Multi)->recordCount(), 1);

    // Coming back: the row holds no B, which switches the rule on; dy empty shows "0".
    EXPECT_EQ(exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), false, boxes, app.state),
              Activation::Loaded);
    EXPECT_TRUE(boxes.threshold);
    EXPECT_EQ(app.state.thresholdEnabled, 1);
    EXPECT_EQ(boxes.penalty, QStringLiteral("0"));
    EXPECT_EQ(boxes.thresholds[1], QStringLiteral("0"));
    EXPECT_EQ(mainSabit(ExamMode::Multi)->recordCount(), 1);
}

TEST_F(ExamEditor, MultiCourseActivationLoadsAnExistingRow)
{
    ASSERT_TRUE(addRow(mainSabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("7")},
                                                    {QStringLiteral("TARIH"), QStringLiteral("02.05.2024")},
                                                    {QStringLiteral("Aciklama"), QStringLiteral("Vize")},
                                                    {QStringLiteral("Munit1"), QStringLiteral("Anatomi")},
                                                    {QStringLiteral("Munit1ss"), 25},
                                                    {QStringLiteral("Munit16"), QStringLiteral("Genetik")},
                                                    {QStringLiteral("Munit16ss"), 7},
                                                    {QStringLiteral("B"), 0}}));
    exams::MultiCourseBoxes boxes;
    boxes.counts[2] = QStringLiteral("kept");
    // Set to the opposite of the stored B = 0, so that a value merely left alone would be noticed.
    app.state.thresholdEnabled = 1;
    ASSERT_EQ(exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), true, boxes, app.state),
              Activation::Loaded);
    EXPECT_EQ(boxes.description, QStringLiteral("Vize"));
    EXPECT_EQ(boxes.names[1], QStringLiteral("Anatomi"));
    EXPECT_EQ(boxes.counts[1], QStringLiteral("25"));
    EXPECT_EQ(boxes.names[16], QStringLiteral("Genetik"));
    EXPECT_EQ(boxes.counts[16], QStringLiteral("7"));
    EXPECT_EQ(boxes.counts[2], QStringLiteral("kept")) << "a count without a value leaves its box";
    EXPECT_FALSE(boxes.threshold);
    EXPECT_EQ(app.state.thresholdEnabled, 0);
    // With the rule off the threshold boxes show 0, even for slot 1 with its 25 questions. The 12
    // that thresholdText gives for a cut half is not shown.
    for (int slot = 1; slot <= 30; ++slot)
        EXPECT_EQ(boxes.thresholds[slot], QStringLiteral("0")) << slot;

    // B is changed through the main window's recordset, and the next activation has to pick it up
    // on the editor's connection. With the rule on, the counts 25 and 7 loaded from the row then
    // show as 12,5 and 3,5.
    ASSERT_TRUE(seekExamRow(mainSabit(ExamMode::Multi), QStringLiteral("7")));
    ASSERT_TRUE(mainSabit(ExamMode::Multi)->edit().ok());
    ASSERT_TRUE(mainSabit(ExamMode::Multi)->setValue(QStringLiteral("B"), 1).ok());
    ASSERT_TRUE(mainSabit(ExamMode::Multi)->update().ok());
    exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), true, boxes, app.state);
    EXPECT_TRUE(boxes.threshold);
    EXPECT_EQ(boxes.thresholds[1], QStringLiteral("12,5"));
    EXPECT_EQ(boxes.thresholds[16], QStringLiteral("3,5"));
}

// A save leaves its results in three places, checked in turn: the boxes, where empty ones are
// filled; the row, which holds the parsed numbers; and app.state, which takes over the same
// values.
TEST_F(ExamEditor, MultiCourseSaveParsesCountsAndRefreshesTheState)
{
    exams::MultiCourseBoxes scratch;
    // Called just to create the row, with boxes that are not used again, because the save does not
    // add a missing row itself.
    exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), false, scratch, app.state);
    exams::MultiCourseBoxes boxes = filledBoxes();
    boxes.threshold = false;
    boxes.description = QStringLiteral("   ");
    app.state.thresholdEnabled = 1;
    app.state.answerKeysMulti[0] = QStringLiteral("ABC");

    const Status saved = exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), boxes, app.state);
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();

    // Empty boxes were filled before writing.
    EXPECT_EQ(boxes.names[6], QStringLiteral(" "));
    EXPECT_EQ(boxes.counts[6], QStringLiteral("0"));
    EXPECT_EQ(boxes.thresholds[6], QStringLiteral("0"));

    data::Recordset *row = mainSabit(ExamMode::Multi);
    ASSERT_TRUE(seekExamRow(row, QStringLiteral("7")));
    EXPECT_EQ(row->value(QStringLiteral("TARIH")).toString(), QStringLiteral("02.05.2024"));
    EXPECT_EQ(row->value(QStringLiteral("der_adi")).toString(), QStringLiteral("Dorvak Tıp Fakültesi"));
    // Three blanks count as an empty description and are stored as a single blank.
    EXPECT_EQ(row->value(QStringLiteral("Aciklama")).toString(), QStringLiteral(" "));
    EXPECT_EQ(row->value(QStringLiteral("dy")).toString(), QStringLiteral("4"));
    EXPECT_EQ(row->value(QStringLiteral("B")).toInt(), 0);
    // Index 0 is unused, as slots start at 1. "12a" gives 12, "1 2" skips the blank and gives 12,
    // "a12" gives 0, and the halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    // Slot 6 was empty and holds 0.
    const int expected[] = {0, 12, 12, 0, 2, 4, 0};
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(row->value(QStringLiteral("Munit%1ss").arg(slot)).toInt(), expected[slot]) << slot;
    EXPECT_EQ(row->value(QStringLiteral("Munit6")).toString(), QStringLiteral(" "));
    EXPECT_EQ(row->value(QStringLiteral("Munit30")).toString(), QStringLiteral("Son Ders"));
    EXPECT_EQ(row->value(QStringLiteral("Munit30ss")).toInt(), 9);

    EXPECT_EQ(app.state.thresholdEnabled, 0);
    EXPECT_EQ(app.state.institutionNameMulti, QStringLiteral("Dorvak Tıp Fakültesi"));
    EXPECT_EQ(app.state.examDateMulti, QStringLiteral("02.05.2024"));
    EXPECT_EQ(app.state.courseName(3), QStringLiteral("Biyokimya"));
    EXPECT_EQ(app.state.course(3).name, QStringLiteral("Biyokimya"));
    EXPECT_EQ(app.state.course(3).questionCount, 0);
    EXPECT_EQ(app.state.course(5).questionCount, 4);
    EXPECT_EQ(app.state.courseName(6), QStringLiteral(" "));
    EXPECT_EQ(app.state.course(30).questionCount, 9);
    EXPECT_EQ(app.state.answerKeysMulti[0], QStringLiteral("ABC")) << "keys are not the editor's";

    // A description with text keeps its own blanks; ticking the rule stores B = 1.
    boxes.description = QStringLiteral("  Final ");
    boxes.threshold = true;
    ASSERT_TRUE(exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), boxes, app.state).ok());
    ASSERT_TRUE(seekExamRow(row, QStringLiteral("7")));
    EXPECT_EQ(row->value(QStringLiteral("Aciklama")).toString(), QStringLiteral("  Final "));
    EXPECT_EQ(row->value(QStringLiteral("B")).toInt(), 1);
    EXPECT_EQ(app.state.thresholdEnabled, 1);
}

// One good save sets the values to be kept; three more follow, each with a single value that does
// not fit. They also change the date, which would fit, so a save that wrote up to the bad value
// and then stopped would be noticed in the row or the state.
TEST_F(ExamEditor, MultiCourseSaveRefusesAValueThatDoesNotFitAndKeepsEverything)
{
    exams::MultiCourseBoxes boxes = filledBoxes();
    // Creating the row leaves the filled boxes alone; the save below and the values expected at
    // the end depend on that.
    exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), false, boxes, app.state);
    ASSERT_TRUE(exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), boxes, app.state).ok());
    const CurrentExamState before = app.state;

    struct Case {
        int slot;
        const char16_t *count;
    };
    // 9E9 is read with its exponent as 9 000 000 000, beyond the 2 147 483 647 of a 32-bit
    // integer, and -9E9 is as far out on the other side. Slots 3 and 17 take one from each half of
    // the slots.
    for (const Case &c : {Case{3, u"9E9"}, Case{17, u"-9E9"}}) {
        exams::MultiCourseBoxes changed = filledBoxes();
        changed.date = QStringLiteral("03.05.2024");
        changed.names[1] = QStringLiteral("Yeni Ad");
        changed.threshold = false;
        changed.counts[c.slot] = QString::fromUtf16(c.count);
        const Status s = exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), changed, app.state);
        ASSERT_FALSE(s.ok());
        // The message names the box by its slot in two digits: slot 3 gives "Ders 03 Soru Sayısı".
        EXPECT_EQ(s.message(), exams::refusedValueMessage(QStringLiteral("Ders %1 Soru Sayısı").arg(c.slot, 2, 10, QChar(u'0'))));
    }
    // Too long a description: the field made by the upgrade holds 25 characters.
    exams::MultiCourseBoxes longer = filledBoxes();
    longer.date = QStringLiteral("03.05.2024");
    longer.description = QString(26, u'x');
    const Status s = exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), longer, app.state);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), exams::refusedValueMessage(QStringLiteral("Sınav Açıklaması")));

    data::Recordset *row = mainSabit(ExamMode::Multi);
    ASSERT_TRUE(seekExamRow(row, QStringLiteral("7")));
    EXPECT_EQ(row->value(QStringLiteral("TARIH")).toString(), QStringLiteral("02.05.2024"));
    EXPECT_EQ(row->value(QStringLiteral("Munit1")).toString(), QStringLiteral("Anatomi"));
    EXPECT_EQ(row->value(QStringLiteral("B")).toInt(), 1);
    EXPECT_EQ(app.state.examDateMulti, before.examDateMulti);
    EXPECT_EQ(app.state.courses, before.courses);
    EXPECT_EQ(app.state.firstCourseName, before.firstCourseName);
    EXPECT_EQ(app.state.thresholdEnabled, before.thresholdEnabled);
}

// No activation has run, so there is no row 7. The save must not create one: it returns the
// missing-row message and keeps the state. "eski" is a marker that the date from the boxes would
// overwrite.
TEST_F(ExamEditor, SaveWithoutTheExamsRowWritesNothing)
{
    exams::MultiCourseBoxes boxes = filledBoxes();
    app.state.examDateMulti = QStringLiteral("eski");
    const Status s = exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), boxes, app.state);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), exams::rowMissingMessage());
    EXPECT_EQ(app.state.examDateMulti, QStringLiteral("eski"));
    EXPECT_EQ(mainSabit(ExamMode::Multi)->recordCount(), 0);

    exams::SingleCourseBoxes single;
    EXPECT_FALSE(exams::saveSingleCourseExam(editor(ExamMode::Single), QStringLiteral("3"), single, app.state).ok());
    // Without a recordset a save returns a failed status and an activation returns NoTable, so a
    // null pointer is an accepted argument here.
    EXPECT_FALSE(exams::saveMultiCourseExam(nullptr, QStringLiteral("7"), boxes, app.state).ok());
    EXPECT_EQ(exams::activateMultiCourseEditor(nullptr, QStringLiteral("7"), false, boxes, app.state),
              Activation::NoTable);
}

// The editors add the row of a new exam only when its results table would be its own.
TEST_F(ExamEditor, NewExamWhoseResultsTableIsAnotherExamsIsNotCreated)
{
    // Exam "i" gets its row and with it the results table ossi. "I" is a different number for the
    // database and has no row, but its results table would be that same ossi, so its row must not
    // be added.
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single})
        ASSERT_TRUE(addRow(mainSabit(m), {{QStringLiteral("S_NO"), QStringLiteral("i")}}));
    const QString taken = exams::numberTakenMessage(QStringLiteral("ossi"));
    ASSERT_TRUE(taken.startsWith(u"Bu sınav numarası başka bir sınavın sonuç tablosuyla çakışıyor (ossi)."_qs));

    exams::MultiCourseBoxes multi;
    exams::ActivationResult r =
        exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("I"), false, multi, app.state);
    EXPECT_EQ(r.activation, Activation::NumberTaken);
    EXPECT_EQ(r.status.message(), taken);
    exams::SingleCourseBoxes single;
    r = exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("I"), app.programFolder(), single);
    EXPECT_EQ(r.activation, Activation::NumberTaken);
    EXPECT_EQ(r.status.message(), taken);
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single})
        EXPECT_EQ(mainSabit(m)->recordCount(), 1) << "no row for the refused number";

    // Numbers the database keeps apart from "i", and "i" itself, open as usual.
    EXPECT_EQ(exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("ı"), false, multi, app.state),
              Activation::Created);
    EXPECT_EQ(exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("i"), app.programFolder(), single),
              Activation::Loaded);
    // The check lets a number pass that already has its row; for "I", which has none, the clash
    // with "i" still counts.
    EXPECT_TRUE(exams::newExamNumberAllowed(editor(ExamMode::Multi), QStringLiteral("ı")).ok()) << "it has its row now";
    EXPECT_FALSE(exams::newExamNumberAllowed(editor(ExamMode::Single), QStringLiteral("I")).ok());
}

// query_only is a setting of one SQLite connection. The store's own connection can still write,
// which the rows added further down through mainSabit() rely on.
TEST_F(ExamEditor, ADatabaseThatRefusesWritesIsReportedWithTheEnginesReason)
{
    // The editor's connection may read but not write, as on a read-only file or folder.
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single})
        ASSERT_TRUE(connection[int(m)]->execute(QStringLiteral("PRAGMA query_only = ON")).ok());
    // SQLite's text for such a write contains "readonly"; looking for it shows that the engine's
    // reason is passed on and not replaced by a general message.
    auto refusedByTheEngine = [](const Status &s) {
        return !s.ok() && s.message().contains(QStringLiteral("readonly"));
    };

    // A new exam: its row cannot be added, and the activation says so instead of "created".
    exams::MultiCourseBoxes multi;
    const exams::ActivationResult m =
        exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("7"), false, multi, app.state);
    EXPECT_EQ(m.activation, Activation::NotCreated);
    EXPECT_TRUE(refusedByTheEngine(m.status)) << m.status.message().toStdString();
    EXPECT_EQ(multi.examNo, QStringLiteral("7"));
    EXPECT_FALSE(editor(ExamMode::Multi)->editing()) << "nothing half-added is left behind";
    EXPECT_EQ(mainSabit(ExamMode::Multi)->recordCount(), 0);

    app.writeSettingsFile(QStringLiteral("Dorvak"));
    exams::SingleCourseBoxes single;
    const exams::ActivationResult s =
        exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("3"), app.programFolder(), single);
    EXPECT_EQ(s.activation, Activation::NotCreated);
    EXPECT_TRUE(refusedByTheEngine(s.status)) << s.status.message().toStdString();
    // The box is filled from the settings file even though adding the row failed, just as the
    // multi-course boxes above still got their number.
    EXPECT_EQ(single.institution, QStringLiteral("Dorvak"));
    EXPECT_EQ(mainSabit(ExamMode::Single)->recordCount(), 0);
    EXPECT_TRUE(refusedByTheEngine(exams::addExamRow(editor(ExamMode::Single), QStringLiteral("3"))));

    // An existing row: the save is refused with the engine's reason, and the state keeps its values.
    ASSERT_TRUE(addRow(mainSabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("7")}}));
    ASSERT_TRUE(addRow(mainSabit(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("3")}}));
    app.state.examDateMulti = QStringLiteral("eski");
    app.state.examDateSingle = QStringLiteral("eski");
    exams::MultiCourseBoxes boxes = filledBoxes();
    const Status savedMulti = exams::saveMultiCourseExam(editor(ExamMode::Multi), QStringLiteral("7"), boxes, app.state);
    EXPECT_TRUE(refusedByTheEngine(savedMulti)) << savedMulti.message().toStdString();
    // section(u':', 0, 0) takes the text before the first colon, that is the fixed beginning of
    // the message without the reason that follows.
    EXPECT_TRUE(savedMulti.message().startsWith(exams::rowNotStoredMessage(QString()).section(u':', 0, 0)));
    single.date = QStringLiteral("10.06.2024");
    const Status savedSingle =
        exams::saveSingleCourseExam(editor(ExamMode::Single), QStringLiteral("3"), single, app.state);
    EXPECT_TRUE(refusedByTheEngine(savedSingle)) << savedSingle.message().toStdString();
    EXPECT_EQ(app.state.examDateMulti, QStringLiteral("eski"));
    EXPECT_EQ(app.state.examDateSingle, QStringLiteral("eski"));

    // Writable again: a new exam's row is added as before.
    ASSERT_TRUE(connection[int(ExamMode::Multi)]->execute(QStringLiteral("PRAGMA query_only = OFF")).ok());
    // Number 8 and not 7, because 7 has its row by now and would come back as Loaded.
    EXPECT_EQ(exams::activateMultiCourseEditor(editor(ExamMode::Multi), QStringLiteral("8"), false, multi, app.state),
              Activation::Created);
    EXPECT_TRUE(seekExamRow(mainSabit(ExamMode::Multi), QStringLiteral("8")));
}

// The institution from the settings file goes into the box, not into the row. That is why it is
// gone on coming back: the row's own field is empty until a save stores the box.
TEST_F(ExamEditor, SingleCourseActivationPrefillsTheInstitutionOfANewExam)
{
    app.writeSettingsFile(QStringLiteral("Dorvak"));
    exams::SingleCourseBoxes boxes;
    ASSERT_EQ(exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("3"), app.programFolder(), boxes),
              Activation::Created);
    EXPECT_EQ(boxes.examNo, QStringLiteral("3"));
    EXPECT_EQ(boxes.institution, QStringLiteral("Dorvak"));
    EXPECT_TRUE(boxes.penalty.isEmpty());
    ASSERT_TRUE(seekExamRow(mainSabit(ExamMode::Single), QStringLiteral("3")));

    // A second new exam in the same run shows the settings' name again.
    exams::SingleCourseBoxes second;
    ASSERT_EQ(exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("4"), app.programFolder(), second),
              Activation::Created);
    EXPECT_EQ(second.institution, QStringLiteral("Dorvak"));

    // Coming back: the row's empty fields give way to empty boxes and zeros.
    ASSERT_EQ(exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("3"), app.programFolder(), boxes),
              Activation::Loaded);
    EXPECT_TRUE(boxes.institution.isEmpty());
    EXPECT_TRUE(boxes.date.isEmpty());
    EXPECT_TRUE(boxes.course.isEmpty());
    EXPECT_EQ(boxes.penalty, QStringLiteral("0"));
    EXPECT_EQ(boxes.coefficient, QStringLiteral("0"));
    EXPECT_EQ(boxes.questionCount, QStringLiteral("0"));
}

// The count is limited to 0 to 100 before it is stored: 150 becomes 100 and -5 becomes 0. A text
// that is no number, such as abc, is stored as typed. The state gets the limited value too, not
// the one in the box.
TEST_F(ExamEditor, SingleCourseSaveClampsTheQuestionCount)
{
    exams::SingleCourseBoxes boxes;
    exams::activateSingleCourseEditor(editor(ExamMode::Single), QStringLiteral("3"), app.programFolder(), boxes);
    boxes.date = QStringLiteral("10.06.2024");
    boxes.institution = QStringLiteral("YÜKSEKOKUL");
    boxes.penalty = QStringLiteral("4");
    boxes.coefficient = QStringLiteral("2.5");
    boxes.course = QStringLiteral("MATEMATİK");
    struct Case {
        const char16_t *typed;
        const char16_t *stored;
    };
    for (const Case &c : {Case{u"150", u"100"}, Case{u"-5", u"0"}, Case{u"40", u"40"}, Case{u"abc", u"abc"},
                          Case{u"100", u"100"}}) {
        boxes.questionCount = QString::fromUtf16(c.typed);
        const Status s = exams::saveSingleCourseExam(editor(ExamMode::Single), QStringLiteral("3"), boxes, app.state);
        ASSERT_TRUE(s.ok()) << s.message().toStdString();
        data::Recordset *row = mainSabit(ExamMode::Single);
        ASSERT_TRUE(seekExamRow(row, QStringLiteral("3")));
        EXPECT_EQ(row->value(QStringLiteral("sosss")).toString(), QString::fromUtf16(c.stored));
        EXPECT_EQ(app.state.singleCourseQuestionCount, QString::fromUtf16(c.stored));
    }
    data::Recordset *row = mainSabit(ExamMode::Single);
    // The coefficient is kept as the typed text with its point, unlike the multi-course counts,
    // which are turned into whole numbers.
    EXPECT_EQ(row->value(QStringLiteral("SOZ_SAP")).toString(), QStringLiteral("2.5"));
    EXPECT_EQ(row->value(QStringLiteral("Ders1")).toString(), QStringLiteral("MATEMATİK"));
    EXPECT_EQ(app.state.institutionNameSingle, QStringLiteral("YÜKSEKOKUL"));
    EXPECT_EQ(app.state.examDateSingle, QStringLiteral("10.06.2024"));
    EXPECT_EQ(app.state.courseName(1), QStringLiteral("MATEMATİK"));

    // A penalty of two characters does not fit dy: nothing of this save is stored.
    boxes.penalty = QStringLiteral("12");
    boxes.date = QStringLiteral("11.06.2024");
    const Status s = exams::saveSingleCourseExam(editor(ExamMode::Single), QStringLiteral("3"), boxes, app.state);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), exams::refusedValueMessage(QStringLiteral("Kaç Yanlış 1 Doğruyu Götürsün?")));
    ASSERT_TRUE(seekExamRow(row, QStringLiteral("3")));
    // The new date would have fitted its field; that the old one is still there shows that one
    // refused value holds back the whole save.
    EXPECT_EQ(row->value(QStringLiteral("TARIH")).toString(), QStringLiteral("10.06.2024"));
    EXPECT_EQ(app.state.examDateSingle, QStringLiteral("10.06.2024"));
}

// boxLength returns the smaller of the box's own limit and the size of the text field: 50 and 25
// give 25. A number field such as Munit1ss or an unknown field sets no limit, so the box keeps its
// own 3 or 7.
TEST_F(ExamEditor, BoxLengthsFollowTheStoredFields)
{
    const data::TableDef &multi = editor(ExamMode::Multi)->definition();
    EXPECT_EQ(exams::boxLength(multi, QStringLiteral("Aciklama"), 50), 25);
    EXPECT_EQ(exams::boxLength(multi, QStringLiteral("Munit14"), 20), 20);
    EXPECT_EQ(exams::boxLength(multi, QStringLiteral("dy"), 1), 1);
    EXPECT_EQ(exams::boxLength(multi, QStringLiteral("Munit1ss"), 3), 3);
    EXPECT_EQ(exams::boxLength(multi, QStringLiteral("nosuchfield"), 7), 7);
    EXPECT_EQ(exams::boxLength(editor(ExamMode::Single)->definition(), QStringLiteral("Ders1"), 10), 10);
}

} // namespace
