/*
 * Walks, searches and edits the rows of one SQLite table through an in-memory order of rowids and
 * byte keys, beside a cache of field values. Moves and searches start in startMove(), which ends
 * an edit, reports a read error left by value() and brings the order up to date; positionAt() then
 * makes a row current. Writing takes addNew() or edit(), then setValue(), then update(). Order and
 * cache each hold the change stamp they were read under and are read again once it differs; writes
 * of single rows patch whichever was current and carry its stamp forward.
 */
#include "data/Recordset.h"

#include "base/TurkishText.h"
#include "data/Database.h"
#include "data/DatabaseInternals.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>


namespace tezra::data {
namespace {

// Keys are byte strings that compare in the order of the index: per field a null marker
// (nulls first), then the Turkish text key or an order-preserving encoding of the number.
void appendNumberKey(QByteArray &key, double d)
{
    // Without this, -0.0 would keep its sign bit and sort as a key of its own.
    d += 0.0; // -0 and 0 are one key
    // Turns the IEEE bits into an unsigned integer that sorts like the number. A negative has all
    // its bits flipped, so a larger magnitude sorts lower; another number gets its sign bit set,
    // which puts it above the negatives. So -1.0 (BFF0...) becomes 400F..., 0 becomes 8000... and
    // 1.0 (3FF0...) becomes BFF0....
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits & (quint64(1) << 63))
        bits = ~bits;
    else
        bits |= quint64(1) << 63;
    char bytes[8];
    // The highest byte goes first, because the keys are compared byte by byte from the left.
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (56 - 8 * i)) & 0xFF);
    key.append(bytes, 8);
}

// The key of a value of a field: the one key builder of the order, the seeks and the finds.
void appendKey(QByteArray &key, const FieldDef &field, const QVariant &value)
{
    // A null is the single byte 0 and anything else starts with 1, so nulls sort first and differ
    // from zero and from empty text.
    if (value.isNull()) {
        key.append('\0');
        return;
    }
    key.append('\1');
    if (field.type == FieldType::Text)
        text::appendTextKey(key, value.toString());
    else
        appendNumberKey(key, value.toDouble());
}

// Equal keys are told apart by the rowid, so no two rows tie and a binary search has one exact
// place for each row. Sorting, inserting and looking up entries must agree on this order.
bool entryLess(const QByteArray &ka, qint64 ra, const QByteArray &kb, qint64 rb)
{
    const int c = ka.compare(kb);
    return c < 0 || (c == 0 && ra < rb);
}

Status noCurrent()
{
    return Status::failure(QStringLiteral("geçerli kayıt yok"));
}

Status rowGone()
{
    return Status::failure(QStringLiteral("kayıt başka bir bağlantıdan silinmiş"));
}

// A table whose values fit in this many is read whole when its first value is asked for.
constexpr qsizetype kSmallTableValues = 16384;
// Rows read in one block: a few for a lone seek, more and more while a walk goes on.
constexpr int kFirstBlock = 4;
constexpr int kLargestBlock = 1024;
// Values kept in the cache before it starts afresh.
constexpr std::size_t kCacheValues = std::size_t(1) << 19;

} // namespace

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

// Brings the order up to date before it is used: read anew when the stamp differs, otherwise
// compacted now and then.
Status Recordset::ensureOrder()
{
    if (Status s = needOpen(); !s)
        return s;
    if (!orderBuilt_ || !(currentStamp() == stamp_))
        return rebuildOrder();
    // Compacting goes through the whole order, so it waits until more than 64 entries and more
    // than half of them are deleted. Of 200 entries, 100 deleted ones are left in place; the 101st
    // triggers it.
    if (deletedCount_ > 64 && deletedCount_ * 2 > qsizetype(order_.size()))
        compactOrder();
    return Status::success();
}

// Reads rowids and keys of the whole table, sorts them and puts the position back on its row. A
// failure while reading returns before order_ is replaced, so the old order and position remain.
Status Recordset::rebuildOrder()
{
    detail::ReadScope scope(*c_);
    // Taken inside the scope, which looks for commits of other programs, and before the rows are
    // read. A change counted during the reading then leaves stamp_ behind, and the next
    // ensureOrder() reads again.
    const detail::ChangeStamp stamp = currentStamp();
    QString error;
    sqlite3_stmt *stmt = prepared(orderStatement_, &error);
    if (!stmt)
        return Status::failure(error);

    // The position is classified against the old order, before order_ is replaced below.
    const bool hadCurrent = orderBuilt_ && hasCurrent();
    const bool atEnd = orderBuilt_ && pos_ >= qsizetype(order_.size());
    const bool atStart = orderBuilt_ && pos_ < 0;
    const bool wasBetween = orderBuilt_ && currentDeleted_;

    std::vector<Entry> entries;
    entries.reserve(std::max<std::size_t>(std::size_t(liveCount_), 16));
    {
        sql::StatementReset reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Entry e;
            e.rowid = sqlite3_column_int64(stmt, 0);
            for (int i = 0; i < indexFields_.size(); ++i)
                appendKey(e.key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i + 1));
            entries.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    // The statement may read the rows through any index; rows with equal keys come in the
    // order they were added, which is the order of their rowids.
    if (indexFields_.isEmpty()) {
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.rowid < b.rowid; });
    } else {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return entryLess(a.key, a.rowid, b.key, b.rowid); });
    }
    order_ = std::move(entries);
    liveCount_ = qsizetype(order_.size());
    deletedCount_ = 0;
    orderBuilt_ = true;
    stamp_ = stamp;
    // The position may come to rest on another row, so the remembered place in the cache no longer
    // counts.
    currentOffset_ = -1;

    // Keep the position on the same row, or where it stood, after the rebuild.
    if (atStart) {
        pos_ = -1;
    } else if (atEnd) {
        pos_ = qsizetype(order_.size());
    } else if (hadCurrent || wasBetween) {
        // The row stood on is found by its rowid; its key may have changed.
        qsizetype found = -1;
        if (hadCurrent) {
            // Searched from end to end by rowid, because a binary search needs the row's present
            // key and only the earlier one is known.
            for (qsizetype i = 0; i < qsizetype(order_.size()) && found < 0; ++i) {
                if (order_[std::size_t(i)].rowid == currentRowid_)
                    found = i;
            }
        }
        if (found >= 0) {
            pos_ = found;
            currentKey_ = order_[std::size_t(found)].key;
            currentDeleted_ = false;
        } else {
            // The row is gone, so pos_ becomes the place it would take, which is the first row
            // after it. Standing on rowid 2 of 1, 2, 3 when 2 disappears gives pos_ 1, the row 3.
            // currentDeleted_ tells moveNext() to go to pos_ itself rather than past it, while
            // movePrevious() goes to 0, the row 1.
            auto it = std::lower_bound(order_.begin(), order_.end(), currentKey_,
                                       [this](const Entry &e, const QByteArray &k) {
                                           return entryLess(e.key, e.rowid, k, currentRowid_);
                                       });
            pos_ = it - order_.begin();
            currentDeleted_ = true;
        }
    } else {
        // An order that was not built has no position to keep, so the recordset stands before the
        // first row.
        pos_ = -1;
    }
    return Status::success();
}

// Removes the entries marked deleted and moves the position along. liveCount_ does not change,
// since it leaves deleted entries out already.
void Recordset::compactOrder()
{
    std::vector<Entry> live;
    live.reserve(std::size_t(liveCount_));
    qsizetype newPos = -1;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        // Tested before the deleted entry is dropped, so a position on a deleted row becomes that
        // of the next live one. With A, B (deleted), C and pos_ 1, it stays 1 and now means C,
        // which is where moveNext() expects it.
        if (i == pos_)
            newPos = qsizetype(live.size());
        if (!order_[i].deleted)
            live.push_back(std::move(order_[i]));
    }
    // A position past the end stays past the end of the shorter order; one before the first row
    // stays -1.
    if (pos_ >= qsizetype(order_.size()))
        newPos = qsizetype(live.size());
    pos_ = newPos;
    order_ = std::move(live);
    deletedCount_ = 0;
}

// Puts a live row at its sorted place. Entries marked deleted keep their keys, so the binary
// search still works across them.
void Recordset::insertEntry(Entry entry)
{
    auto it = std::lower_bound(order_.begin(), order_.end(), entry, [](const Entry &e, const Entry &n) {
        return entryLess(e.key, e.rowid, n.key, n.rowid);
    });
    const qsizetype at = it - order_.begin();
    order_.insert(it, std::move(entry));
    ++liveCount_;
    // An entry put at or before the position pushes the current row one further: with pos_ 3 and
    // an insertion at 3, the same row is at 4. A position past the end stays past the end.
    if (pos_ >= at)
        ++pos_;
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

// Finds the entry by binary search when it stands under this key. Failing that, it looks through
// all entries for the rowid, in case the row stands under another key; -1 when it is not there.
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

// A failure is reported as 0 here; a caller that must tell it from an empty table uses
// countRows().
int Recordset::recordCount()
{
    Result<int> n = countRows();
    return n ? n.value() : 0;
}

Result<int> Recordset::countRows()
{
    if (Status s = needOpen(); !s)
        return s;
    // Counting reads the file, so a commit of another program since the last read counts.
    detail::ReadScope scope(*c_);
    if (Status s = ensureOrder(); !s)
        return s;
    return int(liveCount_);
}

// Answers from memory, without bringing the order up to date. With no live row both bof() and
// eof() are true.
bool Recordset::bof()
{
    return !db_ || liveCount_ == 0 || pos_ < 0;
}

bool Recordset::eof()
{
    return !db_ || liveCount_ == 0 || pos_ >= qsizetype(order_.size());
}

bool Recordset::hasCurrent()
{
    return db_ && !currentDeleted_ && pos_ >= 0 && pos_ < qsizetype(order_.size()) && !order_[pos_].deleted;
}

// Makes the entry at pos current; a position outside the order is a success that leaves no current
// row. With stepOn, a row found to be deleted is passed over for its neighbour. seek() and the
// finds leave it off, since the neighbour need not match what was searched for.
Status Recordset::positionAt(qsizetype pos, bool stepOn)
{
    const auto failed = [this](Status s) {
        // Going past the edge in the direction of the move makes eof() or bof() true, so a loop
        // that tests them ends even if it ignores the status.
        pos_ = direction_ < 0 ? -1 : qsizetype(order_.size());
        currentDeleted_ = false;
        noMatch_ = true;
        return s;
    };
    // Each round may meet a row deleted since the order was read. After two rebuilds the third
    // miss is reported, so a table that keeps changing cannot hold the caller here.
    for (int attempt = 0;; ++attempt) {
        pos_ = pos;
        currentDeleted_ = false;
        currentOffset_ = -1;
        if (pos < 0 || pos >= qsizetype(order_.size()))
            return Status::success();
        currentRowid_ = order_[pos].rowid;
        currentKey_ = order_[pos].key;
        // The row is read as the recordset arrives at it, when any of its fields has been read
        // through the recordset: a row that cannot be read is no row to stand on, and a walk
        // that ignores the failure still comes to its end. A walk that reads no values (one
        // that edits or deletes rows) reads nothing here.
        if (cache_.columns.empty())
            return Status::success();
        Result<qsizetype> offset = cachedRow(pos);
        if (!offset)
            return failed(offset.status());
        if (*offset >= 0) {
            currentOffset_ = *offset;
            return Status::success();
        }
        // Another program deleted the row; the read has only now seen its commit. A move goes
        // on to the row after it in the table as it is now.
        if (!stepOn || attempt == 2 || currentStamp() == stamp_)
            return failed(rowGone());
        // Marked as deleted so that rebuildOrder() puts pos_ where the row stood, on the row after
        // it. A forward move takes that row and a backward one the row before: with pos_ 5 after
        // the rebuild, 5 or 4.
        currentDeleted_ = true;
        if (Status s = rebuildOrder(); !s)
            return failed(s);
        pos = direction_ < 0 ? pos_ - 1 : pos_;
    }
}

// The common start of moves and searches. It ends an edit without writing it and sets the
// direction, 1 or -1, in which fetchRows() reads ahead.
Status Recordset::startMove(int direction)
{
    cancelUpdate();
    direction_ = direction;
    // value() can return only a null for a failed read, so the error waits here for the next move.
    // It is handed out once, and the position goes past the edge so that a walk ends instead of
    // carrying on with missing values.
    if (!readError_.ok()) {
        const Status failed = std::exchange(readError_, Status());
        pos_ = direction < 0 ? -1 : qsizetype(order_.size());
        noMatch_ = true;
        return failed;
    }
    return ensureOrder();
}

// Entries marked deleted are skipped. An empty table leaves the position at the end and returns a
// failure.
Status Recordset::moveFirst()
{
    if (Status s = startMove(1); !s)
        return s;
    noMatch_ = false;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (!order_[i].deleted)
            return positionAt(i, true);
    }
    positionAt(qsizetype(order_.size())).ignore();
    return noCurrent();
}

// As moveFirst(), from the other end; an empty table leaves the position at the end here too.
Status Recordset::moveLast()
{
    if (Status s = startMove(-1); !s)
        return s;
    noMatch_ = false;
    for (qsizetype i = qsizetype(order_.size()) - 1; i >= 0; --i) {
        if (!order_[i].deleted)
            return positionAt(i, true);
    }
    positionAt(qsizetype(order_.size())).ignore();
    return noCurrent();
}

Status Recordset::moveNext()
{
    if (Status s = startMove(1); !s)
        return s;
    if (eof())
        return noCurrent();
    // After a deletion pos_ stands on the deleted entry, which the loop skips, or after a rebuild
    // or compaction on the next row already. Adding 1 in that second case would miss a row. From
    // before the first row, -1 + 1 gives the first.
    qsizetype i = currentDeleted_ ? pos_ : pos_ + 1;
    while (i < qsizetype(order_.size()) && order_[i].deleted)
        ++i;
    return positionAt(i, true);
}

Status Recordset::movePrevious()
{
    if (Status s = startMove(-1); !s)
        return s;
    if (bof())
        return noCurrent();
    // One less is right for a deleted current row too, as pos_ is then the entry itself or the row
    // after it. Passing the first row gives -1, which positionAt() accepts, so bof() becomes true.
    qsizetype i = pos_ - 1;
    while (i >= 0 && order_[i].deleted)
        --i;
    return positionAt(i, true);
}

// Finds the first row whose leading index fields equal the values; fewer values than index fields
// may be given. Not finding one is a success with noMatch_ set and the position past the end.
Status Recordset::seek(const QVariantList &keyValues)
{
    if (Status s = startMove(1); !s)
        return s;
    if (indexFields_.isEmpty())
        return Status::failure(QStringLiteral("dizin seçilmedi"));
    if (keyValues.isEmpty() || keyValues.size() > indexFields_.size())
        return Status::failure(QStringLiteral("arama değeri sayısı dizine uymuyor"));
    noMatch_ = true;
    // The values are made to fit their fields as stored ones are, then encoded by the same key
    // builder, so equal values give equal bytes.
    QByteArray partial;
    for (int i = 0; i < keyValues.size(); ++i) {
        const int f = indexFields_.at(i);
        sql::Value v;
        if (!convertForField(f, keyValues.at(i), v).ok()) {
            // A value the field cannot hold equals no stored value.
            positionAt(qsizetype(order_.size())).ignore();
            return Status::success();
        }
        appendKey(partial, def_.fields.at(f), v.toVariant());
    }
    // A key sorts at or after any of its own prefixes, so this lands on the first entry that can
    // match. In an index of two number fields one value gives 9 bytes, a marker and 8 for the
    // number, while a full key without nulls has 18.
    auto it = std::lower_bound(order_.begin(), order_.end(), partial,
                               [](const Entry &e, const QByteArray &k) { return e.key.compare(k) < 0; });
    // The rows that share the prefix stand together, so the first key that does not start with it
    // ends the search.
    for (; it != order_.end() && it->key.startsWith(partial); ++it) {
        if (!it->deleted) {
            noMatch_ = false;
            return positionAt(it - order_.begin());
        }
    }
    positionAt(qsizetype(order_.size())).ignore();
    return Status::success();
}

// Looks along the order for the next row whose field equals the value, with no use of an index.
// The comparison is by key, so text matches when its text keys are equal. If nothing matches,
// noMatch_ is set and, unlike with seek(), the position does not go to the end.
Status Recordset::find(const QString &field, const QVariant &value, bool fromNext)
{
    if (Status s = startMove(1); !s)
        return s;
    const int f = fieldPosition(field);
    if (f < 0)
        return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
    noMatch_ = true;
    sql::Value v;
    if (!convertForField(f, value, v).ok())
        return Status::success();
    const FieldDef &def = def_.fields.at(f);
    QByteArray target;
    appendKey(target, def, v.toVariant());

    // A search from the first row reads the table as it is now, and so does the order it
    // walks. The values are read in blocks along the order and kept, like those of a walk, so
    // that the searches for the next rows mostly find them read already.
    std::optional<detail::ReadScope> scope;
    if (!fromNext) {
        scope.emplace(*c_);
        // The order was checked in startMove(), before this scope looked at the file. If the scope
        // noticed a commit of another program, the stamp has moved and the order is read again.
        if (!(currentStamp() == stamp_)) {
            if (Status s = rebuildOrder(); !s)
                return s;
        }
    }
    // The field joins the cached columns so that whole blocks are read with it. It is taken out
    // again if the reading fails, or a field that cannot be read would make later reads of other
    // fields fail too.
    const bool wasWanted = wanted_[std::size_t(f)];
    if (!wasWanted) {
        wanted_[std::size_t(f)] = true;
        setCacheColumns();
    }
    // A later search starts after the current row, or at pos_ itself when that row is deleted, as
    // in moveNext().
    qsizetype i = fromNext ? (currentDeleted_ ? pos_ : pos_ + 1) : 0;
    QByteArray key;
    for (i = std::max<qsizetype>(i, 0); i < qsizetype(order_.size()); ++i) {
        if (order_[std::size_t(i)].deleted)
            continue;
        Result<qsizetype> offset = cachedRow(i);
        if (!offset) {
            wanted_[std::size_t(f)] = wasWanted;
            return offset.status();
        }
        if (*offset < 0)
            continue; // deleted by another program since the order was read
        key.clear();
        appendKey(key, def, cache_.values[std::size_t(*offset + cache_.slot[std::size_t(f)])]);
        if (key == target) {
            noMatch_ = false;
            return positionAt(i);
        }
    }
    return Status::success();
}

Status Recordset::findFirst(const QString &field, const QVariant &value)
{
    return find(field, value, false);
}

Status Recordset::findNext(const QString &field, const QVariant &value)
{
    return find(field, value, true);
}

// Reads the given fields of all rows in one pass and returns them along the current order,
// whatever the rowids are. It does not go through the row cache and ends like a finished walk,
// past the last row.
Result<FieldColumns> Recordset::readColumns(const std::vector<int> &positions)
{
    if (Status s = needOpen(); !s)
        return s;
    QString columns;
    for (int p : positions) {
        if (p < 0 || p >= def_.fields.size())
            return Result<FieldColumns>::failure(QStringLiteral("alan bulunamadı"));
        columns += QStringLiteral(", ") + quoted(def_.fields.at(p).name);
    }
    // The order and the values are read in one read transaction, so they are of one state of
    // the table.
    detail::ReadScope scope(*c_);
    if (Status s = startMove(1); !s)
        return s;
    const auto failed = [this](const QString &message) {
        positionAt(qsizetype(order_.size())).ignore();
        noMatch_ = true;
        return Status::failure(message);
    };

    // Where each row of the order goes, by rowid: the table is read in rowid order and each
    // row's values are put in their place along the order.
    std::vector<std::pair<qint64, int>> byRowid;
    // Each pair holds a rowid and its place along the order. The order 7, 3, 5 gives (7,0), (3,1),
    // (5,2), sorted to (3,1), (5,2), (7,0); the first row read, 3, then goes to place 1.
    byRowid.reserve(std::size_t(liveCount_));
    for (const Entry &e : order_) {
        if (!e.deleted)
            byRowid.emplace_back(e.rowid, int(byRowid.size()));
    }
    const int rows = int(byRowid.size());
    std::sort(byRowid.begin(), byRowid.end());

    FieldColumns out;
    out.rows = rows;
    out.columns.resize(positions.size());
    for (std::size_t c = 0; c < positions.size(); ++c) {
        FieldColumn &column = out.columns[c];
        column.position = positions[c];
        column.text = def_.fields.at(positions[c]).type == FieldType::Text;
        // A column fills either texts or numbers with present. The number of a null stays 0.0, so
        // present is what tells it from a stored zero.
        if (column.text) {
            column.texts.resize(std::size_t(rows));
        } else {
            column.numbers.assign(std::size_t(rows), 0.0);
            column.present.assign(std::size_t(rows), false);
        }
    }
    std::vector<bool> found(std::size_t(rows), false);
    int foundCount = 0;

    // The rows themselves are read, never an index that happens to cover the fields: a row
    // that cannot be read fails the read.
    QString error;
    sqlite3_stmt *stmt =
        c_->statement(QStringLiteral("SELECT rowid%1 FROM %2 NOT INDEXED ORDER BY rowid").arg(columns, quoted(def_.name)),
                      &error);
    if (!stmt)
        return failed(error);
    {
        sql::StatementReset reset(stmt);
        auto next = byRowid.cbegin();
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(stmt, 0);
            // Both sides ascend by rowid, so next only moves forward and matching costs one pass
            // over each.
            while (next != byRowid.cend() && next->first < rowid)
                ++next;
            if (next == byRowid.cend() || next->first != rowid)
                continue; // not in the order
            const std::size_t row = std::size_t(next->second);
            found[row] = true;
            ++foundCount;
            for (std::size_t c = 0; c < positions.size(); ++c) {
                FieldColumn &column = out.columns[c];
                const int i = int(c) + 1;
                const int type = sqlite3_column_type(stmt, i);
                if (type == SQLITE_NULL)
                    continue;
                // The stored type decides, not the field's, since SQLite can keep a value of
                // another type in a column. The usual types are read directly and the rest go
                // through the general conversion.
                if (column.text) {
                    if (type == SQLITE_TEXT) {
                        // The text is fetched before its size, so that sqlite3_column_bytes()
                        // counts the bytes of the UTF-8 form.
                        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                        column.texts[row] = QString::fromUtf8(p, sqlite3_column_bytes(stmt, i));
                    } else {
                        column.texts[row] = sql::column(stmt, i).toString();
                    }
                } else {
                    column.present[row] = true;
                    if (type == SQLITE_INTEGER)
                        column.numbers[row] = double(sqlite3_column_int64(stmt, i));
                    else if (type == SQLITE_FLOAT)
                        column.numbers[row] = sqlite3_column_double(stmt, i);
                    else
                        column.numbers[row] = sql::column(stmt, i).toDouble();
                }
            }
        }
        if (rc != SQLITE_DONE)
            return failed(c_->lastError());
    }

    // A row of the order that the table no longer holds is passed over, as a walk does.
    if (foundCount < rows) {
        // Closes the gaps in place; to never overtakes from, so nothing is overwritten before it
        // is moved. With three rows and the middle one gone, place 2 moves to 1 and out.rows
        // becomes 2.
        for (FieldColumn &column : out.columns) {
            std::size_t to = 0;
            for (std::size_t from = 0; from < std::size_t(rows); ++from) {
                if (!found[from])
                    continue;
                if (column.text) {
                    column.texts[to] = std::move(column.texts[from]);
                } else {
                    column.numbers[to] = column.numbers[from];
                    column.present[to] = column.present[from];
                }
                ++to;
            }
            column.texts.resize(column.text ? to : 0);
            column.numbers.resize(column.text ? 0 : to);
            column.present.resize(column.text ? 0 : to);
        }
        out.rows = foundCount;
    }
    noMatch_ = false;
    positionAt(qsizetype(order_.size())).ignore();
    return out;
}

// The position counts from 0 over live rows only, or is -1 without a current row. With pos_ 5 and
// two deleted entries before it, the answer is 3.
int Recordset::absolutePosition()
{
    if (!ensureOrder().ok() || !hasCurrent())
        return -1;
    if (deletedCount_ == 0)
        return int(pos_);
    int n = 0;
    for (qsizetype i = 0; i < pos_; ++i) {
        if (!order_[i].deleted)
            ++n;
    }
    return n;
}

// The reverse of absolutePosition(): the live entry numbered from 0. Without deleted entries the
// number is the index itself; otherwise the live ones are counted off.
Status Recordset::setAbsolutePosition(int position)
{
    if (Status s = startMove(1); !s)
        return s;
    if (position < 0 || position >= liveCount_)
        return Status::failure(QStringLiteral("geçersiz kayıt konumu"));
    if (deletedCount_ == 0)
        return positionAt(position);
    int n = 0;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (order_[i].deleted)
            continue;
        if (n == position)
            return positionAt(i);
        ++n;
    }
    return noCurrent();
}

// Goes to the row last added or edited by update(). It is searched by rowid over the whole order,
// as its key is not kept.
Status Recordset::moveToLastModified()
{
    if (Status s = startMove(1); !s)
        return s;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (order_[i].rowid == lastModified_ && !order_[i].deleted)
            return positionAt(i);
    }
    return noCurrent();
}

// Lays the cache out for the wanted fields. With fields 1 and 3 of five wanted, columns is {1, 3}
// and slot is {-1, 0, -1, 1, -1}; a row then takes two values, and field 3 is at its offset + 1.
void Recordset::setCacheColumns()
{
    const int n = int(def_.fields.size());
    cache_.columns.clear();
    cache_.slot.assign(std::size_t(n), -1);
    QString columns;
    for (int i = 0; i < n; ++i) {
        if (!wanted_[std::size_t(i)])
            continue;
        cache_.slot[std::size_t(i)] = int(cache_.columns.size());
        cache_.columns.push_back(i);
        columns += QStringLiteral(", ") + quoted(def_.fields.at(i).name);
    }
    // Rows read under the old layout have another width, so their offsets mean nothing now.
    cache_.clearRows();
    currentOffset_ = -1;
    const QString table = quoted(def_.name);
    fetchStatement_.sql = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid=?").arg(columns, table);
    // The rows themselves are read, never an index that happens to cover the fields: a row
    // that cannot be read fails the read of the row.
    scanStatement_.sql = QStringLiteral("SELECT rowid%1 FROM %2 NOT INDEXED").arg(columns, table);
    // The texts have changed, so prepared() must not hand out the statements of the old ones.
    fetchStatement_.stmt = nullptr;
    scanStatement_.stmt = nullptr;
}

// Gives the offset of a row's values in the cache: look, read on a miss, look again. An error is a
// failure, while -1 means that the read worked and the row is not there.
Result<qsizetype> Recordset::cachedRow(qsizetype pos)
{
    const qint64 rowid = order_[std::size_t(pos)].rowid;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (currentStamp() == cacheStamp_) {
            if (auto it = cache_.rows.constFind(rowid); it != cache_.rows.constEnd())
                return *it;
        }
        if (attempt == 0) {
            if (Status s = fetchRows(pos); !s)
                return s;
        }
    }
    // Read without an error, and not there: another program deleted the row.
    return qsizetype(-1);
}

// Reads rows into the cache starting at an entry of the order: a small table whole, otherwise a
// block in the direction of the last move. A missing row is no error here; the callers notice that
// it is still not in the cache.
Status Recordset::fetchRows(qsizetype from)
{
    if (!db_)
        return needOpen();
    // The wanted fields may have changed since the cache was laid out: a new one was asked for, or
    // one was taken back after a failed read.
    bool sameColumns = true;
    for (std::size_t i = 0; i < wanted_.size() && sameColumns; ++i)
        sameColumns = wanted_[i] == (cache_.slot[i] >= 0);
    if (!sameColumns)
        setCacheColumns();

    detail::ReadScope scope(*c_);
    const detail::ChangeStamp stamp = currentStamp();
    // The scope may just have noticed a commit, so values read under another stamp are dropped
    // before new ones join them.
    if (!(stamp == cacheStamp_)) {
        cache_.clearRows();
        cacheStamp_ = stamp;
    }
    // Tested before the block and not during it, so the cache may pass the limit by what one read
    // adds.
    if (cache_.values.size() > kCacheValues)
        cache_.clearRows();
    // The cache may have been emptied above, and the remembered offset would then point at another
    // row's values or past the end.
    currentOffset_ = -1;
    const std::size_t width = cache_.columns.size();
    // Values lie row after row: with three wanted fields the rows start at offsets 0, 3, 6. Column
    // 0 of both statements is the rowid, hence the + 1.
    auto keep = [this, width](qint64 rowid, sqlite3_stmt *stmt) {
        const qsizetype offset = qsizetype(cache_.values.size());
        for (std::size_t c = 0; c < width; ++c)
            cache_.values.push_back(sql::column(stmt, int(c) + 1));
        cache_.rows.insert(rowid, offset);
    };
    auto failed = [this](const QString &message) {
        // What was read is kept; the next read starts a block afresh.
        blockEnd_ = -2;
        return Status::failure(message);
    };

    // Replaces the cache by the whole table, in whatever sequence the scan yields it; rows are
    // found by rowid, so the sequence does not matter.
    auto readWholeTable = [&]() -> Status {
        cache_.clearRows();
        QString error;
        sqlite3_stmt *stmt = prepared(scanStatement_, &error);
        if (!stmt)
            return failed(error);
        sql::StatementReset reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            keep(sqlite3_column_int64(stmt, 0), stmt);
        return rc == SQLITE_DONE ? Status::success() : failed(c_->lastError());
    };
    // 4000 rows with 4 wanted fields make 16000 values and are read whole; with 5 fields they make
    // 20000 and are read in blocks. The cache must also be empty, so a miss after a full read
    // leads to a block, not to another pass over the table.
    const qsizetype tableValues = liveCount_ * qsizetype(std::max<std::size_t>(width, 1));
    if (cache_.rows.isEmpty() && tableValues <= kSmallTableValues)
        return readWholeTable();
    // A read that starts where the last block stopped is taken for a walk. Blocks then grow 4, 16,
    // 64, 256, 1024, and the sixth read in a row may take the whole table instead, if
    // wholeTableReads_ permits it and its values fit. Any other start falls back to 4.
    const bool followsOn = from == blockEnd_;
    if (wholeTableReads_ && followsOn && blockSize_ >= kLargestBlock && tableValues <= qsizetype(kCacheValues)) {
        // A walk through much of the table: one pass over the table reads it faster than a
        // look-up per row, and its values fit in the cache.
        blockEnd_ = -2;
        return readWholeTable();
    }
    // A block of rows along the order from the one asked for, in the direction of the last
    // move; it grows while the reads follow on from each other.
    blockSize_ = followsOn ? std::min(blockSize_ * 4, kLargestBlock) : kFirstBlock;
    QString error;
    sqlite3_stmt *stmt = prepared(fetchStatement_, &error);
    if (!stmt)
        return failed(error);
    // Entries already cached or marked deleted do not count towards the block. A row the table no
    // longer has does count, though nothing is kept for it.
    int fetched = 0;
    qsizetype i = from;
    for (; i >= 0 && i < qsizetype(order_.size()) && fetched < blockSize_; i += direction_) {
        const Entry &e = order_[std::size_t(i)];
        if (e.deleted || cache_.rows.contains(e.rowid))
            continue;
        // One guard per row: SQLite refuses to bind a statement that was stepped and not reset.
        sql::StatementReset reset(stmt);
        sqlite3_bind_int64(stmt, 1, e.rowid);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            keep(e.rowid, stmt);
        else if (rc != SQLITE_DONE)
            return failed(c_->lastError());
        ++fetched;
    }
    // The first entry not looked at, which is where a continuing walk asks next. A backward block
    // may end at -1, so -2 is the value that matches no start.
    blockEnd_ = i;
    return Status::success();
}

// Gives a stored value of the current row, through the cache. The first request for a field marks
// it as wanted, so the cache is laid out again with it and later rows are read with the field
// included.
Status Recordset::storedValue(int position, QVariant &out)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (currentStamp() == cacheStamp_) {
            const int slot = cache_.slot[std::size_t(position)];
            if (slot >= 0) {
                // The offset is looked up once per row and remembered, so the other fields of the
                // row need no look-up. Whatever moves the position or clears the cache must set it
                // back to -1.
                if (currentOffset_ < 0) {
                    if (auto it = cache_.rows.constFind(currentRowid_); it != cache_.rows.constEnd())
                        currentOffset_ = *it;
                }
                if (currentOffset_ >= 0) {
                    out = cache_.values[std::size_t(currentOffset_ + slot)];
                    return Status::success();
                }
            }
        }
        if (attempt == 0) {
            const bool wanted = wanted_[std::size_t(position)];
            wanted_[std::size_t(position)] = true;
            if (Status s = fetchRows(pos_); !s) {
                // A field that cannot be read does not keep the others from being read.
                wanted_[std::size_t(position)] = wanted;
                return s;
            }
        }
    }
    return rowGone();
}

// Chooses between the edit buffer and the stored row. A field set during an edit comes from the
// buffer; one not set is null for a new row and the stored value for an edited one. Without a
// current row, or with a position out of range, out is left as it came.
Status Recordset::currentValue(int position, QVariant &out)
{
    if (!db_ || position < 0 || position >= def_.fields.size())
        return Status::success();
    if (editMode_ != EditMode::None) {
        if (dirty_[std::size_t(position)]) {
            out = buffer_[std::size_t(position)].toVariant();
            return Status::success();
        }
        if (editMode_ == EditMode::Adding)
            return Status::success();
    }
    if (!hasCurrent())
        return Status::success();
    return storedValue(position, out);
}

QVariant Recordset::value(int position) const
{
    // Reading fills the cache of rows; the recordset as the caller sees it does not change.
    auto *self = const_cast<Recordset *>(this);
    QVariant v;
    if (Status s = self->currentValue(position, v); !s) {
        // Kept for startMove(), which returns it from the next move.
        readError_ = s;
        return QVariant();
    }
    return v;
}

QVariant Recordset::value(const QString &field) const
{
    // An unknown name gives position -1, which reads as a null without an error; read() reports it
    // instead.
    return value(fieldPosition(field));
}

// Unlike value(), returns a failure at once and does not leave it for the next move. During
// addNew() no current row is needed.
Result<QVariant> Recordset::read(int position)
{
    if (Status s = needOpen(); !s)
        return s;
    if (position < 0 || position >= def_.fields.size())
        return Result<QVariant>::failure(QStringLiteral("alan bulunamadı"));
    if (editMode_ == EditMode::None && !hasCurrent())
        return noCurrent();
    QVariant v;
    if (Status s = currentValue(position, v); !s)
        return s;
    return v;
}

Result<QVariant> Recordset::read(const QString &field)
{
    const int position = fieldPosition(field);
    if (position < 0)
        return Result<QVariant>::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
    return read(position);
}

// Values to store and values to search for pass through the same conversion, so that their keys
// can be equal.
Status Recordset::convertForField(int position, const QVariant &in, sql::Value &out) const
{
    return sql::fitValue(def_.fields.at(position), in, out);
}

// Clears the fields that were set and no others, so the cost follows the fields used, not the
// width of the table. The name hint returns to the first field, where the next record usually
// starts.
void Recordset::resetBuffer()
{
    for (int i : dirtyList_) {
        buffer_[std::size_t(i)].clear();
        dirty_[std::size_t(i)] = 0;
    }
    dirtyList_.clear();
    nameHint_ = 0;
}

// Nothing is inserted before update(), and the current row stays where it is.
Status Recordset::addNew()
{
    if (Status s = needOpen(); !s)
        return s;
    resetBuffer();
    editMode_ = EditMode::Adding;
    return Status::success();
}

Status Recordset::edit()
{
    if (Status s = needOpen(); !s)
        return s;
    cancelUpdate();
    // The order may be rebuilt here and the current row found to be deleted, so hasCurrent() is
    // asked after it.
    if (Status s = ensureOrder(); !s)
        return s;
    if (!hasCurrent())
        return noCurrent();
    resetBuffer();
    editMode_ = EditMode::Editing;
    return Status::success();
}

// The value is converted here, so one that does not fit fails at its field and not in update().
// Setting a field twice keeps the last value and lists the field once.
Status Recordset::setValue(int position, const QVariant &value)
{
    if (Status s = needOpen(); !s)
        return s;
    if (editMode_ == EditMode::None)
        return Status::failure(QStringLiteral("kayıt düzenlenmiyor"));
    if (position < 0 || position >= def_.fields.size())
        return Status::failure(QStringLiteral("alan bulunamadı"));
    if (Status s = convertForField(position, value, buffer_[std::size_t(position)]); !s)
        return s;
    if (!dirty_[std::size_t(position)]) {
        dirty_[std::size_t(position)] = 1;
        dirtyList_.push_back(position);
    }
    return Status::success();
}

Status Recordset::setValue(const QString &field, const QVariant &value)
{
    const int position = fieldPosition(field);
    if (position < 0)
        return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
    return setValue(position, value);
}

// Writes the new row or the changed fields. Until the statement has run, a failure leaves the edit
// open, so the caller can call update() again or cancel it.
Status Recordset::update()
{
    if (Status s = needOpen(); !s)
        return s;
    if (editMode_ == EditMode::None)
        return Status::failure(QStringLiteral("kayıt düzenlenmiyor"));
    if (Status s = c_->writable(); !s)
        return s;
    // Compared before noteChange() counts this write. If order and cache were current now, the
    // write is the one difference, so they can be patched and their stamps moved on without
    // reading the table again.
    const detail::ChangeStamp before = currentStamp();
    const bool orderWasCurrent = orderBuilt_ && before == stamp_;
    const bool cacheWasCurrent = before == cacheStamp_;
    const int n = int(def_.fields.size());

    if (editMode_ == EditMode::Adding) {
        QString error;
        sqlite3_stmt *stmt = prepared(insertStatement_, &error);
        if (!stmt)
            return Status::failure(error);
        {
            sql::StatementReset reset(stmt);
            // Every field is bound, set or not. As the INSERT names them all, a default of the
            // table does not come into play.
            for (int i = 0; i < n; ++i)
                sql::bind(stmt, i + 1, buffer_[std::size_t(i)]);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                return Status::failure(c_->lastError());
        }
        // Read at once, as a later insert on this connection would change it.
        lastModified_ = c_->lastInsertRowid();
        c_->noteChange(tableState_);
        // liveCount_ is still the number before this row; insertEntry() raises it below.
        c_->noteRowWritten(*db_, def_.name, tableState_, liveCount_);
        editMode_ = EditMode::None;
        if (orderWasCurrent) {
            // The buffer holds the whole new row, so its key needs no read. The row takes its
            // place in the order but does not become current; moveToLastModified() goes to it.
            Entry entry;
            entry.rowid = lastModified_;
            for (int f : std::as_const(indexFields_))
                appendKey(entry.key, def_.fields.at(f), buffer_[std::size_t(f)].toVariant());
            insertEntry(std::move(entry));
            stamp_ = currentStamp();
        } else {
            orderBuilt_ = false;
        }
        // The cached rows are still right, and the new one is simply not among them until it is
        // asked for.
        if (cacheWasCurrent)
            cacheStamp_ = currentStamp();
        return Status::success();
    }

    // Editing: write the changed fields of the current row.
    QByteArray mask(n, '0');
    bool keyChanged = false;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!dirty_[std::size_t(i)])
            continue;
        mask[i] = '1';
        any = true;
        if (indexFields_.contains(i))
            keyChanged = true;
    }
    lastModified_ = currentRowid_;
    // An edit that set no field succeeds without a write, and its row still counts as the last
    // modified one.
    if (!any) {
        editMode_ = EditMode::None;
        return Status::success();
    }
    CachedStatement &update = updateStatements_[mask];
    if (update.sql.isEmpty()) {
        QString sets;
        for (int i = 0; i < n; ++i) {
            if (dirty_[std::size_t(i)])
                sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(def_.fields.at(i).name) +
                        QStringLiteral("=?");
        }
        update.sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoted(def_.name), sets);
    }
    QString error;
    sqlite3_stmt *stmt = prepared(update, &error);
    if (!stmt)
        return Status::failure(error);
    {
        sql::StatementReset reset(stmt);
        // Parameters follow the field positions, as the SET list does, and the rowid comes last:
        // with two changed fields it is parameter 3.
        int param = 1;
        for (int i = 0; i < n; ++i) {
            if (dirty_[std::size_t(i)])
                sql::bind(stmt, param++, buffer_[std::size_t(i)]);
        }
        sqlite3_bind_int64(stmt, param, currentRowid_);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    editMode_ = EditMode::None;
    if (c_->lastChanges() == 0) {
        // Another connection deleted the row since it became current.
        orderBuilt_ = false;
        return rowGone();
    }
    // The number of rows stays the same, so the change is counted without noteRowWritten().
    c_->noteChange(tableState_);
    if (orderWasCurrent) {
        if (keyChanged) {
            // The row takes its place in the order under its new key and stays current.
            Status s;
            const QByteArray key = keyOfRow(currentRowid_, s);
            if (s.ok()) {
                // pos_ is set to -1 after the removal so that insertEntry() does not shift it;
                // positionAt() then finds the row at its new place and takes its new key.
                // liveCount_ goes down here and up again in insertEntry().
                order_.erase(order_.begin() + pos_);
                --liveCount_;
                pos_ = -1;
                Entry entry;
                entry.key = key;
                entry.rowid = currentRowid_;
                insertEntry(std::move(entry));
                positionAt(findEntry(key, currentRowid_)).ignore();
                stamp_ = currentStamp();
            } else {
                orderBuilt_ = false;
            }
        } else {
            stamp_ = currentStamp();
        }
    } else {
        orderBuilt_ = false;
    }
    if (cacheWasCurrent) {
        // The changed values are written over the cached ones, so a walk that edits rows keeps
        // what it has read ahead.
        if (auto it = cache_.rows.constFind(currentRowid_); it != cache_.rows.constEnd()) {
            for (int i = 0; i < n; ++i) {
                const int slot = cache_.slot[std::size_t(i)];
                if (dirty_[std::size_t(i)] && slot >= 0)
                    cache_.values[std::size_t(*it + slot)] = buffer_[std::size_t(i)].toVariant();
            }
        }
        cacheStamp_ = currentStamp();
    }
    return Status::success();
}

// The buffer is left as it is: without an edit mode it is not read, and addNew() and edit() clear
// it.
void Recordset::cancelUpdate()
{
    editMode_ = EditMode::None;
}

// Deletes the current row and leaves the position on its place, so moveNext() goes to the row
// after it and a loop of deletions and moves skips none.
Status Recordset::deleteCurrent()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (!hasCurrent())
        return noCurrent();
    if (Status s = c_->writable(); !s)
        return s;
    const bool cacheWasCurrent = currentStamp() == cacheStamp_;
    QString error;
    sqlite3_stmt *stmt = prepared(deleteStatement_, &error);
    if (!stmt)
        return Status::failure(error);
    {
        sql::StatementReset reset(stmt);
        sqlite3_bind_int64(stmt, 1, currentRowid_);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    if (c_->lastChanges() == 0) {
        orderBuilt_ = false;
        return rowGone();
    }
    c_->noteChange(tableState_);
    // As in update(), the count passed is the one before this write, so it comes before liveCount_
    // goes down.
    c_->noteRowWritten(*db_, def_.name, tableState_, liveCount_);
    // The entry is marked and not removed, so a deletion need not shift all the entries after it;
    // ensureOrder() compacts them later.
    order_[std::size_t(pos_)].deleted = true;
    --liveCount_;
    ++deletedCount_;
    currentDeleted_ = true;
    currentOffset_ = -1;
    // ensureOrder made the order current; the only change since is this deletion.
    stamp_ = currentStamp();
    if (cacheWasCurrent) {
        cache_.rows.remove(currentRowid_);
        cacheStamp_ = stamp_;
    }
    return Status::success();
}

// Empties the table with one statement and reads the order anew instead of marking each entry. The
// recordset then stands at the end.
Status Recordset::deleteAll()
{
    cancelUpdate();
    if (Status s = needOpen(); !s)
        return s;
    if (Status s = db_->execute(QStringLiteral("DELETE FROM %1").arg(quoted(def_.name))); !s)
        return s;
    // The table's state belongs to the connection, so its other recordsets on this table also see
    // a changed stamp and read their order again.
    c_->noteChange(tableState_);
    orderBuilt_ = false;
    pos_ = -1;
    if (Status s = ensureOrder(); !s)
        return s;
    positionAt(qsizetype(order_.size())).ignore();
    return Status::success();
}

} // namespace tezra::data
