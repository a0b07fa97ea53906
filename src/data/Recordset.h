#pragma once

#include "base/Status.h"
#include "data/Database.h"
#include "data/DatabaseInternals.h"
#include "data/RecordsetOrder.h"
#include "data/Schema.h"
#include "data/SqlValues.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

struct sqlite3_stmt;

namespace tezra::data {

class Database;

// The values of one field for every row, in the order of the recordset that read them.
struct FieldColumn {
    int position = -1; // of the field in the table's definition
    bool text = false;  // a Text field: its values are in texts, else in numbers
    std::vector<QString> texts;  // a null QString where the row holds no value
    std::vector<double> numbers;
    std::vector<bool> present;   // numbers: whether the row holds a value
};

// Fields of every row of a table, read in one go.
struct FieldColumns {
    int rows = 0;
    std::vector<FieldColumn> columns;
};

// A recordset over all rows of one table. Rows come in table order (the order they were
// added) or, once an index is selected, in that index's ascending order with Turkish,
// case-insensitive text order; rows with equal keys keep the order they were added in.
// Changes made through other recordsets or other connections of this program are seen at
// the next move or seek; those of another program once the connection next reads the file.
// Between two calls the recordset holds no lock on the file, so it never keeps another
// connection from writing. The order lives in memory (the rowids, and under an index the
// keys); values are read in blocks along the order and kept until the table changes.
class Recordset {
public:
    Recordset(Database *db, TableDef def);
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool isOpen() const { return db_ != nullptr; }
    void close();
    const TableDef &definition() const { return def_; }
    const QString &tableName() const { return def_.name; }
    bool hasField(const QString &name) const { return fieldPosition(name) >= 0; }
    // Position of a field in the definition, found without regard to case; -1 when absent.
    int fieldPosition(const QString &name) const;

    // Order. An empty name returns to table order. A missing index fails and keeps the order.
    Status setIndex(const QString &indexName);
    const QString &index() const { return index_; }

    // Position.
    int recordCount();
    // The same count, or the engine's reason when the rows cannot be listed (recordCount
    // then gives 0, which an empty table gives too).
    Result<int> countRows();
    bool bof();
    bool eof();
    bool hasCurrent();
    Status moveFirst();
    Status moveLast();
    Status moveNext();
    Status movePrevious();
    // Once values have been read through the recordset, a move reads the row it arrives at; a
    // row the engine cannot read fails the move with the engine's message and leaves the
    // recordset past its end in the direction of the move.
    // Seeks the first row whose leading index fields equal the values (text equality ignores
    // letter case and trailing blanks). Sets noMatch() when there is none.
    Status seek(const QVariantList &keyValues);
    // Searches forward for the first row whose field equals the value: findFirst from the
    // first row, findNext from the row after the current one. The values are read along the
    // order and kept like those of a walk, so a loop of findNext reads the table once.
    Status findFirst(const QString &field, const QVariant &value);
    Status findNext(const QString &field, const QVariant &value);
    bool noMatch() const { return noMatch_; }
    // Position of the current row among all rows, counted from 0; -1 without a current row.
    int absolutePosition();
    Status setAbsolutePosition(int position);
    // Makes the row added or changed last through this recordset the current row.
    Status moveToLastModified();

    // The values of the fields at the positions given (one column each, in the order given)
    // for every row, in the current order: the rows and values a walk from the first row to
    // the last reads, in one pass over the table. Leaves the recordset after its last row.
    // A row the engine cannot read fails the whole read with the engine's message.
    Result<FieldColumns> readColumns(const std::vector<int> &positions);

    // Whether a long walk may read the rest of the table in one pass, the fastest way
    // through all rows (on by default). A recordset behind a view or an editor turns it off,
    // so that no single step of the operator pays for the whole table.
    void setWholeTableReads(bool allowed) { wholeTableReads_ = allowed; }

    // Values of the current row, or of the row being edited. A value without a current row,
    // or of a field the table lacks, is empty. When the engine cannot read the row the value
    // is empty too, and the next move, seek or find fails with the engine's message and ends
    // past the last row; read() reports such a failure at once.
    QVariant value(const QString &field) const;
    QVariant value(int position) const;
    // The value, or why there is none: no current row, no such field, or the engine's message.
    Result<QVariant> read(const QString &field);
    Result<QVariant> read(int position);

    // Editing: addNew or edit, then setValue for each field, then update.
    Status addNew();
    Status edit();
    // Refuses a value that does not fit its field; the field then keeps its old value.
    Status setValue(const QString &field, const QVariant &value);
    Status setValue(int position, const QVariant &value);
    Status update();
    void cancelUpdate();
    bool editing() const { return editMode_ != EditMode::None; }
    Status deleteCurrent();
    // Deletes every row of the table.
    Status deleteAll();

    // Whether the database is held by another connection (Database::heldElsewhere).
    bool databaseHeldElsewhere() const { return db_ && db_->heldElsewhere(); }

    // Called by the database when its connection closes.
    void detachFromDatabase();

private:
    enum class EditMode { None, Adding, Editing };

    // A statement of this recordset, prepared once through the connection's cache.
    struct CachedStatement {
        QString sql;
        sqlite3_stmt *stmt = nullptr;
        quint64 generation = 0;
    };

    // Values of rows read from the table: the fields in `columns` of every row in `rows`.
    // Rows are read in blocks along the order, so that walking a table does not lock the
    // file once per row.
    struct RowCache {
        std::vector<int> columns;
        std::vector<int> slot; // per field position: index in columns, or -1
        QHash<qint64, qsizetype> rows; // rowid: offset of the row's first value
        std::vector<QVariant> values;
        void clearRows();
    };

    // Where the recordset stood before its order is read again.
    struct Place {
        bool hadCurrent = false;
        bool atEnd = false;
        bool atStart = false;
        bool wasBetween = false;
    };

    sqlite3_stmt *prepared(CachedStatement &statement, QString *error = nullptr);
    detail::ChangeStamp currentStamp() const { return c_->changeStamp(tableState_); }
    Status startMove(int direction);
    Status ensureOrder();
    Status rebuildOrder();
    Status readOrder();
    Place place();
    void returnTo(const Place &before);
    void compactOrder();
    // Puts a row in its place in the order; false when the order cannot take it.
    bool insertEntry(QByteArrayView key, qint64 rowid);
    // Makes the row at pos current and reads it. stepOn: a row another program deleted is
    // passed over in the direction of the move instead of failing.
    Status positionAt(qsizetype pos, bool stepOn = false);
    QByteArray keyOfRow(qint64 rowid, Status &status);
    qsizetype findEntry(QByteArrayView key, qint64 rowid) const;
    void setCurrentKey(qsizetype pos);
    Status convertForField(int position, const QVariant &in, sql::Value &out) const;
    Status needOpen() const;
    Status find(const QString &field, const QVariant &value, bool fromNext);
    Status currentValue(int position, QVariant &out);
    Status storedValue(int position, QVariant &out);
    // The offset in the cache of the values of the row at pos, read when not there; -1 when
    // the row is no longer in the table.
    Result<qsizetype> cachedRow(qsizetype pos);
    Status fetchRows(qsizetype from);
    void startCache();
    void keepRow(qint64 rowid, sqlite3_stmt *stmt);
    Status readWholeTable();
    Status readBlock(qsizetype from);
    Status blockFailed(const QString &message);
    Status addRow();
    Status rewriteRow();
    CachedStatement &updateStatement(const QByteArray &mask);
    void placeAddedRow(bool orderWasCurrent);
    void placeEditedRow(bool orderWasCurrent, bool keyChanged);
    void keepEditedValues();
    void setCacheColumns();
    void resetBuffer();

    Database *db_ = nullptr;
    detail::Connection *c_ = nullptr;
    TableDef def_;
    QHash<QString, int> exactNames_;
    QHash<QString, int> foldedNames_;
    detail::TableState *tableState_ = nullptr;
    QString index_;
    QVector<int> indexFields_;

    CachedStatement orderStatement_;
    CachedStatement insertStatement_;
    CachedStatement deleteStatement_;
    CachedStatement fetchStatement_;
    CachedStatement scanStatement_;
    QHash<QByteArray, CachedStatement> updateStatements_;

    detail::RowOrder order_;
    bool orderBuilt_ = false;
    detail::ChangeStamp stamp_;
    qsizetype liveCount_ = 0;
    qsizetype deletedCount_ = 0;

    // Position: pos_ in [-1, order_.size()]; -1 is before the first row, size() after the last.
    qsizetype pos_ = -1;
    bool currentDeleted_ = false;
    qint64 currentRowid_ = 0;
    QByteArray currentKey_;
    int direction_ = 1;
    bool noMatch_ = false;
    qint64 lastModified_ = 0;

    RowCache cache_;
    detail::ChangeStamp cacheStamp_;
    std::vector<bool> wanted_;
    qsizetype currentOffset_ = -1;
    qsizetype blockEnd_ = -2;
    int blockSize_ = 0;
    bool wholeTableReads_ = true;

    EditMode editMode_ = EditMode::None;
    std::vector<sql::Value> buffer_;
    std::vector<char> dirty_;
    std::vector<int> dirtyList_;
    mutable int nameHint_ = 0;
    // A read of value() that failed, for the next move to report.
    mutable Status readError_;
};

} // namespace tezra::data
