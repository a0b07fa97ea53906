#pragma once

#include "base/KeyCodes.h"
#include "evaluation/GradingRules.h"

#include <QChar>
#include <QStringView>

namespace tezra::evaluation {

// The grade of one answer against one key code, as the rule states it for one position at
// a time. The program grades through prepared key codes (GradingRules.h); this plain form is
// the model they are checked against on every code and answer.
enum Grade : int {
    InvalidKey = 0, // the key code is not one of the capitals A to O
    Correct = 1,
    Wrong = 2,
};

// GradeAnswer: grades an answer character against the first character of a key code.
// A key code that is empty or not one of A to O gives InvalidKey; otherwise the answer is
// Correct when it is one of the options the code accepts (exactly, with case), else Wrong.
// Blank answers, blank keys and the key code X are for the callers to deal with first.
inline Grade GradeAnswer(QStringView keyCode, QChar answer)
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
