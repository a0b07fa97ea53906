// A recordset's opening and closing, its choice of an index and the order of its rows in
// memory. Moves and seeks are in RecordsetMoves.cpp, the reading of values in
// RecordsetReads.cpp, adding, editing and deleting rows in RecordsetEdits.cpp.
#include "data/Recordset.h"

#include "data/DatabaseInternals.h"
#include "data/RecordsetParts.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>

namespace tezra::data {

using namespace detail;

void Recordset::RowCache::clearRows()
{
    rows.clear();
    values.clear();
}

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
    if (db_)
        c_->detach(this);
    detachFromDatabase();
}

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

sqlite3_stmt *Recordset::prepared(CachedStatement &statement, QString *error)
{
    if (statement.stmt && statement.generation == c_->statementGeneration())
        return statement.stmt;
    statement.stmt = c_->statement(statement.sql, error);
    statement.generation = c_->statementGeneration();
    return statement.stmt;
}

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
    QString sql = QStringLiteral("SELECT rowid");
    for (int f : std::as_const(indexFields_))
        sql += QStringLiteral(", ") + quoted(def_.fields.at(f).name);
    orderStatement_.sql = sql + QStringLiteral(" FROM ") + quoted(def_.name);
    orderStatement_.stmt = nullptr;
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
    if (deletedCount_ > 64 && deletedCount_ * 2 > qsizetype(order_.size()))
        compactOrder();
    return Status::success();
}

Status Recordset::rebuildOrder()
{
    detail::ReadScope scope(*c_);
    const detail::ChangeStamp stamp = currentStamp();
    const Place before = place();
    std::vector<Entry> entries;
    if (Status s = readOrder(entries); !s)
        return s;
    order_ = std::move(entries);
    liveCount_ = qsizetype(order_.size());
    deletedCount_ = 0;
    orderBuilt_ = true;
    stamp_ = stamp;
    currentOffset_ = -1;
    returnTo(before);
    return Status::success();
}

// The rowid and key of every row, sorted into the order.
Status Recordset::readOrder(std::vector<Entry> &entries)
{
    QString error;
    sqlite3_stmt *stmt = prepared(orderStatement_, &error);
    if (!stmt)
        return Status::failure(error);
    // The rows are gathered in blocks and then moved into a vector of the exact size, block
    // after block: a vector grown row by row would hold its old and its new copy at once,
    // well over twice the order of a table of a million rows.
    std::deque<Entry> read;
    {
        sql::StatementReset reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Entry &e = read.emplace_back();
            e.rowid = sqlite3_column_int64(stmt, 0);
            for (int i = 0; i < indexFields_.size(); ++i)
                appendKey(e.key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i + 1));
        }
        if (rc != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    entries.clear();
    entries.shrink_to_fit();
    entries.reserve(read.size());
    while (!read.empty()) {
        entries.push_back(std::move(read.front()));
        read.pop_front();
    }
    // The statement may read the rows through any index; rows with equal keys come in the
    // order they were added, which is the order of their rowids.
    if (indexFields_.isEmpty()) {
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.rowid < b.rowid; });
    } else {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return entryLess(a.key, a.rowid, b.key, b.rowid); });
    }
    return Status::success();
}

Recordset::Place Recordset::place()
{
    Place p;
    p.hadCurrent = orderBuilt_ && hasCurrent();
    p.atEnd = orderBuilt_ && pos_ >= qsizetype(order_.size());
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
        pos_ = qsizetype(order_.size());
        return;
    }
    if (!before.hadCurrent && !before.wasBetween) {
        pos_ = -1;
        return;
    }
    // The row stood on is found by its rowid; its key may have changed.
    if (before.hadCurrent) {
        for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
            if (order_[std::size_t(i)].rowid == currentRowid_) {
                pos_ = i;
                currentKey_ = order_[std::size_t(i)].key;
                currentDeleted_ = false;
                return;
            }
        }
    }
    // It is gone: the position stands between the rows around its place.
    auto it = std::lower_bound(order_.begin(), order_.end(), currentKey_, [this](const Entry &e, const QByteArray &k) {
        return entryLess(e.key, e.rowid, k, currentRowid_);
    });
    pos_ = it - order_.begin();
    currentDeleted_ = true;
}

void Recordset::compactOrder()
{
    std::vector<Entry> live;
    live.reserve(std::size_t(liveCount_));
    qsizetype newPos = -1;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (i == pos_)
            newPos = qsizetype(live.size());
        if (!order_[i].deleted)
            live.push_back(std::move(order_[i]));
    }
    if (pos_ >= qsizetype(order_.size()))
        newPos = qsizetype(live.size());
    pos_ = newPos;
    order_ = std::move(live);
    deletedCount_ = 0;
}

void Recordset::insertEntry(Entry entry)
{
    auto it = std::lower_bound(order_.begin(), order_.end(), entry, [](const Entry &e, const Entry &n) {
        return entryLess(e.key, e.rowid, n.key, n.rowid);
    });
    const qsizetype at = it - order_.begin();
    order_.insert(it, std::move(entry));
    ++liveCount_;
    if (pos_ >= at)
        ++pos_;
}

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
        status = rc == SQLITE_DONE ? noCurrent() : Status::failure(c_->lastError());
        return key;
    }
    for (int i = 0; i < indexFields_.size(); ++i)
        appendKey(key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i + 1));
    status = Status::success();
    return key;
}

qsizetype Recordset::findEntry(const QByteArray &key, qint64 rowid) const
{
    auto it = std::lower_bound(order_.begin(), order_.end(), key, [rowid](const Entry &e, const QByteArray &k) {
        return entryLess(e.key, e.rowid, k, rowid);
    });
    if (it != order_.end() && it->rowid == rowid && it->key == key)
        return it - order_.begin();
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (order_[i].rowid == rowid)
            return i;
    }
    return -1;
}

} // namespace tezra::data
