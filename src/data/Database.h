#pragma once

#include "data/Schema.h"
#include "data/Status.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tezra::data {

class Recordset;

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
    // no connection of this program may have the source open.
    static Status compact(const QString &source, const QString &target);
    // Number of connections of this program open on the file.
    static int openConnectionCount(const QString &path);
    // Rolls back every open transaction and closes every connection of the program. Used when
    // the program ends in the middle of an operation.
    static void closeAll();

    const QString &path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Definitions. Table, field and index names compare without regard to case.
    QStringList tableNames();
    bool hasTable(const QString &name);
    Result<TableDef> tableDef(const QString &name);
    Status createTable(const QString &name, const QList<FieldDef> &fields);
    Status addField(const QString &table, const FieldDef &field);
    Status createIndex(const QString &table, const IndexDef &index);
    Status dropTable(const QString &name);

    // Opens a table by name as a recordset positioned on its first row.
    Result<std::unique_ptr<Recordset>> openTable(const QString &name);

    // Transactions: a long operation runs in one, committed at its end.
    Status beginTransaction();
    Status commit();
    Status rollback();
    bool inTransaction() const;

    // Runs a statement with bound values; for the few places that work on whole tables.
    Status execute(const QString &sql, const QVariantList &values = {});

    // Internals shared with Recordset.
    sqlite3_stmt *statement(const QString &sql, QString *error = nullptr);
    QString lastError() const;
    qint64 lastInsertRowid() const;
    struct ChangeStamp {
        qint64 external = 0;   // commits by other connections
        quint64 generic = 0;   // changes of this connection that name no table
        quint64 table = 0;     // changes of this connection to the table
        friend bool operator==(const ChangeStamp &, const ChangeStamp &) = default;
    };
    ChangeStamp changeStamp(const QString &table);
    void noteChange(const QString &table);
    void attach(Recordset *rs);
    void detach(Recordset *rs);
    QString storedTableName(const QString &name);

private:
    Database(sqlite3 *db, QString path);
    static Result<std::unique_ptr<Database>> openFile(const QString &path, bool create);
    void finalizeStatements();
    qint64 externalVersion();

    sqlite3 *db_ = nullptr;
    QString path_;
    QString canonicalPath_;
    QHash<QString, sqlite3_stmt *> statements_;
    QHash<QString, quint64> tableChanges_;
    quint64 genericChanges_ = 0;
    qint64 lastExternal_ = 0;
    std::vector<Recordset *> recordsets_;
};

// A transaction that rolls back when it goes out of scope without a commit.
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

} // namespace tezra::data
