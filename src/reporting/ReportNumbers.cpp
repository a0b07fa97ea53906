/*
 * Rounds on decimal digits rather than in binary. A double becomes a digit string with the place
 * of its point, scaledDigits() cuts and rounds that string, and assemble() adds sign, grouping and
 * decimals. A qint64 goes straight to assemble(), since its digits are exact. The helpers rely on
 * formatNumber() having bounded `decimals`.
 */
#include "reporting/ReportNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tezra::reporting {

namespace {

// The decimal digits of a value and the place of its decimal point: the value is
// 0.<digits> x 10^point, digits without leading zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Zero returns with no digits and point 0, which scaledDigits() fills up with zeros. 1234.5 is
// written 1.2345e+03 and becomes digits "12345" with point 4.
Decimal decimalOf(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return d;
    char buffer[64];
    std::to_chars_result written;
    const auto asFloat = static_cast<float>(magnitude);
    if (magnitude <= std::numeric_limits<float>::max() && static_cast<double>(asFloat) == magnitude)
        written = std::to_chars(buffer, buffer + sizeof buffer, asFloat, std::chars_format::scientific);
    else
        written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const std::string text(buffer, written.ptr);
    // d[.ddd]e[+-]xx
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    // The exponent counts from behind the first digit, `point` from before it, hence the 1.
    d.point = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// The digits of round(|value| x 10^decimals), half away from zero.
std::string scaledDigits(const Decimal &d, int decimals)
{
    // 2.675 with two decimals has point 1, so 3 digits stay and the next one, 5, turns "267" into
    // "268". With keep 0 just the rounding digit is looked at: 0.005 yields "1", 0.004 an empty
    // string. A negative keep means less than a tenth of the last place, which cannot round up.
    const int keep = d.point + decimals; // digits before the rounding place
    std::string out;
    if (keep > 0) {
        for (int i = 0; i < keep; ++i)
            out.push_back(i < int(d.digits.size()) ? d.digits[i] : '0');
    }
    const bool roundUp = keep >= 0 && keep < int(d.digits.size()) && d.digits[keep] >= '5';
    if (roundUp) {
        // The carry runs left through nines and may add a digit: 9.995 gives "999", then "1000",
        // printed 10,00.
        int i = int(out.size()) - 1;
        while (i >= 0 && out[i] == '9')
            out[i--] = '0';
        if (i >= 0)
            ++out[i];
        else
            out.insert(out.begin(), '1');
    }
    return out;
}

QString grouped(const std::string &integerDigits)
{
    QString out;
    const int n = int(integerDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char('.'));
        out.append(QLatin1Char(integerDigits[i]));
    }
    return out;
}

// Zeros in front guarantee one integer digit: "1" with two decimals becomes "001" and prints 0,01.
// The sign is settled on the rounded digits, so -0.004 prints 0,00.
QString assemble(bool negative, std::string scaled, int decimals)
{
    while (scaled.size() < std::size_t(decimals) + 1)
        scaled.insert(scaled.begin(), '0');
    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    const std::string integerPart = scaled.substr(0, scaled.size() - decimals);
    QString out = (negative && !zero) ? QStringLiteral("-") : QString();
    out += grouped(integerPart);
    if (decimals > 0) {
        out += QLatin1Char(',');
        out += QString::fromLatin1(scaled.substr(scaled.size() - decimals));
    }
    return out;
}

} // namespace

QString formatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = qBound(0, decimals, 10);
    const Decimal d = decimalOf(value);
    return assemble(d.negative, scaledDigits(d, decimals), decimals);
}

QString formatNumber(qint64 value, int decimals)
{
    decimals = qBound(0, decimals, 10);
    const bool negative = value < 0;
    // The magnitude as digits, safe for the smallest qint64 too.
    std::string digits = std::to_string(value);
    if (negative)
        digits.erase(0, 1);
    digits.append(std::size_t(decimals), '0');
    return assemble(negative, digits, decimals);
}

// Must list the same types that formatValue() hands to formatNumber(). The type alone counts, so a
// null number is still a number here though it prints empty.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, int decimals)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return formatNumber(value.toDouble(), decimals);
    case QMetaType::Float:
        return formatNumber(static_cast<double>(value.toFloat()), decimals);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return formatNumber(value.toLongLong(), decimals);
    case QMetaType::ULongLong:
        // The upper half of this range does not fit qint64, so the value takes the double path and
        // its digit rules.
        return formatNumber(static_cast<double>(value.toULongLong()), decimals);
    default:
        return value.toString();
    }
}

} // namespace tezra::reporting
