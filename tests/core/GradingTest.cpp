#include "evaluation/Grading.h"

#include "support/GradeAnswer.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tezra::evaluation;

TEST(Net, PenaltyCasesOfTheWorkedExamples)
{
    struct Case {
        int divisor, correct, wrong;
        double net;
    };
    // The net is correct minus wrong / divisor, never below zero: 10 and 5 by 4 give 10 - 1.25 =
    // 8.75, while 3 and 20 by 4 would give -2 and become 0.
    const Case cases[] = {
        {4, 10, 4, 9.0}, {4, 10, 5, 8.75}, {4, 3, 20, 0.0}, {4, 0, 0, 0.0},
        {0, 10, 30, 10.0}, {3, 7, 2, 7.0 - 2.0 / 3.0}, {1, 5, 5, 0.0}, {1, 5, 6, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Net(c.correct, c.wrong, c.divisor), c.net) << c.correct << "/" << c.wrong << " by " << c.divisor;
    // The division is a true one: 6.333..., neither 7 nor 6.
    EXPECT_GT(Net(7, 2, 3), 6.3);
    EXPECT_LT(Net(7, 2, 3), 6.34);
}

TEST(PenaltyDivisor, WholeNumbersOnlyElseZero)
{
    EXPECT_EQ(penaltyDivisor(QVariant(QStringLiteral("4"))), 4);
    EXPECT_EQ(penaltyDivisor(QVariant(QStringLiteral(" 3 "))), 3);
    EXPECT_EQ(penaltyDivisor(QVariant(4)), 4);
    EXPECT_EQ(penaltyDivisor(QVariant(QStringLiteral("0"))), 0);
    // 70000 is a whole number but too large to be accepted. The last value is a null of string
    // type, unlike the untyped one at the start.
    for (const QVariant &v : {QVariant(), QVariant(QStringLiteral("")), QVariant(QStringLiteral(" ")),
                              QVariant(QStringLiteral("A")), QVariant(QStringLiteral("2,5")),
                              QVariant(QStringLiteral("70000")), QVariant(QMetaType(QMetaType::QString))})
        EXPECT_EQ(penaltyDivisor(v), 0) << v.toString().toStdString();
}

TEST(GradeAnswer, KeyCodesAgainstAnswers)
{
    struct Case {
        const char16_t *key;
        char16_t answer;
        Grade grade;
    };
    // Only the first character of the key counts: "AB" is plain A and refuses B, while "FZ" is F,
    // which accepts A or B. Case matters on both sides, but a small letter is merely Wrong as an
    // answer and InvalidKey as a key.
    const Case cases[] = {
        {u"A", u'A', Correct}, {u"A", u'B', Wrong},   {u"F", u'B', Correct},   {u"F", u'A', Correct},
        {u"F", u'C', Wrong},   {u"O", u'E', Correct}, {u"O", u'A', Wrong},     {u"J", u'C', Correct},
        {u"A", u'a', Wrong},   {u"a", u'A', InvalidKey}, {u"a", u'a', InvalidKey}, {u"X", u'A', InvalidKey},
        {u"P", u'A', InvalidKey}, {u"Z", u'A', InvalidKey}, {u" ", u'A', InvalidKey}, {u"", u'A', InvalidKey},
        {u"Ç", u'A', InvalidKey}, {u"İ", u'A', InvalidKey}, {u"1", u'A', InvalidKey}, {u"@", u'A', InvalidKey},
        {u"B", u'*', Wrong},   {u"M", u'*', Wrong},   {u"AB", u'B', Wrong},    {u"FZ", u'B', Correct},
        {u"E", u' ', Wrong},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GradeAnswer(QStringView(c.key), QChar(c.answer)), c.grade)
            << "key '" << QString::fromUtf16(c.key).toStdString() << "' answer '" << QString(QChar(c.answer)).toStdString() << "'";
}
