#pragma once

#include "base/Status.h"

#include <QString>

namespace tezra::data {
class Database;
class Recordset;
} // namespace tezra::data

namespace tezra::sheets {

// The reader's data file: one sheet a line in the fixed columns of SheetLayout.h, Windows-1254
// bytes, CR LF.
//
// The imports replace all rows of OSGECICI (the recordset given, over all rows of the table,
// on the connection db) by the sheets of the file, in one transaction: a file that cannot be
// read, or a failure midway, leaves the table as it was and says why. The write-backs
// rewrite the file from all rows of the table, through a temporary file in the same folder
// that replaces the file only when it is whole; a failure leaves the old file as it was.

// Returns the number of sheets added.
[[nodiscard]] Result<int> ImportSheetsMulti(const QString &path, data::Database &db, data::Recordset &osgecici);
[[nodiscard]] Status ImportSheetsSingle(const QString &path, data::Database &db, data::Recordset &osgecici);
[[nodiscard]] Status WriteBackSheetsMulti(const QString &path, data::Recordset &osgecici);
[[nodiscard]] Status WriteBackSheetsSingle(const QString &path, data::Recordset &osgecici);

} // namespace tezra::sheets
