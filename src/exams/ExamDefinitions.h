#pragma once

#include "base/Status.h"
#include "data/Schema.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tezra::data {
class Recordset;
}

namespace tezra {
struct CurrentExamState;
}

namespace tezra::exams {

// What the constants editors do, apart from their widgets: each window copies its boxes into
// one of these structs, lets the functions below work on it and shows the result again.

// ---------------------------------------------------------------------------------------
// Multi-course exam definition (sabit of sinav.db) and the editor frmSABITLER.

struct MultiCourseBoxes {
    QString examNo;      // "Sınav No", shown but not editable
    QString date;        // "Tarih"
    QString institution; // "Kurum Adı"
    QString penalty;     // "Kaç Yanlış 1 Doğruyu Götürsün?"
    QString description; // "Sınav Açıklaması"
    bool threshold = false; // "Baraj Olsun"
    // Course slots 1 to 30; element 0 is not used.
    std::array<QString, 31> names;      // "Ders Adı"
    std::array<QString, 31> counts;     // "Soru Sayısı"
    std::array<QString, 31> thresholds; // "Baraj", shown but not editable
};

constexpr int courseSlots = 30;
// The numbers in the object names of the course grid's boxes (Text1_<n>, txtFields_<n>).
constexpr int nameBoxIndex(int slot) { return slot - 1; }
constexpr int countBoxIndex(int slot) { return slot <= 15 ? slot - 1 : slot + 14; }
constexpr int thresholdBoxIndex(int slot) { return countBoxIndex(slot) + 15; }
// The slot of a count box index, or 0 when the index is a threshold box's.
constexpr int slotOfCountBox(int index)
{
    return index >= 0 && index <= 14 ? index + 1 : (index >= 30 && index <= 44 ? index - 14 : 0);
}

// The threshold shown for a question count: half its numeric value, cut to the whole part
// unless half points are on; a half is written with a decimal comma ("12,5").
QString thresholdText(QStringView countText, bool halfPoints);

// Dates that "Kay&det" accepts: d.M.yyyy, dd.MM.yyyy, d/M/yyyy, d-M-yyyy and yyyy-MM-dd,
// each also with a two-digit year (00 to 29 in this century, 30 to 99 in the last one).
bool isAcceptedDate(QStringView text);

// The enabling rule of "Kay&det": the counts of slots 1 to 12 do not add up to 0 and the
// date box holds an accepted date.
bool multiCourseSaveEnabled(const MultiCourseBoxes &boxes);

enum class Activation {
    NoTable,    // the window's connection is not open: nothing is shown or created
    Loaded,     // the exam's row was found and shown
    Created,    // the exam had no row; one holding only its number was added
    NotCreated, // the exam had no row and the database refused to add one
    NumberTaken, // the exam had no row and its number may not be a new exam's (newExamNumberAllowed)
};

struct ActivationResult {
    Activation activation = Activation::NoTable;
    Status status; // with NotCreated: the engine's reason
    friend bool operator==(const ActivationResult &r, Activation a) { return r.activation == a; }
};

// Whether the number may become a new exam, or the message that says why not. Exam numbers
// follow Turkish rules, under which "i" and "I" are two exams, but the database compares table
// names without regard to the case of ASCII letters: the results table of "I" ("ossI") would be
// the one of "i" ("ossi"), and evaluating one would empty the other's results. A number whose
// results table would be another exam's is refused; an exam that has its row already never is.
Status newExamNumberAllowed(data::Recordset *sabit, const QString &examNo);
QString numberTakenMessage(const QString &resultsTable);

// Adds a row holding only the exam's number, or says why the database refused it; a refused
// row leaves nothing behind.
Status addExamRow(data::Recordset *sabit, const QString &examNo);

// Activation of the multi-course editor: loads the exam's row into the boxes, or adds a row
// holding only the number when there is none. Sets the threshold switch of the state from B
// when it loads a row.
ActivationResult activateMultiCourseEditor(data::Recordset *sabit, const QString &examNo, bool halfPoints,
                                           MultiCourseBoxes &boxes, CurrentExamState &state);

// "Kay&det" of the multi-course editor. Fills empty count and threshold boxes with "0" and
// empty names with " ", then writes the exam's row and refreshes the exam state. Every value
// must fit its field: a refused value, a missing row or a failed store leaves the row and the
// state as they were and returns the message to show; the window then stays open.
Status saveMultiCourseExam(data::Recordset *sabit, const QString &examNo, MultiCourseBoxes &boxes,
                           CurrentExamState &state);

// ---------------------------------------------------------------------------------------
// Single-course exam definition (sabit of dbs.db) and the editor frmSABITd.

struct SingleCourseBoxes {
    QString examNo;        // "Sınav Numarası", shown but not editable
    QString date;          // "Tarih"
    QString institution;   // "Kurum Adı"
    QString penalty;       // "Kaç Yanlış 1 Doğruyu Götürsün?"
    QString course;        // "Ders Adı"
    QString questionCount; // "Soru Sayısı"
    QString coefficient;   // "Katsayı"
};

// Activation of the single-course editor. A new exam's row holds only its number, and the
// institution box is prefilled with the first line of sinav.ini in the program folder.
ActivationResult activateSingleCourseEditor(data::Recordset *sabit, const QString &examNo,
                                            const QString &programFolder, SingleCourseBoxes &boxes);

// The question count as "Kay&det" writes it: 100 above 100, 0 below 0, otherwise the text.
QString clampedQuestionCount(QStringView text);

// "Kay&det" of the single-course editor, with the same all-or-nothing rule as the
// multi-course save.
Status saveSingleCourseExam(data::Recordset *sabit, const QString &examNo, const SingleCourseBoxes &boxes,
                            CurrentExamState &state);

// ---------------------------------------------------------------------------------------

// How many characters a box may take: its designed length, but never more than a text field
// holds. Fields of other types keep the designed length.
int boxLength(const data::TableDef &table, const QString &field, int designed);

// The messages of the activations and saves; a reason is the engine's.
QString refusedValueMessage(const QString &label);
QString rowNotStoredMessage(const QString &reason);
QString rowNotCreatedMessage(const QString &reason);
QString rowMissingMessage();

} // namespace tezra::exams
