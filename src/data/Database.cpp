#include "data/Database.h"

#include "data/DatabaseHelpers.h"
#include "data/DatabaseInternals.h"
#include "data/Recordset.h"
#include "data/RowWriter.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Opening and closing connections, the program's list of them, and the few statements that
// work on whole tables. Definitions, transactions and the exclusive file have files of their
// own (DatabaseDefinitions.cpp, DatabaseTransactions.cpp, ExclusiveFile.cpp); the connection's
// plumbing is in DatabaseConnection.cpp.

namespace tezra::data {

using detail::allConnections;
using detail::canonical;
using detail::Connection;
using detail::errorText;
using detail::busyTimeoutMs;
using detail::openFiles;
using detail::readRows;
using detail::unopenableFile;

Database::Database(std::unique_ptr<Connection> connection) : d_(std::move(connection))
{
    allConnections().push_back(this);
}

Database::~Database()
{
    close();
}

const QString &Database::path() const
{
    return d_->path;
}

bool Database::isOpen() const
{
    return d_->db != nullptr;
}

Result<std::unique_ptr<Database>> Database::open(const QString &path)
{
    return openFile(path, false);
}

Result<std::unique_ptr<Database>> Database::create(const QString &path)
{
    return openFile(path, true);
}

Result<std::unique_ptr<Database>> Database::openFile(const QString &path, bool create)
{
    if (create && QFileInfo::exists(path))
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 zaten var").arg(path));
    if (const QString refused = create ? QString() : unopenableFile(path); !refused.isEmpty())
        return Result<std::unique_ptr<Database>>::failure(refused);

    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(db);
        sqlite3_close_v2(db);
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 açılamadı: %2").arg(path, message));
    }
    // A connection that is writing the file holds it for a moment; wait rather than fail
    // (the connection's own handler takes over once it exists).
    sqlite3_busy_timeout(db, int(busyTimeoutMs));
    // Reading the schema proves that the file is a database; nothing is written before this.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(db);
        sqlite3_close_v2(db);
        return Result<std::unique_ptr<Database>>::failure(
            QStringLiteral("%1 bir veritabanı değil: %2").arg(path, message));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    detail::setPageCache(db, detail::pageCacheKiB);
    // Freed content is zeroed only where its page is written anyway. A page freed whole (a
    // dropped table, the emptied pages of a large delete) keeps its old bytes until it is
    // used again or the file is compacted, instead of being journaled and rewritten with zeros.
    sqlite3_exec(db, "PRAGMA secure_delete=FAST", nullptr, nullptr, nullptr);
    // Pages of 8 KiB hold the wide results rows with fewer splits than the default 4 KiB. The
    // header is written at once, so that a new file is a database even before its first table.
    if (create && sqlite3_exec(db, "PRAGMA page_size=8192; PRAGMA user_version=0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = errorText(db);
        sqlite3_close_v2(db);
        QFile::remove(path);
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 oluşturulamadı: %2").arg(path, message));
    }
    return std::unique_ptr<Database>(new Database(std::make_unique<Connection>(db, path)));
}

void Database::close()
{
    Connection &c = *d_;
    if (!c.db)
        return;
    const std::vector<Recordset *> open = c.recordsets;
    for (Recordset *rs : open)
        rs->detachFromDatabase();
    c.recordsets.clear();
    const std::vector<RowWriter *> writers = c.writers;
    for (RowWriter *w : writers)
        w->detachFromDatabase();
    c.writers.clear();
    c.finalizeStatements();
    if (!sqlite3_get_autocommit(c.db))
        c.rollbackNow();
    c.writeTransaction = false;
    c.transactionLost = false;
    sqlite3_commit_hook(c.db, nullptr, nullptr);
    sqlite3_rollback_hook(c.db, nullptr, nullptr);
    sqlite3_close_v2(c.db);
    c.db = nullptr;
    auto &all = allConnections();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (c.file && --c.file->connections == 0)
        openFiles().erase(c.canonicalPath);
    c.file = nullptr;
}

void Database::closeAll()
{
    const std::vector<Database *> all = allConnections();
    for (Database *db : all)
        db->close();
}

int Database::openConnectionCount(const QString &path)
{
    const QString c = canonical(path);
    int count = 0;
    for (const Database *db : allConnections()) {
        if (db->d_->canonicalPath == c)
            ++count;
    }
    return count;
}

Status Database::compact(const QString &source, const QString &target)
{
    Result<std::unique_ptr<ExclusiveFile>> file = ExclusiveFile::take(source);
    if (!file)
        return file.status();
    return (*file)->compactInto(target);
}

QString Database::lastError() const
{
    return d_->lastError();
}

bool Database::heldElsewhere() const
{
    return d_->db && d_->heldElsewhere();
}

Status Database::execute(const QString &sql, const QVariantList &values)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    const Status s = readRows(c, sql, values, [](sqlite3_stmt *) {});
    // Whatever the statement changed, every recordset reads again.
    ++c.genericChanges;
    return s;
}

Result<std::unique_ptr<Recordset>> Database::openTable(const QString &name)
{
    Result<TableDef> def = tableDef(name);
    if (!def)
        return def.status();
    auto rs = std::make_unique<Recordset>(this, def.take());
    if (Status s = rs->moveFirst(); !s.ok() && rs->recordCount() > 0)
        return s;
    return rs;
}

} // namespace tezra::data
