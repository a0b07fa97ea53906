// A recordset's opening and closing, its choice of an index and the order of its rows in
// memory. Moves and seeks are in RecordsetMoves.cpp, the reading of values in
// RecordsetReads.cpp, adding, editing and deleting rows in RecordsetEdits.cpp.
#include "data/Recordset.h"

#include "data/DatabaseInternals.h"
#include "data/RecordsetParts.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace tezra::data {

using namespace detail;

// Rows hold offsets into values, so the two are emptied together; the choice of columns and slots
// stays.
void Recordset::RowCache::clearRows()
{
    rows.clear();
    values.clear();
}

// Registers with the connection and prepares the SQL texts; the statements themselves are compiled
// at first use. Until setIndex() chooses an index the order has no key fields and follows the
// rowids.
Recordset::Recordset(Database *db, TableDef def) : db_(db), c_(detail::Connection::of(*db)), def_(std::move(def))
{
    c_->attach(this);
    tableState_ = c_->tableState(def_.name);
    const int n = int(def_.fields.size());
    const QString table = quoted(def_.name);
    QString columns;
    QString params;
    for (int i = 0; i < n; ++i) {
        const QString &name = def_.fields.at(i).name;
        // The first field keeps a name that occurs twice. For the folded names this matters when
        // two fields differ only in case: the exact spelling still reaches either, another
        // spelling reaches the first.
        if (!exactNames_.contains(name))
            exactNames_.insert(name, i);
        const QString folded = name.toCaseFolded();
        if (!foldedNames_.contains(folded))
            foldedNames_.insert(folded, i);
        columns += (i ? QStringLiteral(", ") : QString()) + quoted(name);
        params += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    insertStatement_.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, params);
    deleteStatement_.sql = QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(table);
    orderStatement_.sql = QStringLiteral("SELECT rowid FROM %1").arg(table);
    // wanted_ marks the fields whose values the cache reads. None is wanted at first, so a
    // recordset that is only walked reads no values. It must have its size before
    // setCacheColumns() goes through it.
    wanted_.assign(std::size_t(n), false);
    buffer_.resize(std::size_t(n));
    dirty_.assign(std::size_t(n), 0);
    setCacheColumns();
}

Recordset::~Recordset()
{
    close();
}

void Recordset::close()
{
    // db_ is null after the first close, so the destructor of a closed recordset does not use the
    // connection again.
    if (db_)
        c_->detach(this);
    detachFromDatabase();
}

// Drops every pointer to the connection and all state read through it, after which needOpen()
// fails. The statements are only forgotten here, not finalized, as they belong to the connection's
// cache.
void Recordset::detachFromDatabase()
{
    db_ = nullptr;
    c_ = nullptr;
    tableState_ = nullptr;
    order_.clear();
    orderBuilt_ = false;
    editMode_ = EditMode::None;
    pos_ = -1;
    liveCount_ = 0;
    deletedCount_ = 0;
    cache_.clearRows();
    currentOffset_ = -1;
    for (CachedStatement *c : {&orderStatement_, &insertStatement_, &deleteStatement_, &fetchStatement_, &scanStatement_})
        c->stmt = nullptr;
    updateStatements_.clear();
}

int Recordset::fieldPosition(const QString &name) const
{
    // Writers mostly name the fields in their order; the field after the one named last is
    // tried before the look-up.
    if (nameHint_ < def_.fields.size()) {
        const QString &next = def_.fields.at(nameHint_).name;
        // The sizes are compared first, so most wrong guesses cost no character comparison. With
        // fields A, B, C set in that order, each name is found here without hashing; a failed
        // guess only leads to the look-up below.
        if (next.size() == name.size()) {
            const QChar *a = next.constData();
            const QChar *b = name.constData();
            qsizetype i = 0;
            while (i < name.size() && a[i] == b[i])
                ++i;
            if (i == name.size())
                return nameHint_++;
        }
    }
    // The exact spelling goes first, then the name without case; -1 when neither is known. A hit
    // moves the hint to the field after it, so a writer that skips fields is followed from there.
    int position = -1;
    if (auto it = exactNames_.constFind(name); it != exactNames_.constEnd())
        position = *it;
    else
        position = foldedNames_.value(name.toCaseFolded(), -1);
    if (position >= 0)
        nameHint_ = position + 1;
    return position;
}

Status Recordset::needOpen() const
{
    if (!db_)
        return Status::failure(QStringLiteral("kayıt kümesi kapalı"));
    return Status::success();
}

// Gives the compiled statement, asking the connection again when its generation has moved on,
// since the kept pointer may then point to a finalized statement. Code that changes the sql of a
// CachedStatement must also clear its stmt, or the old text would go on running.
sqlite3_stmt *Recordset::prepared(CachedStatement &statement, QString *error)
{
    if (statement.stmt && statement.generation == c_->statementGeneration())
        return statement.stmt;
    statement.stmt = c_->statement(statement.sql, error);
    statement.generation = c_->statementGeneration();
    return statement.stmt;
}

// Chooses the order of the rows; an empty name means the order of the rowids. The index and its
// fields are looked up before the order is touched, so an unknown index leaves the order, the
// position and a running edit as they were.
Status Recordset::setIndex(const QString &indexName)
{
    if (Status s = needOpen(); !s)
        return s;
    QVector<int> fields;
    QString name;
    if (!indexName.isEmpty()) {
        // The definition is read again, so an index made since the recordset opened is found.
        Result<TableDef> fresh = db_->tableDef(def_.name);
        if (!fresh)
            return fresh.status();
        def_.indexes = fresh->indexes;
        const IndexDef *index = def_.findIndex(indexName);
        if (!index)
            return Status::failure(QStringLiteral("%1 dizini bulunamadı").arg(indexName));
        for (const QString &f : index->fields) {
            const int pos = fieldPosition(f);
            if (pos < 0)
                return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(f));
            fields.append(pos);
        }
        name = index->name;
    }
    cancelUpdate();
    index_ = name;
    indexFields_ = fields;
    // The key fields are selected after the rowid in index order; rebuildOrder() relies on this
    // when it reads key field i from column i + 1.
    QString sql = QStringLiteral("SELECT rowid");
    for (int f : std::as_const(indexFields_))
        sql += QStringLiteral(", ") + quoted(def_.fields.at(f).name);
    orderStatement_.sql = sql + QStringLiteral(" FROM ") + quoted(def_.name);
    orderStatement_.stmt = nullptr;
    // With the order marked as not built, moveFirst() reads it anew and takes over no position. On
    // an empty table moveFirst() fails for want of a row; recordCount() is 0 then, and choosing
    // the index still succeeds.
    orderBuilt_ = false;
    // Choosing an order makes the first row current.
    if (Status s = moveFirst(); !s && recordCount() > 0)
        return s;
    return Status::success();
}

Status Recordset::ensureOrder()
{
    if (Status s = needOpen(); !s)
        return s;
    if (!orderBuilt_ || !(currentStamp() == stamp_))
        return rebuildOrder();
    if (deletedCount_ > 64 && deletedCount_ * 2 > order_.size())
        compactOrder();
    return Status::success();
}

Status Recordset::rebuildOrder()
{
    detail::ReadScope scope(*c_);
    const detail::ChangeStamp stamp = currentStamp();
    const Place before = place();
    // The order is let go before the new one is read, so that the two are never held at once.
    // A read that fails leaves the order unread, the recordset before its first row with no
    // current row, and the next move or count reads it again.
    order_.clear();
    orderBuilt_ = false;
    liveCount_ = 0;
    deletedCount_ = 0;
    currentOffset_ = -1;
    if (Status s = readOrder(); !s) {
        pos_ = -1;
        currentDeleted_ = false;
        return s;
    }
    liveCount_ = order_.size();
    orderBuilt_ = true;
    stamp_ = stamp;
    returnTo(before);
    return Status::success();
}

// The rowid and key of every row, sorted into the order.
Status Recordset::readOrder()
{
    QString error;
    sqlite3_stmt *stmt = prepared(orderStatement_, &error);
    if (!stmt)
        return Status::failure(error);
    RowOrder::Builder rows(!indexFields_.isEmpty());
    {
        sql::StatementReset reset(stmt);
        QByteArray key;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            key.clear();
            for (int i = 0; i < indexFields_.size(); ++i)
                appendKey(key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i + 1));
            rows.add(sqlite3_column_int64(stmt, 0), key);
        }
        if (rc != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    // The statement may read the rows through any index; rows with equal keys come in the
    // order they were added, which is the order of their rowids.
    return rows.build(order_);
}

Recordset::Place Recordset::place()
{
    Place p;
    p.hadCurrent = orderBuilt_ && hasCurrent();
    p.atEnd = orderBuilt_ && pos_ >= order_.size();
    p.atStart = orderBuilt_ && pos_ < 0;
    p.wasBetween = orderBuilt_ && currentDeleted_;
    return p;
}

// Keeps the position on the same row, or where it stood, after the order was read again.
void Recordset::returnTo(const Place &before)
{
    if (before.atStart) {
        pos_ = -1;
        return;
    }
    if (before.atEnd) {
        pos_ = order_.size();
        return;
    }
    if (!before.hadCurrent && !before.wasBetween) {
        pos_ = -1;
        return;
    }
    // The row stood on is found by its rowid; its key may have changed.
    if (before.hadCurrent) {
        for (qsizetype i = 0; i < order_.size(); ++i) {
            if (order_.rowid(i) == currentRowid_) {
                pos_ = i;
                setCurrentKey(i);
                currentDeleted_ = false;
                return;
            }
        }
    }
    // It is gone: the position stands between the rows around its place.
    pos_ = order_.lowerBound(currentKey_, currentRowid_);
    currentDeleted_ = true;
}

void Recordset::compactOrder()
{
    pos_ = order_.compact(pos_);
    deletedCount_ = 0;
}

bool Recordset::insertEntry(QByteArrayView key, qint64 rowid)
{
    const qsizetype at = order_.insert(key, rowid);
    if (at < 0)
        return false;
    ++liveCount_;
    if (pos_ >= at)
        ++pos_;
    return true;
}

// The key of the row at pos as that of the current row, in the bytes the key held before.
void Recordset::setCurrentKey(qsizetype pos)
{
    const QByteArrayView key = order_.key(pos);
    currentKey_.resize(key.size());
    if (!key.isEmpty())
        std::memcpy(currentKey_.data(), key.data(), std::size_t(key.size()));
}

// Reads a row's key back from the table. After an edit the buffer holds only the changed fields,
// while the key may need the others as well.
QByteArray Recordset::keyOfRow(qint64 rowid, Status &status)
{
    QByteArray key;
    QString sql = QStringLiteral("SELECT rowid");
    for (int f : std::as_const(indexFields_))
        sql += QStringLiteral(", ") + quoted(def_.fields.at(f).name);
    sql += QStringLiteral(" FROM %1 WHERE rowid=?").arg(quoted(def_.name));
    QString error;
    sqlite3_stmt *stmt = c_->statement(sql, &error);
    if (!stmt) {
        status = Status::failure(error);
        return key;
    }
    sql::StatementReset reset(stmt);
    sqlite3_bind_int64(stmt, 1, rowid);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE without a row means the table has no such rowid; anything else is an error
        // of the engine.
        status = rc == SQLITE_DONE ? noCurrent() : Status::failure(c_->lastError());
        return key;
    }
    for (int i = 0; i < indexFields_.size(); ++i)
        appendKey(key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i + 1));
    status = Status::success();
    return key;
}

qsizetype Recordset::findEntry(QByteArrayView key, qint64 rowid) const
{
    const qsizetype at = order_.lowerBound(key, rowid);
    if (at < order_.size() && order_.rowid(at) == rowid && compareKeys(order_.key(at), key) == 0)
        return at;
    for (qsizetype i = 0; i < order_.size(); ++i) {
        if (order_.rowid(i) == rowid)
            return i;
    }
    return -1;
}

} // namespace tezra::data
