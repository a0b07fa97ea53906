/*
 * Reads the rows of a table in table order or in the order of one of its indexes, as blocks of
 * columns or row by row. open() settles the route: an order made of numbers is left to the
 * engine's ORDER BY, while an index with a text field is sorted here by recordset keys and kept as
 * a list of rowids. Each later read goes through readStatement(), which first compares the table's
 * change stamp with the stored one and refuses when the number of rows is no longer that of the
 * opening. Column numbers given to the reads count the fields kept by open(), not the fields of
 * the table. Statements come from the connection's cache, so they are reset after use and not
 * finalized.
 */
#include "data/OrderedRows.h"

#include "data/Database.h"
#include "data/DatabaseInternals.h"
#include "data/RecordsetParts.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

namespace tezra::data {
namespace {

// Rows handed to a scan at a time.
constexpr int kScanBlock = 4096;

// A null leaves the cell as it was, so the block must be fresh: an untouched cell is what stands
// for null.
void put(FieldColumn &column, int row, const QVariant &value)
{
    if (value.isNull())
        return;
    if (column.text) {
        column.texts[std::size_t(row)] = value.toString();
    } else {
        column.present[std::size_t(row)] = true;
        column.numbers[std::size_t(row)] = value.toDouble();
    }
}

void resize(FieldColumns &block, int rows)
{
    block.rows = rows;
    for (FieldColumn &c : block.columns) {
        if (c.text) {
            c.texts.resize(std::size_t(rows));
        } else {
            c.numbers.resize(std::size_t(rows));
            c.present.resize(std::size_t(rows));
        }
    }
}

// Puts the values of the statement's row (rowid first, then `columns`) into row `row` of the block.
void fillRow(FieldColumns &block, int row, sqlite3_stmt *stmt)
{
    // The rowid is column 0 of the statement, so the block's column 0 is read from statement
    // column 1.
    for (std::size_t i = 0; i < block.columns.size(); ++i) {
        FieldColumn &column = block.columns[i];
        const int at = int(i) + 1;
        const int type = sqlite3_column_type(stmt, at);
        // Numbers go straight into the block without a QVariant in between. Text columns, and a
        // number column whose stored value is not a number, take the slower way through put().
        if (!column.text && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
            column.present[std::size_t(row)] = true;
            column.numbers[std::size_t(row)] = sqlite3_column_double(stmt, at);
        } else if (type != SQLITE_NULL) {
            put(column, row, sql::column(stmt, at));
        }
    }
}

} // namespace

// Tells what is stored, not what the field's definition says. A blob counts as Text, which text()
// can read too.
RowValues::Kind RowValues::kind(int column) const
{
    switch (sqlite3_column_type(stmt_, column + 1)) {
    case SQLITE_NULL:
        return Kind::None;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return Kind::Number;
    default:
        return Kind::Text;
    }
}

// The engine gives 0 for a null, so only kind() can tell a null from a stored zero.
double RowValues::number(int column) const
{
    return sqlite3_column_double(stmt_, column + 1);
}

// The view points into the engine's memory and holds until the statement is stepped or reset; a
// visitor that keeps the text must copy it.
std::string_view RowValues::text(int column) const
{
    const int at = column + 1;
    // The pointer is fetched before the length, because reading a value as text may convert it and
    // change its size in bytes. A blob is taken as it is, without conversion.
    const char *p = sqlite3_column_type(stmt_, at) == SQLITE_BLOB
                        ? static_cast<const char *>(sqlite3_column_blob(stmt_, at))
                        : reinterpret_cast<const char *>(sqlite3_column_text(stmt_, at));
    const int n = sqlite3_column_bytes(stmt_, at);
    // A null, and also an empty blob, comes as a null pointer.
    return p ? std::string_view(p, std::size_t(n)) : std::string_view();
}

OrderedRows::~OrderedRows() = default;

QString OrderedRows::changedMessage()
{
    return QStringLiteral("Liste açıldıktan sonra sonuçlar değişti.\rListeyi kapatıp yeniden açın.");
}

Result<std::unique_ptr<OrderedRows>> OrderedRows::open(Database &db, const QString &table, const QString &indexName,
                                                       const QStringList &fields)
{
    // The definition only: a recordset opened now would list every row in table order.
    Result<TableDef> read = db.tableDef(table);
    if (!read)
        return read.status();
    std::unique_ptr<OrderedRows> rows(new OrderedRows);
    rows->db_ = &db;
    rows->def_ = read.take();
    const TableDef &def = rows->def_;
    const auto fieldPosition = [&def](const QString &name) {
        for (int i = 0; i < def.fields.size(); ++i) {
            if (def.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    for (const QString &field : fields) {
        const int position = fieldPosition(field);
        // Unknown and repeated names are dropped without an error, and the columns close up behind
        // them. Asked for A, X, a, B in a table without X, the list keeps A as column 0 and B as
        // column 1.
        if (position < 0 || std::find(rows->positions_.begin(), rows->positions_.end(), position) != rows->positions_.end())
            continue;
        rows->positions_.push_back(position);
        rows->fields_.append(def.fields.at(position).name);
    }

    // Table order, and the order of an index of numbers, are the engine's own.
    QStringList order;
    // Stays true without an index, which makes table order an engine order. A single text field
    // turns it false for good, so an index of a number and a text is sorted here.
    bool numbers = true;
    if (!indexName.isEmpty()) {
        const IndexDef *index = def.findIndex(indexName);
        if (!index)
            return Result<std::unique_ptr<OrderedRows>>::failure(QStringLiteral("%1 dizini bulunamadı").arg(indexName));
        for (const QString &f : index->fields) {
            const int position = fieldPosition(f);
            if (position < 0)
                return Result<std::unique_ptr<OrderedRows>>::failure(QStringLiteral("%1 alanı bulunamadı").arg(f));
            numbers = numbers && def.fields.at(position).type != FieldType::Text;
            order.append(quoted(def.fields.at(position).name));
        }
    }
    rows->engineIndex_ = numbers;
    detail::Connection &c = *detail::Connection::of(db);
    // The stamp and the count or sort that follows must describe one state of the file; a commit
    // between them would otherwise go unnoticed.
    detail::ReadScope scope(c);
    rows->stamp_ = c.changeStamp(c.tableState(def.name));
    if (numbers) {
        // Numbers order alike here and in the engine (nulls first, -0 equal to 0), and the
        // engine's index holds equal keys in the order of their rowids.
        order.append(QStringLiteral("rowid"));
        // Without an index this is ORDER BY rowid alone; an index of A and B gives A, B, rowid.
        // The tail carries no LIMIT, since scanInOrder() uses it as it stands and readEngine()
        // adds its own.
        rows->from_ = QStringLiteral(" FROM %1 ORDER BY %2").arg(quoted(def.name), order.join(QStringLiteral(", ")));
        qint64 count = 0;
        if (Status s = rows->countRows(count); !s)
            return s;
        rows->rows_ = int(count);
    } else {
        // None of these positions is -1: the loop over the same fields above has already refused
        // an unknown one.
        for (const QString &f : def.findIndex(indexName)->fields)
            rows->indexFields_.push_back(fieldPosition(f));
        if (Status s = rows->buildOrder(); !s)
            return s;
    }
    return rows;
}

Status OrderedRows::countRows(qint64 &count)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    QString error;
    sqlite3_stmt *stmt = c.statement(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(def_.name)), &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return Status::failure(c.lastError());
    count = sqlite3_column_int64(stmt, 0);
    return Status::success();
}

Status OrderedRows::buildOrder()
{
    // The key of every row as a recordset builds it, all keys one after the other, each
    // found by where it ends; sorted as a recordset sorts (by key, then by rowid).
    detail::Connection &c = *detail::Connection::of(*db_);
    QString sql = QStringLiteral("SELECT rowid");
    for (int f : indexFields_)
        sql += QStringLiteral(", ") + quoted(def_.fields.at(f).name);
    QString error;
    sqlite3_stmt *stmt = c.statement(sql + QStringLiteral(" FROM ") + quoted(def_.name), &error);
    if (!stmt)
        return Status::failure(error);
    QByteArray keys;
    // Three keys of 3, 5 and 2 bytes give the ends 3, 8 and 10; the key of row 1 then starts at
    // byte 3 and is 5 bytes long.
    std::vector<quint32> ends;
    std::vector<qint64> rowids;
    {
        sql::StatementReset reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rowids.push_back(sqlite3_column_int64(stmt, 0));
            for (std::size_t i = 0; i < indexFields_.size(); ++i)
                detail::appendKey(keys, def_.fields.at(indexFields_[i]), sql::column(stmt, int(i) + 1));
            // Checked before the narrowing below, since an end beyond 32 bits would wrap and cut
            // the keys at wrong places.
            if (keys.size() > qsizetype(0xFFFFFFFFu))
                return Status::failure(QStringLiteral("tablo sıralanamayacak kadar büyük"));
            ends.push_back(quint32(keys.size()));
        }
        if (rc != SQLITE_DONE)
            return Status::failure(c.lastError());
    }
    const auto key = [&](quint32 row) {
        const quint32 from = row == 0 ? 0 : ends[row - 1];
        return QByteArrayView(keys.constData() + from, ends[row] - from);
    };
    // Row numbers are sorted while the keys stay where they are. Rowids 5, 7, 9 with the keys b,
    // a, b sort to the rows 1, 0, 2, and order_ becomes 7, 5, 9. The rowid settles equal keys, so
    // the result does not depend on std::sort, which is not stable.
    std::vector<quint32> sorted(rowids.size());
    std::iota(sorted.begin(), sorted.end(), quint32(0));
    std::sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) {
        const int k = key(a).compare(key(b));
        return k < 0 || (k == 0 && rowids[a] < rowids[b]);
    });
    // The old order is replaced only here, after the last step that can return a failure.
    order_.resize(rowids.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        order_[i] = rowids[sorted[i]];
    rows_ = int(order_.size());
    return Status::success();
}

// Turns column numbers of this object into field positions of the table, which is what the block
// carries. Every cell starts out as null.
FieldColumns OrderedRows::emptyBlock(const std::vector<int> &columns, int capacity) const
{
    FieldColumns block;
    const TableDef &def = def_;
    for (int column : columns) {
        FieldColumn c;
        c.position = positions_[std::size_t(column)];
        c.text = def.fields.at(c.position).type == FieldType::Text;
        block.columns.push_back(std::move(c));
    }
    resize(block, capacity);
    return block;
}

// Lets a read go on after a change as long as the number of rows is the same. An edited value
// passes, and so does one row added for one deleted; the read then shows the rows as they are now.
// An equal stamp costs no query.
Status OrderedRows::stillCounted()
{
    detail::Connection &c = *detail::Connection::of(*db_);
    const detail::ChangeStamp now = c.changeStamp(c.tableState(def_.name));
    if (now == stamp_)
        return Status::success();
    qint64 count = 0;
    // Counting is enough here, because the engine orders the rows anew in each query.
    if (engineIndex_) {
        if (Status s = countRows(count); !s)
            return s;
    } else {
        // The rows may have moved in the order: it is worked out again, as a recordset does.
        const int before = rows_;
        if (Status s = buildOrder(); !s)
            return s;
        count = rows_;
        // buildOrder() has set rows_ to the new count. The count of the opening is put back, or
        // the comparison below could never find a difference.
        rows_ = before;
    }
    if (count != rows_)
        return Status::failure(changedMessage());
    // Moved on only when the count agrees, so a refused list is checked again at the next read
    // instead of passing as unchanged.
    stamp_ = now;
    return Status::success();
}

Result<FieldColumns> OrderedRows::read(int first, int count)
{
    std::vector<int> all(positions_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    FieldColumns out = emptyBlock(all, 0);
    first = std::max(first, 0);
    // Cuts the request to the rows there are and to one block. With 10000 rows, 5000 from row 9000
    // give 1000, and 5000 from row 0 give 4096. A start beyond the end gives 0 and an empty block
    // that still has its columns.
    count = std::clamp(count, 0, std::min(std::max(rows_ - first, 0), kScanBlock));
    if (count == 0)
        return out;
    // Overwriting is right because at most one block arrives: count is never above the block size.
    const auto keep = [&out](const FieldColumns &block) { out = block; };
    Status s = engineIndex_ ? readEngine(all, first, count, keep) : readById(all, first, count, keep);
    if (!s)
        return s;
    return out;
}

// NOT INDEXED keeps the engine from answering out of an index that holds all the columns, which
// would give that index's order. Blocks are handed out before the final count is known, so a
// caller must discard what it gathered when this fails.
Status OrderedRows::scan(const std::vector<int> &columns, const std::function<void(const FieldColumns &)> &visit)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    detail::ReadScope scope(c);
    // The rows themselves, in stored order: one pass over the file, read front to back.
    Result<sqlite3_stmt *> stmt = readStatement(c, columns, QStringLiteral(" FROM %1 NOT INDEXED").arg(quoted(def_.name)));
    if (!stmt)
        return stmt.status();
    sql::StatementReset reset(*stmt);
    return step(*stmt, columns, rows_, visit);
}

// Call it inside a ReadScope, so that the check and the read after it see the same state. The
// check comes first also because it may rebuild order_, which the reads by rowid then walk.
Result<sqlite3_stmt *> OrderedRows::readStatement(detail::Connection &c, const std::vector<int> &columns,
                                                  const QString &tail)
{
    if (Status s = stillCounted(); !s)
        return s;
    QString error;
    sqlite3_stmt *stmt = c.statement(selectOf(columns) + tail, &error);
    if (!stmt)
        return Status::failure(error);
    return stmt;
}

QString OrderedRows::byIdTail() const
{
    return QStringLiteral(" FROM %1 WHERE rowid=?").arg(quoted(def_.name));
}

// Leaves the statement standing on the row for the caller to read. The reset has to come before
// the bind, as the engine refuses to bind to a statement that is under way. No row means that the
// rowid has been deleted.
Status OrderedRows::stepToRow(detail::Connection &c, sqlite3_stmt *stmt, qint64 rowid)
{
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, rowid);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return Status::failure(changedMessage());
    if (rc != SQLITE_ROW)
        return Status::failure(c.lastError());
    return Status::success();
}

QString OrderedRows::selectOf(const std::vector<int> &columns) const
{
    // The rowid is selected even where nobody reads it: fillRow() and RowValues count on the
    // fields starting at column 1.
    QString select = QStringLiteral("SELECT rowid");
    for (int column : columns)
        select += QStringLiteral(", ") + quoted(fields_[column]);
    return select;
}

// Hands the rows to visit in blocks; count must be the exact number expected, as more or fewer is
// taken for a changed table. For 10000 rows the blocks have 4096, 4096 and 1808 rows.
Status OrderedRows::step(sqlite3_stmt *stmt, const std::vector<int> &columns, int count,
                         const std::function<void(const FieldColumns &)> &visit)
{
    // At least 1, since a table expected to be empty may still return a row, and that row needs a
    // place before the count refuses it.
    const int capacity = std::max(1, std::min(count, kScanBlock));
    FieldColumns block = emptyBlock(columns, capacity);
    int row = 0;
    int read = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        fillRow(block, row, stmt);
        ++read;
        if (++row == capacity) {
            visit(block);
            // A new block and not the old one again: fillRow() skips nulls, so values of earlier
            // rows would show through.
            block = emptyBlock(columns, capacity);
            row = 0;
        }
    }
    if (rc != SQLITE_DONE)
        return Status::failure(detail::Connection::of(*db_)->lastError());
    if (read != count)
        return Status::failure(changedMessage());
    // The last block is cut to its rows, so that the unused cells do not pass for rows of nulls.
    if (row > 0) {
        resize(block, row);
        visit(block);
    }
    return Status::success();
}

// The range must lie within the rows, as read() sees to, because step() refuses a short result.
// The engine walks past the skipped rows, so a read far down the list costs more than one at its
// top.
Status OrderedRows::readEngine(const std::vector<int> &columns, int first, int count,
                               const std::function<void(const FieldColumns &)> &visit)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    detail::ReadScope scope(c);
    Result<sqlite3_stmt *> stmt = readStatement(c, columns, from_ + QStringLiteral(" LIMIT ? OFFSET ?"));
    if (!stmt)
        return stmt.status();
    sql::StatementReset reset(*stmt);
    sqlite3_bind_int64(*stmt, 1, count);
    sqlite3_bind_int64(*stmt, 2, first);
    return step(*stmt, columns, count, visit);
}

// One lookup by rowid for each row, all into a single block of count rows. The range must lie
// within order_; read() cuts it to rows_, and the check in readStatement() keeps the two equal.
Status OrderedRows::readById(const std::vector<int> &columns, int first, int count,
                             const std::function<void(const FieldColumns &)> &visit)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    detail::ReadScope scope(c);
    Result<sqlite3_stmt *> stmt = readStatement(c, columns, byIdTail());
    if (!stmt)
        return stmt.status();
    sql::StatementReset reset(*stmt);
    FieldColumns block = emptyBlock(columns, count);
    for (int row = 0; row < count; ++row) {
        if (Status s = stepToRow(c, *stmt, order_[std::size_t(first + row)]); !s)
            return s;
        fillRow(block, row, *stmt);
    }
    visit(block);
    return Status::success();
}

// visit gets the same RowValues each time, a window on the statement's current row, so its values
// hold only during the call. A failure from visit ends the scan and is returned as it is.
Status OrderedRows::scanInOrder(const std::vector<int> &columns, const std::function<Status(const RowValues &)> &visit)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    detail::ReadScope scope(c);
    Result<sqlite3_stmt *> prepared = readStatement(c, columns, engineIndex_ ? from_ : byIdTail());
    if (!prepared)
        return prepared.status();
    sqlite3_stmt *stmt = *prepared;
    sql::StatementReset reset(stmt);
    const RowValues row(stmt);
    if (engineIndex_) {
        // One statement through the engine's index, front to back.
        int read = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Tested before the visit, so that visit never sees more rows than the opening
            // counted.
            if (++read > rows_)
                return Status::failure(changedMessage());
            if (Status s = visit(row); !s)
                return s;
        }
        if (rc != SQLITE_DONE)
            return Status::failure(c.lastError());
        return read == rows_ ? Status::success() : Status::failure(changedMessage());
    }
    // No count is needed on this route: a rowid that is gone fails in stepToRow(), and rows added
    // since were found by the check in readStatement().
    for (const qint64 rowid : order_) {
        if (Status s = stepToRow(c, stmt, rowid); !s)
            return s;
        if (Status s = visit(row); !s)
            return s;
    }
    return Status::success();
}

} // namespace tezra::data
