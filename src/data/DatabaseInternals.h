#pragma once

// What a connection keeps for its recordsets: cached statements, the state of each table,
// change stamps and read scopes. Only the data layer includes this header.

#include "base/Status.h"
#include "data/Schema.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tezra::data {

class Database;
class Recordset;
class RowWriter;

namespace detail {

// What a recordset compares to know whether its order and its cached rows are still those
// of the stored table. Reading a stamp costs no access to the file: commits of the program's
// other connections are counted as they happen; commits of other programs are noticed
// whenever the connection next reads the file.
struct ChangeStamp {
    quint64 external = 0; // commits by other connections
    quint64 generic = 0;  // changes of this connection that name no table, and rollbacks
    quint64 table = 0;    // changes of this connection to the table
    friend bool operator==(const ChangeStamp &, const ChangeStamp &) = default;
};

// What the connection keeps per table: its own changes to it, and what the current write
// transaction has done to it (see Connection::noteRowWritten).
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

struct FileState;

class Connection {
public:
    Connection(sqlite3 *db, QString path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    static Connection *of(Database &db);

    // A prepared statement, cached per text; nullptr with the engine's message in error.
    sqlite3_stmt *statement(const QString &sql, QString *error = nullptr);
    // Changes whenever cached statements are finalized, so that holders of a statement
    // pointer know to fetch it again.
    quint64 statementGeneration() const { return generation; }
    QString lastError() const;
    qint64 lastInsertRowid() const;
    // Rows changed by the last statement of this connection.
    int lastChanges() const;

    ChangeStamp changeStamp(const TableState *table) const;
    // The state of a table (names compare without case); the pointer stays valid as long as
    // the connection lives.
    TableState *tableState(const QString &table);
    void noteChange(const QString &table) { noteChange(tableState(table)); }
    void noteChange(TableState *table) { ++table->changes; }
    // Counts a row added or deleted inside a write transaction. When a transaction adds or
    // deletes a large part of a table, the table's indexes are dropped for the rest of it and
    // made again, in their order, when it commits: one sort per index instead of a search per
    // row and index. The indexes are reported as the table's all along.
    // rowsBefore: the rows the table had before this write, as the writer knows them.
    void noteRowWritten(Database &db, const QString &table, TableState *state, qint64 rowsBefore);

    // Fails when a write now would not belong to the transaction the caller began: the engine
    // gave it up. Every writer asks before it writes.
    Status writable() const;
    // Looks for commits of other programs (PRAGMA data_version).
    void checkExternal();

    void attach(Recordset *rs) { recordsets.push_back(rs); }
    void detach(Recordset *rs);
    void attach(RowWriter *w) { writers.push_back(w); }
    void detach(RowWriter *w);
    // The stored spelling of a table name; an empty text when there is no such table.
    Result<QString> storedTableName(const QString &name);

    // Runs one statement without values, through the cache.
    Status run(const char *sql);

    sqlite3 *db = nullptr;
    QString path;
    QString canonicalPath;
    FileState *file = nullptr;
    QHash<QString, sqlite3_stmt *> statements;
    quint64 generation = 1;
    std::map<QString, TableState> tables;
    std::vector<TableState *> deferredTables;
    quint64 transactionSerial = 1;
    quint64 genericChanges = 0;
    quint64 ownCommits = 0;
    quint64 fileCommitsAtOpen = 0;
    quint64 otherProgramChanges = 0;
    quint64 othersAtLastCheck = 0;
    qint64 dataVersion = -1;
    bool readScope = false;
    // A write transaction begun by the caller is open, as the caller sees it.
    bool writeTransaction = false;
    // The engine rolled that transaction back by itself; the caller has not ended it yet.
    bool transactionLost = false;
    // A rollback this connection asked for is running.
    bool rollingBack = false;
    // A begin or commit that takes the write lock is running.
    bool takingWriteLock = false;
    // Waiting for another connection's lock: when the current wait began, and when a wait
    // last ran out without the lock (milliseconds of a monotonic clock; -1 never).
    qint64 waitBegan = -1;
    qint64 gaveUpAt = -1;
    // How long the current wait may last.
    qint64 waitLimit = 0;
    // Whether the last wait that ran out was for the write lock.
    bool gaveUpWriting = false;
    // Whether a wait ran out less than one busy timeout ago and no lock has been had since:
    // the file is held elsewhere.
    bool heldElsewhere() const;
    // A lock on the file was had: the other connection let go of it. A read lock says so
    // only of a wait for a read; another program may go on holding the write lock meanwhile.
    void lockHad(bool writeLock);
    std::vector<Recordset *> recordsets;
    std::vector<RowWriter *> writers;

    void finalizeStatements();
    void deferIndexes(Database &db, const QString &table, TableState *state);
    Status restoreDeferredIndexes();
    void forgetDeferredIndexes();
    const TableState *deferredState(const QString &table) const;
    // Rolls back what the engine still holds of a transaction, noting that it was asked for.
    void rollbackNow();

private:
    // Whether a wait now is for the write lock: inside a write transaction, or for a statement
    // or a begin or commit that writes.
    bool waitsToWrite() const;
    static int onBusy(void *self, int count);
    static int onCommit(void *self);
    static void onRollback(void *self);
};

// Groups the reads of one step into one read transaction, so the file is locked once and the
// step sees one state of it; nothing is held after the scope. Inside a transaction of the
// connection it does nothing but look for commits of other programs.
class ReadScope {
public:
    explicit ReadScope(Connection &c);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    Connection &c_;
    bool began_ = false;
};

} // namespace detail
} // namespace tezra::data
