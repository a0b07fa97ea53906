#include "lists/ListFigures.h"

#include "base/NumericValue.h"
#include "reporting/ReportNumbers.h"

#include <cmath>

namespace tezra::lists {

QString percentPatternText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral(",00");
    // The printed number of the reports, without its thousands separators and without the
    // zero before the comma.
    QString out = reporting::formatNumber(value, 2).remove(u'.');
    const qsizetype zero = out.startsWith(u'-') ? 1 : 0;
    if (out.mid(zero).startsWith(QStringLiteral("0,")))
        out.remove(zero, 1);
    return out;
}

QString successPercentText(std::optional<double> average, QStringView countText)
{
    const double q = numericValue(countText);
    const double p = q > 0 ? average.value_or(0.0) / q * 100.0 : 0.0;
    return percentPatternText(p);
}

} // namespace tezra::lists
