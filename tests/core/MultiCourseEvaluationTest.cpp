/*
 * Runs the multi-course evaluation from dialog to stored rows against a temporary SQLite database,
 * with scripted dialogs and fake program services, and compares rows, messages, status text and
 * progress calls with values worked out by hand. A test stores the exam's constants and answer
 * keys, writes fixed-width reader records and then evaluates; the fixture's setup has already put
 * the program into the state the command starts from, and a test that evaluates again has to
 * restore it first. Stored tables are read back through a second connection, so the checks see
 * what was committed and not what a run still holds open. Cases looped over inside one test share
 * its database, so what one case leaves behind is there for the next.
 */
#include "evaluation/MultiCourseEvaluation.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/GradingRules.h"
#include "evaluation/MultiCourseReaderFile.h"
#include "evaluation/NamesWorkbook.h"
#include "services/LongRun.h"
#include "sheets/ReaderFile.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/FailingDisk.h"
#include "support/FakeMainServices.h"
#include "support/KilledRun.h"
#include "support/Printers.h"
#include "support/ReadOnlyDatabase.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedUserInterface.h"
#include "support/Workbooks.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

#include <unistd.h>

using namespace tezra;
using tezra::test::addRow;
using tezra::test::FakeMainServices;
using tezra::test::FieldValues;
using tezra::test::ScriptedUserInterface;

namespace {

// One exam sheet as the optical reader writes it. The fields are held unpadded here; readerLine
// brings them to their widths, so a test names just the part it cares about and leaves the rest
// blank.
struct SheetLine {
    QString name;
    QString number;
    QString booklet;
    QString answers;
};

// One reader line: the four fields at their widths, then CR LF.
QByteArray readerLine(const SheetLine &s, bool lineEnd = true)
{
    // The widths add up to 20 + 10 + 1 + 250 = 281 characters. The last argument of leftJustified
    // cuts a longer text, so no field can push the next one out of its column; an empty booklet
    // becomes one blank.
    const QString text = s.name.leftJustified(20, u' ', true) + s.number.leftJustified(10, u' ', true) +
                         s.booklet.leftJustified(1, u' ', true) + s.answers.leftJustified(250, u' ', true);
    // Code page 1254 has one byte per character, so 281 characters stay 281 bytes even with
    // Turkish letters, and 283 with CR LF. The offsets used further down (283 per record, answers
    // from byte 31) rest on this; UTF-8 would break them.
    return cp1254::encode(text) + (lineEnd ? QByteArray("\r\n") : QByteArray());
}

using Row = QHash<QString, QVariant>;

// Blank-fills an expected value the way a name or number copied from a reader record is stored:
// "1001" at width 10 is expected with six trailing blanks. Unlike readerLine it does not cut, so a
// text that is too long shows up as a mismatch.
QString pad(const QString &s, int width)
{
    return s.leftJustified(width, u' ');
}

// Fixture with one temporary program folder and database per test. Exam 7 is the selected exam, so
// its results table is oss7 unless a test selects another number.
class MultiCourseEvaluation : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test starts without its
    // database or its workbook reader. The exam number has to be set before any evaluation, as the
    // results table's name is made from it.
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        ASSERT_TRUE(test::installWorkbookReader(app.programFolder()));
        app.state.multiCourseExamNo = QStringLiteral("7");
        startCommand();
    }

    // What the evaluation command does before it hands over.
    void startCommand()
    {
        // Locks the menus and starts the progress display so that the checks in expectCommonExit
        // mean something: without the lock, "unlocked at the end" would hold even if the
        // evaluation did nothing.
        app.lockMainMenus();
        app.progress.start();
        ui.setBusy(false);
        // Cleared after the lock and the progress start, so the recorded calls are those of the
        // evaluation alone. Tests that compare the whole call list, or expect a call at index 0,
        // depend on this order.
        app.calls.clear();
        // Forgets the messages and dialogs of an earlier case. Without it a looped test would
        // compare its expected messages with those of the cases before as well.
        ui.clear();
    }

    // Asks the store at each use instead of keeping a reference, so a test that closes and reopens
    // the connections goes on with the current one.
    data::Database &db() { return *app.store().multi(); }

    // The exam's row of sabit: question counts of slots 1 onwards, the threshold switch, dy.
    void addExam(std::initializer_list<int> counts, QVariant b = 0, QVariant dy = QStringLiteral("4"),
                 const QString &no = QStringLiteral("7"))
    {
        // B is the threshold switch and dy the penalty divisor. Both are variants so that a test
        // can also store them without a value, which the evaluation has to cope with.
        FieldValues v{{u"S_NO"_qs, no}, {u"B"_qs, b}, {u"dy"_qs, dy}};
        int k = 1;
        for (int n : counts)
            v.append({QStringLiteral("Munit%1ss").arg(k++), n});
        // Goes on from where the counts stopped and fills the slots up to 30 with 0. For {15, 5}
        // that gives Munit1ss = 15, Munit2ss = 5 and 0 in Munit3ss to Munit30ss, so no slot is
        // left null.
        for (; k <= 30; ++k)
            v.append({QStringLiteral("Munit%1ss").arg(k), 0});
        // A fatal assertion in a helper leaves just the helper. The test itself goes on, and the
        // failure is still reported.
        ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Multi), v));
    }

    // Stores the key strings by position: the first goes to sozel_a, the second to sozel_b and so
    // on. Booklets beyond the list get no value, which is how tests set up a booklet with an empty
    // key.
    void addKeys(const QStringList &keys, const QString &no = QStringLiteral("7"))
    {
        FieldValues v{{u"S_NO"_qs, no}};
        for (int b = 0; b < keys.size(); ++b)
            v.append({QStringLiteral("sozel_") + QChar(u'a' + b), keys.at(b)});
        ASSERT_TRUE(addRow(app.store().cevap(ExamMode::Multi), v));
    }

    // Opening for writing empties an existing file, so a name can be used again from case to case.
    // The QFile closes when the function returns, so the bytes are flushed before the evaluation
    // opens the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = app.folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The name is the same on each call, so a later call in a test replaces the earlier reader
    // file. The tail goes behind the last CR LF, where filler bytes would stand.
    QString writeReader(const QList<SheetLine> &sheets, const QByteArray &tail = QByteArray())
    {
        QByteArray bytes;
        for (const SheetLine &s : sheets)
            bytes += readerLine(s);
        return writeFile(u"okuyucu.dat"_qs, bytes + tail);
    }

    // Runs the evaluation with the reader file (and workbook) given to the dialogs.
    void evaluate(const QStringList &files)
    {
        // Answers are queued in the order the dialogs appear: reader file first, names workbook
        // second. With an empty list the dialog has no answer, which stands for the user
        // cancelling it.
        for (const QString &f : files)
            ui.answerFile(f);
        // The path member is handed over and filled in by the run; tests compare app.readerFile
        // afterwards to see which file was taken.
        evaluation::EvaluateMultiCourseExam(app, app.readerFile);
    }

    // Every way out: normal pointer, menus unlocked, progress display hidden.
    void expectCommonExit()
    {
        EXPECT_FALSE(ui.busy);
        EXPECT_FALSE(app.locked);
        // Taking the last element of an empty list is undefined in Qt, so this check has to come
        // before the next one and has to be fatal.
        ASSERT_FALSE(app.calls.isEmpty());
        EXPECT_EQ(app.calls.last(), u"progress hide"_qs);
        EXPECT_FALSE(db().inTransaction()) << "the evaluation's transaction ended";
    }

    // Results, sheets and names of an earlier evaluation of the exam.
    void addEarlierEvaluation()
    {
        // Marks the three places an evaluation writes to, the results, the imported sheets and the
        // names, with one recognisable row each. expectEarlierEvaluation looks for exactly these
        // rows, so the two methods must change together.
        ASSERT_TRUE(data::CreateMultiCourseResultsTable(db(), u"oss7"_qs).ok());
        // The recordset is owned by a temporary that lives until the end of this statement. addRow
        // finishes within it; a pointer from get() kept for a later line would dangle.
        ASSERT_TRUE(addRow(db().openTable(u"oss7"_qs)->get(), {{u"E_Adi"_qs, u"Eski"_qs}}));
        ASSERT_TRUE(addRow(app.store().osgecici(ExamMode::Multi), {{u"E_Adi"_qs, u"Eski kağıt"_qs}}));
        ASSERT_TRUE(addRow(db().openTable(u"Isimler"_qs)->get(), {{u"Sec_Kod"_qs, u"1"_qs}, {u"Sec_Ad"_qs, u"Eski ad"_qs}}));
    }

    // What addEarlierEvaluation stored, unchanged.
    void expectEarlierEvaluation()
    {
        // Comparing the whole column with a one-element list proves two things at once: the old
        // row still stands, and no row of the new run was added beside it.
        EXPECT_EQ(column(rows(), u"E_Adi"_qs), QStringList{u"Eski"_qs});
        EXPECT_EQ(column(rows(u"OSGECICI"_qs), u"E_Adi"_qs), QStringList{u"Eski kağıt"_qs});
        EXPECT_EQ(column(rows(u"Isimler"_qs), u"Sec_Ad"_qs), QStringList{u"Eski ad"_qs});
    }

    // The rows of a table in table order, read through a connection of their own.
    QList<Row> rows(const QString &table = QStringLiteral("oss7"))
    {
        QList<Row> out;
        // A connection of its own sees committed data only. Rows that the evaluation wrote but did
        // not commit stay invisible here, so a run without its commit cannot pass.
        Result<std::unique_ptr<data::Database>> check = data::Database::open(app.folder.filePath(u"sinav.db"_qs));
        EXPECT_TRUE(check.ok());
        if (!check)
            return out;
        // A table that cannot be opened gives an empty list without a failure of its own. The
        // caller's comparison of size or content has to catch it.
        Result<std::unique_ptr<data::Recordset>> rs = (*check)->openTable(table);
        if (!rs)
            return out;
        const QList<data::FieldDef> &fields = (*rs)->definition().fields;
        // Stops at the end of the table or at the first move that fails. A read error therefore
        // shortens the list, which the callers notice as a missing row.
        for (Status s = (*rs)->moveFirst(); s.ok() && !(*rs)->eof(); s = (*rs)->moveNext()) {
            Row r;
            for (const data::FieldDef &f : fields)
                r.insert(f.name, (*rs)->value(f.name));
            out.append(r);
        }
        return out;
    }

    QStringList column(const QList<Row> &rs, const QString &field)
    {
        QStringList out;
        // Writes null as the text "<null>", because toString would turn both null and an empty
        // string into "" and a test could not tell them apart.
        for (const Row &r : rs)
            out.append(r.value(field).isNull() ? u"<null>"_qs : r.value(field).toString());
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the scripted dialogs are there
    // before the services and outlive them.
    ScriptedUserInterface ui;
    FakeMainServices app;
};

const QString blanks250 = QString(250, u' ');

// -------------------------------------------------------------------------------------------

TEST_F(MultiCourseEvaluation, GradesEveryCourseSlotAndStoresTheRow)
{
    // Slot 1 (TUR) positions 1-3, slot 2 none, slot 3 (ITA) 4-5, slot 13 (d13) 6-7.
    addExam({3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 0, u"4"_qs);
    // The codes of booklet A in order: A takes A, F takes B, X takes what is marked, B takes B,
    // and a blank cancels the question. The A at position 8 lies behind the seven questions, over
    // answers left blank. Booklet C has an empty key, and the D string must not be used for the
    // small letter d.
    addKeys({u"AFXB X A"_qs, u"CCCCCCC"_qs, QString(), u"DDDDDDD"_qs, u"EEEEEEE"_qs});
    const QString path = writeReader({
        {u"Öğrenci Bir"_qs, u"1001"_qs, u"A"_qs, u"ABC*DAB"_qs},
        {u"İkinci Şık"_qs, u"1002"_qs, u"C"_qs, u"AB  CDE"_qs}, // booklet C: empty key, all cancelled
        {u"Üçüncü"_qs, u"1003"_qs, u"d"_qs, u"BC  ED"_qs},     // lower-case d: key of booklet A
    });
    evaluate({path});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(app.readerFile, path);
    // The completion text is the sign that a run went through to its end. The tests of refused and
    // failed runs check that it does not appear.
    EXPECT_EQ(app.statusText, u"Değerlendirme işlemi tamamlandı. "_qs);
    expectCommonExit();

    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(column(r, u"E_Adi"_qs), (QStringList{pad(u"Öğrenci Bir"_qs, 20), pad(u"İkinci Şık"_qs, 20),
                                                    pad(u"Üçüncü"_qs, 20)}));
    EXPECT_EQ(column(r, u"E_Grno"_qs), (QStringList{pad(u"1001"_qs, 10), pad(u"1002"_qs, 10), pad(u"1003"_qs, 10)}));
    EXPECT_EQ(column(r, u"E_KT"_qs), (QStringList{u"A"_qs, u"C"_qs, u"d"_qs}));
    EXPECT_EQ(column(r, u"s_no"_qs), (QStringList{u"7"_qs, u"7"_qs, u"7"_qs}));
    // Sheet 1: A right, F:B right, X:C right; B:* wrong, blank key: d; X in d13: A kept;
    // blank key in d13: b; then blank keys over blank answers.
    EXPECT_EQ(r[0].value(u"E_CEVSOS"_qs).toString(), u"ABC*dAb"_qs.leftJustified(250, u' '));
    // TUR holds questions 1 to 3 with the answers A, B, C against the codes A, F, X, so three are
    // right and none is wrong.
    EXPECT_EQ(r[0].value(u"E_TURD"_qs).toInt(), 3);
    EXPECT_EQ(r[0].value(u"E_TURY"_qs).toInt(), 0);
    EXPECT_EQ(r[0].value(u"E_ITAD"_qs).toInt(), 0);
    // ITA holds questions 4 and 5. The * against B counts as wrong; the D over a blank key is
    // cancelled and counts neither way.
    EXPECT_EQ(r[0].value(u"E_ITAY"_qs).toInt(), 1);
    EXPECT_EQ(r[0].value(u"E_d13D"_qs).toInt(), 1);
    EXPECT_EQ(r[0].value(u"E_MATD"_qs).toInt(), 0);
    // The group totals take TUR into GY (3 right) and ITA into GK (1 wrong). The right answer in
    // d13 enters neither of the two, but it does enter E_KPPUAN.
    EXPECT_EQ(r[0].value(u"E_GYD"_qs).toInt(), 3);
    EXPECT_EQ(r[0].value(u"E_GKY"_qs).toInt(), 1);
    EXPECT_EQ(r[0].value(u"E_KPPUAN"_qs).toDouble(), 4.0) << "3 in TUR and 1 in d13";
    // With divisor 4, no right and one wrong answer would come to 0 - 1/4 = -0.25. The value
    // expected in the row is 0.
    EXPECT_EQ(r[0].value(u"E_GKPUAN"_qs).toDouble(), 0.0);
    EXPECT_EQ(r[0].value(u"E_GYPUAN"_qs).toDouble(), 3.0);
    // Sheet 2: every question cancelled, the answers in lower case.
    EXPECT_EQ(r[1].value(u"E_CEVSOS"_qs).toString(), u"ab  cde"_qs.leftJustified(250, u' '));
    EXPECT_EQ(r[1].value(u"E_KPPUAN"_qs).toDouble(), 0.0);
    // Sheet 3: A:B wrong, F:C wrong, X over a blank right, blank key: e; d13: X:D right.
    EXPECT_EQ(r[2].value(u"E_CEVSOS"_qs).toString(), u"bc  eD"_qs.leftJustified(250, u' '));
    EXPECT_EQ(r[2].value(u"E_TURD"_qs).toInt(), 1);
    EXPECT_EQ(r[2].value(u"E_TURY"_qs).toInt(), 2);
    EXPECT_EQ(r[2].value(u"E_GYPUAN"_qs).toDouble(), 0.5) << "1 - 2/4";
    // The ranks stand in table order, not in rank order: the second sheet has 0 points and comes
    // last, so the third sheet gets rank 2.
    EXPECT_EQ(column(r, u"der_KPS"_qs), (QStringList{u"1"_qs, u"3"_qs, u"2"_qs}));
    // The fields nobody writes stay empty.
    for (const char16_t *f : {u"E_GYN", u"E_GKN", u"E_EBN", u"E_ASP", u"der_GYE", u"der_GKU", u"der_EBI", u"tt"})
        EXPECT_TRUE(r[0].value(QString::fromUtf16(f)).isNull()) << QString::fromUtf16(f).toStdString();
    // OSGECICI holds the sheets as read.
    EXPECT_EQ(column(rows(u"OSGECICI"_qs), u"E_Kit"_qs), (QStringList{u"A"_qs, u"C"_qs, u"d"_qs}));
    EXPECT_EQ(app.state.thresholdEnabled, 0);
}

TEST_F(MultiCourseEvaluation, BookletLettersAndAnEmptyGradedString)
{
    // No course holds a question and every key code is A: a marked answer adds nothing to the
    // graded string, so a sheet marked throughout leaves it empty.
    addExam({});
    // Three keys are given because the sheets use booklet C and, through the fallback, booklet A.
    // They are equal, so differences between the rows can come from the booklet letter alone.
    addKeys({QString(250, u'A'), QString(250, u'A'), QString(250, u'A')});
    const QString all = QString(250, u'B');
    // The fourth sheet marks just its first question. That mark adds nothing to the graded string
    // and the other 249 blanks do, so its string is 249 long.
    evaluate({writeReader({{u"Bir"_qs, u"1"_qs, u"C"_qs, all},
                           {u"İki"_qs, u"2"_qs, u"c"_qs, all},
                           {u"Üç"_qs, u"3"_qs, u"*"_qs, all},
                           {u"Dört"_qs, u"4"_qs, u" "_qs, u"B"_qs}})});
    expectCommonExit();
    const QList<Row> r = rows();
    // C and c are stored as read, while * and a blank are stored as A. OSGECICI and the results
    // can therefore differ in this letter.
    EXPECT_EQ(column(r, u"E_KT"_qs), (QStringList{u"C"_qs, u"c"_qs, u"A"_qs, u"A"_qs}));
    // A graded string that ends up empty is stored as one blank, not as an empty text or null.
    EXPECT_EQ(column(r, u"E_CEVSOS"_qs), (QStringList{u" "_qs, u" "_qs, u" "_qs, QString(249, u' ')}));
    EXPECT_EQ(column(r, u"E_KPPUAN"_qs), (QStringList{u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}));
    // With four equal totals of 0 the ranks follow the reading order.
    EXPECT_EQ(column(r, u"der_KPS"_qs), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
}

TEST_F(MultiCourseEvaluation, ThresholdSwitchAndPenaltyDivisorFromTheExamsRow)
{
    // Slot 1 of 4 questions (threshold 2); the sheet has 1 right and 2 wrong answers there.
    struct Case {
        const char *what;
        QVariant b, dy;
        int thresholdEnabled;
        double course;  // E_TURN: 1, or 2 x 1 - 2 under the threshold rule
        double group;   // E_GYPUAN: 1 - 2 / dy, or 1 without a divisor
    };
    // The sheet's ABB against AAAA gives 1 right, 2 wrong and 1 unanswered. Group: dy 4 gives 1 -
    // 2/4 = 0.5, dy 2 gives 1 - 2/2 = 0, and dy 1 would give -1, for which 0 is expected. An empty
    // dy, a letter or no value means no penalty. For B, the value 0 turns the threshold rule off;
    // 1, 2 and no value turn it on.
    const Case cases[] = {
        {"B 0, dy 4", 0, u"4"_qs, 0, 1, 0.5},
        {"B 1, dy 2", 1, u"2"_qs, 1, 0, 0},
        {"B 2, dy 1", 2, u"1"_qs, 1, 0, 0},
        {"B without a value, dy empty", QVariant(), u""_qs, 1, 0, 1},
        {"B 0, dy a letter", 0, u"x"_qs, 0, 1, 1},
        {"B 0, dy without a value", 0, QVariant(), 0, 1, 1},
    };
    // Each case takes an exam number of its own, 10 to 15, and so its own constants, keys and
    // results table. No case can read a row left by another.
    int no = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString exam = QString::number(no++);
        app.state.multiCourseExamNo = exam;
        addExam({4}, c.b, c.dy, exam);
        addKeys({u"AAAA"_qs}, exam);
        // The exam number is already changed at this point. This puts back the locked menus and
        // running progress that the previous case's exit undid.
        startCommand();
        evaluate({writeReader({{u"Bir"_qs, u"1"_qs, u"A"_qs, u"ABB"_qs}})});
        expectCommonExit();
        EXPECT_EQ(app.state.thresholdEnabled, c.thresholdEnabled);
        const QList<Row> r = rows(u"oss"_qs + exam);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].value(u"s_no"_qs).toString(), exam);
        EXPECT_DOUBLE_EQ(r[0].value(u"E_TURN"_qs).toDouble(), c.course);
        EXPECT_DOUBLE_EQ(r[0].value(u"E_GYPUAN"_qs).toDouble(), c.group);
    }
}

TEST_F(MultiCourseEvaluation, ThresholdsScalingAndNegativeNets)
{
    // Slot 1 of 15 questions, slot 2 of 5; threshold rule on.
    const QString key = QString(20, u'A');
    // Seven and eight right answers lie on the two sides of the half threshold 7.5 of slot 1,
    // while both reach the whole threshold 7. Slot 2 gets no answer on either sheet, so its net
    // comes from the threshold alone.
    const QList<SheetLine> sheets{{u"Yedi"_qs, u"1"_qs, u"A"_qs, QString(7, u'A')},      // slot 1: 7 correct
                                  {u"Sekiz"_qs, u"2"_qs, u"A"_qs, QString(8, u'A')}};    // slot 1: 8 correct
    struct Case {
        const char *what;
        bool half, yuz, net;
        double first, second; // E_KPPUAN
        double firstCourse;   // E_TURN of the first sheet
    };
    // Below the threshold a slot's net is 2 x right - threshold, from the threshold on it is the
    // number right. For 7 of 15 at 7.5 that is 14 - 7.5 = 6.5, and for slot 2 at 2.5 it is 0 -
    // 2.5. With negative nets the first total is 6.5 - 2.5 = 4, without them 6.5. Out of 100, 7 of
    // 20 questions give 7 x 100 / 20 = 35.
    const Case cases[] = {
        // Thresholds 7 and 2: 7 correct of 15 keeps 7, slot 2 (0 correct) gives -2.
        {"whole thresholds, positive nets only", false, false, false, 7, 8, 7},
        {"whole thresholds, negative nets", false, false, true, 5, 6, 7},
        // Thresholds 7.5 and 2.5: 7 correct gives 6.5, slot 2 gives -2.5.
        {"half thresholds", true, false, true, 4, 5.5, 6.5},
        {"half thresholds, positive only", true, false, false, 6.5, 8, 6.5},
        {"out of 100 of 20 questions", false, true, false, 35, 40, 7},
    };
    // The rows for constants and keys, and the reader file, are the same for all the cases. The
    // general settings alone change, so each difference in the totals comes from them.
    addExam({15, 5}, 1);
    addKeys({key});
    const QString path = writeReader(sheets);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All three switches are set in each pass, as the settings object lives on from case to
        // case and would otherwise carry a value over.
        app.generalSettings.halfPointThresholds = c.half;
        app.generalSettings.scoreOutOf100 = c.yuz;
        app.generalSettings.includeNegativeNets = c.net;
        startCommand();
        evaluate({path});
        expectCommonExit();
        const QList<Row> r = rows();
        ASSERT_EQ(r.size(), 2);
        EXPECT_DOUBLE_EQ(r[0].value(u"E_KPPUAN"_qs).toDouble(), c.first);
        EXPECT_DOUBLE_EQ(r[1].value(u"E_KPPUAN"_qs).toDouble(), c.second);
        // The course's own net does not follow the scaling: in the last case E_TURN stays 7 while
        // the total is 35.
        EXPECT_DOUBLE_EQ(r[0].value(u"E_TURN"_qs).toDouble(), c.firstCourse);
        EXPECT_EQ(app.state.thresholdEnabled, 1);
    }
}

TEST_F(MultiCourseEvaluation, FourSheetsRankedEqualTotalsInReadingOrder)
{
    // Ten questions with the threshold rule off, so a sheet's total is its number of right
    // answers.
    addExam({10});
    addKeys({QString(10, u'B')});
    // The first and third sheets both have five right. The third also has five wrong answers, and
    // its total is still 5, so E_KPPUAN takes nothing off for them; this is what makes the tie.
    const QString path = writeReader({{u"Beş"_qs, u"1"_qs, u"A"_qs, u"BBBBB"_qs},
                                      {u"Dokuz"_qs, u"2"_qs, u"B"_qs, u"BBBBBBBBB"_qs}, // empty key B: 0
                                      {u"Beş da"_qs, u"3"_qs, u"A"_qs, u"BBBBBAAAAA"_qs},
                                      {u"Yedi"_qs, u"4"_qs, u"A"_qs, u"BBBBBBB"_qs}});
    evaluate({path});
    expectCommonExit();
    const QList<Row> r = rows();
    EXPECT_EQ(column(r, u"E_KPPUAN"_qs), (QStringList{u"5"_qs, u"0"_qs, u"5"_qs, u"7"_qs}));
    // The totals 5, 0, 5, 7 give the ranks 2, 4, 3, 1. Equal totals do not share a rank: the sheet
    // read first gets 2 and the other 3.
    EXPECT_EQ(column(r, u"der_KPS"_qs), (QStringList{u"2"_qs, u"4"_qs, u"3"_qs, u"1"_qs}));
    // Progress: 4 sheets over ImportLineCount 6 (4 records, the read that finds the end, +1).
    EXPECT_EQ(app.calls, (QStringList{u"progress start"_qs, u"progress 16"_qs, u"progress 33"_qs, u"progress 50"_qs,
                                      u"progress 66"_qs, u"progress hide"_qs, u"progress start"_qs,
                                      u"progress 16"_qs, u"progress 33"_qs, u"progress 50"_qs, u"progress 66"_qs,
                                      u"unlock"_qs, u"progress hide"_qs}));
    EXPECT_EQ(ui.eventPumps, 8) << "once per sheet while grading and once per row while ranking";
}

TEST_F(MultiCourseEvaluation, InvalidKeyCodeStopsWithTheRowsBeforeItUnranked)
{
    addExam({3});
    // P is no valid key code. It stands at question 3, so it does harm only when a sheet has an
    // answer marked there.
    addKeys({u"AAP"_qs});
    // Old results of an earlier evaluation.
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(db(), u"oss7"_qs).ok());
    ASSERT_TRUE(addRow(db().openTable(u"oss7"_qs)->get(), {{u"E_Adi"_qs, u"Eski"_qs}}));
    // The first sheet leaves question 3 blank and is graded. The second marks it, meets the P and
    // stops the run, so the third is not graded at all.
    const QString path = writeReader({{u"Boş geçti"_qs, u"1"_qs, u"A"_qs, u"AA"_qs},
                                      {u"İşaretli"_qs, u"2"_qs, u"A"_qs, u"ABA"_qs},
                                      {u"Sonraki"_qs, u"3"_qs, u"A"_qs, u"AAA"_qs}});
    evaluate({path});
    EXPECT_EQ(ui.messages(), QStringList{u"Cevap anahtarında hatalı giriş."_qs + LineBreak +
                                         u"Lütfen cevap anahtarlarını kontrol edin. Tekrar değerlendirin."_qs});
    // The text of the running phase is left standing, since the completion text is set only by a
    // run that finishes.
    EXPECT_EQ(app.statusText, u"Değerlendiriliyor...."_qs);
    expectCommonExit();
    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 1) << "the first sheet's row; the old rows are gone";
    EXPECT_EQ(r[0].value(u"E_Adi"_qs).toString(), pad(u"Boş geçti"_qs, 20));
    EXPECT_EQ(r[0].value(u"E_TURD"_qs).toInt(), 2);
    EXPECT_TRUE(r[0].value(u"der_KPS"_qs).isNull()) << "not ranked";
    // The sheets are imported before grading begins, so all three are in OSGECICI although just
    // one was graded. This stop keeps what was written so far, unlike the refusals and failed
    // writes tested below.
    EXPECT_EQ(test::rowCount(app.store().osgecici(ExamMode::Multi)), 3);
}

TEST_F(MultiCourseEvaluation, MissingKeyRowKeepsTheOldResults)
{
    addExam({3});
    // The key row belongs to exam 8, so the table is not empty but holds nothing for exam 7.
    addKeys({u"AAA"_qs}, u"8"_qs);
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(db(), u"oss7"_qs).ok());
    ASSERT_TRUE(addRow(db().openTable(u"oss7"_qs)->get(), {{u"E_Adi"_qs, u"Eski"_qs}}));
    const QString path = writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AAA"_qs}});
    evaluate({path});
    // The missing key is found after the import and before the old results are cleared. That is
    // why the sheets are new and the results old in the checks that follow.
    EXPECT_EQ(ui.messages(), QStringList{u"Cevap anahtarlarını kontrol edin. Tekrar değerlendirin."_qs});
    EXPECT_EQ(app.statusText, u"Değerlendiriliyor...."_qs);
    expectCommonExit();
    EXPECT_EQ(column(rows(), u"E_Adi"_qs), QStringList{u"Eski"_qs});
    EXPECT_EQ(column(rows(u"OSGECICI"_qs), u"E_Adi"_qs), QStringList{pad(u"Yeni"_qs, 20)})
        << "the sheets just imported stay";
}

TEST_F(MultiCourseEvaluation, ASheetsTableThatCannotBeUsedKeepsTheOldResults)
{
    addExam({3});
    addKeys({u"AAA"_qs});
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(db(), u"oss7"_qs).ok());
    ASSERT_TRUE(addRow(db().openTable(u"oss7"_qs)->get(), {{u"E_Adi"_qs, u"Eski"_qs}}));
    const QString path = writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AAA"_qs}});
    // Closes the recordset the program holds on OSGECICI, so that its use during the run fails. It
    // must come after the setup and just before the evaluation.
    app.store().osgecici(ExamMode::Multi)->close();
    evaluate({path});
    ASSERT_EQ(ui.messages().size(), 1);
    // The end of the message is the database layer's own reason, so the fixed beginning alone is
    // compared.
    EXPECT_TRUE(ui.messages().constFirst().startsWith(u"Okunan kağıtların tablosu (OSGECICI) kullanılamadı: "_qs))
        << ui.messages().constFirst().toStdString();
    EXPECT_NE(app.statusText, u"Değerlendirme işlemi tamamlandı. "_qs) << "an evaluation of no sheets is not complete";
    expectCommonExit();
    EXPECT_EQ(column(rows(), u"E_Adi"_qs), QStringList{u"Eski"_qs});
}

TEST_F(MultiCourseEvaluation, ReaderFileRecords)
{
    addExam({2});
    addKeys({u"AB"_qs});
    const SheetLine a{u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs};
    const SheetLine b{u"İki"_qs, u"2"_qs, u"B"_qs, u"AB"_qs};
    // Built with an explicit length, since a literal of NUL characters would end at the first one.
    // It has the full 281 bytes and its line end, so it passes as a record in shape and has to be
    // recognised by its content.
    const QByteArray nulRecord = QByteArray(281, '\0') + "\r\n";
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList names;
        int lineCount; // ImportLineCount: the progress total
    };
    // The line count is the records read, plus the read that finds the end, plus one: two full
    // lines give 2 + 1 + 1 = 4. Without the last line end, the read of the last record meets the
    // end itself and the count is 3. The NUL record is counted as a line, 3 + 1 + 1 = 5, although
    // it gives no sheet.
    const Case cases[] = {
        {"two lines", readerLine(a) + readerLine(b), {u"Bir"_qs, u"İki"_qs}, 4},
        {"last line without its line end", readerLine(a) + readerLine(b, false), {u"Bir"_qs, u"İki"_qs}, 3},
        {"an end-of-file mark after the last line", readerLine(a) + readerLine(b) + "\x1a", {u"Bir"_qs, u"İki"_qs}, 4},
        {"blank lines after the last", readerLine(a) + "   \r\n\r\n", {u"Bir"_qs}, 3},
        {"a record of NUL characters", readerLine(a) + nulRecord + readerLine(b), {u"Bir"_qs, u"İki"_qs}, 5},
        {"a record of blanks is a sheet", readerLine({}) , {QString()}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startCommand();
        evaluate({writeFile(u"kayitlar.dat"_qs, c.bytes)});
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
        expectCommonExit();
        // Names are trimmed here because the stored ones are blank-filled to 20, and for the sheet
        // of blanks nothing but an empty name remains.
        QStringList names;
        for (const QString &n : column(rows(), u"E_Adi"_qs))
            names.append(n.trimmed());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(app.progress.state().total, std::optional<double>(c.lineCount));
        EXPECT_EQ(app.statusText, u"Değerlendirme işlemi tamamlandı. "_qs);
    }
}

// A file that holds no sheet is refused with its name, before anything is changed: the
// results, the sheets and the names of the evaluation before stay.
TEST_F(MultiCourseEvaluation, AFileWithoutSheetsIsRefusedAndTheEarlierResultsStay)
{
    addExam({2});
    addKeys({u"AB"_qs});
    // The macro is needed because a fatal failure inside the helper ends the helper alone. Without
    // it the test would go on and compare with rows that were not stored.
    ASSERT_NO_FATAL_FAILURE(addEarlierEvaluation());
    const QByteArray nulRecord = QByteArray(281, '\0') + "\r\n";
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The earlier evaluation is stored once, before the loop, so each case also shows that the
    // refusals before it left the rows alone.
    const Case cases[] = {
        {"an empty file", QByteArray()},
        {"blank lines", "   \r\n\r\n \t\r\n"},
        {"an end-of-file mark", "\x1a"},
        {"records of NUL characters", nulRecord + nulRecord},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startCommand();
        const QString path = writeFile(u"bos.dat"_qs, c.bytes);
        evaluate({path});
        EXPECT_EQ(ui.messages(), QStringList{path + u" dosyasında okunmuş kağıt yok."_qs + LineBreak +
                                             u"Önceki sonuçlar değişmedi. Optik okuyucunun kağıtları yazdığı dosyayı "
                                             u"seçip tekrar değerlendirin."_qs});
        EXPECT_NE(app.statusText, u"Değerlendirme işlemi tamamlandı. "_qs);
        expectCommonExit();
        expectEarlierEvaluation();
    }
}

// The reader file is read pass after pass: one that another program shortens, lengthens or
// rewrites while the run goes on is told, and nothing of the run is kept.
TEST_F(MultiCourseEvaluation, AReaderFileChangedDuringTheRunKeepsTheEarlierResults)
{
    addExam({2});
    addKeys({u"AB"_qs});
    ASSERT_NO_FATAL_FAILURE(addEarlierEvaluation());
    QList<SheetLine> sheets;
    // The file has 400 x 283 = 113200 bytes. It needs enough sheets for the event queue to be
    // served during the run, as the change is made from there.
    for (int i = 0; i < 400; ++i)
        sheets.append({u"Öğrenci %1"_qs.arg(i), QString::number(1000 + i), u"A"_qs, u"AB"_qs});
    struct Case {
        const char *what;
        std::function<void(QFile &)> change;
    };
    // The file remains a row of complete records after each change, so the record check alone
    // would accept it. Cutting goes by whole records: 113200 / 283 / 2 x 283 = 56600 bytes, which
    // are 200 sheets.
    const Case cases[] = {
        {"cut to half its sheets", [](QFile &f) { ASSERT_TRUE(f.resize(f.size() / 283 / 2 * 283)); }},
        {"a sheet added", [&](QFile &f) {
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(readerLine({u"Sonradan"_qs, u"9"_qs, u"A"_qs, u"AB"_qs}));
             f.close();
         }},
        {"an answer rewritten in place", [](QFile &f) {
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Skips 399 records and then 20 + 10 + 1 = 31 bytes, which is the first answer of the
             // last sheet. Its A becomes B while the size stays the same, so a comparison of sizes
             // would not notice.
             ASSERT_TRUE(f.seek(qint64(283) * 399 + 31));
             f.write("B");
             f.close();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startCommand();
        const QString path = writeReader(sheets);
        bool changed = false;
        // Called while the evaluation lets events run. The flag makes the change happen once, at
        // the first call; a second one would shorten or lengthen the file again.
        ui.onEvents = [&] {
            if (changed)
                return;
            changed = true;
            // Past the clock tick of the file's last change, as a reader program's write is.
            QThread::msleep(20);
            QFile f(path);
            c.change(f);
        };
        evaluate({path});
        // The callback refers to variables of this loop pass, so it must be gone before they are;
        // a later event would otherwise reach through dangling references.
        ui.onEvents = nullptr;
        // Without this check a run that served no events would leave the file unchanged, and the
        // failure of the next checks would be hard to explain.
        EXPECT_TRUE(changed) << "the run let the event queue run";
        EXPECT_EQ(ui.messages(), QStringList{evaluation::messages::readerFileChanged(path)});
        EXPECT_NE(app.statusText, u"Değerlendirme işlemi tamamlandı. "_qs);
        expectCommonExit();
        expectEarlierEvaluation();
    }
}

// "&Kontrol" and the evaluation read the same sheets from a file: the filler at its end
// (end-of-file marks, blanks, tabs, NUL characters, line ends) is no sheet in either, and the
// file "&Kontrol" saves holds the sheets the evaluation read from the file before.
TEST_F(MultiCourseEvaluation, KontrolAndTheEvaluationSeeTheSameSheets)
{
    const QByteArray a = readerLine({u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs});
    const QByteArray b = readerLine({u"İki"_qs, u"2"_qs, u"B"_qs, u"BA"_qs});
    // 4000 records make 1,132,000 bytes, so the end of the sheets is not in the first block read.
    QByteArray many;
    for (int i = 0; i < 4000; ++i) // the filler begins in the file's second block
        many += readerLine({QString::number(i), QString::number(i), u"A"_qs, u"AB"_qs});
    struct Case {
        const char *what;
        QByteArray bytes;
        int sheets;
    };
    // The line between filler and sheet is the full record: 281 blanks are a sheet nobody filled
    // in, a few blanks are filler. The byte array with NUL characters gets its length 6
    // explicitly, as the text would otherwise end at the first NUL. In the last but one case
    // left(281) removes the CR LF, so the mark follows the record directly.
    const Case cases[] = {
        {"an end-of-file mark and a line end", a + "\x1a\r\n", 1},
        {"a blank line", a + "   \r\n", 1},
        {"an empty line", a + "\r\n", 1},
        {"two end-of-file marks", a + "\x1a\x1a", 1},
        {"a single blank", a + " ", 1},
        {"tabs and NUL characters", a + QByteArray("\t\0 \r\n\0", 6), 1},
        {"a record of NUL characters", a + QByteArray(281, '\0') + "\r\n", 1},
        {"a whole record of blanks is a sheet left blank", a + readerLine({}), 2},
        {"the last record without its line end", a + b.left(281) + "\x1a", 2},
        {"many sheets, then filler", many + " \r\n\x1a", 4000},
    };
    data::Recordset &osgecici = *app.store().osgecici(ExamMode::Multi);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(u"okuyucu.dat"_qs, c.bytes);
        // The evaluation's reader goes first, on the untouched file, because the write-back
        // further down replaces the file at the same path.
        Result<evaluation::MultiCourseRecords> read = evaluation::MultiCourseRecords::read(path);
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        EXPECT_EQ(read->sheetCount(), c.sheets) << "the evaluation";
        Result<int> imported = sheets::ImportSheetsMulti(path, db(), osgecici);
        ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
        EXPECT_EQ(*imported, c.sheets) << "\"&Kontrol\"";
        // Saves the sheets just imported over the file they came from. The count read afterwards
        // must be the same, so filler may be dropped on the way but no sheet lost or invented.
        ASSERT_TRUE(sheets::WriteBackSheetsMulti(path, osgecici).ok());
        read = evaluation::MultiCourseRecords::read(path);
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        EXPECT_EQ(read->sheetCount(), c.sheets) << "the evaluation of the saved file";
    }
}

// A file of another kind chosen by mistake is refused at its first record, however large it
// is: it is not read whole into memory first.
TEST_F(MultiCourseEvaluation, AHugeFileOfAnotherKindIsRefusedAtItsFirstRecord)
{
    const QString path = app.folder.filePath(u"kocaman.dat"_qs);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // At bytes 282 and 283, where the first record needs CR LF, the file has the letter x. The
        // refusal can therefore be decided from the first 283 bytes.
        ASSERT_EQ(f.write(QByteArray(300, 'x')), 300);
        // A sparse terabyte: more than any memory holds, nothing of it on the disk.
        if (!f.resize(qint64(1) << 40))
            GTEST_SKIP() << "the temporary folder holds no sparse file of that size";
    }
    Result<evaluation::MultiCourseRecords> records = evaluation::MultiCourseRecords::read(path);
    ASSERT_FALSE(records.ok());
    // Compares the beginning alone, as advice on what to do follows it in the message.
    EXPECT_TRUE(records.message().startsWith(path + u" isimli dosyanın 1. satırı 281 karakter değil."_qs))
        << records.message().toStdString();
}

TEST_F(MultiCourseEvaluation, RefusalsChangeNothing)
{
    addExam({2});
    addKeys({u"AB"_qs});
    ASSERT_NO_FATAL_FAILURE(addEarlierEvaluation());
    const QString good = writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}});
    // Dropping the first byte leaves 280 characters and CR LF. From there on the records would be
    // read one byte off, which is why the second line is named and the good third line does not
    // help.
    const QString shifted = writeFile(u"kayik.dat"_qs, readerLine({u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}) +
                                                           readerLine({u"İki"_qs, u"2"_qs, u"A"_qs, u"AB"_qs}).mid(1) +
                                                           readerLine({u"Üç"_qs, u"3"_qs, u"A"_qs, u"AB"_qs}));
    const QString shortLast = writeFile(u"kisa.dat"_qs, readerLine({u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}) +
                                                            "Yarim satir\r\n");
    // A record of 280 characters and CR LF as the last one: its CR would be graded as an answer.
    const QString shortWithLineEnd = writeFile(u"kisa2.dat"_qs, readerLine({u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}) +
                                                                   readerLine({u"İki"_qs, u"2"_qs, u"A"_qs, u"AB"_qs}).mid(1));
    // A lone CR or LF inside a record of 281 bytes: "&Kontrol" reads two lines there.
    QByteArray split = readerLine({u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs});
    // Byte 100 lies in the answers, which start at byte 31, and is overwritten, not inserted. The
    // record keeps its 283 bytes and its CR LF at the end, so counting bytes is not enough to find
    // the break.
    split[100] = '\r';
    const QString loneCr = writeFile(u"cr.dat"_qs, readerLine({u"Bir"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}) + split);
    split[100] = '\n';
    const QString loneLf = writeFile(u"lf.dat"_qs, split + readerLine({u"İki"_qs, u"2"_qs, u"A"_qs, u"AB"_qs}));
    const QString notWorkbook = writeFile(u"bozuk.xls"_qs, "bu bir Excel dosyasi degil");
    const QString missing = app.folder.filePath(u"yok.dat"_qs);
    const QString emptyWorkbook = writeFile(u"bos.xls"_qs, QByteArray());
    const QString folder = app.folder.filePath(u"klasor.dat"_qs);
    const QString folderWorkbook = app.folder.filePath(u"klasor.xls"_qs);
    // Folders named like a reader file and a workbook: the paths exist but there is no file to
    // read, and the message is the one for a missing file.
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(folderWorkbook));
    const QString unreadableWorkbook = u" dosyası okunamadı."_qs + LineBreak +
                                       u"Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."_qs;
    const QString then = LineBreak + u"Dosyayı önce \"Kontrol\" ile açıp kaydedin, sonra tekrar değerlendirin."_qs;
    struct Case {
        const char *what;
        bool names;
        QStringList files;
        QStringList messages;
        QString readerPath;
    };
    // The files are in dialog order and the messages in the order shown. In the cases with a
    // workbook the reader file is a good one, so the prompt for the workbook comes first and the
    // refusal, if there is one, second.
    const Case cases[] = {
        {"reader dialog cancelled", false, {}, {}, QString()},
        {"reader file missing", false, {missing}, {missing + u" isimli dosya bulunamadı"_qs}, missing},
        {"reader file a folder", false, {folder}, {folder + u" isimli dosya bulunamadı"_qs}, folder},
        {"a short line in the middle", false, {shifted},
         {shifted + u" isimli dosyanın 2. satırı 281 karakter değil."_qs + then}, shifted},
        {"a short last line", false, {shortLast}, {shortLast + u" isimli dosyanın 2. satırı 281 karakter değil."_qs + then},
         shortLast},
        {"a last line of 280 characters and its line end", false, {shortWithLineEnd},
         {shortWithLineEnd + u" isimli dosyanın 2. satırı 281 karakter değil."_qs + then}, shortWithLineEnd},
        {"a lone CR inside the second record", false, {loneCr},
         {loneCr + u" isimli dosyanın 2. satırı 281 karakter değil."_qs + then}, loneCr},
        {"a lone LF inside the first record", false, {loneLf},
         {loneLf + u" isimli dosyanın 1. satırı 281 karakter değil."_qs + then}, loneLf},
        {"workbook dialog cancelled", true, {good},
         {u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs}, good},
        {"workbook missing", true, {good, missing},
         {u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs,
          missing + u" isimli dosya bulunamadı"_qs},
         good},
        {"workbook unreadable", true, {good, notWorkbook},
         {u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs,
          notWorkbook + u" dosyası okunamadı."_qs + LineBreak +
              u"Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."_qs},
         good},
        {"workbook empty", true, {good, emptyWorkbook},
         {u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs,
          emptyWorkbook + unreadableWorkbook},
         good},
        {"workbook a folder", true, {good, folderWorkbook},
         {u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs,
          folderWorkbook + u" isimli dosya bulunamadı"_qs},
         good},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Must be set before the run, as it decides whether the second dialog is shown.
        app.generalSettings.namesFromExcel = c.names;
        startCommand();
        evaluate(c.files);
        EXPECT_EQ(ui.messages(), c.messages);
        // The reader path is kept even when the run is refused, and the path of the workbook does
        // not replace it.
        EXPECT_EQ(app.readerFile, c.readerPath);
        EXPECT_EQ(app.statusText, QString()) << "cleared by the first phase, nothing after";
        expectCommonExit();
        expectEarlierEvaluation();
        // Counts the file dialogs in the order shown. The first has to offer .dat files and the
        // second .xls files, and a run without names from a workbook must stop at one dialog.
        int dialogs = 0;
        for (const ScriptedUserInterface::Shown &s : ui.shown) {
            if (s.kind == ScriptedUserInterface::Shown::OpenFile) {
                ++dialogs;
                EXPECT_EQ(s.title, u"Dosya Aç"_qs);
                EXPECT_EQ(s.request.filters.first(),
                          dialogs == 1 ? u"Veri Dosyaları (*.dat)"_qs : u"Excel Dosyaları (*.xls)"_qs);
            }
        }
        EXPECT_EQ(dialogs, c.names ? 2 : 1);
    }
}

TEST_F(MultiCourseEvaluation, NoConstantsOpensTheConstantsEditor)
{
    struct Case {
        const char *what;
        bool otherExam;
        QString message;
    };
    // The order matters: the first case needs sabit empty, and the second adds a row for exam 8
    // that stays. The two messages differ in the full stop alone.
    const Case cases[] = {
        {"sabit empty", false, u"Bu sınava ait sabit değerler girilmemiş"_qs},
        {"no row for the exam", true, u"Bu sınava ait sabit değerler girilmemiş."_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherExam)
            addExam({5}, 0, u"4"_qs, u"8"_qs);
        startCommand();
        // A file is offered although no dialog is expected. If one did open it would be answered,
        // and the count of shown items below would give it away.
        evaluate({writeReader({})});
        EXPECT_EQ(ui.messages(), QStringList{c.message + LineBreak + u"Bilgileri girdikten sonra tekrar değerlendirin."_qs});
        EXPECT_EQ(app.count(u"sabit"_qs), 1);
        EXPECT_EQ(app.calls.indexOf(u"sabit"_qs), 0) << "the editor opens before the exit unlocks the menus";
        EXPECT_EQ(ui.shown.size(), 1) << "no file dialog";
        expectCommonExit();
    }
}

TEST_F(MultiCourseEvaluation, ResultsTableThatCanNeitherBeOpenedNorCreated)
{
    addExam({2});
    addKeys({u"AB"_qs});
    ASSERT_TRUE(addRow(app.store().osgecici(ExamMode::Multi), {{u"E_Adi"_qs, u"Eski kağıt"_qs}}));
    // A view takes the results table's name: it is no table, and no table of that name can be made.
    ASSERT_TRUE(db().execute(u"CREATE VIEW \"oss7\" AS SELECT 1 AS x"_qs).ok());
    evaluate({writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}})});
    EXPECT_EQ(ui.messages(), QStringList{evaluation::messages::resultsTableUnavailable(u"oss7"_qs)});
    expectCommonExit();
    // The old sheet is still the only one, so the failure must take effect before the import
    // replaces the sheets for good.
    EXPECT_EQ(column(rows(u"OSGECICI"_qs), u"E_Adi"_qs), QStringList{u"Eski kağıt"_qs});
    // After the failure the store must not offer a results recordset that was left half set up.
    EXPECT_EQ(app.store().results(), nullptr);
}

TEST_F(MultiCourseEvaluation, FirstEvaluationCreatesTheResultsTable)
{
    addExam({2});
    addKeys({u"AB"_qs});
    // The precondition of the test: with the table already there, the next evaluation would prove
    // nothing about creating it.
    ASSERT_FALSE(db().hasTable(u"oss7"_qs));
    evaluate({writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}})});
    expectCommonExit();
    Result<data::TableDef> def = db().tableDef(u"oss7"_qs);
    ASSERT_TRUE(def.ok());
    EXPECT_EQ(def->fields, data::multiCourseResultsFields());
    EXPECT_EQ(def->indexes, data::multiCourseResultsIndexes());
    // A table that lacks the number index gets it at the next evaluation.
    ASSERT_TRUE(db().dropTable(u"oss7"_qs).ok());
    ASSERT_TRUE(db().createTable(u"oss7"_qs, data::multiCourseResultsFields()).ok());
    startCommand();
    evaluate({writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}})});
    expectCommonExit();
    def = db().tableDef(u"oss7"_qs);
    ASSERT_TRUE(def.ok());
    EXPECT_EQ(test::indexNames(*def), QStringList{u"Numara"_qs});
    EXPECT_EQ(rows().size(), 1);
}

// -------------------------------------------------------------------------------------------
// Names workbook, made at test time with Debian's python3-xlwt.

using test::haveXlwt;
using test::writeWorkbook;

TEST_F(MultiCourseEvaluation, NamesFromTheWorkbook)
{
    if (!haveXlwt())
        GTEST_SKIP() << "python3-xlwt is not installed";
    const QString workbook = app.folder.filePath(u"isimler.xls"_qs);
    // The first row is a heading and gives no name. Numbers come as numeric cells (1234, 12.5) and
    // as text ('20240001'), 1234 occurs twice, one row has no names, and the last number has 11
    // digits, too many for its field.
    ASSERT_TRUE(writeWorkbook(workbook, QStringLiteral(
        "[['No', 'Ad', 'Soyad'],"
        " [1234, '  AB ', 'CD'],"
        " [1234, 'İkinci', 'Aynı numara'],"
        " ['20240001', 'Fatmagül Nurhayat', 'Çağlayangil'],"
        " ['abc', None, None],"
        " [12.5, 'Kesirli', 'Numara'],"
        " [12345678901, 'Uzun', 'Numara']]")));
    addExam({2});
    addKeys({u"AB"_qs});
    // Number 9 is in the old list but not in the workbook. A sheet with number 9 then shows
    // whether the old list is replaced: its name must remain the one from the reader file.
    ASSERT_TRUE(addRow(db().openTable(u"Isimler"_qs)->get(), {{u"Sec_Kod"_qs, u"9"_qs}, {u"Sec_Ad"_qs, u"Eski ad"_qs}}));
    app.generalSettings.namesFromExcel = true;
    const QString reader = writeReader({{u"Kayıttaki ad"_qs, u"1234"_qs, u"A"_qs, u"AB"_qs},
                                        {u"Bulunmayan"_qs, u"9"_qs, u"A"_qs, u"AB"_qs},
                                        {u"Kayıttaki"_qs, u"20240001"_qs, u"A"_qs, u"AB"_qs},
                                        {u"Küçük harf"_qs, u"ABC"_qs, u"A"_qs, u"AB"_qs},
                                        {u"Kesir"_qs, u"12.5"_qs, u"A"_qs, u"AB"_qs}});
    evaluate({reader, workbook});
    EXPECT_EQ(ui.messages(), QStringList{u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs});
    EXPECT_EQ(app.readerFile, reader) << "the workbook's path is this evaluation's only";
    expectCommonExit();
    const QList<Row> names = rows(u"Isimler"_qs);
    EXPECT_EQ(column(names, u"Sec_Kod"_qs), (QStringList{u"1234"_qs, u"1234"_qs, u"20240001"_qs, u"abc"_qs, u"12.5"_qs,
                                                         u"<null>"_qs}))
        << "a number longer than the field is not stored";
    // First name and surname are trimmed and joined with one blank, then cut at 20 characters:
    // "Fatmagül Nurhayat " has 18, so two letters of the surname fit. A row with neither name
    // leaves just the joining blank.
    EXPECT_EQ(column(names, u"Sec_Ad"_qs), (QStringList{u"AB CD"_qs, u"İkinci Aynı numara"_qs,
                                                        u"Fatmagül Nurhayat Ça"_qs, u" "_qs, u"Kesirli Numara"_qs,
                                                        u"Uzun Numara"_qs}));
    // Names from the workbook are stored without blank-filling, while the one not found keeps the
    // 20 characters of the reader record. The sheet ABC finds the row abc, so its own name gives
    // way to the single blank.
    EXPECT_EQ(column(rows(), u"E_Adi"_qs), (QStringList{u"AB CD"_qs, pad(u"Bulunmayan"_qs, 20),
                                                         u"Fatmagül Nurhayat Ça"_qs, u" "_qs, u"Kesirli Numara"_qs}))
        << "first row of a number wins; case and trailing blanks do not count";
    EXPECT_EQ(column(rows(u"OSGECICI"_qs), u"E_Adi"_qs).first(), u"AB CD"_qs);

    // With the setting off Isimler is not touched and the names of the file stay.
    app.generalSettings.namesFromExcel = false;
    startCommand();
    evaluate({reader});
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(column(rows(), u"E_Adi"_qs).first(), pad(u"Kayıttaki ad"_qs, 20));
    // The six rows of the run before are still there, so a run without the setting neither clears
    // nor uses the list.
    EXPECT_EQ(rows(u"Isimler"_qs).size(), 6);
}

// A workbook whose reading crashes or hangs the reader ends the evaluation with the message
// and nothing changed; the program goes on.
TEST_F(MultiCourseEvaluation, WorkbookThatBreaksItsReaderChangesNothing)
{
    addExam({2});
    addKeys({u"AB"_qs});
    ASSERT_NO_FATAL_FAILURE(addEarlierEvaluation());
    app.generalSettings.namesFromExcel = true;
    const QString reader = writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}});
    // The content of the workbook does not matter here, because the program that would read it is
    // replaced by a script.
    const QString workbook = writeFile(u"isimler.xls"_qs, "herhangi");
    const QString program = app.folder.filePath(evaluation::workbookReaderProgram);
    struct Case {
        const char *what;
        QByteArray script; // empty: no reader program at all
        QString message;
    };
    // The first script ends by a signal, the second ends normally but prints something that is no
    // table. Both lead to the message about the unreadable workbook; a program that cannot be
    // started has a message that names the program.
    const Case cases[] = {
        {"the reader crashes", "kill -SEGV $$",
         workbook + u" dosyası okunamadı."_qs + LineBreak +
             u"Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."_qs},
        {"the reader answers nonsense", "echo 12345",
         workbook + u" dosyası okunamadı."_qs + LineBreak +
             u"Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."_qs},
        {"no reader program", QByteArray(),
         u"Excel dosyalarını okuyan "_qs + program + u" programı başlatılamadı."_qs + LineBreak +
             u"Programı yeniden kurup tekrar değerlendirin."_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the reader put there by the setup or by the case before. In the last case
        // nothing is written in its place, so starting it has to fail.
        QFile::remove(program);
        if (!c.script.isEmpty()) {
            writeFile(evaluation::workbookReaderProgram, "#!/bin/sh\n" + c.script + "\n");
            // A file just written has no execute permission; without this the scripts would not
            // start and the first two cases would show the message of the third.
            QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        }
        startCommand();
        evaluate({reader, workbook});
        EXPECT_EQ(ui.messages(),
                  (QStringList{u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs, c.message}));
        expectCommonExit();
        expectEarlierEvaluation();
    }
}

// -------------------------------------------------------------------------------------------
// A run that ends midway leaves the previous results, sheets and names as they were.

TEST_F(MultiCourseEvaluation, ADiskThatFillsUpKeepsThePreviousStateAndSaysWhy)
{
    addExam({2});
    addKeys({u"AB"_qs});
    // A normal evaluation provides the state to be kept. Its whole rows are compared later, not
    // just the names.
    evaluate({writeReader({{u"Eski"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}})});
    const QList<Row> resultsBefore = rows();
    const QList<Row> sheetsBefore = rows(u"OSGECICI"_qs);
    ASSERT_EQ(resultsBefore.size(), 1);
    const QString path = writeReader({{u"Yeni 1"_qs, u"2"_qs, u"A"_qs, u"AA"_qs}, {u"Yeni 2"_qs, u"3"_qs, u"A"_qs, u"BB"_qs}});

    // The connections write through a disk that has no room left.
    test::FailingDisk disk;
    // The disk object must exist before the connections are opened: those opened earlier do not
    // write through it, and the failure would not reach them.
    app.store().closeConnections();
    ASSERT_TRUE(app.store().reopenConnections().ok());
    startCommand();
    // Switched on as late as possible, so that the reopening succeeds and the first failing write
    // belongs to the evaluation.
    test::FailingDisk::failEveryWrite(SQLITE_FULL);
    evaluate({path});
    // Ends the failure before the checks, since these open the database again. The next line makes
    // sure that a write did fail, as otherwise the test would say nothing.
    test::FailingDisk::heal();
    ASSERT_TRUE(test::FailingDisk::failed()) << "the evaluation never reached the disk";

    ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(u" | ").toStdString();
    const QString shown = ui.messages().constFirst();
    EXPECT_TRUE(shown.startsWith(u"Değerlendirme sonuçları kaydedilemedi: "_qs)) << shown.toStdString();
    // The opening phrase is 39 characters long with its blank. The line break has to stand behind
    // position 40, so there are at least two characters of reason between them.
    EXPECT_GT(shown.indexOf(LineBreak + u"Önceki sonuçlar değişmedi."_qs), 40) << "the engine's reason comes first";
    EXPECT_TRUE(app.statusText.isEmpty()) << "no completion is reported";
    expectCommonExit();
    EXPECT_EQ(rows(), resultsBefore);
    EXPECT_EQ(rows(u"OSGECICI"_qs), sheetsBefore);
}

TEST_F(MultiCourseEvaluation, RunEndedMidwayLeavesThePreviousState)
{
    addExam({2});
    addKeys({u"AB"_qs});
    QList<SheetLine> old;
    for (int i = 0; i < 3; ++i)
        old.append({QStringLiteral("Eski %1").arg(i), QString::number(i), u"A"_qs, u"AB"_qs});
    evaluate({writeReader(old)});
    ASSERT_EQ(rows().size(), 3);
    const QList<Row> resultsBefore = rows();
    const QList<Row> sheetsBefore = rows(u"OSGECICI"_qs);
    ASSERT_TRUE(addRow(db().openTable(u"Isimler"_qs)->get(), {{u"Sec_Kod"_qs, u"9"_qs}, {u"Sec_Ad"_qs, u"Eski ad"_qs}}));

    QList<SheetLine> fresh;
    // With 3000 sheets the event queue is served about once per percent in both halves of the run.
    // With a handful, the event counts 150 and 10 used below would not be reached.
    for (int i = 0; i < 3000; ++i)
        fresh.append({QStringLiteral("Yeni %1").arg(i), QString::number(i), u"A"_qs, u"AA"_qs});
    const QString path = writeReader(fresh);

    // The program is killed while it writes the results rows: the events run about once per
    // percent, some 100 times while the sheets are graded and as often while the rows are written.
    const int status = test::inChildProcess([&] {
        // Event 150 falls into the second hundred, when grading is over and the rows are being
        // written.
        test::KillingUserInterface killing(150);
        killing.answerFile(path);
        // A SQLite connection must not be carried over into a forked process. The child closes its
        // copies and opens its own before it works on the database.
        app.store().closeConnections();
        if (!app.store().reopenConnections().ok())
            _exit(3);
        startCommand();
        evaluation::EvaluateMultiCourseExam(app, app.readerFile);
    });
    // If the child finished normally, unchanged rows would not be expected, and the event count
    // would have to be adapted to the size of the run.
    ASSERT_TRUE(test::killedHard(status)) << "status " << status;
    // Compares the complete rows. The child's uncommitted work must be gone when the database is
    // opened anew.
    EXPECT_EQ(rows(), resultsBefore);
    EXPECT_EQ(rows(u"OSGECICI"_qs), sheetsBefore);
    EXPECT_EQ(column(rows(u"Isimler"_qs), u"Sec_Ad"_qs), QStringList{u"Eski ad"_qs});

    // The program ends itself midway (the end-program path): the transaction is rolled back.
    {
        // Stops at event 10, during grading, whereas the kill above came while rows were written.
        // The block ends before the tables are read, so this interface is gone by then.
        test::EndingUserInterface ending(10);
        ending.answerFile(path);
        startCommand();
        evaluation::EvaluateMultiCourseExam(app, app.readerFile);
    }
    EXPECT_EQ(rows(), resultsBefore);
    EXPECT_EQ(rows(u"OSGECICI"_qs), sheetsBefore);
}

} // namespace

// Writes that are refused never end as a completed evaluation: the run rolls back, says what
// was refused, and the results, sheets and names of the evaluation before stand.
TEST_F(MultiCourseEvaluation, RefusedWritesKeepTheEarlierEvaluation)
{
    addExam({2});
    addKeys({u"AB"_qs});
    // Outside the loop because the first case fills it from its callback, and the read-only state
    // has to last through the evaluation.
    std::optional<test::ReadOnlyDatabase> readOnly;
    // The first case fails because of where the database is, the second because of one value.
    // "Uzun Adlı" has nine characters and the field takes five, while the old "Eski" has four and
    // fits, so the earlier row can be stored in the narrow table.
    const test::RefusedWrite cases[] = {
        // A read-only mount or a write-protected folder: a transaction still begins there.
        {"a database that cannot be written", [&](data::Database &) { readOnly.emplace(app); }, QString()},
        // A results table made elsewhere whose E_Adi holds only 5 characters.
        {"a value the results table refuses",
         [](data::Database &d) {
             ASSERT_TRUE(d.dropTable(u"oss7"_qs).ok());
             ASSERT_TRUE(d.createTable(u"oss7"_qs, {data::FieldDef::text(u"E_Adi"_qs, 5)}).ok());
             ASSERT_TRUE(addRow(d.openTable(u"oss7"_qs)->get(), {{u"E_Adi"_qs, u"Eski"_qs}}));
         },
         u"\"Uzun Adlı\" yazılamadı (E_Adi alanına en çok 5 karakter sığar)"_qs},
    };
    for (const test::RefusedWrite &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh results table, as a case may have put one with other
        // fields in its place. The sheets are emptied for the same reason: one row exactly is
        // expected afterwards.
        if (db().hasTable(u"oss7"_qs))
            ASSERT_TRUE(db().dropTable(u"oss7"_qs).ok());
        ASSERT_TRUE(data::CreateMultiCourseResultsTable(db(), u"oss7"_qs).ok());
        ASSERT_TRUE(addRow(db().openTable(u"oss7"_qs)->get(), {{u"E_Adi"_qs, u"Eski"_qs}}));
        ASSERT_TRUE(db().execute(u"DELETE FROM OSGECICI"_qs).ok());
        ASSERT_TRUE(addRow(app.store().osgecici(ExamMode::Multi), {{u"E_Adi"_qs, u"Eski kağıt"_qs}}));
        const QString path = writeReader({{u"Uzun Adlı"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}});
        // Comes after the reader file and the earlier rows are written, because in the first case
        // nothing more can be written once this has run.
        c.arrange(db());
        // Where the read-only state cannot be brought about, the case is passed over and the next
        // one still runs.
        if (test::readOnlyUnavailable(readOnly))
            continue;
        startCommand();
        evaluate({path});
        // Lifts the write protection before the checks and before the next case, which has to drop
        // and create tables.
        readOnly.reset();
        ASSERT_NO_FATAL_FAILURE(test::expectRefusalTold(ui.messages(), c.reason, app.statusText));
        expectCommonExit();
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(column(rows(), u"E_Adi"_qs), QStringList{u"Eski"_qs});
        EXPECT_EQ(column(rows(u"OSGECICI"_qs), u"E_Adi"_qs), QStringList{u"Eski kağıt"_qs});
    }
}

// A names row the database refuses ends the evaluation: the refusal is told and the names,
// sheets and results of the evaluation before stand.
TEST_F(MultiCourseEvaluation, ANamesRowTheDatabaseRefusesKeepsTheEarlierEvaluation)
{
    if (!haveXlwt())
        GTEST_SKIP() << "python3-xlwt is not installed";
    const QString workbook = app.folder.filePath(u"isimler.xls"_qs);
    // Number 1 is accepted and 666 is refused. So one new name has already gone in when the run
    // fails, and the rollback has something to take back.
    ASSERT_TRUE(writeWorkbook(workbook, QStringLiteral("[['No', 'Ad', 'Soyad'], [1, 'Ayşe', 'Işık'], [666, 'Can', 'Öz']]")));
    addExam({2});
    addKeys({u"AB"_qs});
    ASSERT_NO_FATAL_FAILURE(addEarlierEvaluation());
    // RAISE(ABORT) undoes the failing insert alone and leaves the transaction open. The earlier
    // names can therefore come back only if the evaluation itself rolls back. The trigger is made
    // after the earlier rows, whose number 1 it would let through anyway.
    ASSERT_TRUE(db().execute(u"CREATE TRIGGER reddet BEFORE INSERT ON Isimler WHEN NEW.Sec_Kod = '666' "
                             u"BEGIN SELECT RAISE(ABORT, 'numara reddedildi'); END"_qs)
                    .ok());
    app.generalSettings.namesFromExcel = true;
    const QString reader = writeReader({{u"Yeni"_qs, u"1"_qs, u"A"_qs, u"AB"_qs}});
    startCommand();
    evaluate({reader, workbook});
    // Works on a copy, as the first message, the prompt for the workbook, is taken off. What
    // remains has to be the refusal, with the trigger's text as its reason.
    QStringList messages = ui.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.takeFirst(), u"DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"_qs);
    ASSERT_NO_FATAL_FAILURE(test::expectRefusalTold(messages, u"numara reddedildi"_qs, app.statusText));
    expectCommonExit();
    expectEarlierEvaluation();
}
