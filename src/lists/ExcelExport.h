#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace tezra {
class MainServices;
}
namespace tezra::data {
class Recordset;
}

// The workbook of courses 1 to 24 of the current multi-course exam: one sheet "Sayfa 1" with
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

// Turns a picture file into PNG bytes at 96 dots per inch; empty when the file holds no
// picture. The export uses it for logo.bmp of the program folder.
using PictureToPng = std::function<QByteArray(const QString &path)>;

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

struct ExcelExportOptions {
    // Without it no logo is placed.
    PictureToPng pictureToPng;
    // Where the workbook is written; empty for the system's temporary folder.
    QString outputFolder;
};

namespace messages {
QString noExam();
QString notEvaluated();
// The workbook file could not be made or written: where (the file, or the folder it was to go
// to) and why.
QString workbookNotWritten(const QString &path, const QString &reason);
// The results could not be read to the end.
QString resultsUnreadable(const QString &reason);
// The workbook is written but no program could be started to open it.
QString workbookNotOpened(const QString &path);
} // namespace messages

// The button "&Tüm Dersler (Excel)": exports the current multi-course exam, its rows in the
// order of the index sortIndex (the table's stored order when it has no value or the table
// lacks that index), into a new file of its own in the temporary folder and has the desktop
// open it. Reads the database through a connection of its own and writes nothing there; it
// neither locks the menus nor changes the mouse pointer. Every refusal and failure is told
// through the user interface. Returns the path of the workbook written, or an empty text.
QString ExportAllCoursesToExcel(MainServices &services, const std::optional<QString> &sortIndex,
                                const ExcelExportOptions &options = {});

} // namespace tezra::lists
