#pragma once

#include "base/Status.h"
#include "lists/WorkbookCheck.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tezra::lists {

// One .xlsx file being written with libxlsxwriter. The library keeps the whole workbook
// until close() writes the file; a workbook given up (destroyed without close()) writes
// nothing, and a close that fails leaves no file behind. Each step of the writer hands its
// outcome to step(): the first failure is kept and close() reports it, so a workbook that
// lost a cell on the way is never taken for a whole one. Cells are kept in memory one row at a
// time: a sheet is written row by row, top to bottom, each row before the next one starts.
class XlsxWorkbook {
public:
    // Starts a workbook that close() writes into path (an existing file there is replaced).
    // The library's scratch files go into scratchFolder, or beside the workbook when none
    // is given.
    static Result<std::unique_ptr<XlsxWorkbook>> create(const QString &path, const QString &scratchFolder = QString());
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    const QString &path() const { return path_; }

    // A new sheet; nullptr (and a recorded failure) when the name is refused.
    lxw_worksheet *addWorksheet(const QString &name);
    // A new cell format; nullptr (and a recorded failure) when no memory is left.
    lxw_format *addFormat();

    // Writes a text cell (row and column counted from 0); returns the lxw_error. Every
    // character XML 1.0 cannot hold (NUL and the other control characters but tab, line feed
    // and carriage return, U+FFFE, U+FFFF, a lone surrogate) goes into the file in its escape
    // form _xHHHH_, the form the library itself gives the control characters, which
    // spreadsheet programs show as that character; the rest of the text stays as it is. Bytes
    // that are no UTF-8 are read as UTF-8 is (U+FFFD for each bad sequence).
    int writeText(lxw_worksheet *sheet, int row, int column, QStringView text, lxw_format *format);
    int writeText(lxw_worksheet *sheet, int row, int column, std::string_view utf8, lxw_format *format);

    // Records the outcome (an lxw_error) of one step; returns whether it succeeded.
    bool step(int error);
    // Whether every step so far succeeded.
    bool ok() const { return firstError_ == 0; }

    // Writes the file and reads it back to see that it is whole (checkWrittenWorkbook, with
    // the end the sheet must have when given). Fails with the first failed step, with the
    // library's reason when the file cannot be written, or when the file read back is
    // incomplete (a full disk); on failure the file is removed.
    Status close(const std::optional<SheetEnd> &end = std::nullopt);

private:
    XlsxWorkbook(lxw_workbook *workbook, QString path);

    lxw_workbook *workbook_ = nullptr;
    QString path_;
    int firstError_ = 0;
    QByteArray text_; // a text cell's bytes on their way to the library
};

// Width and height in pixels of PNG bytes (from their header); false when they are no PNG.
bool pngPixelSize(const QByteArray &png, int &width, int &height);

// What an lxw_error means, as the program tells it.
QString xlsxErrorText(int error);

} // namespace tezra::lists
