#include "base/NumericValue.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <clocale>

using tezra::numericValue;

namespace {

struct Case {
    const char16_t *text;
    double value;
};

const Case kCases[] = {
    // Plain numbers and where reading stops.
    {u"", 0},
    {u"0", 0},
    {u"12", 12},
    {u"12a", 12},
    {u"a12", 0},
    {u"1.2.3", 1.2},
    {u"1,5", 1},
    {u"2.5", 2.5},
    {u".5", 0.5},
    {u"5.", 5},
    {u".", 0},
    {u"0012", 12},
    {u"9999", 9999},
    {u"10000", 10000},
    // Signs.
    {u"-1", -1},
    {u"+7", 7},
    {u"-.5", -0.5},
    {u"-", 0},
    {u"--1", 0},
    {u"+-1", 0},
    {u"1-2", 1},
    // Blanks, tabs and line feeds are skipped anywhere; a carriage return is not.
    {u"   42", 42},
    {u"1 2", 12},
    {u"1\t2\n3", 123},
    {u"- 1", -1},
    {u" 1 . 5 ", 1.5},
    {u" 1 ", 1},
    {u"\r1", 0},
    {u"1\r2", 1},
    // Exponents: E or D, either case, optional sign; an exponent without digits is left out.
    {u"1E10", 1e10},
    {u"1e3", 1000},
    {u"1D2", 100},
    {u"1d-2", 0.01},
    {u"2.5E+2", 250},
    {u"1 E 2", 100},
    {u"1E", 1},
    {u"1E+", 1},
    {u"1Ex", 1},
    {u"1E2.5", 100},
    {u"E5", 0},
    {u"1E-400", 0},
    // Hexadecimal and octal, held as 16-bit and then 32-bit signed numbers.
    {u"&H10", 16},
    {u"&hff", 255},
    {u"&H7FFF", 32767},
    {u"&HFFFF", -1},
    {u"&H8000", -32768},
    {u"&H10000", 65536},
    {u"&HFFFFFFFF", -1},
    {u"&H 1 F", 31},
    {u"&HG", 0},
    {u"&H", 0},
    {u"&O17", 15},
    {u"&o777", 511},
    {u"&O8", 0},
    {u"&O178", 15},
    {u"&X1", 0},
    {u"&", 0},
    {u"-&H10", 0},
    // The settings file and the exam selector read these.
    {u" 1 ", 1},
    {u"0 ", 0},
    {u"12  ", 12},
    {u"ABCD", 0},
};

TEST(NumericValue, ReadsTheLeadingNumber)
{
    for (const Case &c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_DOUBLE_EQ(numericValue(text), c.value) << "text: \"" << text.toStdString() << '"';
    }
}

TEST(NumericValue, HugeExponentIsInfinite)
{
    EXPECT_TRUE(std::isinf(numericValue(u"1E400")));
    EXPECT_GT(numericValue(u"1E400"), 9999);
    EXPECT_LT(numericValue(u"-1E400"), 0);
}

TEST(NumericValue, DecimalPointIsADotWhateverTheLocale)
{
    // A Turkish desktop writes numbers with a decimal comma; the reading must not follow it.
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "tr_TR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_DOUBLE_EQ(numericValue(u"2.5"), 2.5);
    EXPECT_DOUBLE_EQ(numericValue(u"2,5"), 2);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
