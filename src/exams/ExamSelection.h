#pragma once

#include "base/ExamMode.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace tezra {
class DataStore;
class MainServices;
} // namespace tezra

namespace tezra {
struct CurrentExamState;
}

namespace tezra::exams {

// The text without the blanks at its end; leading blanks stay.
QString withoutTrailingBlanks(QStringView text);

// The number that "Tamam" takes from the selector's text: its first four characters, refused
// (nothing) when empty or when their numeric value lies outside 0 to 9999. The blanks at the
// end are dropped, so a list entry padded to four characters names the same exam as the
// number typed without them; a text of blanks alone is refused. A number with an unusable
// character is refused too.
std::optional<QString> examNumberFromText(QStringView text);

// Whether the number that the selector would take from the text holds a character that no
// exam number may hold: a control character (tab, line feed, NUL, ...) or half of a
// surrogate pair, as when the fourth character is cut from the middle of a pair. Such a
// number could not be stored as typed, nor found again.
bool hasUnusableCharacter(QStringView text);
// The selector's message for such a number.
QString unusableNumberMessage();

// One entry of the selector's list for a row of sabit: in the multi-course mode the number
// padded to four characters, then "  -  " and the description when it is not empty; in the
// single-course mode the number alone.
QString examListEntry(ExamMode mode, const QVariant &number, const QVariant &description);
// The entries of every row of the mode's sabit table, in the order of its index TARIH.
QStringList examListEntries(DataStore &store, ExamMode mode);

// The confirmation of the selector for the mode that is current: makes the number current,
// adds the index kit to a multi-course results table, updates the caption, resets the sort
// choices of the list menus and loads the exam. Returns false when the number was refused,
// in which case nothing changed; a number with an unusable character, and a new number whose
// results table would be another exam's (newExamNumberAllowed), are refused with the
// message, an empty one or one out of range without.
bool confirmExamSelection(MainServices &services, QStringView comboText);

// The loads of a confirmed selection, for the number already set in the state.
void loadMultiCourseExam(DataStore &store, CurrentExamState &state);
void loadSingleCourseExam(DataStore &store, CurrentExamState &state);

} // namespace tezra::exams
