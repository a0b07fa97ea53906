#pragma once

#include <QString>
#include <QVariant>

namespace tezra::reporting {

// Printed numbers: the value rounded to `decimals` places, an exact half away from zero,
// "," before the decimals and "." between groups of three digits; a value that rounds to
// zero prints without a sign. What counts is the value as the user sees it stored: a value
// that is exactly a single-precision float (the Single fields) is taken as the float's
// shortest decimal form (0.125f is 0,125 and prints "0,13" with two decimals; 2.675f prints
// "2,68"), any other as its first 15 significant digits, so that the binary noise of a
// computed value (0.1 + 0.2) does not decide a rounding. Not-a-number and infinities print
// empty.
QString formatNumber(double value, int decimals);
QString formatNumber(qint64 value, int decimals);

// A value of a field as a report prints it: empty for a null value, a number as above, a
// text as stored.
QString formatValue(const QVariant &value, int decimals);

// Whether a value prints as a number (and so stands to the right by default).
bool isNumber(const QVariant &value);

} // namespace tezra::reporting
