/*
 * Adds rows to one table through a single prepared INSERT. A writer is opened for a list of
 * fields; the setters check each value against its field and park it by column number, and addRow
 * binds what was set, runs the statement and empties the row for the next one. A value that fails
 * its check is kept as a refusal, which makes addRow drop the row and return the message. The
 * connection's state for the table is shared: addRow reports each written row to it and may have
 * the table's indexes deferred.
 */
#include "data/RowWriter.h"

#include "data/Database.h"
#include "data/DatabaseInternals.h"

#include <sqlite3.h>

#include <algorithm>

namespace tezra::data {
namespace {

// UTF-16 to UTF-8 into a buffer that is reused from row to row; a lone surrogate becomes
// U+FFFD.
int encodeUtf8(const QString &in, std::vector<char> &out)
{
    const qsizetype n = in.size();
    // Three bytes per UTF-16 unit is the worst case, since a surrogate pair takes four bytes for
    // two units. The extra byte keeps the buffer non-empty for an empty string, so SQLite gets a
    // real pointer and stores empty text; a null pointer would bind NULL.
    if (out.size() < std::size_t(n) * 3 + 1)
        out.resize(std::size_t(n) * 3 + 1);
    const char16_t *p = reinterpret_cast<const char16_t *>(in.utf16());
    char *o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        // Two bytes are enough below U+0800: ş (U+015F) becomes C5 9F.
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            // Joins the pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = U+1F600, written as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return int(o - out.data());
}

} // namespace

// An unknown name does not fail the call; it is handed to the writer in the missing list. Column
// numbers count only the fields found: for A, X, B with X unknown, B is column 1, so a caller
// should take numbers from column() and not from its own list.
Result<std::unique_ptr<RowWriter>> RowWriter::open(Database &db, const QString &table, const QStringList &fields)
{
    using R = Result<std::unique_ptr<RowWriter>>;
    if (!db.isOpen())
        return R::failure(QStringLiteral("veritabanı kapalı"));
    Result<TableDef> def = db.tableDef(table);
    if (!def)
        return def.status();
    std::vector<FieldDef> chosen;
    QStringList missing;
    for (const QString &name : fields) {
        const int pos = def->fieldIndex(name);
        if (pos < 0) {
            missing.append(name);
            continue;
        }
        const FieldDef &field = def->fields.at(pos);
        // Compares the definition's own names, so two spellings that resolve to one field count as
        // the same field.
        const bool twice = std::any_of(chosen.begin(), chosen.end(), [&](const FieldDef &f) {
            return f.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        if (twice)
            return R::failure(QStringLiteral("%1 alanı iki kez verildi").arg(name));
        chosen.push_back(field);
    }
    return std::unique_ptr<RowWriter>(new RowWriter(db, def->name, std::move(chosen), std::move(missing)));
}

// Takes every field in definition order, so here a column number equals the field's position in
// the table.
Result<std::unique_ptr<RowWriter>> RowWriter::open(Database &db, const QString &table)
{
    Result<TableDef> def = db.isOpen() ? db.tableDef(table) : Result<TableDef>::failure(QStringLiteral("veritabanı kapalı"));
    if (!def)
        return def.status();
    QStringList names;
    for (const FieldDef &f : std::as_const(def->fields))
        names.append(f.name);
    return open(db, table, names);
}

RowWriter::RowWriter(Database &db, QString table, std::vector<FieldDef> fields, QStringList missing)
    : db_(&db), c_(detail::Connection::of(db)), table_(std::move(table)), fields_(std::move(fields)),
      missing_(std::move(missing))
{
    // Registers the writer with the connection, which the destructor undoes unless
    // detachFromDatabase has already cleared c_.
    c_->attach(this);
    state_ = c_->tableState(table_);
    QString columns;
    QString params;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        columns += (i ? QStringLiteral(", ") : QString()) + quoted(fields_[i].name);
        params += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    // SQLite accepts no empty column list, hence DEFAULT VALUES when no field was found. Otherwise
    // column i is parameter i + 1, as in VALUES (?, ?) for two fields.
    sql_ = fields_.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table_))
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(table_), columns, params);
    values_.resize(fields_.size());
    texts_.resize(fields_.size());
    inUtf8_.assign(fields_.size(), 0);
    marked_.assign(fields_.size(), 0);
    set_.reserve(fields_.size());
}

RowWriter::~RowWriter()
{
    if (c_)
        c_->detach(this);
}

// After this c_ is null, so addRow refuses rows and the destructor leaves the connection alone.
// The statement came from the connection, so it is only forgotten here, not finalized.
void RowWriter::detachFromDatabase()
{
    db_ = nullptr;
    c_ = nullptr;
    state_ = nullptr;
    stmt_ = nullptr;
}

int RowWriter::column(const QString &field) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void RowWriter::mark(int column, bool utf8)
{
    // The flag is rewritten on every call, so the last setter decides which store addRow reads,
    // while marked_ keeps a column from entering set_ twice.
    inUtf8_[std::size_t(column)] = utf8 ? 1 : 0;
    if (!marked_[std::size_t(column)]) {
        marked_[std::size_t(column)] = 1;
        set_.push_back(column);
    }
}

void RowWriter::refuse(int column, QVariant value, const QString &message)
{
    refusal_ = Refusal{fields_[std::size_t(column)].name, std::move(value), message};
}

Status RowWriter::refuseRow(const QString &message)
{
    // An earlier refusal stays, because it names the field and value that first went wrong; one
    // made here has no field.
    if (!refusal_)
        refusal_ = Refusal{QString(), QVariant(), message};
    clearRow();
    return status();
}

void RowWriter::setText(int column, const QString &value)
{
    if (!usable(column))
        return;
    const FieldDef &f = fields_[std::size_t(column)];
    sql::Value &out = values_[std::size_t(column)];
    if (f.type == FieldType::Text) {
        if (Status s = sql::textFits(f, value); !s)
            return refuse(column, value, s.message());
        Utf8 &text = texts_[std::size_t(column)];
        // Text is held as UTF-8 in a buffer per column instead of in values_, and the flag passed
        // to mark tells addRow to bind it from there.
        text.length = encodeUtf8(value, text.bytes);
        out.clear();
        mark(column, true);
        return;
    }
    if (Status s = sql::fitText(f, value, out); !s)
        return refuse(column, value, s.message());
    mark(column);
}

void RowWriter::setNumber(int column, double value)
{
    if (!usable(column))
        return;
    if (Status s = sql::fitNumber(fields_[std::size_t(column)], value, values_[std::size_t(column)]); !s)
        return refuse(column, value, s.message());
    mark(column);
}

void RowWriter::setInteger(int column, qint64 value)
{
    if (!usable(column))
        return;
    // A whole number in an Integer or Long field's range is exact as a double, so the checks
    // of the numbers hold for it too.
    const FieldDef &f = fields_[std::size_t(column)];
    sql::Value &out = values_[std::size_t(column)];
    // A Text field gets the digits straight from the integer; by way of a double, 9007199254740993
    // would end in 992.
    const Status s = f.type == FieldType::Text ? sql::fitText(f, QString::number(value), out)
                                               : sql::fitNumber(f, double(value), out);
    if (!s)
        return refuse(column, QVariant(qlonglong(value)), s.message());
    mark(column);
}

void RowWriter::setNull(int column)
{
    if (!usable(column))
        return;
    values_[std::size_t(column)].clear();
    mark(column);
}

void RowWriter::setValue(int column, const QVariant &value)
{
    if (!usable(column))
        return;
    if (Status s = sql::fitValue(fields_[std::size_t(column)], value, values_[std::size_t(column)]); !s)
        return refuse(column, value, s.message());
    mark(column);
}

void RowWriter::clearRow()
{
    // Visits only the columns that were set. The buffers in texts_ are left as they are, so the
    // next row can reuse their memory.
    for (int column : set_) {
        values_[std::size_t(column)].clear();
        marked_[std::size_t(column)] = 0;
        inUtf8_[std::size_t(column)] = 0;
    }
    set_.clear();
}

Status RowWriter::status() const
{
    return refusal_ ? Status::failure(refusal_->message) : Status::success();
}

sqlite3_stmt *RowWriter::statement(QString &error)
{
    // The pointer is good only while the connection's statement generation stands. The generation
    // is read after the statement is fetched, so a change made by that call is included.
    if (stmt_ && generation_ == c_->statementGeneration())
        return stmt_;
    stmt_ = c_->statement(sql_, &error);
    generation_ = c_->statementGeneration();
    return stmt_;
}

Result<qint64> RowWriter::countRows()
{
    QString error;
    sqlite3_stmt *stmt = c_->statement(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table_)), &error);
    if (!stmt)
        return Result<qint64>::failure(error);
    sql::StatementReset reset(stmt);
    // count(*) yields one row even for an empty table, so any other result is an error.
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return Result<qint64>::failure(c_->lastError());
    return qint64(sqlite3_column_int64(stmt, 0));
}

Status RowWriter::addRow()
{
    // While a refusal is held no row is written, and the values set since are dropped too.
    if (refusal_) {
        clearRow();
        return status();
    }
    if (!c_)
        return refuseRow(QStringLiteral("veritabanı kapalı"));
    if (Status s = c_->writable(); !s)
        return refuseRow(s.message());
    // The bulk-write rule of the indexes wants the rows the table had before the first row
    // this transaction adds; later rows of the same transaction need no count.
    qint64 before = 0;
    bool firstOfTransaction = false;
    // The count must come before the insert, or it would include the new row. It scans the table,
    // so it is limited to the table's first row in a transaction.
    if (state_->transaction != c_->transactionSerial && db_->inTransaction()) {
        Result<qint64> rows = countRows();
        if (!rows)
            return refuseRow(rows.message());
        before = *rows;
        firstOfTransaction = true;
    }
    QString error;
    sqlite3_stmt *stmt = statement(error);
    if (!stmt)
        return refuseRow(error);
    {
        sql::StatementReset reset(stmt);
        for (int column : set_) {
            if (inUtf8_[std::size_t(column)]) {
                const Utf8 &text = texts_[std::size_t(column)];
                // SQLITE_STATIC makes SQLite read the buffer without copying it, so the bytes must
                // stay put until the statement is reset at the end of this block.
                sqlite3_bind_text(stmt, column + 1, text.bytes.data(), text.length, SQLITE_STATIC);
            } else {
                sql::bind(stmt, column + 1, values_[std::size_t(column)]);
            }
        }
        // The error text is fetched before the reset at the end of the scope runs, while it still
        // describes this step.
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return refuseRow(c_->lastError());
    }
    clearRow();
    ++rowsWritten_;
    c_->noteChange(state_);
    // before is also 0 for later rows and outside a transaction, so by itself it does not mean the
    // table was empty; the test below therefore asks for firstOfTransaction as well.
    c_->noteRowWritten(*db_, table_, state_, before);
    // A long run into a table that was empty makes its indexes at the commit from the start:
    // one sort per index however many rows follow, and little work for a few.
    if (firstOfTransaction && before == 0 && !state_->deferred && !state_->keepIndexes)
        c_->deferIndexes(*db_, table_, state_);
    return Status::success();
}

} // namespace tezra::data
