// Definitions: the tables of a file, their fields and indexes, and a table written anew
// as a whole.
#include "data/Database.h"
#include "data/DatabaseHelpers.h"
#include "data/DatabaseInternals.h"
#include "data/Recordset.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>

namespace tezra::data {

using detail::Connection;
using detail::readRows;
using detail::runDefinition;
using detail::TableState;
using detail::validName;

namespace {

// The indexes a table has in the file, by their stored names, in the order they were made.
const QString indexesOfTable =
    QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
                   "AND name NOT LIKE 'sqlite\\_autoindex%' ESCAPE '\\' ORDER BY rowid");

// Runs a statement that changes a definition; the table's recordsets read it again.
Status changeDefinition(Connection &c, const QString &table, const QString &sql, const QString &failure)
{
    QString text;
    const int rc = runDefinition(c.db, sql, text);
    c.noteChange(table);
    if (rc != SQLITE_OK)
        return Status::failure(failure + QStringLiteral(": ") + text);
    return Status::success();
}

// The definition of a table that is about to change, once the connection may write.
Result<TableDef> tableToChange(Database &db, const QString &table)
{
    if (Status s = Connection::of(db)->writable(); !s)
        return s;
    return db.tableDef(table);
}

Status checkTextSize(const FieldDef &field)
{
    if (field.type == FieldType::Text && (field.size < 1 || field.size > 255))
        return Status::failure(QStringLiteral("geçersiz alan boyu: %1").arg(field.name));
    return Status::success();
}

Status readFields(Connection &c, TableDef &def)
{
    return readRows(c, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(def.name)), {}, [&](sqlite3_stmt *row) {
        FieldDef field;
        field.name = sql::column(row, 1).toString();
        if (!parseDeclaredType(sql::column(row, 2).toString(), field.type, field.size)) {
            field.type = FieldType::Text;
            field.size = 255;
        }
        def.fields.append(field);
    });
}

// The indexes in the order they were made, under the names the caller gave them (the stored
// name is the table's name, a dot and the index's name), then those a bulk write has left to
// the commit.
Status readIndexes(Connection &c, TableDef &def)
{
    QStringList storedNames;
    if (Status s = readRows(c, indexesOfTable, {def.name},
                            [&](sqlite3_stmt *row) { storedNames.append(sql::column(row, 0).toString()); });
        !s)
        return s;
    const QString prefix = def.name + u'.';
    for (const QString &storedIndex : std::as_const(storedNames)) {
        IndexDef index;
        index.name = storedIndex.startsWith(prefix, Qt::CaseInsensitive) ? storedIndex.mid(prefix.size()) : storedIndex;
        if (Status s = readRows(c, QStringLiteral("PRAGMA index_info(%1)").arg(quoted(storedIndex)), {},
                                [&](sqlite3_stmt *row) { index.fields.append(sql::column(row, 2).toString()); });
            !s)
            return s;
        def.indexes.append(index);
    }
    if (const TableState *state = c.deferredState(def.name)) {
        for (const TableState::Deferred &d : state->deferredIndexes)
            def.indexes.append(d.index);
    }
    return Status::success();
}

// An index made while the table's indexes wait for the commit joins them, once its stored
// name is known to be free in the file and among the waiting ones.
Status deferIndex(Connection &c, const TableDef &def, const IndexDef &index, const QString &storedName,
                  const QString &sql)
{
    bool taken = false;
    if (Status s = readRows(c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE"), {storedName},
                            [&](sqlite3_stmt *) { taken = true; });
        !s)
        return s;
    for (const TableState *state : c.deferredTables) {
        for (const TableState::Deferred &d : state->deferredIndexes)
            taken = taken || d.sql.contains(quoted(storedName), Qt::CaseInsensitive);
    }
    if (taken)
        return Status::failure(QStringLiteral("%1 dizini oluşturulamadı: bu ad kullanımda").arg(index.name));
    c.tableState(def.name)->deferredIndexes.append(TableState::Deferred{IndexDef{index.name, index.fields}, sql});
    c.noteChange(def.name);
    return Status::success();
}

Status replacedOnlyInATransaction(const Connection &c, const QString &table)
{
    if (Status s = c.writable(); !s)
        return s;
    if (!c.writeTransaction)
        return Status::failure(QStringLiteral("%1 tablosu yalnızca bir işlemin içinde yenilenebilir").arg(table));
    return Status::success();
}

} // namespace

QStringList Database::tableNames()
{
    QStringList names;
    readRows(*d_,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                            "ORDER BY rowid"),
             {}, [&](sqlite3_stmt *row) { names.append(sql::column(row, 0).toString()); })
        .ignore();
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
    if (Status s = readFields(c, def); !s)
        return s;
    if (Status s = readIndexes(c, def); !s)
        return s;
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
        if (Status s = checkTextSize(field); !s)
            return s;
        seen.append(field.name);
        columns.append(quoted(field.name) + u' ' + declaredType(field));
    }
    const QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), columns.join(QStringLiteral(", ")));
    return changeDefinition(c, name, sql, QStringLiteral("%1 tablosu oluşturulamadı").arg(name));
}

Status Database::addField(const QString &table, const FieldDef &field)
{
    Result<TableDef> def = tableToChange(*this, table);
    if (!def)
        return def.status();
    if (!validName(field.name) || def->fieldIndex(field.name) >= 0)
        return Status::failure(QStringLiteral("%1 alanı zaten var").arg(field.name));
    if (Status s = checkTextSize(field); !s)
        return s;
    const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoted(def->name), quoted(field.name), declaredType(field));
    return changeDefinition(*d_, def->name, sql, QStringLiteral("%1 alanı eklenemedi").arg(field.name));
}

Status Database::createIndex(const QString &table, const IndexDef &index)
{
    Result<TableDef> def = tableToChange(*this, table);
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
    if (d_->deferredState(def->name))
        return deferIndex(*d_, *def, index, storedName, sql);
    return changeDefinition(*d_, def->name, sql, QStringLiteral("%1 dizini oluşturulamadı").arg(index.name));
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
    detail::stopDeferring(c, c.tableState(*stored));
    return changeDefinition(c, *stored, QStringLiteral("DROP TABLE %1").arg(quoted(*stored)),
                            QStringLiteral("%1 tablosu silinemedi").arg(name));
}

Result<QString> Database::createReplacement(const QString &table)
{
    if (Status s = replacedOnlyInATransaction(*d_, table); !s)
        return s;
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
    if (Status s = replacedOnlyInATransaction(c, table); !s)
        return s;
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
    for (const QString &name : {old->name, fresh->name})
        detail::stopDeferring(c, c.tableState(name));
    QStringList ownIndexes;
    if (Status s = readRows(c, indexesOfTable, {fresh->name},
                            [&](sqlite3_stmt *row) { ownIndexes.append(sql::column(row, 0).toString()); });
        !s)
        return s;
    c.finalizeStatements();

    // The replacement's own indexes and the old table go, the replacement takes the old name
    // and the old table's indexes are made on it; all of it or nothing.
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
    {
        const detail::SortInSmallRuns sorting(c.db);
        for (const IndexDef &index : std::as_const(old->indexes)) {
            if (Status s = createIndex(old->name, index); !s)
                return undo(s.message());
        }
    }
    if (runDefinition(c.db, QStringLiteral("RELEASE tezra_replace"), text) != SQLITE_OK)
        return undo(text);
    // The table under the name is another one now: its first write of the transaction counts
    // its rows afresh.
    c.tableState(old->name)->transaction = 0;
    c.noteChange(old->name);
    return Status::success();
}

} // namespace tezra::data
