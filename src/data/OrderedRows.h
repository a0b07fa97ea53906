#pragma once

#include "base/Status.h"
#include "data/Recordset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tezra::data {

class Database;

// The values of one row as a long reader takes them, straight from the engine: no value, a
// number, or a text as its UTF-8 bytes (a blob counts as a text). Column i is the i-th of the
// columns asked for. Valid only during the call that hands the row over.
class RowValues {
public:
    enum class Kind : quint8 { None, Number, Text };
    Kind kind(int column) const;
    double number(int column) const;
    std::string_view text(int column) const;

private:
    friend class OrderedRows;
    explicit RowValues(sqlite3_stmt *stmt) : stmt_(stmt) {}
    sqlite3_stmt *stmt_;
};

// The rows of a table in the order of one of its indexes (or in table order), read a few at a
// time when they are asked for: a page of a list of a million rows costs the rows of the page.
// The order is the recordsets' (Recordset): nulls first, texts in Turkish order without regard
// to case, rows with equal keys in the order they were added.
//  - An index whose fields are all numbers, and table order, are read through the engine's
//    own index (or the table itself), in its order: nothing is held per row, and a block
//    costs a walk of the index up to it.
//  - Any other index (one with a text field: Turkish order) is worked out once, from one pass
//    over the index's fields with the recordsets' own keys, and kept as the row ids in the
//    order (8 bytes a row; the keys, a few dozen bytes a row, only while it is sorted); the
//    rows of a block are read by their ids. A table changed since is ordered again at the
//    next read.
// Only the fields named at the opening are read. Between two reads nothing is locked.
class OrderedRows {
public:
    // Opens `table` of `db` in the order of `indexName` (empty: table order), reading the
    // fields named (found without regard to case; fields the table lacks are left out).
    // Fails with the engine's message when the table cannot be read, or when the index is
    // not on the table. The database outlives the rows.
    static Result<std::unique_ptr<OrderedRows>> open(Database &db, const QString &table, const QString &indexName,
                                                     const QStringList &fields);
    ~OrderedRows();
    OrderedRows(const OrderedRows &) = delete;
    OrderedRows &operator=(const OrderedRows &) = delete;

    // The rows counted at the opening.
    int rowCount() const { return rows_; }
    // The fields read, in the order of the columns of a read, as the table spells them.
    const QStringList &fields() const { return fields_; }
    const TableDef &definition() const { return def_; }
    // Whether the order is read through the engine's index (else through the row ids).
    bool readsEngineIndex() const { return engineIndex_; }

    // The fields of `count` rows (at most 4,096) from the row `first` on (fewer at the end), one column per
    // field. Fails with the engine's message when a row cannot be read, and when the table
    // no longer holds the rows counted at the opening.
    Result<FieldColumns> read(int first, int count);
    // Every row in stored order (one pass front to back over the file, the fastest way through
    // every row: for what does not depend on the order, such as a sum), handed to `visit` a
    // block of rows at a time and kept nowhere; `columns` are columns of fields(). The same
    // failures as read().
    Status scan(const std::vector<int> &columns, const std::function<void(const FieldColumns &)> &visit);
    // Every row in the order, handed to `visit` one at a time as the engine reads it and kept
    // nowhere; `columns` are columns of fields(). One ordered statement through the engine's
    // index, or the rows looked up by id along the order: no pass over the table per block. The
    // whole walk sees one state of the file; a failure of `visit` ends it with that failure.
    // The same failures as read().
    Status scanInOrder(const std::vector<int> &columns, const std::function<Status(const RowValues &)> &visit);

    // The message of a table that no longer holds the rows counted when it was opened.
    static QString changedMessage();

private:
    OrderedRows() = default;
    Status stillCounted();
    Status readEngine(const std::vector<int> &columns, int first, int count,
                      const std::function<void(const FieldColumns &)> &visit);
    Status readById(const std::vector<int> &columns, int first, int count,
                    const std::function<void(const FieldColumns &)> &visit);
    // The row ids in the order, from one pass over the index's fields.
    Status buildOrder();
    QString selectOf(const std::vector<int> &columns) const;
    // The statement of rowid and `columns` followed by `tail` (FROM ...), prepared on c once
    // the table is checked to hold the rows counted; the caller holds c's read scope.
    Result<sqlite3_stmt *> readStatement(detail::Connection &c, const std::vector<int> &columns, const QString &tail);
    // " FROM <table> WHERE rowid=?": one row looked up by its id.
    QString byIdTail() const;
    // Steps stmt (a by-id statement) to the row `rowid`: a row gone is the changed table.
    Status stepToRow(detail::Connection &c, sqlite3_stmt *stmt, qint64 rowid);
    Status countRows(qint64 &count);
    // Steps a statement of rowid and `columns` through its `count` rows, in blocks.
    Status step(sqlite3_stmt *stmt, const std::vector<int> &columns, int count,
                const std::function<void(const FieldColumns &)> &visit);
    FieldColumns emptyBlock(const std::vector<int> &columns, int capacity) const;

    Database *db_ = nullptr;
    TableDef def_;
    std::vector<int> indexFields_; // positions of the index's fields in the table
    std::vector<qint64> order_;    // any order but an engine index's: the row ids in it
    QStringList fields_;
    std::vector<int> positions_;  // of fields_ in the table
    bool engineIndex_ = false;
    QString from_;                // engine index: the table and the order
    detail::ChangeStamp stamp_;   // of the table when its rows were counted (and ordered)
    int rows_ = 0;
};

} // namespace tezra::data
