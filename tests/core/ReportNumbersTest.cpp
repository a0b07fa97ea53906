/*
 * Checks how report values become printed text. formatValue rounds a number half away from zero to
 * the wanted decimals and writes it with a decimal comma and points between the thousands. Null,
 * NaN and infinity give an empty text, and a text comes out unchanged, trailing blanks included.
 * isNumber goes by the type held in the QVariant, not by what a text looks like.
 */
#include "support/Printers.h"

#include "reporting/ReportNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tezra::reporting;

namespace {

struct NumberCase {
    const char *name;
    QVariant value;
    // Digits after the comma. They have no effect on a text, as the last rows of the table show.
    int decimals;
    // Read as UTF-8, which the Turkish letters need.
    const char *printed;
};

// Widening keeps the error of the float: 0.35f becomes 0.34999999, not 0.35. The cases need this
// form to show that such a value still rounds as it was written, here to 0,4.
QVariant single(float f)
{
    // A Single field reads back as the double of its float.
    return QVariant(double(f));
}

} // namespace

TEST(ReportNumbers, ValuesPrintRoundedWithDecimalCommaAndThousandsPoint)
{
    // Rounding has to work from the short decimal form, not from the exact binary value: 2.675 is
    // held as slightly less, as float and as double, and still has to give 2,68. A carry can add a
    // digit and a separator, as 999.995 to 1.000,00. The sign is dropped when the rounded value is
    // zero, so -0.004 gives 0,00. The smallest qint64 is there because its positive counterpart
    // does not fit in the type.
    const NumberCase cases[] = {
        {"exact half of a float up, two decimals", single(0.125f), 2, "0,13"},
        {"exact half of a float up, no decimals", single(12.5f), 0, "13"},
        {"float just under its shortest form", single(2.675f), 2, "2,68"},
        {"float 1.005 rounds as written", single(1.005f), 2, "1,01"},
        {"float 0.15 to one decimal", single(0.15f), 1, "0,2"},
        {"float 0.35 to one decimal", single(0.35f), 1, "0,4"},
        {"float below a half stays", single(0.124f), 2, "0,12"},
        {"a third as a percentage", single(100.0f / 3.0f), 1, "33,3"},
        {"two thirds as a percentage", single(200.0f / 3.0f), 1, "66,7"},
        {"a quarter as an index", single(0.25f), 2, "0,25"},
        {"a hundred percent", single(100.0f), 1, "100,0"},
        {"negative half away from zero", single(-0.125f), 2, "-0,13"},
        {"negative half of a unit", QVariant(-0.5), 0, "-1"},
        {"negative that rounds to zero has no sign", QVariant(-0.004), 2, "0,00"},
        {"negative zero", QVariant(-0.0), 1, "0,0"},
        {"small negative, no decimals", single(-0.4f), 0, "0"},
        {"zero", QVariant(0.0), 2, "0,00"},
        {"tiny value", QVariant(1e-7), 3, "0,000"},
        {"carry through nines", single(999.995f), 2, "1.000,00"},
        {"carry into a new digit", QVariant(9.96), 1, "10,0"},
        {"thousands", QVariant(1234.5), 1, "1.234,5"},
        {"millions, rounded", QVariant(1234567.5), 0, "1.234.568"},
        {"negative thousands", QVariant(-1234.567), 2, "-1.234,57"},
        {"computed double keeps no binary noise", QVariant(0.1 + 0.2), 2, "0,30"},
        {"double 2.675 as written", QVariant(2.675), 2, "2,68"},
        {"average 17.5", QVariant(17.5), 0, "18"},
        {"large double", QVariant(1e20), 0, "100.000.000.000.000.000.000"},
        {"integer", QVariant(qint64(250)), 0, "250"},
        {"integer with decimals", QVariant(qint64(12)), 2, "12,00"},
        {"negative integer", QVariant(qint64(-32768)), 0, "-32.768"},
        {"int", QVariant(int(1000)), 0, "1.000"},
        {"smallest qint64", QVariant(std::numeric_limits<qint64>::min()), 0, "-9.223.372.036.854.775.808"},
        {"null prints empty", QVariant(), 2, ""},
        {"null double prints empty", QVariant(QMetaType::fromType<double>()), 2, ""},
        {"not a number prints empty", QVariant(std::nan("")), 2, ""},
        {"infinity prints empty", QVariant(std::numeric_limits<double>::infinity()), 0, ""},
        {"text as stored", QVariant(QStringLiteral("Türkçe  ")), 2, "Türkçe  "},
        {"digits in a text stay a text", QVariant(QStringLiteral("0012345")), 0, "0012345"},
        {"empty text", QVariant(QString()), 0, ""},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT lets the remaining cases run after a failure, and the trace above names the one
        // that failed.
        EXPECT_EQ(formatValue(c.value, c.decimals), QString::fromUtf8(c.printed));
    }
}

TEST(ReportNumbers, OnlyNumbersStandRight)
{
    EXPECT_TRUE(isNumber(QVariant(1.5)));
    EXPECT_TRUE(isNumber(QVariant(qint64(1))));
    EXPECT_TRUE(isNumber(QVariant(int(1))));
    // Digits in a text do not make it a number, which matches formatValue leaving "0012345" alone.
    EXPECT_FALSE(isNumber(QVariant(QStringLiteral("12"))));
    EXPECT_FALSE(isNumber(QVariant()));
}
