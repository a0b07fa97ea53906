#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tezra::data {
class OrderedRows;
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

// The fields each data row shows, in the order of its cells from B: the number, the name, the
// correct, wrong and score fields of courses 1 to 24, the total. A field the table lacks
// leaves its cells empty.
QStringList allCoursesRowFields();

// Where the rows come from: a results table in the order of one of its indexes, or in stored
// order (data::OrderedRows), read one row at a time as it is written.
struct ResultsSource {
    data::OrderedRows &rows;
};

// Lays the sheet out and writes the workbook into path: every row of the results table in
// the source's order, handed over by the engine one at a time (OrderedRows::scanInOrder), so
// that memory does not grow with the rows. Fails, leaving no file at path, when a row cannot
// be read or the file cannot be written whole (read back, every part parsed, the averages
// row last). The library's scratch files go into scratchFolder (beside the workbook when
// none is given).
[[nodiscard]] Status writeAllCoursesWorkbook(const QString &path, const AllCoursesHeader &header,
                                             const ResultsSource &results, const QString &scratchFolder = QString());

} // namespace tezra::lists
