// What both evaluations share: position grading, progress steps, constants phase and exit.
#include "evaluation/EvaluationMessages.h"
#include "evaluation/ExamRowLookups.h"
#include "evaluation/GradingRules.h"
#include "services/LongRun.h"

#include "base/KeyCodes.h"
#include "evaluation/Grading.h"
#include "support/DataFixture.h"
#include "support/GradeAnswer.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tezra;
using namespace tezra::evaluation;

namespace {

using Count = GradedPosition::Count;

// One row of the grading table: key and answer go in, count and mark are expected back. The mark
// is compared only when the count is not InvalidKey, so rows with an invalid code carry a null
// QChar as a filler.
struct PositionCase {
    const char *name;
    QChar key;
    QChar answer;
    Count count;
    QChar mark;
};

} // namespace

TEST(GradePosition, TheRulesInTheirOrder)
{
    // The rules exclude one another only when tried in this order: X, blank key, blank answer,
    // then the comparison of letters. Key P shows why: with a blank answer it gives None, with
    // answer A it gives InvalidKey, so the blank answer has to be settled before the code is
    // judged.
    const PositionCase cases[] = {
        {"X counts a marked answer", u'X', u'C', Count::Correct, u'C'},
        {"X counts a blank", u'X', u' ', Count::Correct, u' '},
        {"X keeps an odd mark as read", u'X', u'*', Count::Correct, u'*'},
        {"a blank key cancels, answer lowered", u' ', u'B', Count::None, u'b'},
        {"a blank key keeps a blank", u' ', u' ', Count::None, u' '},
        {"a blank key lowers I the Turkish way", u' ', u'I', Count::None, QChar(0x0131)},
        {"a blank answer under a valid key", u'A', u' ', Count::None, u' '},
        {"a blank answer under an invalid key passes", u'P', u' ', Count::None, u' '},
        {"a blank answer where the key has ended", QChar(), u' ', Count::None, u' '},
        {"right", u'A', u'A', Count::Correct, u'A'},
        {"wrong", u'A', u'B', Count::Wrong, u'b'},
        {"F accepts B", u'F', u'B', Count::Correct, u'B'},
        {"F refuses C", u'F', u'C', Count::Wrong, u'c'},
        {"an asterisk is wrong", u'B', u'*', Count::Wrong, u'*'},
        {"a small answer letter is wrong", u'A', u'a', Count::Wrong, u'a'},
        {"a small x is an invalid code", u'x', u'A', Count::InvalidKey, QChar()},
        {"P is an invalid code", u'P', u'A', Count::InvalidKey, QChar()},
        {"a key that has ended is an invalid code", QChar(), u'A', Count::InvalidKey, QChar()},
    };
    for (const PositionCase &c : cases) {
        const GradedPosition g = gradePosition(c.key, c.answer);
        EXPECT_EQ(g.count, c.count) << c.name;
        // For an invalid code the mark is left unchecked, so callers cannot count on its value.
        if (c.count != Count::InvalidKey) {
            EXPECT_EQ(g.mark, c.mark) << c.name;
        }
    }
}

TEST(GradePosition, PastTheEndAKeyHasNoCodeAndAnAnswerIsBlank)
{
    // "AB" has the positions 0 and 1. Position 2 yields a null QChar and not a blank, and the
    // difference matters: a blank key cancels the question, while a null key makes any marked
    // answer an InvalidKey.
    EXPECT_EQ(keyCodeAt(u"AB", 1), QChar(u'B'));
    EXPECT_TRUE(keyCodeAt(u"AB", 2).isNull());
    EXPECT_EQ(answerAt(u"AB", 0), QChar(u'A'));
    EXPECT_EQ(answerAt(u"AB", 5), QChar(u' '));
    // A missing answer under X is counted and adds a blank.
    const GradedPosition g = gradePosition(u'X', answerAt(u"", 0));
    EXPECT_EQ(g.count, Count::Correct);
    EXPECT_EQ(g.mark, QChar(u' '));
}

TEST(ProgressSteps, CountsEveryStepAndPaintsOnlyANewPercentage)
{
    // The object is handed to nobody here, yet it counts the event pumps of the steps, so it has
    // to exist before they run.
    test::ScriptedUserInterface ui;
    QStringList calls;
    test::FakeMainServices::RecordingProgress display(calls);
    ProgressSteps steps(display);
    // The total is one more than the steps taken. The last step stands at 300 of 301, about 99.67
    // %, so 99 is the highest figure painted.
    steps.begin(301); // a file of 300 lines
    for (int i = 0; i < 300; ++i)
        steps.step();
    EXPECT_EQ(display.state().count, 300);
    EXPECT_EQ(ui.eventPumps, 99); // once for each percentage shown
    // 300 steps lead to only 99 paints because a step that stays within the same percentage paints
    // nothing. Step 3 is still below 1 %, step 4 (1.33 %) paints the 1; the 0 is not painted.
    ASSERT_EQ(calls.size(), 100); // start, then 1 to 99 once each
    EXPECT_EQ(calls.front(), QStringLiteral("progress start"));
    EXPECT_EQ(calls.at(1), QStringLiteral("progress 1"));
    EXPECT_EQ(calls.back(), QStringLiteral("progress 99"));

    // The next pass starts again from 0; steps past 100 % leave the digits alone.
    calls.clear();
    // With a total of 2 the first step is 50 %. The second reaches 100 % and the third 150 %, and
    // neither adds a call, so a pass may take more steps than it announced. The step count still
    // goes on to 3.
    steps.restart(2);
    steps.step();
    steps.step();
    steps.step();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("progress hide"), QStringLiteral("progress start"),
                                  QStringLiteral("progress 50")}));
    EXPECT_EQ(display.state().count, 3);
}

// The user interface is declared before the services, so it is built first and destroyed last. A
// fatal failure in SetUp keeps the test body from running on services that did not start.
class EvaluationPhases : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(services.ok); }
    data::Recordset *sabit() { return services.store().sabit(ExamMode::Single); }

    test::ScriptedUserInterface ui;
    test::FakeMainServices services;
};

TEST_F(EvaluationPhases, ConstantsMessagesDifferInTheFullStop)
{
    services.currentMode = ExamMode::Single;
    // The table is still empty here. The next search for 5 runs with a row for exam 6 present, and
    // the two failures produce texts that differ only in the full stop.
    EXPECT_FALSE(findExamConstants(services, sabit(), QStringLiteral("5")));
    ASSERT_TRUE(test::addValues(*sabit(), {{QStringLiteral("S_NO"), QStringLiteral("6")}}));
    EXPECT_FALSE(findExamConstants(services, sabit(), QStringLiteral("5")));
    EXPECT_TRUE(findExamConstants(services, sabit(), QStringLiteral("6")));
    // A successful search leaves the recordset on the row it found, so the caller can read the
    // constants from it directly.
    EXPECT_EQ(sabit()->value(QStringLiteral("S_NO")).toString(), QStringLiteral("6"));
    const QString then = LineBreak + QStringLiteral("Bilgileri girdikten sonra tekrar değerlendirin.");
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("Bu sınava ait sabit değerler girilmemiş") + then,
                                          QStringLiteral("Bu sınava ait sabit değerler girilmemiş.") + then}));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Tezra"));
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::None);
    // Three searches were made but only two calls recorded, which matches the two that failed.
    EXPECT_EQ(services.count(QStringLiteral("sabit")), 2);
}

TEST_F(EvaluationPhases, TheExitCommitsThenRestoresPointerMenusAndDisplay)
{
    services.currentMode = ExamMode::Single;
    data::Database *db = services.store().single();
    services.lockMainMenus();
    // The menus and the pointer are put into their busy state by hand, because the exit is
    // expected to undo it whoever set it.
    ui.setBusy(true);
    {
        LongRun run(services, messages::notStored, messages::databaseBusy);
        // The transaction must be open before the row is added; otherwise the commit would have
        // nothing to do with the row found later.
        ASSERT_TRUE(run.beginWriting(db));
        ASSERT_TRUE(test::addValues(*sabit(), {{QStringLiteral("S_NO"), QStringLiteral("6")}}));
        run.complete(QStringLiteral("bitti"));
        run.finish();
        EXPECT_FALSE(db->inTransaction());
        EXPECT_FALSE(ui.busy);
        EXPECT_FALSE(services.locked);
        // The display is hidden last, after the menus have been unlocked.
        EXPECT_EQ(services.calls.back(), QStringLiteral("progress hide"));
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(services.statusText, QStringLiteral("bitti"));
        // Emptied after the explicit finish(), so that anything the destructor does at the end of
        // the block would show up in the list.
        services.calls.clear();
    }
    EXPECT_TRUE(services.calls.isEmpty()) << "the exit runs once";
    // Committed: another connection sees the row.
    auto other = data::Database::open(services.program.path(files::singleDatabase));
    // The check needs a second connection: the one that wrote the row would see it even
    // uncommitted.
    ASSERT_TRUE(other.ok());
    auto rs = (*other)->openTable(QStringLiteral("sabit"));
    ASSERT_TRUE(rs.ok());
    EXPECT_EQ((*rs)->recordCount(), 1);

    // Without a transaction of its own the exit only restores, also when the run object
    // goes out of scope without finish().
    services.lockMainMenus();
    { LongRun run(services, messages::notStored, messages::databaseBusy); }
    EXPECT_FALSE(services.locked);
    EXPECT_EQ(services.calls.back(), QStringLiteral("progress hide"));
}

// Every way a run ends its transaction: what stays, what is told, and whether the
// completion is shown.
TEST_F(EvaluationPhases, TheExitKeepsTheWritesOnlyWhenNoneWasRefused)
{
    services.currentMode = ExamMode::Single;
    data::Database *db = services.store().single();
    const QString overlong(200, u'Ş');
    // act runs after one row has been written and before the run goes out of scope. kept tells
    // whether that row survives, completed whether the status text appears.
    struct Case {
        const char *what;
        std::function<void(LongRun &, data::Recordset &)> act;
        bool kept;
        QString message; // the beginning of the one message shown, or empty for none
        bool completed;
    };
    // A run that is neither completed nor abandoned still commits, so a phase that stops early
    // keeps what was written. Only abandon() or a refused write rolls back.
    const Case cases[] = {
        {"completed", [](LongRun &r, data::Recordset &) { r.complete(QStringLiteral("bitti")); }, true, {}, true},
        {"stopped by a phase", [](LongRun &, data::Recordset &) {}, true, {}, false},
        {"abandoned", [](LongRun &r, data::Recordset &) { r.abandon(); }, false, {}, false},
        {"a value refused, then completed",
         [&](LongRun &r, data::Recordset &rs) {
             ASSERT_TRUE(rs.addNew().ok());
             // wrote() passes on the outcome of a write and takes the value along, because the
             // message shown at the end quotes it.
             EXPECT_FALSE(r.wrote(rs.setValue(QStringLiteral("S_NO"), overlong), overlong));
             // Drops the row begun by addNew(), which would otherwise stay pending in the shared
             // recordset.
             rs.cancelUpdate();
             EXPECT_FALSE(r.wrote(Status::success())) << "after the first refusal every write counts as refused";
             // Completing after a refusal neither commits nor shows the text: the refusal
             // outweighs it.
             r.complete(QStringLiteral("bitti"));
         },
         false, QStringLiteral("Değerlendirme sonuçları kaydedilemedi: \"") + overlong + u'"', false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        services.statusText.clear();
        // Rows kept by an earlier case would spoil the count, which must be 1 or 0 through this
        // case alone.
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM sabit")).ok());
        {
            LongRun run(services, messages::notStored, messages::databaseBusy);
            ASSERT_TRUE(run.beginWriting(db));
            ASSERT_TRUE(test::addValues(*sabit(), {{QStringLiteral("S_NO"), QStringLiteral("6")}}));
            c.act(run, *sabit());
        }
        EXPECT_FALSE(db->inTransaction());
        // After a rollback the table has no first row to move to, so the status is ignored.
        sabit()->moveFirst().ignore();
        EXPECT_EQ(sabit()->recordCount(), c.kept ? 1 : 0);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
        } else {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_TRUE(ui.messages().constFirst().startsWith(c.message)) << ui.messages().constFirst().toStdString();
            EXPECT_TRUE(ui.messages().constFirst().contains(LineBreak + QStringLiteral("Önceki sonuçlar değişmedi.")));
        }
        EXPECT_EQ(services.statusText, c.completed ? QStringLiteral("bitti") : QString());
    }
}

TEST_F(EvaluationPhases, BookletKeysFallBackToAAndEmptyKeysToBlanks)
{
    data::Recordset *cevap = services.store().cevap(ExamMode::Single);
    // Only the keys A, B and E are filled; C stays empty for the last check.
    ASSERT_TRUE(test::addValues(*cevap, {{QStringLiteral("S_NO"), QStringLiteral("6")},
                                         {QStringLiteral("sozel_a"), QStringLiteral("AAA")},
                                         {QStringLiteral("sozel_b"), QStringLiteral("BBB")},
                                         {QStringLiteral("sozel_e"), QStringLiteral("EEE")}}));
    EXPECT_FALSE(findExamKeys(cevap, QStringLiteral("5")));
    ASSERT_TRUE(findExamKeys(cevap, QStringLiteral("6")));
    // The keys are read from the current row, so findExamKeys() must have succeeded first. The 100
    // is the number of blanks that stands in for an empty key.
    const BookletKeys keys(*cevap, 100);
    EXPECT_EQ(keys.of(u"B"), QStringLiteral("BBB"));
    EXPECT_EQ(keys.of(u"E"), QStringLiteral("EEE"));
    // The booklet letter must match exactly: a small b, a blank, nothing, F and the two-letter BB
    // all get the key of A.
    for (const char16_t *other : {u"b", u" ", u"", u"F", u"BB"})
        EXPECT_EQ(keys.of(other), QStringLiteral("AAA")) << QString::fromUtf16(other).toStdString();
    // C is a known booklet with an empty key, so it does not fall back to A. Its blanks cancel
    // each question under the rules of gradePosition().
    EXPECT_EQ(keys.of(u"C"), QString(100, u' '));
}

TEST(GradePosition, PreparedCodesGradeAsGradeAnswerDoes)
{
    // Every key code and answer of the first Unicode blocks, the empty code included.
    for (char16_t k = 0; k < 0x180; ++k) {
        const QChar key(k);
        // X and the blank are settled by rules of gradePosition() itself, so GradeAnswer() is no
        // measure for them.
        if (key == u'X' || key == u' ')
            continue;
        // The code is prepared once for each key and reused for all its answers.
        const PreparedCode code = PreparedCode::of(key);
        for (char16_t a = 0; a < 0x180; ++a) {
            const QChar answer(a);
            // A blank answer gives None, which has no counterpart among the grades compared below.
            if (answer == u' ')
                continue;
            const Grade expected = GradeAnswer(QStringView(&key, 1), answer);
            const Count count = expected == Correct ? Count::Correct : expected == Wrong ? Count::Wrong : Count::InvalidKey;
            // 382 keys by 383 answers make 146,306 pairs; the fatal form stops at the first
            // mismatch and prints both codes instead of flooding the log.
            ASSERT_EQ(gradePosition(code, answer).count, count) << int(k) << " " << int(a);
            if (k == 0) { // the NUL code and the empty code of a key that has ended alike
                ASSERT_EQ(GradeAnswer(QStringView(), answer), InvalidKey);
            }
        }
    }
}
