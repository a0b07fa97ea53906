#pragma once

#include "base/Status.h"
#include "data/Schema.h"

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;

namespace tezra::data {

class Recordset;
namespace detail {
class Connection;
}

// One connection to a database file. Any number of connections to one file may be open
// at once; closing a connection closes every recordset opened through it.
class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database for reading and writing. A missing file, or a file that is
    // not a database, fails without creating or changing anything.
    static Result<std::unique_ptr<Database>> open(const QString &path);
    // Creates a new, empty database file; fails when the file exists. Used by the generator
    // of the shipped databases and by tests.
    static Result<std::unique_ptr<Database>> create(const QString &path);

    // Copies the database file into a new, compacted file. The target must not exist and
    // no connection of this program or of another may be using the source.
    static Status compact(const QString &source, const QString &target);
    // Number of connections of this program open on the file.
    static int openConnectionCount(const QString &path);
    // Rolls back every open transaction and closes every connection of the program. Used when
    // the program ends in the middle of an operation.
    static void closeAll();

    const QString &path() const;
    bool isOpen() const;
    void close();

    // Definitions. Table, field and index names compare without regard to case.
    QStringList tableNames();
    bool hasTable(const QString &name);
    Result<TableDef> tableDef(const QString &name);
    Status createTable(const QString &name, const QList<FieldDef> &fields);
    Status addField(const QString &table, const FieldDef &field);
    Status createIndex(const QString &table, const IndexDef &index);
    Status dropTable(const QString &name);

    // A table written anew as a whole, inside the caller's write transaction.
    // createReplacement makes an empty table with the stored fields of `table` (names and
    // types) under a free name of its own, and returns that name; the caller fills it (a
    // RowWriter). replaceTable then drops `table`, gives the replacement its stored name and
    // makes its indexes on it again, under their names and in their order. Either step that
    // fails leaves both tables as they were in the transaction; a transaction that ends without
    // its commit (a failure, the program killed) leaves the old table whole. Recordsets of this
    // connection on the name stay open and show the new rows at their next move or seek.
    Result<QString> createReplacement(const QString &table);
    Status replaceTable(const QString &table, const QString &replacement);

    // Opens a table by name as a recordset positioned on its first row.
    Result<std::unique_ptr<Recordset>> openTable(const QString &name);

    // Transactions: a long operation runs in one, committed at its end. A commit that fails
    // while the indexes of a bulk write are made again rolls the whole transaction back; one
    // that fails otherwise (the file busy) leaves it open. When the engine itself gives up a
    // transaction (disk full, an error of the disk, memory exhausted), every later write of
    // it fails and so does its commit: nothing of it is stored. rollback() then ends it.
    Status beginTransaction();
    Status commit();
    Status rollback();
    bool inTransaction() const;

    // Runs a statement with bound values; for the few places that work on whole tables.
    Status execute(const QString &sql, const QVariantList &values = {});

    // The engine's message about the last failure of this connection.
    QString lastError() const;
    // Whether another connection, of this program or another, has held the file for longer
    // than this connection waits: a wait for its lock ran out less than that time ago.
    bool heldElsewhere() const;

private:
    friend class Recordset;
    friend class detail::Connection;
    explicit Database(std::unique_ptr<detail::Connection> connection);
    static Result<std::unique_ptr<Database>> openFile(const QString &path, bool create);

    std::unique_ptr<detail::Connection> d_;
};

// A transaction that rolls back when it goes out of scope without a commit that succeeded.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    bool active() const { return active_; }
    Status commit();

private:
    Database &db_;
    bool active_ = false;
};

// A database file taken for the program alone while the object lives: no other connection,
// of this program or of another, reads or writes it, also not after the file was renamed.
// Taking it never waits. File maintenance holds it from the compaction until the files have
// their new names, so that no write lands in the file that becomes the backup.
class ExclusiveFile {
public:
    // Fails when the file is missing, is no database, or is in use; *inUse (when given) then
    // tells whether a connection of this program or another held the file.
    static Result<std::unique_ptr<ExclusiveFile>> take(const QString &path, bool *inUse = nullptr);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile &) = delete;
    ExclusiveFile &operator=(const ExclusiveFile &) = delete;

    // Writes a compacted copy of the file into target, which must not exist. A failed
    // compaction leaves no target behind.
    Status compactInto(const QString &target);

private:
    ExclusiveFile(sqlite3 *db, QString path);
    sqlite3 *db_ = nullptr;
    QString path_;
};

} // namespace tezra::data
