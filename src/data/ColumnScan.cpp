/*
 * Builds one SELECT over a table with the rowid at place 0, then steps it forward and hands out
 * the current row's values straight from SQLite. Opening resolves each asked field to a place in
 * that statement, or to -1 when the table lacks it, and the accessors go through this map. Each
 * step records the stored kinds of the row first, and every accessor consults them before touching
 * the statement. The read scope is taken before the statement is prepared and released after it is
 * finalized.
 */
#include "data/ColumnScan.h"

#include "data/Database.h"
#include "data/DatabaseHelpers.h"
#include "data/DatabaseInternals.h"

#include <sqlite3.h>

#include <climits>

namespace tezra::data {

namespace {

// Must run before another SQLite call on this connection, which could replace the message. A file
// held by another connection comes back as busy, so callers can tell it from other failures.
Status engineFailure(sqlite3 *db, int rc)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (detail::heldByAnother(rc))
        return Status::busy(message);
    return Status::failure(message);
}

} // namespace

Result<std::unique_ptr<ColumnScan>> ColumnScan::open(Database &db, const QString &table, const QStringList &fields)
{
    using R = Result<std::unique_ptr<ColumnScan>>;
    if (!db.isOpen())
        return R::failure(QStringLiteral("veritabanı kapalı"));
    Result<TableDef> def = db.tableDef(table);
    if (!def)
        return def.status();
    std::vector<int> columns;
    QStringList names;
    QStringList missing;
    // The rowid first, so that a pass over fields the table lacks still has its rows.
    QString sql = QStringLiteral("SELECT rowid");
    for (const QString &name : fields) {
        const int pos = def->fieldIndex(name);
        if (pos < 0) {
            missing.append(name);
            // A missing field still takes an entry here and in the names, so that column indexes
            // follow the order of the fields asked for.
            columns.push_back(-1);
            names.append(name);
            continue;
        }
        const QString &stored = def->fields.at(pos).name;
        sql += QStringLiteral(", ") + quoted(stored);
        // The place counts only the fields found so far, plus one for the rowid. For A, X, B with
        // X missing: A gets 0 - 0 + 1 = 1, X gets -1, B gets 2 - 1 + 1 = 2.
        columns.push_back(int(columns.size() - std::size_t(missing.size())) + 1);
        names.append(stored);
    }
    sql += QStringLiteral(" FROM %1 ORDER BY rowid").arg(quoted(def->name));

    detail::Connection &c = *detail::Connection::of(db);
    std::unique_ptr<ColumnScan> scan(new ColumnScan(c, std::move(columns), std::move(names), std::move(missing)));
    scan->countSql_ = QStringLiteral("SELECT count(*) FROM %1").arg(quoted(def->name));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(c.db, utf8.constData(), int(utf8.size()), 0, &scan->stmt_, nullptr);
    if (rc != SQLITE_OK)
        return engineFailure(c.db, rc);
    return scan;
}

// kinds_ takes its size from the member columns_, which must stay declared before it.
ColumnScan::ColumnScan(detail::Connection &c, std::vector<int> columns, QStringList names, QStringList missing)
    : c_(&c), scope_(std::make_unique<detail::ReadScope>(c)), columns_(std::move(columns)),
      kinds_(columns_.size(), Kind::Null), names_(std::move(names)), missing_(std::move(missing))
{
}

ColumnScan::~ColumnScan()
{
    // The statement ends before the read transaction it ran in.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    scope_.reset();
}

// Uses a statement of its own, so the pass keeps its position.
Result<qint64> ColumnScan::countRows()
{
    const QByteArray utf8 = countSql_.toUtf8();
    sqlite3_stmt *count = nullptr;
    int rc = sqlite3_prepare_v3(c_->db, utf8.constData(), int(utf8.size()), 0, &count, nullptr);
    if (rc != SQLITE_OK)
        return engineFailure(c_->db, rc);
    rc = sqlite3_step(count);
    Result<qint64> out = rc == SQLITE_ROW ? Result<qint64>(qint64(sqlite3_column_int64(count, 0)))
                                          : Result<qint64>(engineFailure(c_->db, rc));
    sqlite3_finalize(count);
    return out;
}

// The result indexes the fields asked for, not the statement's places. A field asked for twice
// gives its first index.
int ColumnScan::column(const QString &field) const
{
    for (int i = 0; i < int(names_.size()); ++i) {
        if (columns_[std::size_t(i)] >= 0 && names_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ColumnScan::next()
{
    onRow_ = false;
    // Stepping a finished statement again would restart it from the first row.
    if (done_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW) {
        done_ = true;
        if (rc != SQLITE_DONE)
            status_ = engineFailure(c_->db, rc);
        return false;
    }
    // Kinds are read now because asking for an integer as text converts it in place, after which
    // SQLite's type answer is undefined.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Kind k = Kind::Null;
        if (columns_[i] >= 0) {
            switch (sqlite3_column_type(stmt_, columns_[i])) {
            case SQLITE_INTEGER: k = Kind::Integer; break;
            case SQLITE_FLOAT: k = Kind::Real; break;
            case SQLITE_TEXT: k = Kind::Text; break;
            case SQLITE_BLOB: k = Kind::Blob; break;
            default: break;
            }
        }
        kinds_[i] = k;
    }
    onRow_ = true;
    ++rowsRead_;
    return true;
}

ColumnScan::Kind ColumnScan::kind(int column) const
{
    if (!onRow_ || column < 0 || column >= int(kinds_.size()))
        return Kind::Null;
    return kinds_[std::size_t(column)];
}

std::string_view ColumnScan::bytes(int column) const
{
    const Kind k = kind(column);
    if (k == Kind::Null)
        return {};
    const int at = columns_[std::size_t(column)];
    const char *p = k == Kind::Blob ? static_cast<const char *>(sqlite3_column_blob(stmt_, at))
                                    : reinterpret_cast<const char *>(sqlite3_column_text(stmt_, at));
    // The length is asked after the pointer, since fetching the text may convert the value and
    // change its size. An empty blob has a null pointer and gives an empty view, as a null does;
    // kind() tells them apart.
    const int n = sqlite3_column_bytes(stmt_, at);
    return p ? std::string_view(p, std::size_t(n)) : std::string_view();
}

double ColumnScan::number(int column) const
{
    // kind() also covers an index out of range or no current row, so columns_ is indexed only when
    // valid.
    return kind(column) == Kind::Null ? 0.0 : sqlite3_column_double(stmt_, columns_[std::size_t(column)]);
}

qint64 ColumnScan::integer(int column) const
{
    return kind(column) == Kind::Null ? 0 : qint64(sqlite3_column_int64(stmt_, columns_[std::size_t(column)]));
}

QVariant ColumnScan::value(int column) const
{
    switch (kind(column)) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer: {
        const qint64 v = integer(column);
        // 2147483647 still comes as an int, 2147483648 as a long long.
        return v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(qlonglong(v));
    }
    case Kind::Real:
        return QVariant(number(column));
    case Kind::Blob: {
        const std::string_view b = bytes(column);
        return QVariant(QByteArray(b.data(), qsizetype(b.size())));
    }
    case Kind::Text:
        break;
    }
    const std::string_view t = bytes(column);
    return QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
}

} // namespace tezra::data
