#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using tezra::test::ScriptedUserInterface;

namespace {

TEST(FilterEntryKey, UpperCasesAndKeepsOtherCodes)
{
    ScriptedUserInterface ui;
    // Both i (0x69) and ı (0xFD) must end as I (0x49), since answers know no dotted capital. Esc
    // is left out because it would end the program.
    const std::pair<int, int> cases[] = {{97, 65}, {65, 65}, {49, 49}, {8, 8}, {13, 13}, {32, 32},
                                         {122, 90}, {63, 63}, {0xFE, 0xDE}, {0x69, 0x49}, {0xFD, 0x49}};
    for (auto [code, expected] : cases)
        EXPECT_EQ(FilterEntryKey(code), expected) << code;
    EXPECT_FALSE(ui.ended);
}

TEST(FilterEntryKey, EscEndsTheProgram)
{
    // The object is not passed to FilterEntryKey, so it has to exist before the call for the end
    // of the program to be recorded in it.
    ScriptedUserInterface ui;
    // The scripted end only sets a flag and control comes back here, which is why there is a
    // return value to check.
    EXPECT_EQ(FilterEntryKey(27), 0);
    EXPECT_TRUE(ui.ended);
    EXPECT_EQ(ui.exitCode, 0);
    EXPECT_TRUE(ui.shown.isEmpty()) << "the program ends without a question";
}

TEST(UpperKeyCode, TurkishLettersByBothRules)
{
    struct Case {
        int code;
        int turkish;
        int answer;
    };
    // The two rules part in just two rows, 0x69 and 0xDD; in the others both columns agree.
    const Case cases[] = {
        {0xFE, 0xDE, 0xDE}, // ş Ş
        {0xE7, 0xC7, 0xC7}, // ç Ç
        {0xF0, 0xD0, 0xD0}, // ğ Ğ
        {0xF6, 0xD6, 0xD6}, // ö Ö
        {0xFC, 0xDC, 0xDC}, // ü Ü
        {0x69, 0xDD, 0x49}, // i: İ by Turkish rules, I in answer boxes
        {0xFD, 0x49, 0x49}, // ı I
        {0xDD, 0xDD, 0x49}, // İ stays, but is never a code in answer boxes
        {0x49, 0x49, 0x49}, // I
        {0x9A, 0x8A, 0x8A}, // š Š
        {0x9C, 0x8C, 0x8C}, // œ Œ
        {0xFF, 0x9F, 0x9F}, // ÿ Ÿ
        {0xE9, 0xC9, 0xC9}, // é É
        {0xB5, 0xB5, 0xB5}, // µ: its capital is Greek, not in the code page
        {0xDF, 0xDF, 0xDF}, // ß has no one-letter capital
        {0x81, 0x81, 0x81}, // an undefined byte
        {300, 300, 300},    // not a code page code
        {-1, -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(upperKeyCode(c.code, UpperCaseRule::Turkish), c.turkish) << c.code;
        EXPECT_EQ(upperKeyCode(c.code, UpperCaseRule::Answer), c.answer) << c.code;
    }
}

TEST(UpperKeyCode, LeavesNothingLowerAndIsStable)
{
    // Runs through each byte value under both rules. Applying the rule twice must give the same as
    // once, so text that has already been filtered can be filtered again without change.
    for (int code = 0; code < 256; ++code) {
        for (UpperCaseRule rule : {UpperCaseRule::Turkish, UpperCaseRule::Answer}) {
            const int up = upperKeyCode(code, rule);
            ASSERT_GE(up, 0);
            ASSERT_LT(up, 256);
            EXPECT_EQ(upperKeyCode(up, rule), up) << code;
            const QChar c = cp1254::decodeByte((unsigned char)code);
            // İ is already a capital, yet the answer rule turns it into I, so it is the one
            // exception to the check below.
            const bool dottedCapitalInAnswerBox = rule == UpperCaseRule::Answer && code == 0xDD;
            // Checks one direction only: whatever is not a small letter must stay. The reverse
            // does not hold, as ß and µ are small letters that stay too.
            if ((!c.isLetter() || !c.isLower()) && !dottedCapitalInAnswerBox) {
                EXPECT_EQ(up, code) << "only small letters change: " << code;
            }
        }
    }
}

TEST(FilterEntryChar, MapsTypedCharacters)
{
    EXPECT_EQ(filterEntryChar(u'a'), QChar(u'A'));
    EXPECT_EQ(filterEntryChar(u'ş'), QChar(u'Ş'));
    EXPECT_EQ(filterEntryChar(u'ç'), QChar(u'Ç'));
    EXPECT_EQ(filterEntryChar(u'i'), QChar(u'I'));
    EXPECT_EQ(filterEntryChar(u'ı'), QChar(u'I'));
    EXPECT_EQ(filterEntryChar(u'i', UpperCaseRule::Turkish), QChar(u'İ'));
    EXPECT_EQ(filterEntryChar(u'ı', UpperCaseRule::Turkish), QChar(u'I'));
    EXPECT_EQ(filterEntryChar(u'š'), QChar(u'Š'));
    EXPECT_EQ(filterEntryChar(u'7'), QChar(u'7'));
    EXPECT_EQ(filterEntryChar(u' '), QChar(u' '));
    EXPECT_EQ(filterEntryChar(QChar(0x0434)), QChar(0x0434)) << "a letter outside the code page stays";
    EXPECT_EQ(filterEntryChar(QChar(0x00B5)), QChar(0x00B5));
    // Created only to show that Esc passes through as an ordinary character here and does not end
    // the program.
    ScriptedUserInterface ui;
    EXPECT_EQ(filterEntryChar(QChar(27)), QChar(27));
    EXPECT_FALSE(ui.ended);
}

TEST(AcceptedAnswers, Table)
{
    const auto &table = AcceptedAnswers();
    const QStringList expected = {QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("C"),
                                  QStringLiteral("D"),  QStringLiteral("E"),  QStringLiteral("AB"),
                                  QStringLiteral("AC"), QStringLiteral("AD"), QStringLiteral("AE"),
                                  QStringLiteral("BC"), QStringLiteral("BD"), QStringLiteral("BE"),
                                  QStringLiteral("CD"), QStringLiteral("CE"), QStringLiteral("DE")};
    ASSERT_EQ(table.size(), std::size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table[std::size_t(i)], expected[i]) << i;

    EXPECT_EQ(table[u'F' - 65], QStringLiteral("AB"));
    EXPECT_EQ(table[u'O' - 65], QStringLiteral("DE"));
}

TEST(LineBreak, IsOneCarriageReturn)
{
    // A single character, so code that splits or measures text by it must not count on a line feed
    // following.
    EXPECT_EQ(LineBreak, QString(QChar(13)));
}

} // namespace
