#pragma once

#include "analysis/QuestionAnalysis.h"
#include "base/Status.h"

#include <QString>

#include <vector>

namespace tezra {
class MainServices;
}

namespace tezra::data {
class Database;
}

namespace tezra::analysis {

namespace status {
inline const QString analysing = QStringLiteral("Soru Analizi yapılıyor...");
inline const QString percentages = QStringLiteral("Yüzdeler hesaplanıyor...");
inline const QString done = QStringLiteral("Soru Analizi yapıldı.");
} // namespace status

namespace messages {
inline const QString noExam = QStringLiteral("Sınav no girilmedi");
inline const QString notEvaluated = QStringLiteral("Bu sınav değerlendirilmemiş");
// The analysis could not take hold of the database to write (another program writing).
QString databaseBusy();
// The analysis could not be stored; the analysis stored before stays.
QString notStored(const QString &reason);
} // namespace messages

// The analysis of the current exam of one mode, run by the question-analysis command with the
// menus locked; its exit restores the mouse pointer, unlocks the menus and hides the progress
// display on every way out. It refuses with a message when no exam is current or the exam has no results
// table. Otherwise it empties Frekans of the mode's database, reads every results row, and
// writes one row per booklet letter, course and question position, all in one transaction
// that is committed on every way out; when the database cannot store it (a full disk, a file
// that cannot be written), the operator is told and Frekans keeps the analysis it held before.
// Returns whether the analysis succeeded (the report is then shown).
[[nodiscard]] bool AnalyzeItemsMultiCourse(MainServices &services);
[[nodiscard]] bool AnalyzeItemsSingleCourse(MainServices &services);

// Adds the rows to table Frekans of the database, inside the caller's transaction. A field the
// table lacks, or a value that does not fit its field, is passed over and the rest of the row
// stored; a row that cannot be stored ends the writing with the engine's reason.
[[nodiscard]] Status writeFrekansRows(data::Database &db, const std::vector<FrekansRow> &rows);

} // namespace tezra::analysis
