#pragma once

#include "base/ExamMode.h"

#include <QString>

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

} // namespace tezra::analysis
