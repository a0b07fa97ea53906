#pragma once

#include "base/Status.h"

#include <QString>

#include <vector>

namespace tezra::evaluation {

// One student row of the names workbook.
struct NameRow {
    QString number; // column 1 as it stands; a number in its text form, without ".0"
    QString name;   // columns 2 and 3 trimmed, joined by one blank, cut to 20 characters
};

// Reads the names workbook (an Excel 97-2003 .xls): its first worksheet, the first row taken
// as headings, every further row one student in the workbook's order. Empty cells count as
// empty texts, and missing columns as empty cells. A workbook that cannot be read is refused
// with the message to show.
[[nodiscard]] Result<std::vector<NameRow>> readNamesWorkbook(const QString &path);

// The name of a workbook row from its two name cells.
QString workbookName(const QString &firstPart, const QString &secondPart);

} // namespace tezra::evaluation
