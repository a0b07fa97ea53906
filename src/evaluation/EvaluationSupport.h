#pragma once

#include "base/Progress.h"
#include "base/Status.h"

#include <QChar>
#include <QElapsedTimer>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace tezra {
class MainServices;
class ProgressDisplay;
} // namespace tezra

namespace tezra::data {
class Database;
class Recordset;
} // namespace tezra::data

// What the evaluations of both modes share: their messages and status texts, the constants
// phase, the grading of one position, the progress steps and the exit.
namespace tezra::evaluation {

namespace status {
inline const QString importing = QStringLiteral("Okunan kağıtlar transfer ediliyor...");
inline const QString grading = QStringLiteral("Değerlendiriliyor....");
inline const QString ranking = QStringLiteral("Sıralama yapılıyor...");
inline const QString completed = QStringLiteral("Değerlendirme işlemi tamamlandı. ");
} // namespace status

namespace messages {
// sabit has no row at all (no full stop), or none for the exam (with one).
QString noConstants(bool tableEmpty);
// The exam has no key row.
QString checkKeys();
// A key code that is not one of A to O, X or a blank, met while grading.
QString invalidKey();
// The reader file (or a workbook) that does not exist: the path, then " isimli dosya bulunamadı".
QString fileNotFound(const QString &path);
// A file that exists but could not be read.
QString fileUnreadable(const QString &path);
// The results table could be neither opened nor created.
QString resultsTableUnavailable(const QString &tableName);
// The evaluation could not take hold of the database to write (another program writing).
QString databaseBusy();
// A table could not be read: another program holds the database.
QString databaseInUse();
// The table of read sheets could not be opened or emptied.
QString sheetsTableUnavailable(const QString &reason);
// The results could not be stored at the end; nothing of the run was kept.
QString notStored(const QString &reason);
} // namespace messages

// The constants phase of both evaluations: selects the index S_NO of sabit and seeks the
// exam's row. When the table is empty or holds no row for the exam, shows the message, runs
// the command "&Sabit bilgiler" and returns false; when the table cannot be read, says that the
// database is in use and returns false; otherwise the row is current.
bool findExamConstants(MainServices &services, data::Recordset *sabit, const QString &examNo);

// The exam's row of Cevap through its index S_No, or false when the table is empty or has
// none (the caller shows messages::checkKeys()).
bool findExamKeys(data::Recordset *cevap, const QString &examNo);

// The fields of OSGECICI that the import of the reader file fills, found once. The booklet
// field is named E_Kit in the multi-course database and E_Kt in the single-course one.
struct ReadSheetFields {
    ReadSheetFields(const data::Recordset &osgecici, const QString &bookletField);
    int name, number, booklet, answers;
};
// Adds one read sheet to OSGECICI; a row that cannot be stored is given up.
[[nodiscard]] Status addReadSheet(data::Recordset &osgecici, const ReadSheetFields &fields, const QString &name,
                                  const QString &number, const QString &booklet, const QString &answers);

// The keys of booklets A to E in the key row that is current in cevap, read once; an empty
// field gives `length` blanks.
struct BookletKeys {
    BookletKeys(data::Recordset &cevap, int length);
    // The key of a sheet's booklet letter: "A" to "E" (exact, upper case) their own, anything
    // else (a small letter, a blank, an empty text) that of A.
    const QString &of(QStringView booklet) const { return keys[index(booklet)]; }
    // The position of that key among keys, 0 to 4.
    static std::size_t index(QStringView booklet)
    {
        const bool letter = booklet.size() == 1 && booklet[0] >= u'A' && booklet[0] <= u'E';
        return letter ? std::size_t(booklet[0].unicode() - u'A') : 0;
    }
    std::array<QString, 5> keys;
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

// A key code made ready for grading many answers against it: what GradeAnswer would accept
// for it, worked out once.
struct PreparedCode {
    enum Kind : quint8 { AllCorrect, Cancelled, Options, Invalid };
    Kind kind = Invalid;
    quint8 options = 0; // Options: the accepted answers A to E as bits (A = 1, B = 2, C = 4, ...)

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
    case PreparedCode::AllCorrect:
        return {GradedPosition::Correct, answer};
    case PreparedCode::Cancelled:
        return {GradedPosition::None, lowerMark(answer)};
    case PreparedCode::Options:
    case PreparedCode::Invalid:
        break;
    }
    if (answer == u' ')
        return {GradedPosition::None, answer};
    if (code.kind == PreparedCode::Invalid)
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

// Ranks by score as stored (single precision), 1 for the highest; equal scores get distinct
// consecutive ranks, the sheet read first the better one.
std::vector<int> ranksByTotal(const std::vector<float> &storedTotals);

// The progress of one pass: begin() sets the step total, resets the count and starts the
// display; step() adds one and shows the percentage. The display is painted again, and the
// event queue let run once, when the percentage it shows changes, and at least every 50 ms
// in between, so that a pass of many thousand sheets does not pay for a thousand repaints.
class ProgressSteps {
public:
    explicit ProgressSteps(ProgressDisplay &display) : display_(display) {}
    void begin(double total);
    // A second pass with its own total: hides the display, then begins.
    void restart(double total);
    void step();

private:
    ProgressDisplay &display_;
    std::optional<ProgressDigits> shown_;
    QElapsedTimer sinceEvents_;
};

// The end of a run, on every way out: commits the transaction that the run began on
// `writing` (when it began one), telling the operator when the results could not be stored,
// then restores the mouse pointer, unlocks the menus and hides the progress display.
void leaveEvaluation(MainServices &services, data::Database *writing = nullptr);

} // namespace tezra::evaluation
