// Bulk writes: a transaction that adds or deletes a large part of a table drops the
// table's indexes for the rest of it and makes them again, in their order, when it commits.
#include "data/Database.h"
#include "data/DatabaseHelpers.h"
#include "data/DatabaseInternals.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>

namespace tezra::data::detail {

namespace {
// A transaction that adds or deletes at least this many rows of a table, and at least a
// quarter of the rows the table had, makes the table's indexes again at its end.
constexpr quint64 bulkWrites = 2048;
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
    if (state->writes >= bulkWrites && state->writes * 4 >= quint64(qMax<qint64>(0, state->rowsAtFirstWrite)))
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
    const Status read = readRows(
        *this,
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
                       "AND name NOT LIKE 'sqlite\\_autoindex%' ESCAPE '\\' ORDER BY rowid"),
        {def->name}, [&](sqlite3_stmt *row) {
            storedNames.append(sql::column(row, 0).toString());
            sqls.append(sql::column(row, 1).toString());
        });
    if (!read)
        return;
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
    if (deferredTables.empty())
        return Status::success();
    const std::vector<TableState *> deferred = deferredTables;
    const SortInSmallRuns sorting(db);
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

void stopDeferring(Connection &c, TableState *state)
{
    if (!state->deferred)
        return;
    c.deferredTables.erase(std::remove(c.deferredTables.begin(), c.deferredTables.end(), state), c.deferredTables.end());
    state->deferred = false;
    state->deferredIndexes.clear();
}

} // namespace tezra::data::detail
