/*
 * Reads the penalty divisor from a stored value and computes the net score with it.
 */
#include "evaluation/Grading.h"

#include <limits>

namespace tezra::evaluation {

int penaltyDivisor(const QVariant &dy)
{
    if (!dy.isValid() || dy.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = dy.toString().trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return 0;
    return int(n);
}

double Net(int dogru, int yanlis, int divisor)
{
    // With 10 right, 4 wrong and divisor 4 the result is 9.0.
    const double net = divisor != 0 ? double(dogru) - double(yanlis) / double(divisor) : double(dogru);
    return net < 0 ? 0.0 : net;
}

} // namespace tezra::evaluation
