/*
 * Splits a count's share of a total into two decimal digits, rounding down, and gives nothing
 * outside 0 to 99.
 */
#include "base/Progress.h"

#include <cmath>

namespace tezra {

std::optional<ProgressDigits> progressDigits(const ProgressState &state)
{
    if (!state.total || *state.total == 0)
        return std::nullopt;
    const double quotient = state.count / *state.total;
    const double percent = std::floor(quotient * 100);
    // Negated so that NaN is refused too.
    if (!(percent < 100))
        return std::nullopt;
    const int p = int(percent);
    if (p < 0)
        return std::nullopt;
    // 47 splits into 4 and 47 - 40 = 7.
    const int tens = p / 10;
    return ProgressDigits{tens, p - 10 * tens};
}

} // namespace tezra
