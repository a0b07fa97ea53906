#include "data/Database.h"

#include "data/Recordset.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tezra::data {
namespace {

// Every connection of the program, so that compaction can refuse a file in use and the
// end of the program can roll back what is unfinished.
std::vector<Database *> &allConnections()
{
    static std::vector<Database *> connections;
    return connections;
}

// Commits per database file by the program's connections, so that a connection knows,
// without reading the file, when another one of this program has changed it.
std::map<QString, Database::FileState> &openFiles()
{
    static std::map<QString, Database::FileState> files;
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

} // namespace

struct Database::FileState {
    quint64 commits = 0;
    int connections = 0;
};

Database::Database(sqlite3 *db, QString path) : db_(db), path_(std::move(path)), canonicalPath_(canonical(path_))
{
    allConnections().push_back(this);
    file_ = &openFiles()[canonicalPath_];
    ++file_->connections;
    fileCommitsAtOpen_ = file_->commits;
    sqlite3_commit_hook(db_, &Database::onCommit, this);
    sqlite3_rollback_hook(db_, &Database::onRollback, this);
}

int Database::onCommit(void *self)
{
    auto *db = static_cast<Database *>(self);
    ++db->ownCommits_;
    ++db->file_->commits;
    ++db->transactionSerial_;
    return 0;
}

void Database::onRollback(void *self)
{
    // The engine has put back whatever the transaction changed, dropped indexes included.
    auto *db = static_cast<Database *>(self);
    ++db->genericChanges_;
    ++db->transactionSerial_;
    db->forgetDeferredIndexes();
}

Database::~Database()
{
    close();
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
    const QFileInfo info(path);
    if (create && info.exists())
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 zaten var").arg(path));
    if (!create && !info.isFile())
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 bulunamadı").arg(path));
    // SQLite takes an empty file for an empty database and would write into it; an empty
    // file is no database of this program.
    if (!create && info.size() == 0)
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 bir veritabanı değil").arg(path));

    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(db);
        sqlite3_close_v2(db);
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 açılamadı: %2").arg(path, message));
    }
    // A connection that is writing the file holds it for a moment; wait rather than fail.
    sqlite3_busy_timeout(db, 3000);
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
    // Pages of 8 KiB hold the wide results rows with fewer splits than the default 4 KiB. The
    // header is written at once, so that a new file is a database even before its first table.
    if (create && sqlite3_exec(db, "PRAGMA page_size=8192; PRAGMA user_version=0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = errorText(db);
        sqlite3_close_v2(db);
        QFile::remove(path);
        return Result<std::unique_ptr<Database>>::failure(QStringLiteral("%1 oluşturulamadı: %2").arg(path, message));
    }
    return std::unique_ptr<Database>(new Database(db, path));
}

void Database::close()
{
    if (!db_)
        return;
    const std::vector<Recordset *> open = recordsets_;
    for (Recordset *rs : open)
        rs->detachFromDatabase();
    recordsets_.clear();
    finalizeStatements();
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    auto &all = allConnections();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (file_ && --file_->connections == 0)
        openFiles().erase(canonicalPath_);
    file_ = nullptr;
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
        if (db->canonicalPath_ == c)
            ++count;
    }
    return count;
}

Status Database::compact(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("%1 zaten var").arg(target));
    if (!QFileInfo(source).isFile())
        return Status::failure(QStringLiteral("%1 bulunamadı").arg(source));
    if (openConnectionCount(source) > 0)
        return Status::failure(QStringLiteral("%1 kullanımda").arg(source));

    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(source);
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray out = target.toUtf8();
        sqlite3_bind_text(stmt, 1, out.constData(), int(out.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    const QString message = errorText(db);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(target);
        return Status::failure(QStringLiteral("%1 sıkıştırılamadı: %2").arg(source, message));
    }
    return Status::success();
}

void Database::finalizeStatements()
{
    for (sqlite3_stmt *stmt : std::as_const(statements_))
        sqlite3_finalize(stmt);
    statements_.clear();
    ++statementGeneration_;
}

sqlite3_stmt *Database::statement(const QString &sql, QString *error)
{
    if (!db_) {
        if (error)
            *error = QStringLiteral("veritabanı kapalı");
        return nullptr;
    }
    if (sqlite3_stmt *cached = statements_.value(sql))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = errorText(db_);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.insert(sql, stmt);
    return stmt;
}

qint64 Database::lastInsertRowid() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Database::lastChanges() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

QString Database::lastError() const
{
    return errorText(db_);
}

Status Database::execute(const QString &sql, const QVariantList &values)
{
    QString error;
    sqlite3_stmt *stmt = statement(sql, &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    for (int i = 0; i < values.size(); ++i)
        sql::bind(stmt, i + 1, values.at(i));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    ++genericChanges_;
    if (rc != SQLITE_DONE)
        return Status::failure(errorText(db_));
    return Status::success();
}

void Database::checkExternal()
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
    const quint64 others = file_->commits - fileCommitsAtOpen_ - ownCommits_;
    if (dataVersion_ >= 0 && version != dataVersion_ && others == othersAtLastCheck_)
        ++otherProgramChanges_;
    othersAtLastCheck_ = others;
    dataVersion_ = version;
}

Database::ChangeStamp Database::changeStamp(const TableState *table) const
{
    const quint64 others = file_ ? file_->commits - fileCommitsAtOpen_ - ownCommits_ : 0;
    return ChangeStamp{others + otherProgramChanges_, genericChanges_, table->changes};
}

Database::ChangeStamp Database::changeStamp(const QString &table)
{
    return changeStamp(tableState(table));
}

Database::TableState *Database::tableState(const QString &table)
{
    return &tables_[table.toCaseFolded()];
}

void Database::noteChange(const QString &table)
{
    noteChange(tableState(table));
}

namespace {
// A transaction that adds or deletes at least this many rows of a table, and at least a
// quarter of the rows the table had, makes the table's indexes again at its end.
constexpr quint64 kBulkWrites = 2048;
} // namespace

void Database::noteRowWritten(const QString &table, TableState *state, qint64 rowsBefore)
{
    if (!inTransaction())
        return;
    if (state->transaction != transactionSerial_) {
        state->transaction = transactionSerial_;
        state->writes = 0;
        state->rowsAtFirstWrite = rowsBefore;
        state->keepIndexes = false;
    }
    if (state->deferred || state->keepIndexes)
        return;
    ++state->writes;
    if (state->writes >= kBulkWrites && state->writes * 4 >= quint64(qMax<qint64>(0, state->rowsAtFirstWrite)))
        deferIndexes(table, state);
}

void Database::deferIndexes(const QString &table, TableState *state)
{
    Result<TableDef> def = tableDef(table);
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
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            storedNames.append(sql::column(stmt, 0).toString());
            sqls.append(sql::column(stmt, 1).toString());
        }
    }
    // tableDef lists the same indexes in the same order.
    if (storedNames.size() != def->indexes.size() || sqls.contains(QString()))
        return;
    // All or nothing: a refused drop leaves every index in place.
    if (sqlite3_exec(db_, "SAVEPOINT tezra_indexes", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    for (const QString &name : std::as_const(storedNames)) {
        const QByteArray drop = QStringLiteral("DROP INDEX %1").arg(quoted(name)).toUtf8();
        if (sqlite3_exec(db_, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK TO tezra_indexes", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE tezra_indexes", nullptr, nullptr, nullptr);
            return;
        }
    }
    sqlite3_exec(db_, "RELEASE tezra_indexes", nullptr, nullptr, nullptr);
    state->keepIndexes = false;
    state->deferred = true;
    state->deferredIndexes.clear();
    for (int i = 0; i < sqls.size(); ++i)
        state->deferredIndexes.append(TableState::Deferred{def->indexes.at(i), sqls.at(i)});
    deferredTables_.push_back(state);
}

Status Database::restoreDeferredIndexes()
{
    const std::vector<TableState *> tables = deferredTables_;
    for (TableState *state : tables) {
        for (const TableState::Deferred &d : std::as_const(state->deferredIndexes)) {
            QString text;
            if (runDefinition(db_, d.sql, text) != SQLITE_OK)
                return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: %2").arg(d.index.name, text));
        }
        state->deferred = false;
        state->deferredIndexes.clear();
    }
    deferredTables_.clear();
    return Status::success();
}

void Database::forgetDeferredIndexes()
{
    for (TableState *state : deferredTables_) {
        state->deferred = false;
        state->deferredIndexes.clear();
    }
    deferredTables_.clear();
}

const Database::TableState *Database::deferredState(const QString &table) const
{
    if (deferredTables_.empty())
        return nullptr;
    auto it = tables_.find(table.toCaseFolded());
    return it != tables_.end() && it->second.deferred ? &it->second : nullptr;
}

Status Database::run(const char *sql)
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

Database::ReadScope::ReadScope(Database &db) : db_(db)
{
    if (!db_.db_)
        return;
    if (sqlite3_get_autocommit(db_.db_) && !db_.readScope_) {
        began_ = db_.run("BEGIN").ok();
        db_.readScope_ = began_;
    }
    db_.checkExternal();
}

Database::ReadScope::~ReadScope()
{
    if (!began_ || !db_.db_)
        return;
    db_.readScope_ = false;
    if (!sqlite3_get_autocommit(db_.db_) && !db_.run("COMMIT").ok())
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::attach(Recordset *rs)
{
    recordsets_.push_back(rs);
}

void Database::detach(Recordset *rs)
{
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}

QString Database::storedTableName(const QString &name)
{
    if (!validName(name))
        return QString();
    sqlite3_stmt *stmt =
        statement(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    if (!stmt)
        return QString();
    sql::StatementReset reset(stmt);
    sql::bind(stmt, 1, name);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        return sql::column(stmt, 0).toString();
    return QString();
}

QStringList Database::tableNames()
{
    QStringList names;
    sqlite3_stmt *stmt = statement(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "ORDER BY rowid"));
    if (!stmt)
        return names;
    sql::StatementReset reset(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.append(sql::column(stmt, 0).toString());
    return names;
}

bool Database::hasTable(const QString &name)
{
    return !storedTableName(name).isEmpty();
}

Result<TableDef> Database::tableDef(const QString &name)
{
    const QString stored = storedTableName(name);
    if (stored.isEmpty())
        return Result<TableDef>::failure(QStringLiteral("%1 tablosu bulunamadı").arg(name));
    TableDef def;
    def.name = stored;
    {
        QString error;
        sqlite3_stmt *stmt = statement(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(stored)), &error);
        if (!stmt)
            return Result<TableDef>::failure(error);
        sql::StatementReset reset(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            FieldDef field;
            field.name = sql::column(stmt, 1).toString();
            if (!parseDeclaredType(sql::column(stmt, 2).toString(), field.type, field.size)) {
                field.type = FieldType::Text;
                field.size = 255;
            }
            def.fields.append(field);
        }
    }
    QStringList indexNames;
    {
        sqlite3_stmt *stmt = statement(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
                           "AND name NOT LIKE 'sqlite\\_autoindex%' ESCAPE '\\' ORDER BY rowid"));
        if (!stmt)
            return Result<TableDef>::failure(lastError());
        sql::StatementReset reset(stmt);
        sql::bind(stmt, 1, stored);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            indexNames.append(sql::column(stmt, 0).toString());
    }
    const QString prefix = stored + u'.';
    for (const QString &stored_index : std::as_const(indexNames)) {
        IndexDef index;
        index.name = stored_index.startsWith(prefix, Qt::CaseInsensitive) ? stored_index.mid(prefix.size())
                                                                          : stored_index;
        sqlite3_stmt *stmt = statement(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(stored_index)));
        if (!stmt)
            continue;
        sql::StatementReset reset(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            index.fields.append(sql::column(stmt, 2).toString());
        def.indexes.append(index);
    }
    if (const TableState *state = deferredState(stored)) {
        for (const TableState::Deferred &d : state->deferredIndexes)
            def.indexes.append(d.index);
    }
    return def;
}

Status Database::createTable(const QString &name, const QList<FieldDef> &fields)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("veritabanı kapalı"));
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
    const int rc = runDefinition(db_, sql, text);
    noteChange(name);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 tablosu oluşturulamadı: %2").arg(name, text));
    return Status::success();
}

Status Database::addField(const QString &table, const FieldDef &field)
{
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
    const int rc = runDefinition(db_, sql, text);
    noteChange(def->name);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 alanı eklenemedi: %2").arg(field.name, text));
    return Status::success();
}

Status Database::createIndex(const QString &table, const IndexDef &index)
{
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
    if (deferredState(def->name)) {
        // The table's indexes are made at the end of the transaction; this one joins them,
        // once its name is known to be free.
        bool taken = false;
        if (sqlite3_stmt *stmt = statement(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE"))) {
            sql::StatementReset reset(stmt);
            sql::bind(stmt, 1, storedName);
            taken = sqlite3_step(stmt) == SQLITE_ROW;
        }
        for (const TableState *state : deferredTables_) {
            for (const TableState::Deferred &d : state->deferredIndexes)
                taken = taken || d.sql.contains(quoted(storedName), Qt::CaseInsensitive);
        }
        if (taken)
            return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: bu ad kullanımda").arg(index.name));
        tableState(def->name)->deferredIndexes.append(TableState::Deferred{IndexDef{index.name, index.fields}, sql});
        noteChange(def->name);
        return Status::success();
    }
    QString text;
    const int rc = runDefinition(db_, sql, text);
    noteChange(def->name);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: %2").arg(index.name, text));
    return Status::success();
}

Status Database::dropTable(const QString &name)
{
    const QString stored = storedTableName(name);
    if (stored.isEmpty())
        return Status::failure(QStringLiteral("%1 tablosu bulunamadı").arg(name));
    // Recordsets of this connection on the table are closed first, like the old engine's
    // refusal to drop a table in use would otherwise leave them pointing at nothing.
    const std::vector<Recordset *> open = recordsets_;
    for (Recordset *rs : open) {
        if (rs->tableName().compare(stored, Qt::CaseInsensitive) == 0)
            rs->close();
    }
    finalizeStatements();
    if (TableState *state = tableState(stored); state->deferred) {
        deferredTables_.erase(std::remove(deferredTables_.begin(), deferredTables_.end(), state), deferredTables_.end());
        state->deferred = false;
        state->deferredIndexes.clear();
    }
    const QString sql = QStringLiteral("DROP TABLE %1").arg(quoted(stored));
    QString text;
    const int rc = runDefinition(db_, sql, text);
    noteChange(stored);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("%1 tablosu silinemedi: %2").arg(name, text));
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
    if (!db_)
        return Status::failure(QStringLiteral("veritabanı kapalı"));
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(lastError());
    ++transactionSerial_;
    forgetDeferredIndexes();
    checkExternal();
    return Status::success();
}

Status Database::commit()
{
    if (!db_)
        return Status::failure(QStringLiteral("veritabanı kapalı"));
    if (Status s = restoreDeferredIndexes(); !s) {
        // Without its indexes the transaction must not be stored at all.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return s;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(lastError());
    return Status::success();
}

Status Database::rollback()
{
    if (!db_)
        return Status::failure(QStringLiteral("veritabanı kapalı"));
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(lastError());
    return Status::success();
}

bool Database::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_) && !readScope_;
}

Transaction::Transaction(Database &db) : db_(db)
{
    active_ = db_.beginTransaction().ok();
}

Transaction::~Transaction()
{
    if (active_ && db_.isOpen())
        db_.rollback().ignore();
}

Status Transaction::commit()
{
    if (!active_)
        return Status::failure(QStringLiteral("işlem başlatılamamıştı"));
    active_ = false;
    return db_.commit();
}

} // namespace tezra::data
