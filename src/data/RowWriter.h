#pragma once

#include "base/Status.h"
#include "data/Schema.h"
#include "data/SqlValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace tezra::data {

class Database;
namespace detail {
class Connection;
struct TableState;
} // namespace detail

// The first value or row a RowWriter could not write.
struct Refusal {
    QString field;   // the field whose value did not fit; empty when the engine refused the row
    QVariant value;  // the value as the caller gave it; null for a row the engine refused
    QString message; // why: the field's rule, or the engine's message
};

// Adds many rows to one table through one prepared insert: the long runs (an evaluation's
// results, the refill of the read sheets, the frequency table) write their rows with it. The
// values are checked as a recordset checks them (a text longer than its field, a number out
// of its field's range; Single values rounded through float). The first refusal is kept, and
// after it no further row is written: the run is expected to roll its transaction back. The
// caller begins and commits the transaction; inside one, a write of many rows makes the
// table's indexes again at its commit, as every writer of the data layer does.
// Recordsets on the table see the new rows at their next move or seek.
class RowWriter {
public:
    // The writer over the named fields of the table (names compare without regard to case),
    // in the order given. A field the table lacks has no column: column() gives -1 for it,
    // the setters ignore -1, and missingFields() lists it, so that the caller can leave it out
    // as it would leave out the field itself. Fails when the table is missing.
    static Result<std::unique_ptr<RowWriter>> open(Database &db, const QString &table, const QStringList &fields);
    // The writer over every field of the table, in the table's order.
    static Result<std::unique_ptr<RowWriter>> open(Database &db, const QString &table);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // The stored spelling of the table's name.
    const QString &tableName() const { return table_; }
    int columnCount() const { return int(fields_.size()); }
    // The column of a field, found without regard to case; -1 when the writer has none for it.
    int column(const QString &field) const;
    const FieldDef &field(int column) const { return fields_.at(std::size_t(column)); }
    // The fields asked for that the table lacks, as they were asked for.
    const QStringList &missingFields() const { return missing_; }

    // Values of the row being built, by column. A column that is not set is stored as null.
    // A value that does not fit its field is the writer's refusal. Column -1 is ignored.
    void setText(int column, const QString &value);
    void setNumber(int column, double value);
    void setInteger(int column, qint64 value);
    void setNull(int column);
    void setValue(int column, const QVariant &value);

    // Writes the row built since the last addRow and starts the next one empty. Fails, and
    // writes nothing, once anything was refused: the refusal's message then.
    Status addRow();
    // Forgets the values set since the last addRow.
    void clearRow();

    bool refused() const { return refusal_.has_value(); }
    const std::optional<Refusal> &refusal() const { return refusal_; }
    // Success, or the first refusal as a failure.
    Status status() const;
    qint64 rowsWritten() const { return rowsWritten_; }

    // Called by the database when its connection closes.
    void detachFromDatabase();

private:
    RowWriter(Database &db, QString table, std::vector<FieldDef> fields, QStringList missing);
    bool usable(int column) const { return column >= 0 && column < int(fields_.size()) && !refusal_; }
    void mark(int column, bool utf8 = false);
    void refuse(int column, QVariant value, const QString &message);
    Status refuseRow(const QString &message);
    sqlite3_stmt *statement(QString &error);
    // The rows the table has now; the bulk-write rule of the indexes needs it once per
    // transaction.
    Result<qint64> countRows();

    Database *db_ = nullptr;
    detail::Connection *c_ = nullptr;
    detail::TableState *state_ = nullptr;
    QString table_;
    std::vector<FieldDef> fields_;
    QStringList missing_;
    QString sql_;
    sqlite3_stmt *stmt_ = nullptr;
    quint64 generation_ = 0;
    std::vector<sql::Value> values_;
    // The texts of Text fields, kept as the engine stores them (UTF-8) so that it need not
    // convert them; a column's buffer only grows. values_ then holds the kind alone.
    struct Utf8 {
        std::vector<char> bytes;
        int length = 0;
    };
    std::vector<Utf8> texts_;
    std::vector<char> inUtf8_; // per column: the value is the text in texts_
    std::vector<char> marked_;
    std::vector<int> set_;
    std::optional<Refusal> refusal_;
    qint64 rowsWritten_ = 0;
};

} // namespace tezra::data
