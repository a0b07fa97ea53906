#pragma once

#include <QChar>
#include <QString>

#include <QStringView>

#include <array>
#include <optional>

namespace tezra {

// The line break inside a message: a single carriage return, no line feed.
inline const QString LineBreak = QStringLiteral("\r");

// What each key code letter accepts, found at index (letter code - 65): "A" to "E" accept
// themselves, "F" to "O" a pair of options (F = "AB", ..., O = "DE").
const std::array<QString, 15> &AcceptedAnswers();

// The booklets A to E of an exam. Each has its key in a field of Cevap and gecicicevap: 0
// "sozel_a" ... 4 "sozel_e".
inline constexpr int BookletCount = 5;
QString keyFieldName(int booklet);
// The booklet of a booklet letter: "A" to "E" (one capital, exactly) give 0 to 4; anything
// else (a small letter, a blank, an empty text, a longer one) is no booklet.
std::optional<int> bookletOf(QStringView letter);
// The key a sheet is graded against: its booklet's, or that of A for a letter that is none.
inline int gradedBooklet(QStringView letter)
{
    return bookletOf(letter).value_or(0);
}

// How the small i and the small dotless ı are upper-cased: the Turkish way (i to İ, ı to I),
// or the way of the boxes that hold answers, key codes and booklet letters (both to I).
enum class UpperCaseRule { Turkish, Answer };

// The code page 1254 code of the upper-case form of the character with this code. Digits,
// blanks, punctuation, control codes (8, 13, ...) and characters whose upper-case form is
// not in the code page come back unchanged, and so does a code outside 0 to 255.
int upperKeyCode(int code, UpperCaseRule rule = UpperCaseRule::Answer);

// The entry-key filter of the answer-key and sheet boxes and of the main window: Esc (27)
// ends the program (the call returns only under a test interface, giving 0); any other
// code comes back upper-cased by the answer rule.
int FilterEntryKey(int code);

// The same mapping for a typed Unicode character, for Qt key handlers: upper-cased through
// the code page; a character outside the code page comes back unchanged. This does not
// look at Esc: the handlers pass that key to FilterEntryKey.
QChar filterEntryChar(QChar typed, UpperCaseRule rule = UpperCaseRule::Answer);

} // namespace tezra
