#include "data/Database.h"

#include "data/DatabaseInternals.h"
#include "data/Recordset.h"
#include "data/RowWriter.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tezra::data {
namespace detail {

// Commits per database file by the program's connections, so that a connection knows,
// without reading the file, when another one of this program has changed it.
struct FileState {
    quint64 commits = 0;
    int connections = 0;
};

} // namespace detail

using detail::Connection;
using detail::TableState;

namespace {

// Every connection of the program, so that compaction can refuse a file in use and the
// end of the program can roll back what is unfinished.
std::vector<Database *> &allConnections()
{
    static std::vector<Database *> connections;
    return connections;
}

std::map<QString, detail::FileState> &openFiles()
{
    static std::map<QString, detail::FileState> files;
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

// Why a file cannot be opened as an existing database without the engine: it is missing or
// no plain file, or it is empty. SQLite takes an empty file for an empty database and would
// write into it; an empty file is no database of this program. Empty when it may be opened.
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

// How long a connection waits for another connection's lock.
constexpr qint64 kBusyTimeoutMs = 3000;
// How long it waits while the file is known to be held elsewhere: a commit's moment.
constexpr qint64 kShortWaitMs = 50;

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Status closed()
{
    return Status::failure(QStringLiteral("veritabanı kapalı"));
}

// Steps a statement to its end; a result other than a row or the end fails with the
// engine's message. rowRead sees each row.
template <typename RowRead>
Status readAll(Connection &c, sqlite3_stmt *stmt, RowRead rowRead)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rowRead(stmt);
    return rc == SQLITE_DONE ? Status::success() : Status::failure(c.lastError());
}

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("%1 veritabanına yazılamıyor; dosya ya da bulunduğu klasör salt okunur olabilir (%2)")
        .arg(path, why);
}

// Whether the rollback journal of a database can be made beside it: a folder that cannot be
// written keeps every write of a transaction from being stored. The folder's permission is
// asked of the system (for the program's effective user, a read-only mount included), which
// neither makes nor removes a file on every transaction. Empty when it can.
QString journalRefused(const QString &databaseFile)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(databaseFile).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The connection's plumbing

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
        c->waitLimit = c->heldElsewhere() ? kShortWaitMs : kBusyTimeoutMs;
    }
    if (now - c->waitBegan >= c->waitLimit) {
        c->gaveUpAt = now;
        return 0;
    }
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25};
    sqlite3_sleep(delays[std::min<int>(count, int(std::size(delays)) - 1)]);
    return 1;
}

bool Connection::heldElsewhere() const
{
    return gaveUpAt >= 0 && monotonicMs() - gaveUpAt < kBusyTimeoutMs;
}

int Connection::onCommit(void *self)
{
    auto *c = static_cast<Connection *>(self);
    // A write after the engine gave up the caller's transaction would be stored on its own;
    // refusing the commit turns it into a rollback.
    if (c->transactionLost)
        return 1;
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
    const qint64 version = sqlite3_column_int64(stmt, 0);
    const quint64 others = file->commits - fileCommitsAtOpen - ownCommits;
    if (dataVersion >= 0 && version != dataVersion && others == othersAtLastCheck)
        ++otherProgramChanges;
    othersAtLastCheck = others;
    dataVersion = version;
}

detail::ChangeStamp Connection::changeStamp(const TableState *table) const
{
    const quint64 others = file ? file->commits - fileCommitsAtOpen - ownCommits : 0;
    return detail::ChangeStamp{others + otherProgramChanges, genericChanges, table->changes};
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

namespace {
// A transaction that adds or deletes at least this many rows of a table, and at least a
// quarter of the rows the table had, makes the table's indexes again at its end.
constexpr quint64 kBulkWrites = 2048;
} // namespace

void Connection::noteRowWritten(Database &database, const QString &table, TableState *state, qint64 rowsBefore)
{
    if (!database.inTransaction())
        return;
    if (state->transaction != transactionSerial) {
        state->transaction = transactionSerial;
        state->writes = 0;
        state->rowsAtFirstWrite = rowsBefore;
        state->keepIndexes = false;
    }
    if (state->deferred || state->keepIndexes)
        return;
    ++state->writes;
    if (state->writes >= kBulkWrites && state->writes * 4 >= quint64(qMax<qint64>(0, state->rowsAtFirstWrite)))
        deferIndexes(database, table, state);
}

void Connection::deferIndexes(Database &database, const QString &table, TableState *state)
{
    Result<TableDef> def = database.tableDef(table);
    state->keepIndexes = true; // until every index is dropped
    if (!def || def->indexes.isEmpty())
        return;
    QStringList storedNames;
    QStringList sqls;
    {
        sqlite3_stmt *stmt = statement(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
                           "AND name NOT LIKE 'sqlite\\_autoindex%' ESCAPE '\\' ORDER BY rowid"));
        if (!stmt)
            return;
        sql::StatementReset reset(stmt);
        sql::bind(stmt, 1, def->name);
        const Status read = readAll(*this, stmt, [&](sqlite3_stmt *row) {
            storedNames.append(sql::column(row, 0).toString());
            sqls.append(sql::column(row, 1).toString());
        });
        if (!read)
            return;
    }
    // tableDef lists the same indexes in the same order.
    if (storedNames.size() != def->indexes.size() || sqls.contains(QString()))
        return;
    // All or nothing: a refused drop leaves every index in place.
    if (sqlite3_exec(db, "SAVEPOINT tezra_indexes", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    for (const QString &name : std::as_const(storedNames)) {
        const QByteArray drop = QStringLiteral("DROP INDEX %1").arg(quoted(name)).toUtf8();
        if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK TO tezra_indexes", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE tezra_indexes", nullptr, nullptr, nullptr);
            return;
        }
    }
    sqlite3_exec(db, "RELEASE tezra_indexes", nullptr, nullptr, nullptr);
    state->keepIndexes = false;
    state->deferred = true;
    state->deferredIndexes.clear();
    for (int i = 0; i < sqls.size(); ++i)
        state->deferredIndexes.append(TableState::Deferred{def->indexes.at(i), sqls.at(i)});
    deferredTables.push_back(state);
}

Status Connection::restoreDeferredIndexes()
{
    const std::vector<TableState *> deferred = deferredTables;
    for (TableState *state : deferred) {
        for (const TableState::Deferred &d : std::as_const(state->deferredIndexes)) {
            QString text;
            if (runDefinition(db, d.sql, text) != SQLITE_OK)
                return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: %2").arg(d.index.name, text));
        }
        state->deferred = false;
        state->deferredIndexes.clear();
    }
    deferredTables.clear();
    return Status::success();
}

void Connection::forgetDeferredIndexes()
{
    for (TableState *state : deferredTables) {
        state->deferred = false;
        state->deferredIndexes.clear();
    }
    deferredTables.clear();
}

const TableState *Connection::deferredState(const QString &table) const
{
    if (deferredTables.empty())
        return nullptr;
    auto it = tables.find(table.toCaseFolded());
    return it != tables.end() && it->second.deferred ? &it->second : nullptr;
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
    QString error;
    sqlite3_stmt *stmt =
        statement(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    sql::bind(stmt, 1, name);
    QString stored;
    if (Status s = readAll(*this, stmt, [&](sqlite3_stmt *row) { stored = sql::column(row, 0).toString(); }); !s)
        return s;
    return stored;
}

detail::ReadScope::ReadScope(Connection &c) : c_(c)
{
    if (!c_.db)
        return;
    if (sqlite3_get_autocommit(c_.db) && !c_.readScope) {
        began_ = c_.run("BEGIN").ok();
        c_.readScope = began_;
    }
    c_.checkExternal();
}

detail::ReadScope::~ReadScope()
{
    if (!began_ || !c_.db)
        return;
    c_.readScope = false;
    if (!sqlite3_get_autocommit(c_.db) && !c_.run("COMMIT").ok())
        c_.rollbackNow();
}

// ---------------------------------------------------------------------------------------
// Database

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
    sqlite3_busy_timeout(db, int(kBusyTimeoutMs));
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
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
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
    QString error;
    sqlite3_stmt *stmt = c.statement(sql, &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    for (int i = 0; i < values.size(); ++i)
        sql::bind(stmt, i + 1, values.at(i));
    const Status s = readAll(c, stmt, [](sqlite3_stmt *) {});
    ++c.genericChanges;
    return s;
}

QStringList Database::tableNames()
{
    QStringList names;
    sqlite3_stmt *stmt = d_->statement(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "ORDER BY rowid"));
    if (!stmt)
        return names;
    sql::StatementReset reset(stmt);
    readAll(*d_, stmt, [&](sqlite3_stmt *row) { names.append(sql::column(row, 0).toString()); }).ignore();
    return names;
}

bool Database::hasTable(const QString &name)
{
    const Result<QString> stored = d_->storedTableName(name);
    return stored.ok() && !stored->isEmpty();
}

Result<TableDef> Database::tableDef(const QString &name)
{
    Connection &c = *d_;
    Result<QString> stored = c.storedTableName(name);
    if (!stored)
        return stored.status();
    if (stored->isEmpty())
        return Result<TableDef>::failure(QStringLiteral("%1 tablosu bulunamadı").arg(name));
    TableDef def;
    def.name = stored.take();
    {
        QString error;
        sqlite3_stmt *stmt = c.statement(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(def.name)), &error);
        if (!stmt)
            return Result<TableDef>::failure(error);
        sql::StatementReset reset(stmt);
        const Status read = readAll(c, stmt, [&](sqlite3_stmt *row) {
            FieldDef field;
            field.name = sql::column(row, 1).toString();
            if (!parseDeclaredType(sql::column(row, 2).toString(), field.type, field.size)) {
                field.type = FieldType::Text;
                field.size = 255;
            }
            def.fields.append(field);
        });
        if (!read)
            return read;
    }
    QStringList indexNames;
    {
        QString error;
        sqlite3_stmt *stmt = c.statement(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
                           "AND name NOT LIKE 'sqlite\\_autoindex%' ESCAPE '\\' ORDER BY rowid"),
            &error);
        if (!stmt)
            return Result<TableDef>::failure(error);
        sql::StatementReset reset(stmt);
        sql::bind(stmt, 1, def.name);
        const Status read =
            readAll(c, stmt, [&](sqlite3_stmt *row) { indexNames.append(sql::column(row, 0).toString()); });
        if (!read)
            return read;
    }
    const QString prefix = def.name + u'.';
    for (const QString &storedIndex : std::as_const(indexNames)) {
        IndexDef index;
        index.name = storedIndex.startsWith(prefix, Qt::CaseInsensitive) ? storedIndex.mid(prefix.size()) : storedIndex;
        QString error;
        sqlite3_stmt *stmt = c.statement(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(storedIndex)), &error);
        if (!stmt)
            return Result<TableDef>::failure(error);
        sql::StatementReset reset(stmt);
        const Status read =
            readAll(c, stmt, [&](sqlite3_stmt *row) { index.fields.append(sql::column(row, 2).toString()); });
        if (!read)
            return read;
        def.indexes.append(index);
    }
    if (const TableState *state = c.deferredState(def.name)) {
        for (const TableState::Deferred &d : state->deferredIndexes)
            def.indexes.append(d.index);
    }
    return def;
}

Status Database::createTable(const QString &name, const QList<FieldDef> &fields)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    if (!validName(name))
        return Status::failure(QStringLiteral("geçersiz tablo adı"));
    if (hasTable(name))
        return Status::failure(QStringLiteral("%1 tablosu zaten var").arg(name));
    if (fields.isEmpty())
        return Status::failure(QStringLiteral("%1 tablosunun alanı yok").arg(name));
    QStringList columns;
    QStringList seen;
    for (const FieldDef &field : fields) {
        if (!validName(field.name) || seen.contains(field.name, Qt::CaseInsensitive))
            return Status::failure(QStringLiteral("geçersiz alan adı: %1").arg(field.name));
        if (field.type == FieldType::Text && (field.size < 1 || field.size > 255))
            return Status::failure(QStringLiteral("geçersiz alan boyu: %1").arg(field.name));
        seen.append(field.name);
        columns.append(quoted(field.name) + u' ' + declaredType(field));
    }
    const QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), columns.join(QStringLiteral(", ")));
    QString text;
    const int rc = runDefinition(c.db, sql, text);
    c.noteChange(name);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 tablosu oluşturulamadı: %2").arg(name, text));
    return Status::success();
}

Status Database::addField(const QString &table, const FieldDef &field)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    Result<TableDef> def = tableDef(table);
    if (!def)
        return def.status();
    if (!validName(field.name) || def->fieldIndex(field.name) >= 0)
        return Status::failure(QStringLiteral("%1 alanı zaten var").arg(field.name));
    if (field.type == FieldType::Text && (field.size < 1 || field.size > 255))
        return Status::failure(QStringLiteral("geçersiz alan boyu: %1").arg(field.name));
    const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoted(def->name), quoted(field.name), declaredType(field));
    QString text;
    const int rc = runDefinition(c.db, sql, text);
    c.noteChange(def->name);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 alanı eklenemedi: %2").arg(field.name, text));
    return Status::success();
}

Status Database::createIndex(const QString &table, const IndexDef &index)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    Result<TableDef> def = tableDef(table);
    if (!def)
        return def.status();
    if (!validName(index.name))
        return Status::failure(QStringLiteral("geçersiz dizin adı"));
    if (def->findIndex(index.name))
        return Status::failure(QStringLiteral("%1 dizini zaten var").arg(index.name));
    if (index.fields.isEmpty())
        return Status::failure(QStringLiteral("%1 dizininin alanı yok").arg(index.name));
    QStringList columns;
    for (const QString &field : index.fields) {
        const int pos = def->fieldIndex(field);
        if (pos < 0)
            return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
        columns.append(quoted(def->fields.at(pos).name));
    }
    const QString storedName = def->name + u'.' + index.name;
    const QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(quoted(storedName), quoted(def->name), columns.join(QStringLiteral(", ")));
    if (c.deferredState(def->name)) {
        // The table's indexes are made at the end of the transaction; this one joins them,
        // once its name is known to be free.
        QString error;
        sqlite3_stmt *stmt = c.statement(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE"), &error);
        if (!stmt)
            return Status::failure(error);
        bool taken = false;
        {
            sql::StatementReset reset(stmt);
            sql::bind(stmt, 1, storedName);
            if (Status s = readAll(c, stmt, [&](sqlite3_stmt *) { taken = true; }); !s)
                return s;
        }
        for (const TableState *state : c.deferredTables) {
            for (const TableState::Deferred &d : state->deferredIndexes)
                taken = taken || d.sql.contains(quoted(storedName), Qt::CaseInsensitive);
        }
        if (taken)
            return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: bu ad kullanımda").arg(index.name));
        c.tableState(def->name)->deferredIndexes.append(TableState::Deferred{IndexDef{index.name, index.fields}, sql});
        c.noteChange(def->name);
        return Status::success();
    }
    QString text;
    const int rc = runDefinition(c.db, sql, text);
    c.noteChange(def->name);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: %2").arg(index.name, text));
    return Status::success();
}

Status Database::dropTable(const QString &name)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    Result<QString> stored = c.storedTableName(name);
    if (!stored)
        return stored.status();
    if (stored->isEmpty())
        return Status::failure(QStringLiteral("%1 tablosu bulunamadı").arg(name));
    // Recordsets of this connection on the table are closed first; they would otherwise be
    // left pointing at a table that is gone.
    const std::vector<Recordset *> open = c.recordsets;
    for (Recordset *rs : open) {
        if (rs->tableName().compare(*stored, Qt::CaseInsensitive) == 0)
            rs->close();
    }
    c.finalizeStatements();
    if (TableState *state = c.tableState(*stored); state->deferred) {
        c.deferredTables.erase(std::remove(c.deferredTables.begin(), c.deferredTables.end(), state), c.deferredTables.end());
        state->deferred = false;
        state->deferredIndexes.clear();
    }
    const QString sql = QStringLiteral("DROP TABLE %1").arg(quoted(*stored));
    QString text;
    const int rc = runDefinition(c.db, sql, text);
    c.noteChange(*stored);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 tablosu silinemedi: %2").arg(name, text));
    return Status::success();
}

Result<QString> Database::createReplacement(const QString &table)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    if (!c.writeTransaction)
        return Result<QString>::failure(QStringLiteral("%1 tablosu yalnızca bir işlemin içinde yenilenebilir").arg(table));
    Result<TableDef> def = tableDef(table);
    if (!def)
        return def.status();
    const QString stem = def->name + QStringLiteral("~yeni");
    QString name = stem;
    for (int n = 2; hasTable(name); ++n)
        name = stem + QString::number(n);
    if (Status s = createTable(name, def->fields); !s)
        return s;
    return name;
}

Status Database::replaceTable(const QString &table, const QString &replacement)
{
    Connection &c = *d_;
    if (Status s = c.writable(); !s)
        return s;
    if (!c.writeTransaction)
        return Status::failure(QStringLiteral("%1 tablosu yalnızca bir işlemin içinde yenilenebilir").arg(table));
    Result<TableDef> old = tableDef(table);
    if (!old)
        return old.status();
    Result<TableDef> fresh = tableDef(replacement);
    if (!fresh)
        return fresh.status();
    if (fresh->name.compare(old->name, Qt::CaseInsensitive) == 0)
        return Status::failure(QStringLiteral("%1 tablosu kendi yerine konamaz").arg(table));

    // No statement may hold either table while it is dropped or renamed; the indexes that a
    // bulk write left to the commit are dropped with the tables or made again below.
    c.finalizeStatements();
    for (const QString &name : {old->name, fresh->name}) {
        TableState *state = c.tableState(name);
        if (state->deferred) {
            c.deferredTables.erase(std::remove(c.deferredTables.begin(), c.deferredTables.end(), state),
                                   c.deferredTables.end());
            state->deferred = false;
            state->deferredIndexes.clear();
        }
    }
    QStringList ownIndexes;
    {
        sqlite3_stmt *stmt = c.statement(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
                           "AND name NOT LIKE 'sqlite\\_autoindex%' ESCAPE '\\'"));
        if (!stmt)
            return Status::failure(c.lastError());
        sql::StatementReset reset(stmt);
        sql::bind(stmt, 1, fresh->name);
        if (Status s = readAll(c, stmt, [&](sqlite3_stmt *row) { ownIndexes.append(sql::column(row, 0).toString()); }); !s)
            return s;
    }
    c.finalizeStatements();

    QString text;
    if (runDefinition(c.db, QStringLiteral("SAVEPOINT tezra_replace"), text) != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 tablosu yenilenemedi: %2").arg(table, text));
    const auto undo = [&](const QString &why) {
        QString ignored;
        runDefinition(c.db, QStringLiteral("ROLLBACK TO tezra_replace"), ignored);
        runDefinition(c.db, QStringLiteral("RELEASE tezra_replace"), ignored);
        c.finalizeStatements();
        c.noteChange(old->name);
        c.noteChange(fresh->name);
        return Status::failure(QStringLiteral("%1 tablosu yenilenemedi: %2").arg(table, why));
    };
    QStringList steps;
    for (const QString &index : std::as_const(ownIndexes))
        steps.append(QStringLiteral("DROP INDEX %1").arg(quoted(index)));
    steps.append(QStringLiteral("DROP TABLE %1").arg(quoted(old->name)));
    steps.append(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(fresh->name), quoted(old->name)));
    for (const QString &step : std::as_const(steps)) {
        if (runDefinition(c.db, step, text) != SQLITE_OK)
            return undo(text);
    }
    c.noteChange(old->name);
    c.noteChange(fresh->name);
    for (const IndexDef &index : std::as_const(old->indexes)) {
        if (Status s = createIndex(old->name, index); !s)
            return undo(s.message());
    }
    if (runDefinition(c.db, QStringLiteral("RELEASE tezra_replace"), text) != SQLITE_OK)
        return undo(text);
    // The table under the name is another one now: its first write of the transaction counts
    // its rows afresh.
    c.tableState(old->name)->transaction = 0;
    c.noteChange(old->name);
    return Status::success();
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

Status Database::beginTransaction()
{
    Connection &c = *d_;
    if (!c.db)
        return closed();
    if (Status s = c.writable(); !s)
        return s;
    // The write lock is taken now, and a database that cannot be written (a read-only file, a
    // read-only mount, a folder where the journal cannot be made) fails here, before anything
    // of the operation has run, rather than at each of its writes.
    const int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = c.lastError();
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            return Status::busy(message);
        return Status::failure(cannotWrite(c.path, message));
    }
    if (sqlite3_db_readonly(c.db, "main") == 1) {
        c.rollbackNow();
        return Status::failure(cannotWrite(c.path, QStringLiteral("dosya salt okunur açıldı")));
    }
    if (const QString refused = journalRefused(c.canonicalPath); !refused.isEmpty()) {
        c.rollbackNow();
        return Status::failure(cannotWrite(c.path, refused));
    }
    c.writeTransaction = true;
    ++c.transactionSerial;
    c.forgetDeferredIndexes();
    c.checkExternal();
    return Status::success();
}

Status Database::commit()
{
    Connection &c = *d_;
    if (!c.db)
        return closed();
    if (Status s = c.writable(); !s) {
        // The engine rolled the transaction back; the caller's commit ends it.
        c.writeTransaction = false;
        c.transactionLost = false;
        return s;
    }
    const auto ended = [&c] {
        if (sqlite3_get_autocommit(c.db)) {
            c.writeTransaction = false;
            c.transactionLost = false;
        }
    };
    if (Status s = c.restoreDeferredIndexes(); !s) {
        // Without its indexes the transaction must not be stored at all.
        c.rollbackNow();
        ended();
        return s;
    }
    if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Status s = Status::failure(c.lastError());
        ended();
        return s;
    }
    ended();
    return Status::success();
}

Status Database::rollback()
{
    Connection &c = *d_;
    if (!c.db)
        return closed();
    if (c.transactionLost || (c.writeTransaction && sqlite3_get_autocommit(c.db))) {
        // Nothing of it is left to put back.
        c.writeTransaction = false;
        c.transactionLost = false;
        return Status::success();
    }
    c.rollingBack = true;
    const int rc = sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    c.rollingBack = false;
    if (rc != SQLITE_OK)
        return Status::failure(c.lastError());
    c.writeTransaction = false;
    return Status::success();
}

bool Database::inTransaction() const
{
    const Connection &c = *d_;
    return c.db && (c.transactionLost || (!sqlite3_get_autocommit(c.db) && !c.readScope));
}

Transaction::Transaction(Database &db) : db_(db)
{
    active_ = db_.beginTransaction().ok();
}

Transaction::~Transaction()
{
    if (active_ && db_.isOpen() && db_.inTransaction())
        db_.rollback().ignore();
}

Status Transaction::commit()
{
    if (!active_)
        return Status::failure(QStringLiteral("işlem başlatılamamıştı"));
    const Status s = db_.commit();
    // A commit that failed with the transaction still open (the file busy) leaves it to the
    // object, which rolls it back at the end of its scope; otherwise every later write of the
    // connection would land in it and be lost when the connection closes.
    active_ = !s.ok() && db_.inTransaction();
    return s;
}

// ---------------------------------------------------------------------------------------
// A file taken for the program alone

ExclusiveFile::ExclusiveFile(sqlite3 *db, QString path) : db_(db), path_(std::move(path)) {}

ExclusiveFile::~ExclusiveFile()
{
    sqlite3_close_v2(db_);
}

Result<std::unique_ptr<ExclusiveFile>> ExclusiveFile::take(const QString &path, bool *inUse)
{
    using R = Result<std::unique_ptr<ExclusiveFile>>;
    if (inUse)
        *inUse = false;
    if (const QString refused = unopenableFile(path); !refused.isEmpty())
        return R::failure(refused);
    if (Database::openConnectionCount(path) > 0) {
        if (inUse)
            *inUse = true;
        return R::failure(QStringLiteral("%1 kullanımda").arg(path));
    }
    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // No waiting: a lock held by anyone else refuses at once. In exclusive locking mode the
    // lock that BEGIN EXCLUSIVE takes is kept after the transaction, until the connection
    // closes.
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 0);
        rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(db);
        const bool busy = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
        sqlite3_close_v2(db);
        if (busy) {
            if (inUse)
                *inUse = true;
            return R::failure(QStringLiteral("%1 başka bir program tarafından kullanılıyor").arg(path));
        }
        return R::failure(QStringLiteral("%1 açılamadı: %2").arg(path, message));
    }
    return std::unique_ptr<ExclusiveFile>(new ExclusiveFile(db, path));
}

Status ExclusiveFile::compactInto(const QString &target)
{
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("%1 zaten var").arg(target));
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray out = target.toUtf8();
        sqlite3_bind_text(stmt, 1, out.constData(), int(out.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    const QString message = errorText(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        QFile::remove(target);
        return Status::failure(QStringLiteral("%1 sıkıştırılamadı: %2").arg(path_, message));
    }
    return Status::success();
}

} // namespace tezra::data
