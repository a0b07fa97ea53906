#include "data/OrderedRows.h"

#include "data/Database.h"
#include "data/DatabaseInternals.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>

namespace tezra::data {
namespace {

// Rows handed to a scan at a time.
constexpr int kScanBlock = 4096;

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

} // namespace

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
        if (position < 0 || std::find(rows->positions_.begin(), rows->positions_.end(), position) != rows->positions_.end())
            continue;
        rows->positions_.push_back(position);
        rows->fields_.append(def.fields.at(position).name);
    }

    // Table order, and the order of an index of numbers, are the engine's own.
    QStringList order;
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
    if (numbers) {
        // Numbers order alike here and in the engine (nulls first, -0 equal to 0), and the
        // engine's index holds equal keys in the order of their rowids.
        order.append(QStringLiteral("rowid"));
        rows->from_ = QStringLiteral(" FROM %1 ORDER BY %2").arg(quoted(def.name), order.join(QStringLiteral(", ")));
        detail::ReadScope scope(c);
        QString error;
        sqlite3_stmt *stmt = c.statement(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(def.name)), &error);
        if (!stmt)
            return Result<std::unique_ptr<OrderedRows>>::failure(error);
        sql::StatementReset reset(stmt);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            return Result<std::unique_ptr<OrderedRows>>::failure(c.lastError());
        rows->rows_ = int(sqlite3_column_int64(stmt, 0));
        rows->stamp_ = c.changeStamp(c.tableState(def.name));
    } else {
        Result<std::unique_ptr<Recordset>> opened = db.openTable(def.name);
        if (!opened)
            return opened.status();
        rows->recordset_ = opened.take();
        Recordset &rs = *rows->recordset_;
        if (Status s = rs.setIndex(indexName); !s)
            return s;
        rs.setWholeTableReads(false);
        Result<int> count = rs.countRows();
        if (!count)
            return count.status();
        rows->rows_ = *count;
    }
    return rows;
}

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

Status OrderedRows::stillCounted()
{
    if (!engineIndex_) {
        // The recordset follows changes itself; only the count matters to the pages.
        Result<int> count = recordset_->countRows();
        if (!count)
            return count.status();
        return *count == rows_ ? Status::success() : Status::failure(changedMessage());
    }
    detail::Connection &c = *detail::Connection::of(*db_);
    const detail::ChangeStamp now = c.changeStamp(c.tableState(def_.name));
    if (now == stamp_)
        return Status::success();
    QString error;
    sqlite3_stmt *stmt = c.statement(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(def_.name)), &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return Status::failure(c.lastError());
    if (sqlite3_column_int64(stmt, 0) != rows_)
        return Status::failure(changedMessage());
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
    count = std::clamp(count, 0, std::min(std::max(rows_ - first, 0), kScanBlock));
    if (count == 0)
        return out;
    const auto keep = [&out](const FieldColumns &block) { out = block; };
    Status s = engineIndex_ ? readEngine(all, first, count, keep) : readRecordset(all, first, count, keep);
    if (!s)
        return s;
    return out;
}

Status OrderedRows::scan(const std::vector<int> &columns, const std::function<void(const FieldColumns &)> &visit)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    detail::ReadScope scope(c);
    if (Status s = stillCounted(); !s)
        return s;
    // The rows themselves, in stored order: one pass over the file, read front to back.
    QString error;
    sqlite3_stmt *stmt = c.statement(selectOf(columns) + QStringLiteral(" FROM %1 NOT INDEXED").arg(quoted(def_.name)),
                                     &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    return step(stmt, columns, rows_, visit);
}

QString OrderedRows::selectOf(const std::vector<int> &columns) const
{
    QString select = QStringLiteral("SELECT rowid");
    for (int column : columns)
        select += QStringLiteral(", ") + quoted(fields_[column]);
    return select;
}

Status OrderedRows::step(sqlite3_stmt *stmt, const std::vector<int> &columns, int count,
                         const std::function<void(const FieldColumns &)> &visit)
{
    const int capacity = std::max(1, std::min(count, kScanBlock));
    FieldColumns block = emptyBlock(columns, capacity);
    int row = 0;
    int read = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            FieldColumn &column = block.columns[i];
            const int at = int(i) + 1;
            const int type = sqlite3_column_type(stmt, at);
            if (!column.text && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
                column.present[std::size_t(row)] = true;
                column.numbers[std::size_t(row)] = sqlite3_column_double(stmt, at);
            } else if (type != SQLITE_NULL) {
                put(column, row, sql::column(stmt, at));
            }
        }
        ++read;
        if (++row == capacity) {
            visit(block);
            block = emptyBlock(columns, capacity);
            row = 0;
        }
    }
    if (rc != SQLITE_DONE)
        return Status::failure(detail::Connection::of(*db_)->lastError());
    if (read != count)
        return Status::failure(changedMessage());
    if (row > 0) {
        resize(block, row);
        visit(block);
    }
    return Status::success();
}

Status OrderedRows::readEngine(const std::vector<int> &columns, int first, int count,
                               const std::function<void(const FieldColumns &)> &visit)
{
    detail::Connection &c = *detail::Connection::of(*db_);
    detail::ReadScope scope(c);
    if (Status s = stillCounted(); !s)
        return s;
    QString error;
    sqlite3_stmt *stmt = c.statement(selectOf(columns) + from_ + QStringLiteral(" LIMIT ? OFFSET ?"), &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    sqlite3_bind_int64(stmt, 1, count);
    sqlite3_bind_int64(stmt, 2, first);
    return step(stmt, columns, count, visit);
}

Status OrderedRows::readRecordset(const std::vector<int> &columns, int first, int count,
                                  const std::function<void(const FieldColumns &)> &visit)
{
    Recordset &rs = *recordset_;
    if (Status s = stillCounted(); !s)
        return s;
    if (Status s = rs.setAbsolutePosition(first); !s)
        return s;
    const int capacity = std::min(count, kScanBlock);
    FieldColumns block = emptyBlock(columns, capacity);
    int row = 0;
    for (int done = 0; done < count; ++done) {
        if (done > 0) {
            if (Status s = rs.moveNext(); !s)
                return s;
        }
        if (rs.eof())
            return Status::failure(changedMessage());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Result<QVariant> value = rs.read(block.columns[i].position);
            if (!value)
                return value.status();
            put(block.columns[i], row, *value);
        }
        if (++row == capacity) {
            visit(block);
            block = emptyBlock(columns, capacity);
            row = 0;
        }
    }
    if (row > 0) {
        resize(block, row);
        visit(block);
    }
    return Status::success();
}

} // namespace tezra::data
