#pragma once

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Status.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

namespace tezra::data {

class Database;

// A recordset over all rows of one table. Rows come in table order (the order they were
// added) or, once an index is selected, in that index's ascending order with Turkish,
// case-insensitive text order; rows with equal keys keep the order they were added in.
// Changes made through other recordsets or connections are seen at the next move or seek.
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
    bool hasField(const QString &name) const { return def_.fieldIndex(name) >= 0; }

    // Order. An empty name returns to table order. A missing index fails and keeps the order.
    Status setIndex(const QString &indexName);
    const QString &index() const { return index_; }

    // Position.
    int recordCount();
    bool bof();
    bool eof();
    bool hasCurrent();
    Status moveFirst();
    Status moveLast();
    Status moveNext();
    Status movePrevious();
    // Seeks the first row whose leading index fields equal the values (text equality ignores
    // letter case and trailing blanks). Sets noMatch() when there is none.
    Status seek(const QVariantList &keyValues);
    // Searches forward for the first row whose field equals the value: findFirst from the
    // first row, findNext from the row after the current one.
    Status findFirst(const QString &field, const QVariant &value);
    Status findNext(const QString &field, const QVariant &value);
    bool noMatch() const { return noMatch_; }
    // Position of the current row among all rows, counted from 0; -1 without a current row.
    int absolutePosition();
    Status setAbsolutePosition(int position);
    // Makes the row added or changed last through this recordset the current row.
    Status moveToLastModified();

    // Values of the current row, or of the row being edited.
    QVariant value(const QString &field) const;
    QVariant value(int position) const;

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

    // Called by the database when its connection closes.
    void detachFromDatabase();

private:
    struct Entry {
        QByteArray key;
        qint64 rowid = 0;
        bool deleted = false;
    };
    enum class EditMode { None, Adding, Editing };

    Status ensureOrder();
    Status rebuildOrder();
    Status loadRow(qint64 rowid);
    void clearRow();
    Status positionAt(qsizetype pos);
    QByteArray keyOfValues(const QVariantList &values, const QVector<int> &fields) const;
    QByteArray keyOfRow(qint64 rowid, Status &status);
    qsizetype findEntry(const QByteArray &key, qint64 rowid) const;
    Status convertForField(int position, const QVariant &in, QVariant &out) const;
    Status needOpen() const;
    Status find(const QString &field, const QVariant &value, qsizetype from);

    Database *db_ = nullptr;
    TableDef def_;
    QString index_;
    QVector<int> indexFields_;

    std::vector<Entry> order_;
    bool orderBuilt_ = false;
    Database::ChangeStamp stamp_;
    qsizetype liveCount_ = 0;

    // Position: pos_ in [-1, order_.size()]; -1 is before the first row, size() after the last.
    qsizetype pos_ = -1;
    bool pendingFirst_ = true;
    bool currentDeleted_ = false;
    qint64 currentRowid_ = 0;
    QByteArray currentKey_;
    QVector<QVariant> row_;
    bool rowLoaded_ = false;
    bool noMatch_ = false;
    qint64 lastModified_ = 0;

    EditMode editMode_ = EditMode::None;
    QVector<QVariant> buffer_;
    QVector<bool> dirty_;
};

} // namespace tezra::data
