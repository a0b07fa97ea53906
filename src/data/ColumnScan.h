#pragma once

#include "base/Status.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace tezra::data {

class Database;
namespace detail {
class Connection;
class ReadScope;
} // namespace detail

// One forward pass over chosen fields of a table, in the order the rows are stored (the order
// in which they were added), for the long readers that go through every row once: the values
// come as the engine holds them (the bytes of a text, a number, a null), with nothing made per
// row, and memory does not grow with the table. The pass holds one read transaction of its
// own when the caller has none, so it sees one state of the file; it must end before its
// database is closed, and the table must not be written while it runs.
class ColumnScan {
public:
    // The pass over the named fields (names compare without regard to case), in the order
    // given. A field the table lacks has no column: column() gives -1 for it, a value of column
    // -1 is a null, and missingFields() lists it. Fails with the engine's message when the
    // table is missing or cannot be read.
    static Result<std::unique_ptr<ColumnScan>> open(Database &db, const QString &table, const QStringList &fields);
    ~ColumnScan();
    ColumnScan(const ColumnScan &) = delete;
    ColumnScan &operator=(const ColumnScan &) = delete;

    // The rows of the table now.
    Result<qint64> countRows();

    int columnCount() const { return int(columns_.size()); }
    // The column of a field, found without regard to case; -1 when the table lacks it.
    int column(const QString &field) const;
    const QStringList &missingFields() const { return missing_; }

    // Moves to the next row: true on a row, false after the last one or when reading failed
    // (status() then says why, in the engine's words). The first call moves to the first row.
    bool next();
    Status status() const { return status_; }
    qint64 rowsRead() const { return rowsRead_; }

    // The value of a column of the current row.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int column) const;
    bool isNull(int column) const { return kind(column) == Kind::Null; }
    // A text as its UTF-8 bytes, a blob as its bytes, a number as the engine writes it, empty for
    // a null. Valid until the next call of next().
    std::string_view bytes(int column) const;
    // A number as stored; a text's leading number as the engine reads it; 0 for a null.
    double number(int column) const;
    qint64 integer(int column) const;
    // The value as a recordset gives it: an int or a long long, a double, a QString (decoded
    // from UTF-8), a QByteArray, or a null QVariant. For the rare value a byte-wise reader does
    // not take as it is. The kind of a value is that of the stored value, whatever was asked of
    // it before.
    QVariant value(int column) const;

private:
    ColumnScan(detail::Connection &c, std::vector<int> columns, QStringList names, QStringList missing);

    detail::Connection *c_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    QString countSql_;
    std::unique_ptr<detail::ReadScope> scope_;
    // Per column asked for: its place in the statement, -1 for a field the table lacks.
    std::vector<int> columns_;
    std::vector<Kind> kinds_; // of the current row, read before any conversion
    QStringList names_;
    QStringList missing_;
    Status status_;
    qint64 rowsRead_ = 0;
    bool onRow_ = false;
    bool done_ = false;
};

} // namespace tezra::data
