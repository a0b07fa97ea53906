#pragma once

#include "lists/AllCoursesSheet.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tezra {
class MainServices;
}

// The button "&Tüm Dersler (Excel)": the sheet of AllCoursesSheet.h written into a workbook of
// its own and shown in the desktop's spreadsheet program.
namespace tezra::lists {

// Turns a picture file into PNG bytes at 96 dots per inch; empty when the file holds no
// picture. The export uses it for logo.bmp of the program folder.
using PictureToPng = std::function<QByteArray(const QString &path)>;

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
