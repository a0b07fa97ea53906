#pragma once

#include <QChar>
#include <QStringView>
#include <QVariant>

namespace tezra::evaluation {

// The grade of one answer against one key code.
enum Grade : int {
    InvalidKey = 0, // the key code is not one of the capitals A to O
    Correct = 1,
    Wrong = 2,
};

// PenaltyDivisor: how many wrong answers cancel one right answer, from the exam constant
// dy. A value that holds no whole number (no value, an empty text, a letter) gives 0, so
// that wrong answers then cost nothing; so does a number outside the 16-bit range.
int penaltyDivisor(const QVariant &dy);

// Net: correct less wrong / divisor (a true division), or correct itself when the divisor is
// 0; never below 0.
double Net(int dogru, int yanlis, int divisor);

// GradeAnswer: grades an answer character against the first character of a key code.
// A key code that is empty or not one of A to O gives InvalidKey; otherwise the answer is
// Correct when it is one of the options the code accepts (exactly, with case), else Wrong.
// Blank answers, blank keys and the key code X are for the callers to deal with first.
Grade GradeAnswer(QStringView keyCode, QChar answer);

} // namespace tezra::evaluation
