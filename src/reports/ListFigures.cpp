#include "reports/ListFigures.h"

#include "base/NumericValue.h"

#include <cmath>

namespace tezra::reports {

QString percentPatternText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral(",00");
    // Round on the decimal digits the value shows (15 significant ones), so that a quotient
    // such as 12.345 rounds up as written instead of by its binary neighbour.
    const bool negative = value < 0;
    const int integerDigits = int(std::log10(std::fabs(value) + 1)) + 1;
    QString digits = QString::number(std::fabs(value), 'f', std::max(0, 15 - integerDigits));
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    fraction = QString(fraction + QStringLiteral("000")).left(3);
    qint64 hundredths = whole.toLongLong() * 100 + fraction.left(2).toInt();
    if (fraction.at(2) >= u'5')
        ++hundredths;
    const qint64 integer = hundredths / 100;
    const int cents = int(hundredths % 100);
    QString out = negative && hundredths != 0 ? QStringLiteral("-") : QString();
    if (integer != 0)
        out += QString::number(integer);
    out += u',' + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return out;
}

QString successPercentText(std::optional<double> average, QStringView countText)
{
    const double q = numericValue(countText);
    const double p = q > 0 ? average.value_or(0.0) / q * 100.0 : 0.0;
    return percentPatternText(p);
}

} // namespace tezra::reports
