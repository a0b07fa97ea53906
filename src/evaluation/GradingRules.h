#pragma once

#include "base/KeyCodes.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace tezra::data {
class Recordset;
}

// The rules by which both evaluations grade a position of a sheet against its key, and rank
// the graded sheets. Pure functions over plain values; the windows and the data are elsewhere.
namespace tezra::evaluation {

// What a key code asks of a position. Every rule below starts from this one classification:
// the per-position grading (gradePosition), the prepared codes of a key and the compiled
// table of the multi-course evaluation.
struct KeyCodeClass {
    enum Kind : quint8 { AllCorrect, Cancelled, Option, Invalid };
    Kind kind = Invalid;
    quint8 option = 0; // Option: the code's letter, 0 for A to 14 for O

    // "X" counts every answer correct, a blank cancels the question, "A" to "O" accept their
    // options (AcceptedAnswers); anything else, the empty code QChar() included, is invalid.
    static KeyCodeClass of(QChar keyCode);
};

// The characters of one position (0-based). Past the end of a key its code is empty (QChar(),
// which is no valid code); past the end of an answer string the answer counts as a blank.
inline QChar keyCodeAt(QStringView key, qsizetype i)
{
    return i < key.size() ? key[i] : QChar();
}
inline QChar answerAt(QStringView answers, qsizetype i)
{
    return i < answers.size() ? answers[i] : QChar(u' ');
}

// One graded position: what it counts and the character it adds to the graded answer string.
struct GradedPosition {
    enum Count { None, Correct, Wrong, InvalidKey } count = None;
    QChar mark; // as read when correct, in lower case when wrong or cancelled, a blank when unanswered
};

// A key code made ready for grading many answers against it: its class and, for an option
// code, the accepted answers A to E as bits (A = 1, B = 2, C = 4, ...), worked out once.
struct PreparedCode {
    KeyCodeClass::Kind kind = KeyCodeClass::Invalid;
    quint8 options = 0;

    static PreparedCode of(QChar keyCode);
};
// The codes of a key over its first `positions` positions (keyCodeAt past its end).
std::vector<PreparedCode> prepareKey(QStringView key, int positions);

// Lower case by Turkish rules (I to ı, İ to i), the reader's plain letters without a look-up.
QChar lowerMark(QChar c);

// The rules for a position that belongs to a course: key "X" counts every answer correct, a
// blank one included; a blank key cancels the question; a blank answer counts nothing; any
// other pair is graded as GradeAnswer grades it.
inline GradedPosition gradePosition(PreparedCode code, QChar answer)
{
    switch (code.kind) {
    case KeyCodeClass::AllCorrect:
        return {GradedPosition::Correct, answer};
    case KeyCodeClass::Cancelled:
        return {GradedPosition::None, lowerMark(answer)};
    case KeyCodeClass::Option:
    case KeyCodeClass::Invalid:
        break;
    }
    if (answer == u' ')
        return {GradedPosition::None, answer};
    if (code.kind == KeyCodeClass::Invalid)
        return {GradedPosition::InvalidKey, QChar()};
    const unsigned option = unsigned(answer.unicode()) - u'A';
    if (option < 5 && (code.options >> option & 1u))
        return {GradedPosition::Correct, answer};
    return {GradedPosition::Wrong, lowerMark(answer)};
}
inline GradedPosition gradePosition(QChar keyCode, QChar answer)
{
    return gradePosition(PreparedCode::of(keyCode), answer);
}

// The keys of booklets A to E (their fields sozel_a to sozel_e) in the key row that is
// current in cevap, read once; an empty field gives `length` blanks. A sheet is graded
// against the key of its booklet letter, that of A for a letter that is no booklet.
struct BookletKeys {
    BookletKeys(data::Recordset &cevap, int length);
    const QString &of(QStringView booklet) const { return keys[index(booklet)]; }
    // The position of that key among keys, 0 to 4.
    static std::size_t index(QStringView booklet) { return std::size_t(gradedBooklet(booklet)); }
    std::array<QString, BookletCount> keys;
};

// Ranks by score as stored (single precision), 1 for the highest; equal scores get distinct
// consecutive ranks, the sheet read first the better one.
std::vector<int> ranksByTotal(const std::vector<float> &storedTotals);

} // namespace tezra::evaluation
