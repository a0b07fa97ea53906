// The single-course evaluation from the command to the ranked results table, on an exam of the
// program folder's dbs.db and a reader file written there.
#include "evaluation/SingleCourseEvaluation.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationCommand.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/GradingRules.h"
#include "services/LongRun.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/FailingDisk.h"
#include "support/FakeMainServices.h"
#include "support/KilledRun.h"
#include "support/Printers.h"
#include "support/ReadOnlyDatabase.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedUserInterface.h"

#include <QFile>

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tezra;
using namespace tezra::evaluation;

namespace {

// The exam number is a text because it goes into the S_NO fields as text and forms the name of the
// results table: "5" gives oss5, the name some tests below write out by hand.
const QString kExam = QStringLiteral("5");

// One reader line: name 20, number 11, booklet 1, answers 100, each padded with blanks.
QString line(const QString &name, const QString &number, const QString &booklet, const QString &answers)
{
    // The widths add up to 20 + 11 + 1 + 100 = 132 characters. leftJustified pads but does not cut
    // here, so a name longer than 20 would push the number, booklet and answers out of their
    // columns.
    return name.leftJustified(20, u' ') + number.leftJustified(11, u' ') + booklet.leftJustified(1, u' ')
           + answers.leftJustified(100, u' ');
}

// Answers of a sheet graded against a key of 40 A's: c right, then w wrong, the rest blank.
QString marks(int c, int w)
{
    // marks(10, 8) gives ten A's and eight B's. Against a key of A's each A is right and each B
    // wrong, so c and w are also the counts that the graded row must show.
    return QString(c, u'A') + QString(w, u'B');
}

struct Row {
    QString name, number, booklet, graded;
    double correct, wrong, net, score;
    QVariant rank, groupRank;
};

// A program folder with the single-course exam 5 current, and short ways to set it up and
// read what the evaluation left.
class ExamFolder {
public:
    ExamFolder()
    {
        // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(services.ok);
        services.currentMode = ExamMode::Single;
        services.state.singleCourseExamNo = kExam;
    }

    // The connection is looked up at each call and not kept, so the helpers built on it still work
    // after a test has closed and reopened the store's connections.
    data::Database &db() { return *services.store().single(); }
    void addConstants(const QString &dy, const QString &coefficient, const QString &course = QStringLiteral("FİZİK"))
    {
        // A fatal failure here ends the helper, not the test that called it; the test then goes on
        // without the row. The same holds for the other void helpers that use ASSERT_TRUE.
        ASSERT_TRUE(test::addRow(services.store().sabit(ExamMode::Single),
                                 {{QStringLiteral("S_NO"), kExam},
                                  {QStringLiteral("dy"), dy},
                                  {QStringLiteral("SOZ_SAP"), coefficient},
                                  {QStringLiteral("Ders1"), course}}));
    }
    void addKeys(const QString &a, const QString &b = QString(), const QString &number = kExam)
    {
        // A null b leaves sozel_b out of the new row, while an empty but not null text would be
        // stored as a key. The number parameter lets a test add the key of an exam other than the
        // current one.
        test::FieldValues values{{QStringLiteral("S_NO"), number}, {QStringLiteral("sozel_a"), a}};
        if (!b.isNull())
            values.append({QStringLiteral("sozel_b"), b});
        ASSERT_TRUE(test::addRow(services.store().cevap(ExamMode::Single), values));
    }
    void writeFile(const QStringList &lines, const QString &name = QStringLiteral("DBS.dat"))
    {
        // The last line gets its line end too, so an empty list still writes one CR LF, which the
        // reader takes as one sheet. A file with no lines at all has to come from writeBytes.
        // Windows-1254 stores each letter in one byte, so the column widths of line() hold in the
        // file as well, Turkish letters included.
        writeBytes(cp1254::encode(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))), name);
    }
    void writeBytes(const QByteArray &bytes, const QString &name = QStringLiteral("DBS.dat"))
    {
        // Truncate replaces the file of an earlier run in the same folder. The QFile closes and
        // flushes when the helper returns, so an evaluation started afterwards reads the whole
        // content.
        QFile f(services.program.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The usual exam: penalty 4, coefficient 2,5, key A of 40 A's, key B "X", blanks after.
    void standardExam()
    {
        addConstants(QStringLiteral("4"), QStringLiteral("2,5"));
        addKeys(QString(40, u'A').leftJustified(100, u' '), QStringLiteral("X").leftJustified(100, u' '));
    }
    std::unique_ptr<data::Recordset> results()
    {
        // Each call opens a recordset of its own and hands it to the caller, so walking it does
        // not move a position that another reader relies on. A table that cannot be opened gives
        // null.
        auto rs = db().openTable(data::resultsTableName(kExam));
        return rs ? rs.take() : nullptr;
    }
    std::vector<Row> resultRows()
    {
        std::vector<Row> rows;
        auto rs = results();
        // A missing table and an empty one both come back as no rows. Tests that need to know that
        // the table does not exist ask hasTable instead.
        if (!rs)
            return rows;
        // The rows come in the order of the table, which the tests match with the order of the
        // sheets in the file. A move that fails ends the loop like the end of the table does, so
        // callers assert the number of rows before they index them.
        for (Status s = rs->moveFirst(); s.ok() && !rs->eof(); s = rs->moveNext()) {
            auto v = [&](const char *f) { return rs->value(QString::fromLatin1(f)); };
            EXPECT_EQ(v("s_no").toString(), kExam);
            rows.push_back({v("E_Adi").toString(), v("E_Grno").toString(), v("E_KT").toString(), v("E_CEVSOS").toString(),
                            v("E_SD").toDouble(), v("E_SY").toDouble(), v("E_SN").toDouble(), v("E_SOSPUAN").toDouble(),
                            v("der_sos"), v("gder_sos")});
        }
        return rows;
    }
    QStringList osgeciciNames()
    {
        // OSGECICI keeps the sheets as transferred, apart from the graded results. Comparing its
        // names next to resultRows shows which of the two tables a run has changed.
        return test::columnTexts(*services.store().osgecici(ExamMode::Single), QStringLiteral("E_Adi"));
    }
    // Every way out: menus unlocked, display hidden, the transaction ended.
    void expectExited()
    {
        EXPECT_FALSE(services.locked);
        // This must be a fatal check, since first() and back() on an empty list are undefined.
        // Tests that run the command twice clear the call log in between, so that the checks below
        // see the last run alone.
        ASSERT_FALSE(services.calls.isEmpty());
        EXPECT_EQ(services.calls.back(), QStringLiteral("progress hide"));
        EXPECT_EQ(services.calls.first(), QStringLiteral("lock"));
        // A transaction left open would hold the lock on the database and mix later writes into
        // the unfinished run.
        EXPECT_FALSE(db().inTransaction());
    }

    // The program folder, the store, the state and the call log all hang on this object. Each
    // ExamFolder has its own, so a loop that builds one per case starts every case with a fresh
    // database and folder.
    test::FakeMainServices services;
};

// ExamFolder is a base of its own and not part of the fixture, so that table-driven tests and
// plain TEST cases can also create one locally.
class SingleCourseEvaluation : public testing::Test, public ExamFolder {
protected:
    // Runs the command as the menu does, typing the file name.
    void evaluate(const std::optional<QString> &fileName = QStringLiteral("DBS"))
    {
        // The command runs to its end inside the click, so each answer must be scripted before it
        // starts. A test that expects the question about an earlier evaluation queues that answer
        // before calling evaluate(). std::nullopt stands for a cancelled name box.
        ui.answerInput(fileName);
        // The second argument is the reader file of the services itself: the command writes the
        // chosen name back into it, with the extension added, so "DBS" comes out as "DBS.dat".
        degerlendirme_Click(services, services.readerFile);
        EXPECT_FALSE(ui.busy);
    }

    // The interface is not handed to the command anywhere; creating it is enough for the command
    // to use it. The killed-run test relies on this too when it creates interfaces of its own.
    test::ScriptedUserInterface ui;
};

} // namespace

TEST_F(SingleCourseEvaluation, GradesScoresAndRanksOverallAndInGroups)
{
    standardExam();
    // With 4 wrong cancelling one right and a coefficient of 2.5, the scores are 16 × 2.5 = 40, 28
    // × 2.5 = 70 twice, 22 × 2.5 = 55, (10 − 8 / 4) × 2.5 = 20 and 1 × 2.5 = 2.5. The two sheets
    // with 70 tie on purpose, so that the overall ranking has to fall back on the reading order.
    writeFile({
        line(QStringLiteral("ALİ"), QStringLiteral("8"), QStringLiteral("A"), marks(16, 0)),
        line(QStringLiteral("VELİ"), QStringLiteral("07"), QStringLiteral(" "), marks(28, 0)),
        line(QStringLiteral("AYŞE"), QStringLiteral("7"), QStringLiteral("b"), marks(28, 0)),
        line(QStringLiteral("ZEYNEP"), QStringLiteral(" 8"), QStringLiteral("A"), marks(22, 0)),
        line(QStringLiteral("CAN"), QStringLiteral("8"), QStringLiteral("A"),
             marks(10, 8).leftJustified(40, u' ') + QStringLiteral("**C")),
        line(QStringLiteral("EMRE"), QStringLiteral("9"), QStringLiteral("B"), QStringLiteral(" CAI")),
    });
    evaluate();

    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(services.statusText, QStringLiteral("Değerlendirme işlemi tamamlandı. "));
    EXPECT_EQ(services.readerFile, QStringLiteral("DBS.dat"));
    EXPECT_EQ(services.state.courseName(1), QStringLiteral("FİZİK"));
    // The exam has no results table yet, so the name box is the only thing shown. On a second run
    // a question follows it.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].kind, test::ScriptedUserInterface::Shown::Input);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Transfer edilecek dosya adı"));
    expectExited();

    const QString blanks60(60, u' ');
    const std::vector<Row> rows = resultRows();
    // Fatal, because the checks below index six rows.
    ASSERT_EQ(rows.size(), 6u);
    // 16 right: net 16, score 40.
    EXPECT_EQ(rows[0].name, QStringLiteral("ALİ").leftJustified(20, u' '));
    EXPECT_EQ(rows[0].number, QStringLiteral("8").leftJustified(11, u' '));
    EXPECT_EQ(rows[0].booklet, QStringLiteral("A"));
    // The graded text is 100 characters wide whatever the sheet holds: 16 A's are followed by 84
    // blanks.
    EXPECT_EQ(rows[0].graded, marks(16, 0).leftJustified(100, u' '));
    EXPECT_EQ(rows[0].correct, 16);
    EXPECT_EQ(rows[0].score, 40);
    // A blank and a small booklet letter take the key of A and are stored as read.
    EXPECT_EQ(rows[1].booklet, QStringLiteral(" "));
    EXPECT_EQ(rows[1].score, 70);
    EXPECT_EQ(rows[2].booklet, QStringLiteral("b"));
    EXPECT_EQ(rows[2].score, 70);
    // 10 right and 8 wrong with 4 wrong for one right: net 8, score 20; the wrong answers and
    // the answers past the key's 40 questions come in lower case.
    EXPECT_EQ(rows[4].correct, 10);
    EXPECT_EQ(rows[4].wrong, 8);
    EXPECT_EQ(rows[4].net, 8);
    EXPECT_EQ(rows[4].score, 20);
    // The sheet has 10 + 8 answers, 22 blanks up to the key's end at 40, then "**C" at positions
    // 41 to 43. Those three are past the key's answers and count neither as right nor as wrong;
    // lowering changes the letter and leaves the asterisks.
    EXPECT_EQ(rows[4].graded,
              QString(QString(10, u'A') + QString(8, u'b') + QString(22, u' ') + QStringLiteral("**c")).leftJustified(100, u' '));
    // Booklet B: "X" then blanks. Position 1 counts though blank; the rest is cancelled and
    // lowered the Turkish way (I to ı).
    EXPECT_EQ(rows[5].correct, 1);
    EXPECT_EQ(rows[5].wrong, 0);
    EXPECT_EQ(rows[5].score, 2.5);
    EXPECT_EQ(rows[5].graded, QStringLiteral(" caı").leftJustified(100, u' '));

    // 70 (read first), 70, 55, 40, 20, 2.5.
    const int overall[] = {4, 1, 2, 3, 5, 6};
    // Groups by value: "07" and "7" are one group, and so are " 8" and "8", though " 8" comes
    // first in the text order of E_Grno and "07" and "7" between; each ranked by der_sos.
    const int inGroup[] = {2, 1, 2, 1, 3, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[std::size_t(i)].rank, QVariant(double(overall[i]))) << i;
        // Worked through: the group of 8 holds ALİ, ZEYNEP and CAN with overall ranks 4, 3 and 5,
        // which become 2, 1 and 3. The group of 7 holds VELİ and AYŞE with 1 and 2, which stay so.
        // EMRE is alone with 9 and gets 1.
        EXPECT_EQ(rows[std::size_t(i)].groupRank, QVariant(double(inGroup[i]))) << i;
    }

    // OSGECICI holds the file's sheets as read.
    EXPECT_EQ(osgeciciNames().size(), 6);
    // The progress: 6 lines give a total of 7 for the grading and 14 for the two rankings.
    const QStringList expected{
        QStringLiteral("lock"),        QStringLiteral("progress start"), QStringLiteral("progress start"),
        QStringLiteral("progress 14"), QStringLiteral("progress 28"),    QStringLiteral("progress 42"),
        QStringLiteral("progress 57"), QStringLiteral("progress 71"),    QStringLiteral("progress 85"),
        QStringLiteral("progress hide"), QStringLiteral("progress start"), QStringLiteral("progress 7"),
        QStringLiteral("progress 14"), QStringLiteral("progress 21"),    QStringLiteral("progress 28"),
        QStringLiteral("progress 35"), QStringLiteral("progress 42"),    QStringLiteral("progress 50"),
        QStringLiteral("progress 57"), QStringLiteral("progress 64"),    QStringLiteral("progress 71"),
        QStringLiteral("progress 78"), QStringLiteral("progress 85"),    QStringLiteral("unlock"),
        QStringLiteral("progress hide")};
    // The percentages are cut to whole numbers. Grading step i of 7 shows 100 × i / 7, so 14, 28
    // and on to 85; ranking step i of 14 shows 7, 14 and on to 85. The totals are larger than the
    // number of steps, so neither bar reaches 100 before it is hidden.
    EXPECT_EQ(services.calls, expected);
    // One event pump for each progress step: 6 while grading, then 6 for the overall ranks and 6
    // for the group ranks.
    EXPECT_EQ(ui.eventPumps, 18);
}

TEST_F(SingleCourseEvaluation, TheLinesOfTheFileAsTheyStand)
{
    // The bytes are put together by hand because writeFile would end each line with CR LF, and
    // this test needs the other line ends, NUL bytes and the end-of-file mark. It calls the reader
    // directly, so no constants or keys are needed.
    QByteArray bytes;
    bytes += cp1254::encode(line(QStringLiteral("ŞÜKRÜ IŞIK"), QStringLiteral("12"), QStringLiteral("A"), QStringLiteral("AB")))
             + "\r\n";
    bytes += "\r\n";                                // an empty line is a sheet
    // The 31 NULs fill the name (20) and the number (11), and the A falls on the booklet. They are
    // added as a QByteArray of given length because a string literal would end at its first NUL.
    bytes += QByteArray(31, '\0') + "A\r\n";        // NUL name and number: skipped
    bytes += QByteArray("KISA\n");                  // a short line, LF alone
    // 20 + 11 + 1 characters come before the answers, so of the 120 C's the first 100 fit into the
    // 132 and the other 20 are dropped. The CR alone ends the line; otherwise SON would be lost in
    // the cut part.
    bytes += QByteArray("ALTI                12345678901 ") + QByteArray(120, 'C') + "\r"; // cut at 132
    bytes += QByteArray("SON") + "\r\n" + "\x1A";   // end-of-file mark
    writeBytes(bytes);
    Result<SingleCourseFile> file = readSingleCourseFile(services.program.path(QStringLiteral("DBS.dat")));
    ASSERT_TRUE(file.ok());
    // Six lines but five sheets: the line with the NUL name and number counts as a line and yields
    // no sheet. The end-of-file mark after SON is not a line of its own.
    EXPECT_EQ(file->lineCount, 6);
    const std::vector<SingleCourseSheet> &s = file->sheets;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].name, QStringLiteral("ŞÜKRÜ IŞIK").leftJustified(20, u' '));
    EXPECT_EQ(s[0].number, QStringLiteral("12").leftJustified(11, u' '));
    EXPECT_EQ(s[0].booklet, QStringLiteral("A"));
    EXPECT_EQ(s[0].answers, QStringLiteral("AB").leftJustified(100, u' '));
    // The reader does not pad. Fields that a line is too short for come back empty, while the
    // blanks in the first sheet are there because the file holds them.
    EXPECT_TRUE(s[1].name.isEmpty() && s[1].number.isEmpty() && s[1].booklet.isEmpty() && s[1].answers.isEmpty());
    EXPECT_EQ(s[2].name, QStringLiteral("KISA"));
    EXPECT_TRUE(s[2].number.isEmpty());
    EXPECT_EQ(s[3].booklet, QStringLiteral(" "));
    EXPECT_EQ(s[3].answers, QString(100, u'C'));
    EXPECT_EQ(s[4].name, QStringLiteral("SON"));

    // A last line without its end counts; a file without lines has none.
    writeBytes("TEK");
    file = readSingleCourseFile(services.program.path(QStringLiteral("DBS.dat")));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->lineCount, 1);
    writeBytes("");
    file = readSingleCourseFile(services.program.path(QStringLiteral("DBS.dat")));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->lineCount, 0);
}

TEST_F(SingleCourseEvaluation, AnEmptyLineBecomesASheetWithEmptyFields)
{
    standardExam();
    // The empty line comes first, and the second line has no line end, so both borders of the file
    // are covered in a whole run.
    writeBytes("\r\n" + cp1254::encode(line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("A"))));
    evaluate();
    EXPECT_TRUE(ui.messages().isEmpty());
    const std::vector<Row> rows = resultRows();
    ASSERT_EQ(rows.size(), 2u);
    // This comparison cannot tell an empty text from a missing value, because Qt treats a null and
    // an empty QString as equal. The isNull checks at the end of the test make that distinction.
    EXPECT_EQ(rows[0].name, QString());
    EXPECT_EQ(rows[0].graded, QString(100, u' '));
    // The empty sheet is graded and ranked like the others: no right answers give a score of 0,
    // behind the 2.5 of the second sheet.
    EXPECT_EQ(rows[0].rank, QVariant(2.0));
    EXPECT_EQ(rows[1].rank, QVariant(1.0));
    // Stored as empty texts, not as no value.
    auto rs = results();
    ASSERT_TRUE(rs->moveFirst().ok());
    EXPECT_FALSE(rs->value(QStringLiteral("E_Adi")).isNull());
    EXPECT_FALSE(rs->value(QStringLiteral("E_Grno")).isNull());
}

TEST_F(SingleCourseEvaluation, AnInvalidKeyCodeStopsWithTheRowsBeforeItUnranked)
{
    addConstants(QStringLiteral("0"), QStringLiteral("1"));
    // The key goes wrong at position 3. The first two sheets leave that position blank and are
    // graded; the third answers there and stops the run. The fourth could have been graded, but
    // the run does not go on to it.
    addKeys(QStringLiteral("AAP"));
    writeFile({line(QStringLiteral("BİR"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("AA")),
               line(QStringLiteral("İKİ"), QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("AB")),
               line(QStringLiteral("ÜÇ"), QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("AAA")),
               line(QStringLiteral("DÖRT"), QStringLiteral("4"), QStringLiteral("A"), QStringLiteral("A"))});
    evaluate();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Cevap anahtarında hatalı giriş.") + LineBreak
                                         + QStringLiteral("Lütfen cevap anahtarlarını kontrol edin. Tekrar değerlendirin.")});
    // The status keeps the text of a run in progress. A stop in the middle of grading must not
    // leave the text of a completed evaluation.
    EXPECT_EQ(services.statusText, QStringLiteral("Değerlendiriliyor...."));
    expectExited();
    const std::vector<Row> rows = resultRows();
    // This stop does not undo the run, unlike a refused write: the rows graded so far stay in the
    // results table. They have no ranks, since ranking starts after the last sheet is graded.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].correct, 2);
    EXPECT_EQ(rows[1].wrong, 1);
    for (const Row &r : rows) {
        EXPECT_TRUE(r.rank.isNull());
        EXPECT_TRUE(r.groupRank.isNull());
    }
    // All four sheets are here although two were graded, because the transfer into OSGECICI is
    // finished before the grading begins.
    EXPECT_EQ(osgeciciNames().size(), 4);
    // The third sheet was shown as a step before it was graded; nothing after it.
    EXPECT_EQ(ui.eventPumps, 3);
}

TEST_F(SingleCourseEvaluation, AKeyShorterThanTheSheetStopsAtAnAnswerPastItsEnd)
{
    addConstants(QStringLiteral("0"), QStringLiteral("1"));
    // The key ends after position 2. The first sheet has only blanks past that and passes; the C
    // at position 3 of the second has no key character to be compared with and stops the run,
    // which leaves one row.
    addKeys(QStringLiteral("AB"));
    writeFile({line(QStringLiteral("BİR"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("AB")),
               line(QStringLiteral("İKİ"), QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("ABC"))});
    evaluate();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(resultRows().size(), 1u);
}

TEST_F(SingleCourseEvaluation, ASecondEvaluationAsksAndCancelKeepsEverything)
{
    standardExam();
    writeFile({line(QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0))});
    evaluate();
    ASSERT_EQ(resultRows().size(), 1u);

    writeFile({line(QStringLiteral("YENİ 1"), QStringLiteral("1"), QStringLiteral("A"), marks(6, 0)),
               line(QStringLiteral("YENİ 2"), QStringLiteral("1"), QStringLiteral("A"), marks(7, 0))});
    // What was shown, the call log and the status are reset before the second run, so that the
    // checks below cannot be met by leftovers of the first. The status is set to some other text
    // to prove that the cancelled run empties it.
    ui.clear();
    services.calls.clear();
    services.statusText = QStringLiteral("önceki");
    ui.answerQuestion(Answer::Cancel);
    evaluate();
    // The name box comes first and the question second, so the user has already chosen a file when
    // cancelling.
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(ui.shown[1].kind, test::ScriptedUserInterface::Shown::Question);
    EXPECT_EQ(ui.shown[1].text, QStringLiteral("Bu sınav daha önceden değerlendirilmiş.") + LineBreak
                                    + QStringLiteral("Tekrar değerlendirmek için Tamam'ı vazgeçmek için İptal'i tıklatın."));
    EXPECT_EQ(ui.shown[1].buttons, Buttons::OkCancel);
    EXPECT_EQ(ui.shown[1].icon, MessageIcon::None);
    EXPECT_EQ(services.statusText, QString());
    expectExited();
    ASSERT_EQ(resultRows().size(), 1u);
    EXPECT_EQ(resultRows()[0].name.trimmed(), QStringLiteral("ESKİ"));
    EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ").leftJustified(20, u' ')});

    ui.clear();
    ui.answerQuestion(Answer::Ok);
    evaluate();
    const std::vector<Row> rows = resultRows();
    // Two rows and not three: a confirmed second evaluation replaces the earlier results instead
    // of adding to them.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name.trimmed(), QStringLiteral("YENİ 1"));
    // Both sheets carry the number 1 and form one group. 6 right give 15 and 7 right give 17.5, so
    // the sheet read second is ranked first.
    EXPECT_EQ(rows[0].groupRank, QVariant(2.0));
    EXPECT_EQ(rows[1].groupRank, QVariant(1.0));
    EXPECT_EQ(osgeciciNames().size(), 2);
    EXPECT_EQ(services.statusText, QStringLiteral("Değerlendirme işlemi tamamlandı. "));
}

// A file that holds no sheet is refused with its name before anything is asked or changed:
// the results and the sheets of the evaluation before stay.
TEST_F(SingleCourseEvaluation, AFileWithoutSheetsIsRefusedAndTheEarlierResultsStay)
{
    standardExam();
    writeFile({line(QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0))});
    evaluate();
    ASSERT_EQ(resultRows().size(), 1u);
    // No bytes, nothing but the end-of-file mark, and one line whose name and number are NUL. The
    // last case has a line but no sheet, so the refusal has to go by the sheets and not by the
    // number of lines.
    const QByteArray cases[] = {QByteArray(), QByteArray("\x1a"), QByteArray(31, '\0') + "A\r\n"};
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        writeBytes(bytes);
        ui.clear();
        services.calls.clear();
        evaluate();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("DBS.dat dosyasında okunmuş kağıt yok.") + LineBreak
                                             + QStringLiteral("Önceki sonuçlar değişmedi. Optik okuyucunun kağıtları "
                                                              "yazdığı dosyayı seçip tekrar değerlendirin.")});
        EXPECT_EQ(ui.shown.size(), 2) << "the name box and the message; no question";
        expectExited();
        ASSERT_EQ(resultRows().size(), 1u);
        EXPECT_EQ(resultRows()[0].name.trimmed(), QStringLiteral("ESKİ"));
        EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ").leftJustified(20, u' ')});
    }
}

// The reader file is read pass after pass: one that another program writes into while the
// run goes on is told, and the results and sheets of the evaluation before stay.
TEST_F(SingleCourseEvaluation, AReaderFileChangedDuringTheRunKeepsTheEarlierResults)
{
    standardExam();
    writeFile({line(QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0))});
    evaluate();
    ASSERT_EQ(resultRows().size(), 1u);
    QStringList lines;
    // The transfer of 400 sheets is long enough to let events run in between, which is where the
    // change below is made.
    for (int i = 0; i < 400; ++i)
        lines.append(line(QStringLiteral("YENİ %1").arg(i), QStringLiteral("1"), QStringLiteral("A"), marks(6, 0)));
    writeFile(lines);
    const QString path = services.program.path(QStringLiteral("DBS.dat"));
    bool changed = false;
    ui.onEvents = [&] {
        // The handler runs at each event pump; the flag limits it to one change and shows
        // afterwards that there was one.
        if (changed)
            return;
        changed = true;
        QThread::msleep(20); // past the clock tick of the file's last change
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Each line is 132 characters and CR LF, so four bytes before the end is the 99th answer
        // of the last sheet. The B overwrites a blank there and the file keeps its length, so a
        // comparison of sizes alone would miss the change.
        ASSERT_TRUE(f.seek(f.size() - 4));
        f.write("B");
    };
    ui.clear();
    ui.answerQuestion(Answer::Ok);
    evaluate();
    // The handler holds references to locals of this test, while the interface belongs to the
    // fixture and outlives them.
    ui.onEvents = nullptr;
    EXPECT_TRUE(changed) << "the run let the event queue run";
    EXPECT_EQ(ui.messages(), QStringList{evaluation::messages::readerFileChanged(QStringLiteral("DBS.dat"))});
    EXPECT_NE(services.statusText, QStringLiteral("Değerlendirme işlemi tamamlandı. "));
    expectExited();
    ASSERT_EQ(resultRows().size(), 1u);
    EXPECT_EQ(resultRows()[0].name.trimmed(), QStringLiteral("ESKİ"));
    EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ").leftJustified(20, u' ')});
}

TEST_F(SingleCourseEvaluation, RefusalsShowTheirMessageAndChangeNothing)
{
    // This text ends its first sentence with a full stop and the one for an empty table does not.
    // The two are therefore written out separately, and merging them would hide which refusal was
    // shown.
    const QString noRow = QStringLiteral("Bu sınava ait sabit değerler girilmemiş.") + LineBreak
                          + QStringLiteral("Bilgileri girdikten sonra tekrar değerlendirin.");
    struct Case {
        const char *name;
        // Takes an ExamFolder and not the fixture, because each case is arranged in a folder of
        // its own.
        std::function<void(ExamFolder &)> arrange;
        bool asked; // whether the run gets as far as the name box
        std::optional<QString> typed;
        QStringList messages;
        int constantsEditor;
    };
    // A sheet put into OSGECICI before the run. Finding it alone afterwards shows that a refused
    // run neither emptied the table nor added to it.
    const QString seenBefore = QStringLiteral("ESKİ").leftJustified(20, u' ');
    const Case cases[] = {
        {"sabit is empty", [](ExamFolder &) {}, false, QStringLiteral("DBS"),
         {QStringLiteral("Bu sınava ait sabit değerler girilmemiş") + LineBreak
          + QStringLiteral("Bilgileri girdikten sonra tekrar değerlendirin.")},
         1},
        {"no sabit row for the exam",
         [](ExamFolder &t) {
             t.standardExam();
             // The constants and keys belong to exam 5, so with exam 6 current the constants table
             // has a row, but not the one needed. That separates this case from the empty table
             // before it.
             t.services.state.singleCourseExamNo = QStringLiteral("6");
         },
         false, QStringLiteral("DBS"), {noRow}, 1},
        {"the name box cancelled", [](ExamFolder &t) { t.standardExam(); }, true, std::nullopt, {}, 0},
        {"an empty name", [](ExamFolder &t) { t.standardExam(); }, true, QString(), {}, 0},
        {"no such file", [](ExamFolder &t) { t.standardExam(); }, true, QStringLiteral("YOK"),
         {QStringLiteral("YOK.dat isimli dosya bulunamadı")}, 0},
        {"a folder of that name",
         [](ExamFolder &t) {
             t.standardExam();
             // The name exists but is a folder; the user is told the same as for a name that does
             // not exist.
             QDir(t.services.program.folder()).mkdir(QStringLiteral("KLASOR.dat"));
         },
         true, QStringLiteral("KLASOR"), {QStringLiteral("KLASOR.dat isimli dosya bulunamadı")}, 0},
        {"a file that cannot be read",
         [](ExamFolder &t) {
             t.standardExam();
             // On Linux this file can be opened, but reading from its start fails because nothing
             // is mapped at address 0. It gives a read error after a successful open, without
             // depending on file permissions.
             QFile::link(QStringLiteral("/proc/self/mem"), t.services.program.path(QStringLiteral("BOZUK.dat")));
         },
         true, QStringLiteral("BOZUK"),
         {QStringLiteral("BOZUK.dat dosyası okunamadı.") + LineBreak
          + QStringLiteral("Dosyanın başka bir programda açık olmadığını denetleyip tekrar değerlendirin.")},
         0},
        {"a FIFO of that name, which no one writes",
         [](ExamFolder &t) {
             t.standardExam();
             // An ordinary open of a FIFO for reading waits until someone opens it for writing.
             // The run must report the file as unreadable instead of waiting.
             ASSERT_EQ(::mkfifo(QFile::encodeName(t.services.program.path(QStringLiteral("KANAL.dat"))).constData(), 0600), 0);
         },
         true, QStringLiteral("KANAL"),
         {QStringLiteral("KANAL.dat dosyası okunamadı.") + LineBreak
          + QStringLiteral("Dosyanın başka bir programda açık olmadığını denetleyip tekrar değerlendirin.")},
         0},
        {"a link to a device that never ends",
         [](ExamFolder &t) {
             t.standardExam();
             // Reading to the end would go on without limit, so the run has to refuse the device
             // behind the link, though the link itself has an ordinary name.
             QFile::link(QStringLiteral("/dev/zero"), t.services.program.path(QStringLiteral("SIFIR.dat")));
         },
         true, QStringLiteral("SIFIR"),
         {QStringLiteral("SIFIR.dat dosyası okunamadı.") + LineBreak
          + QStringLiteral("Dosyanın başka bir programda açık olmadığını denetleyip tekrar değerlendirin.")},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExamFolder t;
        // A good DBS.dat is there in every case, so a refusal comes from what the case arranged
        // and not from a missing reader file.
        t.writeFile({line(QStringLiteral("YENİ"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("A"))});
        ASSERT_TRUE(test::addRow(t.services.store().osgecici(ExamMode::Single), {{QStringLiteral("E_Adi"), seenBefore}}));
        c.arrange(t);
        ui.clear();
        ui.busy = false;
        // Where the constants are missing no name is scripted: that check has to come before the
        // name box, and the count of shown boxes below confirms it.
        if (c.asked)
            ui.answerInput(c.typed);
        degerlendirme_Click(t.services, t.services.readerFile);
        EXPECT_EQ(ui.shown.size(), c.messages.size() + (c.asked ? 1 : 0));
        EXPECT_EQ(ui.messages(), c.messages);
        // The editor of the constants is opened once when they are missing and not at all for
        // trouble with the file, which the user cannot solve there.
        EXPECT_EQ(t.services.count(QStringLiteral("sabit")), c.constantsEditor);
        EXPECT_FALSE(ui.busy);
        t.expectExited();
        EXPECT_EQ(t.osgeciciNames(), QStringList{seenBefore});
        EXPECT_FALSE(t.db().hasTable(data::resultsTableName(kExam)));
        EXPECT_EQ(t.services.statusText, QString());
    }
}

TEST_F(SingleCourseEvaluation, WithoutAKeyRowTheNewSheetsStayAndTheResultsAreUntouched)
{
    standardExam();
    writeFile({line(QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0))});
    evaluate();
    ASSERT_EQ(resultRows().size(), 1u);

    // Only another exam's key row is left.
    data::Recordset *cevap = services.store().cevap(ExamMode::Single);
    // The seek makes the row of exam 5 the current one, which is the row deleteCurrent then
    // removes. The key added for exam 6 keeps the table from being empty, so the run has to look
    // for the exam's own row.
    ASSERT_TRUE(test::seekExamRow(cevap, kExam, QStringLiteral("S_No")));
    ASSERT_TRUE(cevap->deleteCurrent().ok());
    addKeys(QString(100, u'A'), QString(), QStringLiteral("6"));
    writeFile({line(QStringLiteral("YENİ"), QStringLiteral("1"), QStringLiteral("A"), marks(6, 0))});
    ui.clear();
    services.calls.clear();
    ui.answerQuestion(Answer::Ok);
    evaluate();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Cevap anahtarlarını kontrol edin. Tekrar değerlendirin.")});
    EXPECT_EQ(services.statusText, QStringLiteral("Değerlendiriliyor...."));
    expectExited();
    // The missing key is noticed after the new sheets were transferred but before the old results
    // are replaced. This way out keeps the transfer, so OSGECICI holds the new sheet while the
    // results table still shows the old evaluation with its rank.
    ASSERT_EQ(resultRows().size(), 1u);
    EXPECT_EQ(resultRows()[0].name.trimmed(), QStringLiteral("ESKİ"));
    EXPECT_EQ(resultRows()[0].rank, QVariant(1.0));
    EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("YENİ").leftJustified(20, u' ')});
}

TEST_F(SingleCourseEvaluation, AResultsTableThatCanBeNeitherOpenedNorCreatedTouchesNothing)
{
    standardExam();
    // A view holds the table's name: it opens as no table, and no table can take its name.
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE VIEW oss5 AS SELECT 1 AS x")).ok());
    // The earlier sheet makes the check at the end meaningful: the run must not have replaced it
    // by the time it gives up on the results table.
    ASSERT_TRUE(test::addRow(services.store().osgecici(ExamMode::Single), {{QStringLiteral("E_Adi"), QStringLiteral("ESKİ")}}));
    writeFile({line(QStringLiteral("YENİ"), QStringLiteral("1"), QStringLiteral("A"), marks(6, 0))});
    evaluate();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("oss5 isimli sonuç tablosu açılamadı ve oluşturulamadı.") + LineBreak
                                         + QStringLiteral("Sınav numarasını ve veritabanını kontrol edip tekrar değerlendirin.")});
    expectExited();
    EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ")});
    EXPECT_EQ(services.statusText, QString());
}

TEST_F(SingleCourseEvaluation, ADiskThatFillsUpKeepsThePreviousStateAndSaysWhy)
{
    standardExam();
    writeFile({line(QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0))});
    evaluate();
    const std::vector<Row> before = resultRows();
    ASSERT_EQ(before.size(), 1u);
    writeFile({line(QStringLiteral("YENİ 1"), QStringLiteral("2"), QStringLiteral("A"), marks(6, 0)),
               line(QStringLiteral("YENİ 2"), QStringLiteral("3"), QStringLiteral("A"), marks(7, 1))});

    // The connections write through a disk that has no room left.
    test::FailingDisk disk;
    // Connections opened before the failing disk was set up do not go through it, so they are
    // closed and opened again.
    services.store().closeConnections();
    ASSERT_TRUE(services.store().reopenConnections().ok());
    ui.clear();
    services.calls.clear();
    ui.answerQuestion(Answer::Ok);
    // Switched on after the reopening and just before the run, so that the failure falls on the
    // evaluation's own writes. It is healed before the results are read back.
    test::FailingDisk::failEveryWrite(SQLITE_FULL);
    evaluate();
    test::FailingDisk::heal();
    // Without this the test could pass for the wrong reason, since a run that writes nothing also
    // leaves the earlier results in place.
    ASSERT_TRUE(test::FailingDisk::failed()) << "the evaluation never reached the disk";

    ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(u" | ").toStdString();
    const QString shown = ui.messages().constFirst();
    // The reason given by the database stands between this opening and the closing sentence. It is
    // not compared, so the test does not depend on its wording.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Değerlendirme sonuçları kaydedilemedi: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(LineBreak + QStringLiteral("Önceki sonuçlar değişmedi."))) << shown.toStdString();
    EXPECT_TRUE(services.statusText.isEmpty()) << "no completion is reported";
    expectExited();
    const std::vector<Row> after = resultRows();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name.trimmed(), QStringLiteral("ESKİ"));
    EXPECT_EQ(after[0].correct, before[0].correct);
    EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ").leftJustified(20, u' ')});
}

TEST_F(SingleCourseEvaluation, CoefficientsAndPenaltiesAsTheConstantsHoldThem)
{
    // The fields dy and coefficient are the texts as stored; net and score are what 10 right and 8
    // wrong must give. With "4" and "2,5" the net is 10 − 8 / 4 = 8 and the score 20.
    struct Case {
        const char *dy;
        const char *coefficient;
        double net, score;
    };
    // 10 right, 8 wrong.
    const Case cases[] = {
        {"4", "2", 8, 16},   {"4", "2,5", 8, 20}, {"4", "1.5", 8, 12}, {"4", "", 8, 0},  {"4", "x", 8, 0},
        {"", "1", 10, 10},   {"a", "1", 10, 10},  {"0", "1", 10, 10},  {"3", "1", 10 - 8.0 / 3, float(10 - 8.0 / 3)},
        {"1", "3", 2, 6},    {"1", "-1", 2, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dy) + " / " + c.coefficient);
        ExamFolder t;
        t.addConstants(QString::fromLatin1(c.dy), QString::fromLatin1(c.coefficient));
        t.addKeys(QString(100, u'A'));
        t.writeFile({line(QStringLiteral("BİR"), QStringLiteral("1"), QStringLiteral("A"), marks(10, 8))});
        ui.answerInput(QStringLiteral("DBS"));
        degerlendirme_Click(t.services, t.services.readerFile);
        const std::vector<Row> rows = t.resultRows();
        ASSERT_EQ(rows.size(), 1u);
        // Net and score are held in single precision, so the expected value goes through float
        // too. 10 − 8 / 3 has no exact form, and its double value would not match.
        EXPECT_EQ(rows[0].net, double(float(c.net)));
        // score / net gives back the coefficient, for example 16 / 8 = 2, which is then applied to
        // the rounded net. A new case must therefore not have a net of 0.
        EXPECT_EQ(rows[0].score, double(float(double(float(c.net)) * (c.score / c.net))));
    }
}

TEST(SingleCourseRanks, OverallByScoreTheSheetReadFirstAheadOnEqualScores)
{
    // The result keeps the order of the input: entry i is the rank of sheet i. 40 is fourth, the
    // two 70's are first and second as read, and 55 is third.
    EXPECT_EQ(ranksByTotal({40, 70, 70, 55}), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(ranksByTotal({0, 0, 0}), (std::vector<int>{1, 2, 3}));
    // Scores below 0 are possible with a penalty and simply rank behind 0.
    EXPECT_EQ(ranksByTotal({-2, 0, 2.5f}), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(ranksByTotal({}).empty());
}

TEST(SingleCourseRanks, GroupsOfOneValueRankedInTheOrderOfTheOverallRank)
{
    // The worked case: (E_Grno, der_sos) = (1, 3), (1, 1), (2, 2).
    EXPECT_EQ(groupRanks({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}, {3, 1, 2}),
              (std::vector<int>{2, 1, 1}));
    // "07" and "7" are one group, ranked by der_sos though "07" comes first in the text
    // order; so they are with "1" between them in the text order.
    EXPECT_EQ(groupRanks({QStringLiteral("7"), QStringLiteral("07")}, {1, 2}), (std::vector<int>{1, 2}));
    // In text order the numbers stand as "07", "1", "7". Counting that starts again whenever the
    // text changes would give 1 to all three; by value the first and the last belong together and
    // get 1 and 2.
    EXPECT_EQ(groupRanks({QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("07")}, {1, 2, 3}),
              (std::vector<int>{1, 1, 2}));
    // Texts that are not whole numbers: equal without case and the blanks around them.
    EXPECT_EQ(groupRanks({QStringLiteral("a1"), QStringLiteral(" A1 "), QStringLiteral("a2")}, {3, 2, 1}),
              (std::vector<int>{2, 1, 1}));
    // An exam without sheets is not an error here and gives an empty list.
    EXPECT_TRUE(groupRanks({}, {}).empty());
}

TEST(SingleCourseRanks, SameGroupByWholeNumberElseByText)
{
    struct Case {
        const char16_t *a, *b;
        bool same;
    };
    const Case cases[] = {
        {u"07", u"7", true},
        {u" 7 ", u"7", true},
        {u"0007       ", u"7", true},
        {u"123456789012345", u"000123456789012345", true},
        {u"123456789012345", u"123456789012346", false},
        {u"40000", u"40000", true},
        {u"-0", u"0", true},
        {u"+7", u"7", true},
        {u"7", u"8", false},
        {u"12a", u"12A", true},
        {u"12a", u"12b", false},
        {u"12a", u"12", false},
        {u"", u"   ", true},
        {u"", u"0", false},
        {u"ılık", u"ILIK", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameGroup(c.a, c.b), c.same) << QString::fromUtf16(c.a).toStdString() << " / "
                                               << QString::fromUtf16(c.b).toStdString();
}

TEST(SingleCourseEvaluationKilled, AnEndMidwayLeavesThePreviousResultsAndSheets)
{
    struct Case {
        // The name goes into the trace; evaluatedBefore decides whether there are results to
        // protect, and with them what the reopened database must hold.
        const char *name;
        bool evaluatedBefore;
        int killAt; // event pump, one a percentage: 1 to 99 write the rows, 100 to 198 rank
    };
    const Case cases[] = {
        {"while the rows are written", true, 60},
        {"while the ranks are shown", true, 150},
        {"at the first evaluation", false, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExamFolder e;
        e.standardExam();
        e.writeFile({line(QStringLiteral("ESKİ 1"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0)),
                     line(QStringLiteral("ESKİ 2"), QStringLiteral("1"), QStringLiteral("A"), marks(7, 0))});
        // The interface of the first run lives in this block and is gone before the child process
        // creates its own.
        if (c.evaluatedBefore) {
            test::ScriptedUserInterface first;
            first.answerInput(QStringLiteral("DBS"));
            degerlendirme_Click(e.services, e.services.readerFile);
            ASSERT_EQ(e.resultRows().size(), 2u);
        }
        QStringList lines;
        // 200 sheets make a grading total of 201, so a step is less than one percent and no
        // percentage from 1 to 99 is skipped. The ranking has 400 steps of 402 and also passes 1
        // to 99. That is why kill point 60 falls among the rows and 150 at 51 percent of the
        // ranking.
        for (int i = 0; i < 200; ++i)
            lines.append(line(QStringLiteral("YENİ %1").arg(i), QString::number(i % 7), QStringLiteral("A"), marks(i % 40, 0)));
        e.writeFile(lines);

        // Exit code 3: not killed, the run had fewer steps than expected.
        const int status = test::inChildProcess(
            [&] {
                // The run is ended from inside an event pump in the child. The parent's memory is
                // not affected, but both work on the same database file, which is what is examined
                // afterwards.
                test::KillingUserInterface killing(c.killAt);
                killing.answerInput(QStringLiteral("DBS"));
                // Queued for the first evaluation as well, where there is no earlier result and so
                // no question to use it.
                killing.answerQuestion(Answer::Ok);
                degerlendirme_Click(e.services, e.services.readerFile);
            },
            3);
        ASSERT_TRUE(test::killedHard(status)) << status;

        // What a program started afresh finds.
        e.services.store().closeConnections();
        auto opened = data::Database::open(e.services.program.path(files::singleDatabase));
        ASSERT_TRUE(opened.ok());
        data::Database &db = **opened;
        auto osgecici = db.openTable(QStringLiteral("OSGECICI"));
        ASSERT_TRUE(osgecici.ok());
        const QStringList before{QStringLiteral("ESKİ 1").leftJustified(20, u' '), QStringLiteral("ESKİ 2").leftJustified(20, u' ')};
        EXPECT_EQ(test::columnTexts(**osgecici, QStringLiteral("E_Adi")), c.evaluatedBefore ? before : QStringList());
        auto results = db.openTable(data::resultsTableName(kExam));
        if (!c.evaluatedBefore) {
            // The results table was created inside the transaction that was cut off, so it is gone
            // as a whole and not left behind empty.
            EXPECT_FALSE(results.ok());
            continue;
        }
        ASSERT_TRUE(results.ok());
        EXPECT_EQ(test::columnTexts(**results, QStringLiteral("E_Adi")), before);
        // The old ranks are compared as well as the names: 7 right beat 5 right, so the second
        // sheet is first. A run killed while ranking must not have changed them.
        EXPECT_EQ(test::columnTexts(**results, QStringLiteral("der_sos")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    }
}

TEST_F(SingleCourseEvaluation, ADatabaseAnotherProgramWritesIsRefusedWithNothingTouched)
{
    standardExam();
    ASSERT_TRUE(test::addRow(services.store().osgecici(ExamMode::Single), {{QStringLiteral("E_Adi"), QStringLiteral("ESKİ")}}));
    writeFile({line(QStringLiteral("YENİ"), QStringLiteral("1"), QStringLiteral("A"), marks(6, 0))});
    // Another connection holds the write lock for longer than the busy timeout.
    auto other = data::Database::open(services.program.path(files::singleDatabase));
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->beginTransaction().ok());
    evaluate();
    // The lock is given up before the checks, so that what they read is the state left by the
    // refused run and not the effect of a lock still held.
    ASSERT_TRUE((*other)->rollback().ok());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Veritabanına şu anda yazılamıyor.") + LineBreak
                                         + QStringLiteral("Başka bir programın veritabanını kullanmadığını denetleyip "
                                                          "tekrar değerlendirin.")});
    expectExited();
    EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ")});
    EXPECT_FALSE(db().hasTable(data::resultsTableName(kExam)));
}

// Another program holds the database so that not even a read gets through: the constants
// cannot be read, which is not the same as their row missing.
TEST_F(SingleCourseEvaluation, ADatabaseAnotherProgramLocksIsInUseNotWithoutConstants)
{
    standardExam();
    writeFile({line(QStringLiteral("YENİ"), QStringLiteral("1"), QStringLiteral("A"), marks(6, 0))});
    auto other = data::Database::open(services.program.path(files::singleDatabase));
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->execute(QStringLiteral("BEGIN EXCLUSIVE")).ok());
    ui.answerInput(QStringLiteral("DBS"));
    degerlendirme_Click(services, services.readerFile);
    // The exclusive lock must end here, because expectExited and hasTable use the same database
    // and the latter has to read it.
    ASSERT_TRUE((*other)->execute(QStringLiteral("ROLLBACK")).ok());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Veritabanı şu anda başka bir program tarafından kullanılıyor.")
                                         + LineBreak
                                         + QStringLiteral("Veritabanını kullanan programı kapatıp tekrar değerlendirin.")});
    EXPECT_EQ(services.count(QStringLiteral("sabit")), 0) << "the constants editor stays closed";
    expectExited();
    EXPECT_FALSE(db().hasTable(data::resultsTableName(kExam)));
}

// Writes that are refused never end as a completed evaluation: the run rolls back, says what
// was refused, and the results and sheets of the evaluation before stand.
TEST_F(SingleCourseEvaluation, RefusedWritesKeepTheEarlierEvaluation)
{
    standardExam();
    // Declared outside the cases because it has to last from the arranging through the evaluation;
    // it is reset before the tables are cleaned up.
    std::optional<test::ReadOnlyDatabase> readOnly;
    const test::RefusedWrite cases[] = {
        // A read-only mount or a write-protected folder: a transaction still begins there.
        {"a database that cannot be written", [&](data::Database &) { readOnly.emplace(services); }, QString()},
        // A results table made elsewhere whose E_Adi holds only 5 characters.
        {"a value the results table refuses",
         [](data::Database &d) {
             // The table of the earlier evaluation gives way to one of the same name with a
             // narrower E_Adi. "ESKİ" has 4 characters and fits into the 5, "UZUN ADLI" has 9 and
             // is refused.
             ASSERT_TRUE(d.dropTable(QStringLiteral("oss5")).ok());
             ASSERT_TRUE(d.createTable(QStringLiteral("oss5"), {data::FieldDef::text(QStringLiteral("s_no"), 4),
                                                                data::FieldDef::text(QStringLiteral("E_Adi"), 5)})
                             .ok());
             ASSERT_TRUE(test::addRow(d.openTable(QStringLiteral("oss5"))->get(),
                                      {{QStringLiteral("s_no"), kExam}, {QStringLiteral("E_Adi"), QStringLiteral("ESKİ")}}));
         },
         QStringLiteral("\"UZUN ADLI\" yazılamadı (E_Adi alanına en çok 5 karakter sığar)")},
    };
    for (const test::RefusedWrite &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier evaluation of one sheet.
        writeFile({line(QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("A"), marks(5, 0))});
        // The table is dropped at the end of a case, so normally no question comes here. A case
        // left early because the database could not be made read-only skips that drop, and then
        // the question has to be answered.
        if (db().hasTable(QStringLiteral("oss5")))
            ui.answerQuestion(Answer::Ok);
        evaluate();
        ASSERT_EQ(resultRows().size(), 1u);
        writeFile({line(QStringLiteral("UZUN ADLI"), QStringLiteral("2"), QStringLiteral("A"), marks(6, 0))});
        c.arrange(db());
        if (test::readOnlyUnavailable(readOnly))
            continue;
        ui.clear();
        services.calls.clear();
        services.lockMainMenus();
        // The earlier results are there in both cases, so the run asks and is told to go on; the
        // refusal must come from the writing and not from a cancelled question.
        ui.answerQuestion(Answer::Ok);
        evaluate();
        readOnly.reset();
        // A fatal failure inside the helper would return from the helper alone; the wrapper
        // carries it over and stops this test.
        ASSERT_NO_FATAL_FAILURE(test::expectRefusalTold(ui.messages(), c.reason, services.statusText));
        expectExited();
        const std::vector<Row> after = resultRows();
        ASSERT_EQ(after.size(), 1u);
        // Only the name is compared, since the table arranged in the second case has no columns
        // besides s_no and E_Adi.
        EXPECT_EQ(after[0].name.trimmed(), QStringLiteral("ESKİ"));
        EXPECT_EQ(osgeciciNames(), QStringList{QStringLiteral("ESKİ").leftJustified(20, u' ')});
        ASSERT_TRUE(db().dropTable(QStringLiteral("oss5")).ok());
    }
}
