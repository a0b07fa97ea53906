#pragma once

#include "base/Status.h"
#include "data/Database.h"
#include "data/ResultsTable.h"
#include "data/Schema.h"

#include <memory>

namespace tezra::data {

// Creates a results table. Stops at the first failing step and returns that failure; the
// steps before it stay done (the table may then exist without its later indexes).
Status CreateMultiCourseResultsTable(Database &db, const QString &tableName);
Status CreateSingleCourseResultsTable(Database &db, const QString &tableName);
// Adds the index Numara on E_Grno to an existing multi-course results table; any failure
// (no such table, index already there) leaves the database as it was.
void EnsureNumberIndex(Database &db, const QString &tableName);
// Adds the booklet-and-rank index kit (E_KT, der_KPS) to a multi-course results table.
Status CreateBookletScoreIndex(Database &db, const QString &tableName);

// Start-up upgrade of sinav.db: adds the course slots 13 to 30 and Aciklama to sabit and the
// four 27 % fields to Frekans, each only when missing. Never fails towards the caller.
void UpgradeExamDatabase(Database &multi);
// Opens the multi-course database once more and creates Isimler there when missing.
// Returns the new connection, or the given one when the file could not be opened again.
std::unique_ptr<Database> CreateNamesTable(const QString &multiPath, std::unique_ptr<Database> current);
// Creates the student table Ogrenci in dbs.db; stops at the first failure.
Status CreateStudentTable(Database &single);

// The shipped databases, as the build writes them into the program folder.
enum class ShippedDatabase { Multi, Single, Placeholder };
Status createShippedDatabase(const QString &path, ShippedDatabase kind);

// The twelve tables whose presence the start-up checks, in the order it opens them.
QStringList requiredTables();

} // namespace tezra::data
