#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace tezra::data {
class Recordset;
}

// The sheet of courses 1 to 24 of the current multi-course exam: one sheet "Sayfa 1" with
// a header block, the course names and question counts, one row per results row (number,
// name, correct, wrong and score of each course, total score), a row of averages, laid out
// for landscape printing at 77 %.
namespace tezra::lists {

// Names of the sheet columns: entry n (1 to 78) names column n, "A" to "Z", "AA" to "AZ",
// "BA" to "BZ"; entries 0, 79 and 80 are empty.
std::array<QString, 81> ColumnLetters();

// Sheet rows and columns (counted from 1).
namespace sheet {
constexpr int courses = 24;
constexpr int courseNamesRow = 7;
constexpr int captionsRow = 8;
constexpr int firstDataRow = 9;
constexpr int totalColumn = 76; // BX
// First of the three columns (correct, wrong, score) of course k = 1 to 24.
constexpr int courseColumn(int k)
{
    return 3 * k + 1;
}
} // namespace sheet

// What the sheet takes from the current exam besides the results rows.
struct AllCoursesHeader {
    QDate today;                               // G4, as dd.MM.yyyy
    QString examDate;                          // G5, as stored
    std::array<QString, 25> courseNames;       // slots 1 to 24 (row 7); an empty text leaves the cell empty
    std::array<std::optional<int>, 25> questionCounts; // slots 1 to 24 ("{30}"); no value leaves the cell empty
    QByteArray logoPng;                        // the logo at 96 dots per inch; empty for none
};

// Lays the sheet out and writes the workbook into path: every row of `results` in the
// recordset's current order. Fails, leaving no file at path, when a row cannot be read or
// the file cannot be written.
[[nodiscard]] Status writeAllCoursesWorkbook(const QString &path, const AllCoursesHeader &header,
                                             data::Recordset &results);

} // namespace tezra::lists
