// Reading a recordset's values: rows read in blocks along the order and kept until the table
// changes, the values of the current row, and whole columns read in one pass.
#include "data/Recordset.h"

#include "data/DatabaseInternals.h"
#include "data/RecordsetParts.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>

namespace tezra::data {

using namespace detail;

namespace {

// Columns for the fields at the positions given, sized for the rows, every value absent.
FieldColumns emptyColumns(const TableDef &def, const std::vector<int> &positions, int rows)
{
    FieldColumns out;
    out.rows = rows;
    out.columns.resize(positions.size());
    for (std::size_t c = 0; c < positions.size(); ++c) {
        FieldColumn &column = out.columns[c];
        column.position = positions[c];
        column.text = def.fields.at(positions[c]).type == FieldType::Text;
        if (column.text) {
            column.texts.resize(std::size_t(rows));
        } else {
            column.numbers.assign(std::size_t(rows), 0.0);
            column.present.assign(std::size_t(rows), false);
        }
    }
    return out;
}

// Puts the value of result column i of the current row into the column's row.
void storeValue(FieldColumn &column, std::size_t row, sqlite3_stmt *stmt, int i)
{
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL)
        return;
    if (column.text) {
        if (type == SQLITE_TEXT) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            column.texts[row] = QString::fromUtf8(p, sqlite3_column_bytes(stmt, i));
        } else {
            column.texts[row] = sql::column(stmt, i).toString();
        }
        return;
    }
    column.present[row] = true;
    if (type == SQLITE_INTEGER)
        column.numbers[row] = double(sqlite3_column_int64(stmt, i));
    else if (type == SQLITE_FLOAT)
        column.numbers[row] = sqlite3_column_double(stmt, i);
    else
        column.numbers[row] = sql::column(stmt, i).toDouble();
}

// Closes up the rows of the order that the table no longer holds, as a walk passes over them.
void dropRowsNotFound(FieldColumns &out, const std::vector<bool> &found, int foundCount)
{
    for (FieldColumn &column : out.columns) {
        std::size_t to = 0;
        for (std::size_t from = 0; from < std::size_t(out.rows); ++from) {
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

} // namespace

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
        positionAt(order_.size()).ignore();
        noMatch_ = true;
        return Status::failure(message);
    };

    // Where each row of the order goes, by rowid: the table is read in rowid order and each
    // row's values are put in their place along the order.
    std::vector<std::pair<qint64, int>> byRowid;
    byRowid.reserve(std::size_t(liveCount_));
    for (qsizetype i = 0; i < order_.size(); ++i) {
        if (!order_.deleted(i))
            byRowid.emplace_back(order_.rowid(i), int(byRowid.size()));
    }
    const int rows = int(byRowid.size());
    std::sort(byRowid.begin(), byRowid.end());
    FieldColumns out = emptyColumns(def_, positions, rows);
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
            while (next != byRowid.cend() && next->first < rowid)
                ++next;
            if (next == byRowid.cend() || next->first != rowid)
                continue; // not in the order
            const std::size_t row = std::size_t(next->second);
            found[row] = true;
            ++foundCount;
            for (std::size_t c = 0; c < positions.size(); ++c)
                storeValue(out.columns[c], row, stmt, int(c) + 1);
        }
        if (rc != SQLITE_DONE)
            return failed(c_->lastError());
    }
    if (foundCount < rows)
        dropRowsNotFound(out, found, foundCount);
    noMatch_ = false;
    positionAt(order_.size()).ignore();
    return out;
}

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
    cache_.clearRows();
    currentOffset_ = -1;
    const QString table = quoted(def_.name);
    fetchStatement_.sql = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid=?").arg(columns, table);
    // The rows themselves are read, never an index that happens to cover the fields: a row
    // that cannot be read fails the read of the row.
    scanStatement_.sql = QStringLiteral("SELECT rowid%1 FROM %2 NOT INDEXED").arg(columns, table);
    fetchStatement_.stmt = nullptr;
    scanStatement_.stmt = nullptr;
}

Result<qsizetype> Recordset::cachedRow(qsizetype pos)
{
    const qint64 rowid = order_.rowid(pos);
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

Status Recordset::fetchRows(qsizetype from)
{
    if (!db_)
        return needOpen();
    bool sameColumns = true;
    for (std::size_t i = 0; i < wanted_.size() && sameColumns; ++i)
        sameColumns = wanted_[i] == (cache_.slot[i] >= 0);
    if (!sameColumns)
        setCacheColumns();

    detail::ReadScope scope(*c_);
    startCache();
    const qsizetype tableValues = liveCount_ * qsizetype(std::max<std::size_t>(cache_.columns.size(), 1));
    if (cache_.rows.isEmpty() && tableValues <= smallTableValues)
        return readWholeTable();
    const bool followsOn = from == blockEnd_;
    if (wholeTableReads_ && followsOn && blockSize_ >= largestBlock && tableValues <= qsizetype(cacheValues)) {
        // A walk through much of the table: one pass over the table reads it faster than a
        // look-up per row, and its values fit in the cache.
        blockEnd_ = -2;
        return readWholeTable();
    }
    // A block of rows along the order from the one asked for, in the direction of the last
    // move; it grows while the reads follow on from each other.
    blockSize_ = followsOn ? std::min(blockSize_ * 4, largestBlock) : firstBlock;
    return readBlock(from);
}

// The cache starts afresh when the table has changed since its rows were read, or when it
// has grown too large.
void Recordset::startCache()
{
    const detail::ChangeStamp stamp = currentStamp();
    if (!(stamp == cacheStamp_)) {
        cache_.clearRows();
        cacheStamp_ = stamp;
    }
    if (cache_.values.size() > cacheValues)
        cache_.clearRows();
    currentOffset_ = -1;
}

void Recordset::keepRow(qint64 rowid, sqlite3_stmt *stmt)
{
    const qsizetype offset = qsizetype(cache_.values.size());
    for (std::size_t c = 0; c < cache_.columns.size(); ++c)
        cache_.values.push_back(sql::column(stmt, int(c) + 1));
    cache_.rows.insert(rowid, offset);
}

Status Recordset::blockFailed(const QString &message)
{
    // What was read is kept; the next read starts a block afresh.
    blockEnd_ = -2;
    return Status::failure(message);
}

Status Recordset::readWholeTable()
{
    cache_.clearRows();
    QString error;
    sqlite3_stmt *stmt = prepared(scanStatement_, &error);
    if (!stmt)
        return blockFailed(error);
    sql::StatementReset reset(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        keepRow(sqlite3_column_int64(stmt, 0), stmt);
    return rc == SQLITE_DONE ? Status::success() : blockFailed(c_->lastError());
}

// Reads up to blockSize_ rows not yet kept, from the one at `from` on in the direction of the
// last move.
Status Recordset::readBlock(qsizetype from)
{
    QString error;
    sqlite3_stmt *stmt = prepared(fetchStatement_, &error);
    if (!stmt)
        return blockFailed(error);
    int fetched = 0;
    qsizetype i = from;
    for (; i >= 0 && i < order_.size() && fetched < blockSize_; i += direction_) {
        const qint64 rowid = order_.rowid(i);
        if (order_.deleted(i) || cache_.rows.contains(rowid))
            continue;
        sql::StatementReset reset(stmt);
        sqlite3_bind_int64(stmt, 1, rowid);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            keepRow(rowid, stmt);
        else if (rc != SQLITE_DONE)
            return blockFailed(c_->lastError());
        ++fetched;
    }
    blockEnd_ = i;
    return Status::success();
}

Status Recordset::storedValue(int position, QVariant &out)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (currentStamp() == cacheStamp_) {
            const int slot = cache_.slot[std::size_t(position)];
            if (slot >= 0) {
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
        readError_ = s;
        return QVariant();
    }
    return v;
}

QVariant Recordset::value(const QString &field) const
{
    return value(fieldPosition(field));
}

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

} // namespace tezra::data
