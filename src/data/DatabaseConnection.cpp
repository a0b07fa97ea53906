// The connection's plumbing: its hooks into the engine, the statement cache, the change
// stamps that tell recordsets when to read again, and the read scopes.
#include "data/DatabaseHelpers.h"
#include "data/DatabaseInternals.h"
#include "data/Recordset.h"
#include "data/RowWriter.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace tezra::data {
namespace detail {

std::vector<Database *> &allConnections()
{
    static std::vector<Database *> connections;
    return connections;
}

std::map<QString, FileState> &openFiles()
{
    static std::map<QString, FileState> files;
    return files;
}

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

QString errorText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("veritabanı açık değil");
}

QString unopenableFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("%1 bulunamadı").arg(path);
    if (info.size() == 0)
        return QStringLiteral("%1 bir veritabanı değil").arg(path);
    return QString();
}

bool validName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QChar(0));
}

void setPageCache(sqlite3 *db, int kib)
{
    const QByteArray pragma = "PRAGMA cache_size=-" + QByteArray::number(kib);
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

namespace {
// Runs of 2 MiB were the fastest of 1, 2, 4, 8 and 32 MiB at 100,000 and 1,000,000 rows.
constexpr int sortRunKiB = 2048;
} // namespace

SortInSmallRuns::SortInSmallRuns(sqlite3 *db) : db_(db)
{
    setPageCache(db_, sortRunKiB);
}

SortInSmallRuns::~SortInSmallRuns()
{
    setPageCache(db_, pageCacheKiB);
}

bool heldByAnother(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// Runs a definition statement; the engine's message goes to text.
int runDefinition(sqlite3 *db, const QString &sql, QString &text)
{
    const QByteArray utf8 = sql.toUtf8();
    char *message = nullptr;
    const int rc = sqlite3_exec(db, utf8.constData(), nullptr, nullptr, &message);
    text = QString::fromUtf8(message);
    sqlite3_free(message);
    return rc;
}

Status closed()
{
    return Status::failure(QStringLiteral("veritabanı kapalı"));
}

Status readAll(Connection &c, sqlite3_stmt *stmt, const std::function<void(sqlite3_stmt *)> &rowRead)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rowRead(stmt);
    return rc == SQLITE_DONE ? Status::success() : Status::failure(c.lastError());
}

Status readRows(Connection &c, const QString &sql, const QVariantList &values,
                const std::function<void(sqlite3_stmt *)> &rowRead)
{
    QString error;
    sqlite3_stmt *stmt = c.statement(sql, &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    for (int i = 0; i < values.size(); ++i)
        sql::bind(stmt, i + 1, values.at(i));
    return readAll(c, stmt, rowRead);
}

namespace {

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Connection::Connection(sqlite3 *handle, QString filePath)
    : db(handle), path(std::move(filePath)), canonicalPath(canonical(path))
{
    file = &openFiles()[canonicalPath];
    ++file->connections;
    fileCommitsAtOpen = file->commits;
    sqlite3_commit_hook(db, &Connection::onCommit, this);
    sqlite3_rollback_hook(db, &Connection::onRollback, this);
    sqlite3_busy_handler(db, &Connection::onBusy, this);
}

Connection::~Connection() = default;

Connection *Connection::of(Database &database)
{
    return database.d_.get();
}

int Connection::onBusy(void *self, int count)
{
    // A connection that is writing the file holds it for a moment: wait rather than fail, up
    // to the busy timeout. Once a wait has run out, the file is held by another program for
    // longer; the reads and writes of the same step then wait only a short moment each,
    // enough for another connection's commit, instead of the whole timeout again, until a
    // timeout has passed. A free lock is taken at once all the same: this is asked only while
    // the lock is held.
    auto *c = static_cast<Connection *>(self);
    const qint64 now = monotonicMs();
    if (count == 0) {
        c->waitBegan = now;
        c->waitLimit = c->heldElsewhere() ? shortWaitMs : busyTimeoutMs;
    }
    if (now - c->waitBegan >= c->waitLimit) {
        c->gaveUpAt = now;
        c->gaveUpWriting = c->waitsToWrite();
        return 0;
    }
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25};
    sqlite3_sleep(delays[std::min<int>(count, int(std::size(delays)) - 1)]);
    return 1;
}

bool Connection::heldElsewhere() const
{
    return gaveUpAt >= 0 && monotonicMs() - gaveUpAt < busyTimeoutMs;
}

void Connection::lockHad(bool writeLock)
{
    if (writeLock || !gaveUpWriting)
        gaveUpAt = -1;
}

bool Connection::waitsToWrite() const
{
    if (takingWriteLock || (writeTransaction && !sqlite3_get_autocommit(db)))
        return true;
    for (sqlite3_stmt *stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt)) {
        if (sqlite3_stmt_busy(stmt) && !sqlite3_stmt_readonly(stmt))
            return true;
    }
    return false;
}

int Connection::onCommit(void *self)
{
    auto *c = static_cast<Connection *>(self);
    // A write after the engine gave up the caller's transaction would be stored on its own;
    // refusing the commit turns it into a rollback.
    if (c->transactionLost)
        return 1;
    // A write of this connection is committing: it has had the write lock.
    c->lockHad(true);
    ++c->ownCommits;
    ++c->file->commits;
    ++c->transactionSerial;
    return 0;
}

void Connection::onRollback(void *self)
{
    // The engine has put back whatever the transaction changed, dropped indexes included.
    auto *c = static_cast<Connection *>(self);
    ++c->genericChanges;
    ++c->transactionSerial;
    c->forgetDeferredIndexes();
    if (c->writeTransaction && !c->rollingBack)
        c->transactionLost = true;
}

void Connection::rollbackNow()
{
    rollingBack = true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    rollingBack = false;
}

Status Connection::writable() const
{
    if (!db)
        return closed();
    if (transactionLost || (writeTransaction && sqlite3_get_autocommit(db))) {
        return Status::failure(QStringLiteral("İşlem veritabanı tarafından geri alındı (disk dolu, disk hatası ya da "
                                              "bellek yetersiz); bu işlemde yazılanların hiçbiri kaydedilmedi"));
    }
    return Status::success();
}

void Connection::finalizeStatements()
{
    for (sqlite3_stmt *stmt : std::as_const(statements))
        sqlite3_finalize(stmt);
    statements.clear();
    ++generation;
}

sqlite3_stmt *Connection::statement(const QString &sql, QString *error)
{
    if (!db) {
        if (error)
            *error = QStringLiteral("veritabanı kapalı");
        return nullptr;
    }
    if (sqlite3_stmt *cached = statements.value(sql))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = errorText(db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements.insert(sql, stmt);
    return stmt;
}

qint64 Connection::lastInsertRowid() const
{
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

int Connection::lastChanges() const
{
    return db ? sqlite3_changes(db) : 0;
}

QString Connection::lastError() const
{
    return errorText(db);
}

void Connection::checkExternal()
{
    // PRAGMA data_version changes with every commit of another connection, in this program
    // or another; those of this program are already counted by the commit hook.
    sqlite3_stmt *stmt = statement(QStringLiteral("PRAGMA data_version"));
    if (!stmt)
        return;
    sql::StatementReset reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return;
    // The file was read: no other connection holds it for writing its pages now.
    lockHad(false);
    const qint64 version = sqlite3_column_int64(stmt, 0);
    const quint64 others = file->commits - fileCommitsAtOpen - ownCommits;
    if (dataVersion >= 0 && version != dataVersion && others == othersAtLastCheck)
        ++otherProgramChanges;
    othersAtLastCheck = others;
    dataVersion = version;
}

ChangeStamp Connection::changeStamp(const TableState *table) const
{
    const quint64 others = file ? file->commits - fileCommitsAtOpen - ownCommits : 0;
    return ChangeStamp{others + otherProgramChanges, genericChanges, table->changes};
}

TableState *Connection::tableState(const QString &table)
{
    return &tables[table.toCaseFolded()];
}

void Connection::detach(Recordset *rs)
{
    recordsets.erase(std::remove(recordsets.begin(), recordsets.end(), rs), recordsets.end());
}

void Connection::detach(RowWriter *w)
{
    writers.erase(std::remove(writers.begin(), writers.end(), w), writers.end());
}

Status Connection::run(const char *sql)
{
    sqlite3_stmt *stmt = statement(QString::fromLatin1(sql));
    if (!stmt)
        return Status::failure(lastError());
    sql::StatementReset reset(stmt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return Status::failure(lastError());
    return Status::success();
}

Result<QString> Connection::storedTableName(const QString &name)
{
    if (!validName(name))
        return QString();
    QString stored;
    const Status read =
        readRows(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                 {name}, [&](sqlite3_stmt *row) { stored = sql::column(row, 0).toString(); });
    if (!read)
        return read;
    return stored;
}

ReadScope::ReadScope(Connection &c) : c_(c)
{
    if (!c_.db)
        return;
    if (sqlite3_get_autocommit(c_.db) && !c_.readScope) {
        began_ = c_.run("BEGIN").ok();
        c_.readScope = began_;
    }
    c_.checkExternal();
}

ReadScope::~ReadScope()
{
    if (!began_ || !c_.db)
        return;
    c_.readScope = false;
    if (!sqlite3_get_autocommit(c_.db) && !c_.run("COMMIT").ok())
        c_.rollbackNow();
}

} // namespace detail
} // namespace tezra::data
