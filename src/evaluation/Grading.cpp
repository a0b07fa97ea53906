/*
 * Holds the arithmetic and the answer check of grading as functions without state: penaltyDivisor
 * supplies the divisor for Net.
 */
#include "evaluation/Grading.h"

#include "base/KeyCodes.h"
#include "evaluation/GradingRules.h"

#include <limits>

namespace tezra::evaluation {

int penaltyDivisor(const QVariant &dy)
{
    if (!dy.isValid() || dy.isNull())
        return 0;
    bool ok = false;
    // The text must be a whole number after trimming: " 4 " gives 4, "4.5" gives 0.
    const qlonglong n = dy.toString().trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return 0;
    return int(n);
}

double Net(int dogru, int yanlis, int divisor)
{
    // With 20 correct, 6 wrong and divisor 4 the net is 18.5; 1 correct and 8 wrong give -1,
    // raised to 0.
    const double net = divisor != 0 ? double(dogru) - double(yanlis) / double(divisor) : double(dogru);
    return net < 0 ? 0.0 : net;
}

Grade GradeAnswer(QStringView keyCode, QChar answer)
{
    const KeyCodeClass code = KeyCodeClass::of(keyCode.isEmpty() ? QChar() : keyCode.front());
    if (code.kind != KeyCodeClass::Option)
        return InvalidKey;
    for (QChar option : AcceptedAnswers()[code.option]) {
        if (option == answer)
            return Correct;
    }
    return Wrong;
}

} // namespace tezra::evaluation
