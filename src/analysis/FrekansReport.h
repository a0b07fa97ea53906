#pragma once

#include "base/ExamMode.h"
#include "base/Status.h"
#include "data/Database.h"
#include "reporting/ReportDocument.h"

#include <QString>

#include <memory>
#include <vector>

namespace tezra {
struct CurrentExamState;
}

// What the question-analysis report needs besides its definition: the two header lines and
// the order in which the rows of Frekans print.
namespace tezra::analysis {

// The header lines of the report: Text7, the institution; Text14, the exam's date, " Tarihinde
// yapılan ", its number without the blanks around it and " numaralı Sınav" (single-course
// mode: " numaralı Ders Başarı Sınavı"), joined without further blanks.
struct FrekansTexts {
    QString text7;
    QString text14;
};
FrekansTexts frekansTexts(ExamMode mode, const CurrentExamState &state);

// The rows of Frekans in the order of its index Kitap come by booklet letter and course name
// without regard to letter case, so the rows of "A" and "a", or of courses "Fizik" and
// "FİZİK", may alternate. The report prints each booklet letter as a group of its own (upper
// case first) and each course name, in any spelling, as one group under its first spelling.
struct PrintOrder {
    std::vector<int> rows;             // row numbers of the index order, in print order
    std::vector<QString> courseShown;  // per printed row: the course name its group shows
};
// booklets, courses: the values of Kitap and sozelsayisal of each row in index order.
PrintOrder frekansPrintOrder(const std::vector<QString> &booklets, const std::vector<QString> &courses);

// The report of the question analysis as its viewer loads it: a connection of its own to the
// mode's database (kept while the report is shown), the rows of Frekans read once in the
// order of the index Kitap and put in print order, and the definition Frekans with the
// header texts set. When the database or the table cannot be opened or read, the report has
// no rows and shows its page header.
struct FrekansReport {
    std::unique_ptr<data::Database> db;
    std::shared_ptr<reporting::ReportDocument> document;
};
// Fails only when the definition reports/Frekans.json of the program folder does not load,
// with the loader's message naming the file and what is wrong.
Result<FrekansReport> loadFrekansReport(const QString &programFolder, ExamMode mode, const CurrentExamState &state);

} // namespace tezra::analysis
