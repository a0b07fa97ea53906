#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tezra::lists {

// The success percentage of one footer row of TamListe: q is the numeric value of the
// text of the row's count box (0 for an empty box); with q above 0 it is the row's average
// as computed (not as printed) divided by q, times 100, otherwise 0. An average without a
// value (a list of no rows) counts as 0. Printed like the pattern "###.#0": the integer
// digits without leading zeros (none for 0), a decimal comma and two decimals, exact halves
// rounded away from zero.
QString successPercentText(std::optional<double> average, QStringView countText);

// A number in the pattern "###.#0" (no thousands separator): 70 -> "70,00", 0 -> ",00",
// 0.5 -> ",50", -3.125 -> "-3,13".
QString percentPatternText(double value);

} // namespace tezra::lists
