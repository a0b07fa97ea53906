#pragma once

#include "base/Status.h"
#include "data/Schema.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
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

    // Transactions: a long operation runs in one, committed at its end. A commit that fails
    // while the indexes of a bulk write are made again rolls the whole transaction back; one
    // that fails otherwise (the file busy) leaves it open.
    Status beginTransaction();
    Status commit();
    Status rollback();
    bool inTransaction() const;

    // Runs a statement with bound values; for the few places that work on whole tables.
    Status execute(const QString &sql, const QVariantList &values = {});

    // Internals shared with Recordset.
    sqlite3_stmt *statement(const QString &sql, QString *error = nullptr);
    // Changes whenever cached statements are finalized, so that holders of a statement
    // pointer know to fetch it again.
    quint64 statementGeneration() const { return statementGeneration_; }
    QString lastError() const;
    qint64 lastInsertRowid() const;
    // Rows changed by the last statement of this connection.
    int lastChanges() const;

    // What a recordset compares to know whether its order and its cached rows are still
    // those of the stored table. Reading a stamp costs no access to the file: commits of the
    // program's other connections are counted as they happen; commits of other programs are
    // noticed whenever this connection next reads the file.
    struct ChangeStamp {
        quint64 external = 0;  // commits by other connections
        quint64 generic = 0;   // changes of this connection that name no table, and rollbacks
        quint64 table = 0;     // changes of this connection to the table
        friend bool operator==(const ChangeStamp &, const ChangeStamp &) = default;
    };
    // What the connection keeps per table: its own changes to it, and what the current write
    // transaction has done to it (see noteRowWritten).
    struct TableState {
        quint64 changes = 0;
        quint64 transaction = 0;
        quint64 writes = 0;
        qint64 rowsAtFirstWrite = 0;
        bool keepIndexes = false;
        bool deferred = false;
        struct Deferred {
            IndexDef index;
            QString sql;
        };
        QList<Deferred> deferredIndexes;
    };
    ChangeStamp changeStamp(const QString &table);
    ChangeStamp changeStamp(const TableState *table) const;
    // The state of a table (names compare without case); the pointer stays valid as long as
    // the connection object lives.
    TableState *tableState(const QString &table);
    void noteChange(const QString &table);
    void noteChange(TableState *table) { ++table->changes; }
    // Counts a row added or deleted inside a write transaction. When a transaction adds or
    // deletes a large part of a table, the table's indexes are dropped for the rest of it and
    // made again, in their order, when it commits: one sort per index instead of a search per
    // row and index. The indexes are reported as the table's all along.
    // rowsBefore: the rows the table had before this write, as the writer knows them.
    void noteRowWritten(const QString &table, TableState *state, qint64 rowsBefore);

    // Groups the reads of one step into one read transaction, so the file is locked once and
    // the step sees one state of it; nothing is held after the scope. Inside a transaction of
    // the connection it does nothing but look for commits of other programs.
    class ReadScope {
    public:
        explicit ReadScope(Database &db);
        ~ReadScope();
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;

    private:
        Database &db_;
        bool began_ = false;
    };

    void attach(Recordset *rs);
    void detach(Recordset *rs);
    QString storedTableName(const QString &name);

    struct FileState;

private:
    Database(sqlite3 *db, QString path);
    static Result<std::unique_ptr<Database>> openFile(const QString &path, bool create);
    static int onCommit(void *self);
    static void onRollback(void *self);
    void finalizeStatements();
    void checkExternal();
    void deferIndexes(const QString &table, TableState *state);
    Status restoreDeferredIndexes();
    void forgetDeferredIndexes();
    const TableState *deferredState(const QString &table) const;
    Status run(const char *sql);

    sqlite3 *db_ = nullptr;
    QString path_;
    QString canonicalPath_;
    FileState *file_ = nullptr;
    QHash<QString, sqlite3_stmt *> statements_;
    quint64 statementGeneration_ = 1;
    std::map<QString, TableState> tables_;
    std::vector<TableState *> deferredTables_;
    quint64 transactionSerial_ = 1;
    quint64 genericChanges_ = 0;
    quint64 ownCommits_ = 0;
    quint64 fileCommitsAtOpen_ = 0;
    quint64 otherProgramChanges_ = 0;
    quint64 othersAtLastCheck_ = 0;
    qint64 dataVersion_ = -1;
    bool readScope_ = false;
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
