#pragma once

#include "base/Status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

namespace tezra::data {
class Database;
struct TableDef;
} // namespace tezra::data

namespace tezra::lists {

// The values of one row as a long reader takes them: no value, a number, or a text as its
// UTF-8 bytes (a blob counts as a text). Valid only during the call that hands the row over.
class RowValues {
public:
    enum class Kind : quint8 { None, Number, Text };
    virtual ~RowValues() = default;
    virtual Kind kind(int field) const = 0;
    virtual double number(int field) const = 0;
    virtual std::string_view text(int field) const = 0;
};

// What is done with each row, in order; a failure ends the pass with it.
using RowConsumer = std::function<Status(const RowValues &row)>;

// Hands over the chosen fields (a field the table lacks gives no value) of every row of a
// table, in the order of one of its indexes exactly as a recordset on that index walks it
// (each field of the index ascending, texts in Turkish order without regard to case, numbers
// by value, no value first; rows with equal keys in stored order), or in stored order when
// `index` is empty or not an index of the table.
//
// Memory does not grow with the row count beyond a few bytes a row: the order is worked out
// from one pass over the index's fields (their sort keys, then four bytes a row), and the
// rows are read by column passes over the table (ColumnScan), each gathering the next window
// of up to `windowRows` rows in the order (about 0.7 KB a row at 75 fields: 22 MB for the
// 32,768 rows of a window). Up to that many rows, two passes; a million rows take a pass per
// window, 31 in all. Each pass sees one state of the
// file; a table whose row count changes between two passes fails the whole read.
[[nodiscard]] Status readRowsInOrder(data::Database &db, const data::TableDef &table, const QString &index,
                                     const QStringList &fields, const RowConsumer &consume,
                                     int windowRows = 32768);

} // namespace tezra::lists
