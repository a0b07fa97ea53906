#pragma once

#include <QVariant>

namespace tezra::evaluation {

// PenaltyDivisor: how many wrong answers cancel one right answer, from the exam constant
// dy. A value that holds no whole number (no value, an empty text, a letter) gives 0, so
// that wrong answers then cost nothing; so does a number outside the 16-bit range.
int penaltyDivisor(const QVariant &dy);

// Net: correct less wrong / divisor (a true division), or correct itself when the divisor is
// 0; never below 0.
double Net(int dogru, int yanlis, int divisor);

} // namespace tezra::evaluation
