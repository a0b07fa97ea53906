#pragma once

#include "base/Status.h"

#include <QString>

namespace tezra::lists {

// Reads a written workbook back and checks that it is whole: every part of the archive there
// to its last byte with its checksum, each XML part closed, each PNG picture ended.
// XlsxWorkbook::close() runs it on the file it wrote.
[[nodiscard]] Status checkWrittenWorkbook(const QString &path);

} // namespace tezra::lists
