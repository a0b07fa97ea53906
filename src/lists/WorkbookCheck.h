#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tezra::lists {

// How a sheet of a workbook must end to be whole: its part holds the rows 1 to lastRow, each
// once and in order, and the last of them a cell with the text `lastText`.
struct SheetEnd {
    QByteArray part; // "xl/worksheets/sheet1.xml"
    int lastRow = 0;
    QString lastText;
};

// Reads a written workbook back and checks that it is whole: every part of the archive there
// to its last byte with its checksum, each XML part parsed to its end as well-formed XML,
// each PNG picture ended, and the sheet `end` names (when given) ending as it says.
// XlsxWorkbook::close() runs it on the file it wrote.
[[nodiscard]] Status checkWrittenWorkbook(const QString &path, const std::optional<SheetEnd> &end = std::nullopt);

} // namespace tezra::lists
