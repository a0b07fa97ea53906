#include "evaluation/MultiCourseGrading.h"

#include "evaluation/EvaluationMessages.h"
#include "evaluation/GradingRules.h"
#include "services/LongRun.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra::evaluation;

namespace {

std::array<int, CourseSlots> counts(std::initializer_list<int> first)
{
    std::array<int, CourseSlots> c{};
    int k = 0;
    for (int n : first)
        c[std::size_t(k++)] = n;
    return c;
}

QString padded(const QString &s, int width = MultiCoursePositions)
{
    return s.leftJustified(width, u' ');
}

} // namespace

TEST(CourseLayout, ThresholdsAndPositions)
{
    const CourseLayout whole(counts({25, 24, 0, 15}), false);
    const CourseLayout half(counts({25, 24, 0, 15}), true);
    EXPECT_EQ(whole.threshold(0), 12.0);
    EXPECT_EQ(half.threshold(0), 12.5);
    EXPECT_EQ(whole.threshold(1), 12.0);
    EXPECT_EQ(half.threshold(1), 12.0);
    EXPECT_EQ(whole.threshold(2), 0.0);
    EXPECT_EQ(whole.threshold(3), 7.0);
    EXPECT_EQ(half.threshold(3), 7.5);
    EXPECT_EQ(CourseLayout(counts({20, 20, 15}), false).questionTotal(), 55);

    // Counts 10, 0, 5: positions 1-10 are slot 1, 11-15 slot 3, slot 2 has none.
    const CourseLayout l(counts({10, 0, 5}), false);
    EXPECT_EQ(l.slotsAt(1), std::vector<int>{0});
    EXPECT_EQ(l.slotsAt(10), std::vector<int>{0});
    EXPECT_EQ(l.slotsAt(11), std::vector<int>{2});
    EXPECT_EQ(l.slotsAt(15), std::vector<int>{2});
    EXPECT_TRUE(l.slotsAt(16).empty());
    EXPECT_TRUE(l.slotsAt(250).empty());
    // Counts beyond 250 positions cover the positions there are.
    const CourseLayout big(counts({200, 100}), false);
    EXPECT_EQ(big.slotsAt(250), std::vector<int>{1});
    EXPECT_EQ(big.questionTotal(), 300);
}

TEST(GradeMultiCourseSheet, PositionByPosition)
{
    // Slot 1 holds positions 1-3, slot 3 positions 4-5; positions 6 onwards lie in no slot.
    const CourseLayout layout(counts({3, 0, 2}), false);
    const QString key = padded(u"AFXB X AA"_qs);
    struct Case {
        const char *what;
        const char16_t *answers;
        const char16_t *graded; // followed by blanks up to its length
        int gradedLength;
        int correct1, wrong1, correct3, wrong3;
    };
    const Case cases[] = {
        // A:A right, F:B right, X:C right, B:* wrong, blank key: d; X outside: nothing;
        // blank key outside: c; A outside with an answer: nothing; A outside, no answer: blank.
        {"marked", u"ABC*DECD ", u"ABC*dc", 248, 3, 0, 0, 1},
        // A:B wrong, F:C wrong, X with no answer counts and keeps the blank, B: no answer.
        {"wrong and unmarked", u"BC  a", u"bc  a", 249, 1, 2, 0, 0},
        // Missing answer characters grade as blanks.
        {"no answers", u"", u"", 249, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SheetGrade g = gradeMultiCourseSheet(key, QString::fromUtf16(c.answers).leftJustified(10, u' '), layout);
        ASSERT_FALSE(g.invalidKey);
        EXPECT_EQ(g.graded, padded(QString::fromUtf16(c.graded), c.gradedLength));
        EXPECT_EQ(g.correct[0], c.correct1);
        EXPECT_EQ(g.wrong[0], c.wrong1);
        EXPECT_EQ(g.correct[1] + g.wrong[1], 0);
        EXPECT_EQ(g.correct[2], c.correct3);
        EXPECT_EQ(g.wrong[2], c.wrong3);
    }
    // The counts alone are the same.
    const SheetGrade counted = countMultiCourseSheet(CompiledKey(key), "ABC*DECD ", layout);
    EXPECT_EQ(counted.correct[0], 3);
    EXPECT_EQ(counted.wrong[2], 1);
    EXPECT_TRUE(counted.graded.isEmpty());
    // A usual sheet: keys only for the exam's questions, blanks after them, 250 characters.
    const SheetGrade usual = gradeMultiCourseSheet(padded(u"ABCDE"_qs), padded(u"ABCDEABCDE"_qs), layout);
    EXPECT_EQ(usual.graded, padded(u"ABCDEabcde"_qs));
}

TEST(GradeMultiCourseSheet, InvalidKeyCodesStopOnlyWhereTheyAreGraded)
{
    const CourseLayout layout(counts({4}), false);
    // P in a slot with a blank answer passes; with a mark it stops.
    EXPECT_FALSE(gradeMultiCourseSheet(padded(u"AP"_qs), padded(u"A "_qs), layout).invalidKey);
    EXPECT_TRUE(gradeMultiCourseSheet(padded(u"AP"_qs), padded(u"AB"_qs), layout).invalidKey);
    // A lower-case x is no X but an invalid code.
    EXPECT_TRUE(gradeMultiCourseSheet(padded(u"x"_qs), padded(u"A"_qs), layout).invalidKey);
    // Outside the slots no code is looked at.
    EXPECT_FALSE(gradeMultiCourseSheet(padded(u"AAAAP"_qs), padded(u"AAAAB"_qs), layout).invalidKey);
    // A key shorter than the slots: past its end a mark stops, a blank passes.
    EXPECT_FALSE(gradeMultiCourseSheet(u"AA"_qs, padded(u"AA"_qs), layout).invalidKey);
    EXPECT_TRUE(gradeMultiCourseSheet(u"AA"_qs, padded(u"AAA"_qs), layout).invalidKey);
    const SheetGrade stopped = gradeMultiCourseSheet(padded(u"AB?"_qs), padded(u"ACD"_qs), layout);
    EXPECT_TRUE(stopped.invalidKey);
    EXPECT_EQ(stopped.graded, u"Ac"_qs) << "the string up to the stop";
}

TEST(ScoreMultiCourseSheet, ThresholdRule)
{
    struct Case {
        int questions;
        bool half;
        int correct;
        double score;
    };
    const Case cases[] = {
        {20, false, 7, 4}, {20, false, 10, 10}, {20, false, 0, -10}, {20, false, 12, 12},
        {15, true, 7, 6.5}, {15, true, 8, 8},   {15, false, 7, 7},   {15, false, 6, 5},
        {25, false, 11, 10}, {25, true, 12, 11.5}, {0, false, 0, 0},
    };
    for (const Case &c : cases) {
        const CourseLayout layout(counts({c.questions}), c.half);
        SheetGrade g;
        g.correct[0] = short(c.correct);
        g.wrong[0] = 8;
        ScoreRules on;
        on.thresholdEnabled = true;
        on.includeNegativeNets = true;
        EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(g, layout, on).courseScore[0], c.score)
            << c.questions << " questions, " << c.correct << " correct, half " << c.half;
        ScoreRules off = on;
        off.thresholdEnabled = false;
        EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(g, layout, off).courseScore[0], c.correct) << "rule off";
    }
}

TEST(ScoreMultiCourseSheet, TotalsGroupsAndScaling)
{
    // Course scores 12, -4 and 0 (slot 2 of 20 questions with 8 correct under the rule).
    const CourseLayout layout(counts({12, 20}), false);
    SheetGrade g;
    g.correct[0] = 12;
    g.correct[1] = 3; // threshold 10: 2 x 3 - 10 = -4
    ScoreRules rules;
    rules.thresholdEnabled = true;
    rules.includeNegativeNets = true;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(g, layout, rules).total, 8);
    rules.includeNegativeNets = false;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(g, layout, rules).total, 12);
    // Out of 100 over the 120 questions of the exam: 60 gives 50.
    g.correct[1] = 10;
    g.correct[14] = 38; // slot 15: no group, counts in the total
    const CourseLayout of120(counts({12, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 88}), false);
    rules.thresholdEnabled = false;
    rules.scoreOutOf100 = false;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(g, of120, rules).total, 60);
    rules.scoreOutOf100 = true;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(g, of120, rules).total, 50);
    const CourseLayout empty(counts({}), false);
    SheetGrade none;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(none, empty, rules).total, 0) << "no questions: unscaled";

    // Groups: GY slots 1-2, GK 3-6, EB 7-12; slots 13 to 30 in none.
    SheetGrade s;
    s.correct = {4, 6, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 9};
    s.wrong = {2, 4, 0, 0, 0, 9, 1, 0, 0, 0, 0, 1, 9};
    ScoreRules divisor4;
    divisor4.penaltyDivisor = 4;
    SheetScores sc = scoreMultiCourseSheet(s, layout, divisor4);
    EXPECT_EQ(sc.groupCorrect, (std::array<int, 3>{10, 4, 12}));
    EXPECT_EQ(sc.groupWrong, (std::array<int, 3>{6, 9, 2}));
    EXPECT_DOUBLE_EQ(sc.groupScore[GroupGY], 8.5);
    EXPECT_DOUBLE_EQ(sc.groupScore[GroupGK], 1.75);
    EXPECT_DOUBLE_EQ(sc.groupScore[GroupEB], 11.5);
    ScoreRules divisor0;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(s, layout, divisor0).groupScore[GroupGY], 10);
    s.correct[0] = 1;
    s.correct[1] = 0;
    s.wrong[0] = 9;
    s.wrong[1] = 0;
    EXPECT_DOUBLE_EQ(scoreMultiCourseSheet(s, layout, divisor4).groupScore[GroupGY], 0) << "never below 0";
}

TEST(RanksByTotal, DistinctRanksTheEarlierSheetFirst)
{
    EXPECT_EQ(ranksByTotal({5, 9, 5, 7}), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(ranksByTotal({}), std::vector<int>{});
    // Totals that differ only below single precision are equal as stored.
    EXPECT_EQ(ranksByTotal({float(1.0 / 3.0), float(1.0 / 3.0 + 1e-12), 2}), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ranksByTotal({-3, 0, -1}), (std::vector<int>{3, 1, 2}));
}

TEST(CompiledKey, GradesEveryCodeAndAnswerAsGradePosition)
{
    // Every position lies in slot 1; each pair of key code and answer, graded through a key made
    // ready once, counts and marks as gradePosition says.
    const CourseLayout layout(counts({250}), false);
    const QString codes = u"ABCDEFGHIJKLMNOPXZ abx*İı\u00e7"_qs;
    const QString answers = u"ABCDEFabcde *İIıXx0"_qs;
    for (const QChar c : codes) {
        for (const QChar a : answers) {
            const GradedPosition expected = gradePosition(c, a);
            const SheetGrade g = gradeMultiCourseSheet(QString(1, c), QString(1, a), layout);
            const std::string pair = QString(c).toStdString() + "/" + QString(a).toStdString();
            EXPECT_EQ(g.invalidKey, expected.count == GradedPosition::InvalidKey) << pair;
            if (g.invalidKey)
                continue;
            EXPECT_EQ(g.correct[0], expected.count == GradedPosition::Correct ? 1 : 0) << pair;
            EXPECT_EQ(g.wrong[0], expected.count == GradedPosition::Wrong ? 1 : 0) << pair;
            EXPECT_EQ(g.graded.front(), expected.mark) << pair;
        }
    }
}
