#include "data/Recordset.h"

#include "data/Database.h"
#include "data/SqlValues.h"
#include "data/TurkishText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace tezra::data {
namespace {

// Keys are byte strings that compare in the order of the index: per field a null marker
// (nulls first), then the Turkish text key or an order-preserving encoding of the number.
void appendNumberKey(QByteArray &key, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits & (quint64(1) << 63))
        bits = ~bits;
    else
        bits |= quint64(1) << 63;
    for (int shift = 56; shift >= 0; shift -= 8)
        key.append(char((bits >> shift) & 0xFF));
}

void appendKey(QByteArray &key, const FieldDef &field, const QVariant &value)
{
    if (value.isNull()) {
        key.append('\0');
        return;
    }
    key.append('\1');
    if (field.type == FieldType::Text)
        text::appendTextKey(key, value.toString());
    else
        appendNumberKey(key, value.toDouble());
}

bool entryLess(const QByteArray &ka, qint64 ra, const QByteArray &kb, qint64 rb)
{
    const int c = ka.compare(kb);
    return c < 0 || (c == 0 && ra < rb);
}

Status noCurrent()
{
    return Status::failure(QStringLiteral("geçerli kayıt yok"));
}

} // namespace

Recordset::Recordset(Database *db, TableDef def) : db_(db), def_(std::move(def))
{
    db_->attach(this);
    row_.resize(def_.fields.size());
}

Recordset::~Recordset()
{
    close();
}

void Recordset::close()
{
    if (db_)
        db_->detach(this);
    detachFromDatabase();
}

void Recordset::detachFromDatabase()
{
    db_ = nullptr;
    order_.clear();
    orderBuilt_ = false;
    editMode_ = EditMode::None;
    rowLoaded_ = false;
    pos_ = -1;
    liveCount_ = 0;
}

Status Recordset::needOpen() const
{
    if (!db_)
        return Status::failure(QStringLiteral("kayıt kümesi kapalı"));
    return Status::success();
}

Status Recordset::setIndex(const QString &indexName)
{
    if (Status s = needOpen(); !s)
        return s;
    QVector<int> fields;
    QString name;
    if (!indexName.isEmpty()) {
        // The definition is read again, so an index made since the recordset opened is found.
        if (Result<TableDef> fresh = db_->tableDef(def_.name); fresh.ok())
            def_.indexes = fresh->indexes;
        const IndexDef *index = def_.findIndex(indexName);
        if (!index)
            return Status::failure(QStringLiteral("%1 dizini bulunamadı").arg(indexName));
        for (const QString &f : index->fields) {
            const int pos = def_.fieldIndex(f);
            if (pos < 0)
                return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(f));
            fields.append(pos);
        }
        name = index->name;
    }
    cancelUpdate();
    index_ = name;
    indexFields_ = fields;
    orderBuilt_ = false;
    // Like the old engine, choosing an order makes the first row current.
    return moveFirst().ok() || recordCount() == 0 ? Status::success() : Status::failure(db_->lastError());
}

Status Recordset::ensureOrder()
{
    if (Status s = needOpen(); !s)
        return s;
    if (orderBuilt_ && db_->changeStamp(def_.name) == stamp_)
        return Status::success();
    return rebuildOrder();
}

Status Recordset::rebuildOrder()
{
    const Database::ChangeStamp stamp = db_->changeStamp(def_.name);
    QString sql = QStringLiteral("SELECT rowid");
    for (int f : std::as_const(indexFields_))
        sql += QStringLiteral(", ") + quoted(def_.fields.at(f).name);
    sql += QStringLiteral(" FROM ") + quoted(def_.name) + QStringLiteral(" ORDER BY rowid");
    QString error;
    sqlite3_stmt *stmt = db_->statement(sql, &error);
    if (!stmt)
        return Status::failure(error);

    const bool hadCurrent = orderBuilt_ && hasCurrent();
    const bool atEnd = orderBuilt_ && pos_ >= qsizetype(order_.size());
    const bool atStart = orderBuilt_ && pos_ < 0;
    const bool wasBetween = orderBuilt_ && currentDeleted_;

    std::vector<Entry> entries;
    {
        sql::StatementReset reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Entry e;
            e.rowid = sqlite3_column_int64(stmt, 0);
            for (int i = 0; i < indexFields_.size(); ++i)
                appendKey(e.key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i + 1));
            entries.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE)
            return Status::failure(db_->lastError());
    }
    if (!indexFields_.isEmpty()) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry &a, const Entry &b) { return a.key.compare(b.key) < 0; });
    }
    order_ = std::move(entries);
    liveCount_ = qsizetype(order_.size());
    orderBuilt_ = true;
    stamp_ = stamp;

    // Keep the position on the same row, or where it stood, after the rebuild.
    if (atStart) {
        pos_ = -1;
    } else if (atEnd) {
        pos_ = qsizetype(order_.size());
    } else if (hadCurrent || wasBetween) {
        Status s;
        QByteArray key = currentKey_;
        bool exists = false;
        if (hadCurrent) {
            key = keyOfRow(currentRowid_, s);
            exists = s.ok();
        }
        const qsizetype found = exists ? findEntry(key, currentRowid_) : -1;
        if (found >= 0) {
            pos_ = found;
            currentKey_ = key;
            currentDeleted_ = false;
        } else {
            auto it = std::lower_bound(order_.begin(), order_.end(), currentKey_, [this](const Entry &e, const QByteArray &k) {
                return entryLess(e.key, e.rowid, k, currentRowid_);
            });
            pos_ = it - order_.begin();
            currentDeleted_ = true;
            rowLoaded_ = false;
        }
    }
    return Status::success();
}

QByteArray Recordset::keyOfRow(qint64 rowid, Status &status)
{
    QByteArray key;
    if (indexFields_.isEmpty()) {
        status = Status::success();
        sqlite3_stmt *stmt =
            db_->statement(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(quoted(def_.name)));
        if (!stmt) {
            status = Status::failure(db_->lastError());
            return key;
        }
        sql::StatementReset reset(stmt);
        sqlite3_bind_int64(stmt, 1, rowid);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            status = noCurrent();
        return key;
    }
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < indexFields_.size(); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + quoted(def_.fields.at(indexFields_.at(i)).name);
    sql += QStringLiteral(" FROM %1 WHERE rowid=?").arg(quoted(def_.name));
    sqlite3_stmt *stmt = db_->statement(sql);
    if (!stmt) {
        status = Status::failure(db_->lastError());
        return key;
    }
    sql::StatementReset reset(stmt);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        status = noCurrent();
        return key;
    }
    for (int i = 0; i < indexFields_.size(); ++i)
        appendKey(key, def_.fields.at(indexFields_.at(i)), sql::column(stmt, i));
    status = Status::success();
    return key;
}

qsizetype Recordset::findEntry(const QByteArray &key, qint64 rowid) const
{
    auto it = std::lower_bound(order_.begin(), order_.end(), key,
                               [rowid](const Entry &e, const QByteArray &k) { return entryLess(e.key, e.rowid, k, rowid); });
    if (it != order_.end() && it->rowid == rowid && it->key == key)
        return it - order_.begin();
    // The key may compare equal under another rowid order; fall back to a scan.
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (order_[i].rowid == rowid)
            return i;
    }
    return -1;
}

int Recordset::recordCount()
{
    if (!ensureOrder().ok())
        return 0;
    return int(liveCount_);
}

bool Recordset::bof()
{
    return !db_ || liveCount_ == 0 || pos_ < 0;
}

bool Recordset::eof()
{
    return !db_ || liveCount_ == 0 || pos_ >= qsizetype(order_.size());
}

bool Recordset::hasCurrent()
{
    return db_ && !currentDeleted_ && pos_ >= 0 && pos_ < qsizetype(order_.size()) && !order_[pos_].deleted;
}

Status Recordset::positionAt(qsizetype pos)
{
    pos_ = pos;
    currentDeleted_ = false;
    rowLoaded_ = false;
    if (pos >= 0 && pos < qsizetype(order_.size())) {
        currentRowid_ = order_[pos].rowid;
        currentKey_ = order_[pos].key;
    }
    return Status::success();
}

Status Recordset::moveFirst()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    noMatch_ = false;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (!order_[i].deleted)
            return positionAt(i);
    }
    positionAt(qsizetype(order_.size())).ignore();
    return noCurrent();
}

Status Recordset::moveLast()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    noMatch_ = false;
    for (qsizetype i = qsizetype(order_.size()) - 1; i >= 0; --i) {
        if (!order_[i].deleted)
            return positionAt(i);
    }
    positionAt(qsizetype(order_.size())).ignore();
    return noCurrent();
}

Status Recordset::moveNext()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (eof())
        return noCurrent();
    qsizetype i = currentDeleted_ ? pos_ : pos_ + 1;
    while (i < qsizetype(order_.size()) && order_[i].deleted)
        ++i;
    return positionAt(i);
}

Status Recordset::movePrevious()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (bof())
        return noCurrent();
    qsizetype i = pos_ - 1;
    while (i >= 0 && order_[i].deleted)
        --i;
    return positionAt(i);
}

QByteArray Recordset::keyOfValues(const QVariantList &values, const QVector<int> &fields) const
{
    QByteArray key;
    for (int i = 0; i < values.size() && i < fields.size(); ++i)
        appendKey(key, def_.fields.at(fields.at(i)), values.at(i));
    return key;
}

Status Recordset::seek(const QVariantList &keyValues)
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (indexFields_.isEmpty())
        return Status::failure(QStringLiteral("dizin seçilmedi"));
    if (keyValues.isEmpty() || keyValues.size() > indexFields_.size())
        return Status::failure(QStringLiteral("arama değeri sayısı dizine uymuyor"));
    noMatch_ = true;
    QVariantList converted;
    for (int i = 0; i < keyValues.size(); ++i) {
        QVariant v;
        if (!convertForField(indexFields_.at(i), keyValues.at(i), v).ok()) {
            positionAt(qsizetype(order_.size())).ignore();
            return Status::success();
        }
        converted.append(v);
    }
    const QByteArray partial = keyOfValues(converted, indexFields_);
    auto it = std::lower_bound(order_.begin(), order_.end(), partial,
                               [](const Entry &e, const QByteArray &k) { return e.key.compare(k) < 0; });
    for (; it != order_.end() && it->key.startsWith(partial); ++it) {
        if (!it->deleted) {
            noMatch_ = false;
            return positionAt(it - order_.begin());
        }
    }
    positionAt(qsizetype(order_.size())).ignore();
    return Status::success();
}

Status Recordset::find(const QString &field, const QVariant &value, qsizetype from)
{
    const int f = def_.fieldIndex(field);
    if (f < 0)
        return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
    noMatch_ = true;
    QVariant v;
    if (!convertForField(f, value, v).ok())
        return Status::success();
    QByteArray target;
    appendKey(target, def_.fields.at(f), v);

    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(quoted(def_.fields.at(f).name), quoted(def_.name));
    sqlite3_stmt *stmt = db_->statement(sql);
    if (!stmt)
        return Status::failure(db_->lastError());
    QHash<qint64, bool> matches;
    {
        sql::StatementReset reset(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QByteArray key;
            appendKey(key, def_.fields.at(f), sql::column(stmt, 1));
            if (key == target)
                matches.insert(sqlite3_column_int64(stmt, 0), true);
        }
    }
    for (qsizetype i = std::max<qsizetype>(from, 0); i < qsizetype(order_.size()); ++i) {
        if (!order_[i].deleted && matches.contains(order_[i].rowid)) {
            noMatch_ = false;
            return positionAt(i);
        }
    }
    return Status::success();
}

Status Recordset::findFirst(const QString &field, const QVariant &value)
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    return find(field, value, 0);
}

Status Recordset::findNext(const QString &field, const QVariant &value)
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    return find(field, value, currentDeleted_ ? pos_ : pos_ + 1);
}

int Recordset::absolutePosition()
{
    if (!ensureOrder().ok() || !hasCurrent())
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < pos_; ++i) {
        if (!order_[i].deleted)
            ++n;
    }
    return n;
}

Status Recordset::setAbsolutePosition(int position)
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (position < 0 || position >= liveCount_)
        return Status::failure(QStringLiteral("geçersiz kayıt konumu"));
    int n = 0;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (order_[i].deleted)
            continue;
        if (n == position)
            return positionAt(i);
        ++n;
    }
    return noCurrent();
}

Status Recordset::moveToLastModified()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) {
        if (order_[i].rowid == lastModified_ && !order_[i].deleted)
            return positionAt(i);
    }
    return noCurrent();
}

Status Recordset::loadRow(qint64 rowid)
{
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < def_.fields.size(); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + quoted(def_.fields.at(i).name);
    sql += QStringLiteral(" FROM %1 WHERE rowid=?").arg(quoted(def_.name));
    QString error;
    sqlite3_stmt *stmt = db_->statement(sql, &error);
    if (!stmt)
        return Status::failure(error);
    sql::StatementReset reset(stmt);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return noCurrent();
    for (int i = 0; i < def_.fields.size(); ++i)
        row_[i] = sql::column(stmt, i);
    rowLoaded_ = true;
    return Status::success();
}

QVariant Recordset::value(int position) const
{
    if (position < 0 || position >= def_.fields.size())
        return QVariant();
    if (editMode_ != EditMode::None)
        return buffer_.at(position);
    auto *self = const_cast<Recordset *>(this);
    if (!self->hasCurrent())
        return QVariant();
    if (!rowLoaded_ && !self->loadRow(currentRowid_).ok())
        return QVariant();
    return row_.at(position);
}

QVariant Recordset::value(const QString &field) const
{
    return value(def_.fieldIndex(field));
}

Status Recordset::convertForField(int position, const QVariant &in, QVariant &out) const
{
    const FieldDef &field = def_.fields.at(position);
    if (!in.isValid() || in.isNull()) {
        out = QVariant();
        return Status::success();
    }
    const bool isText = in.typeId() == QMetaType::QString || in.typeId() == QMetaType::QChar;
    if (field.type == FieldType::Text) {
        QString s;
        if (isText)
            s = in.toString();
        else if (in.typeId() == QMetaType::Double || in.typeId() == QMetaType::Float)
            s = QString::number(in.toDouble(), 'g', 15);
        else
            s = in.toString();
        if (s.size() > field.size)
            return Status::failure(QStringLiteral("%1 alanına en çok %2 karakter sığar").arg(field.name).arg(field.size));
        out = s;
        return Status::success();
    }
    double d = 0;
    if (isText) {
        bool ok = false;
        d = in.toString().trimmed().toDouble(&ok);
        if (!ok)
            return Status::failure(QStringLiteral("%1 alanına sayı girilmeli").arg(field.name));
    } else {
        bool ok = false;
        d = in.toDouble(&ok);
        if (!ok)
            return Status::failure(QStringLiteral("%1 alanına sayı girilmeli").arg(field.name));
    }
    if (!std::isfinite(d))
        return Status::failure(QStringLiteral("%1 alanına sayı girilmeli").arg(field.name));
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Long: {
        const double r = std::nearbyint(d); // halves go to the even neighbour
        const double lo = field.type == FieldType::Integer ? -32768.0 : -2147483648.0;
        const double hi = field.type == FieldType::Integer ? 32767.0 : 2147483647.0;
        if (r < lo || r > hi)
            return Status::failure(QStringLiteral("%1 alanının sınırları dışında bir sayı").arg(field.name));
        out = int(r);
        return Status::success();
    }
    case FieldType::Single:
        if (std::fabs(d) > FLT_MAX)
            return Status::failure(QStringLiteral("%1 alanının sınırları dışında bir sayı").arg(field.name));
        out = double(float(d));
        return Status::success();
    case FieldType::Double:
    case FieldType::Text:
        out = d;
        return Status::success();
    }
    return Status::success();
}

Status Recordset::addNew()
{
    if (Status s = needOpen(); !s)
        return s;
    editMode_ = EditMode::Adding;
    buffer_ = QVector<QVariant>(def_.fields.size());
    dirty_ = QVector<bool>(def_.fields.size(), false);
    return Status::success();
}

Status Recordset::edit()
{
    if (Status s = needOpen(); !s)
        return s;
    cancelUpdate();
    if (!hasCurrent())
        return noCurrent();
    if (!rowLoaded_) {
        if (Status s = loadRow(currentRowid_); !s)
            return s;
    }
    editMode_ = EditMode::Editing;
    buffer_ = row_;
    dirty_ = QVector<bool>(def_.fields.size(), false);
    return Status::success();
}

Status Recordset::setValue(int position, const QVariant &value)
{
    if (Status s = needOpen(); !s)
        return s;
    if (editMode_ == EditMode::None)
        return Status::failure(QStringLiteral("kayıt düzenlenmiyor"));
    if (position < 0 || position >= def_.fields.size())
        return Status::failure(QStringLiteral("alan bulunamadı"));
    QVariant converted;
    if (Status s = convertForField(position, value, converted); !s)
        return s;
    buffer_[position] = converted;
    dirty_[position] = true;
    return Status::success();
}

Status Recordset::setValue(const QString &field, const QVariant &value)
{
    const int position = def_.fieldIndex(field);
    if (position < 0)
        return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
    return setValue(position, value);
}

Status Recordset::update()
{
    if (Status s = needOpen(); !s)
        return s;
    if (editMode_ == EditMode::None)
        return Status::failure(QStringLiteral("kayıt düzenlenmiyor"));
    const Database::ChangeStamp before = db_->changeStamp(def_.name);
    const bool orderWasCurrent = orderBuilt_ && before == stamp_;

    if (editMode_ == EditMode::Adding) {
        QString sql = QStringLiteral("INSERT INTO %1 (").arg(quoted(def_.name));
        QString params;
        for (int i = 0; i < def_.fields.size(); ++i) {
            sql += (i ? QStringLiteral(", ") : QString()) + quoted(def_.fields.at(i).name);
            params += i ? QStringLiteral(", ?") : QStringLiteral("?");
        }
        sql += QStringLiteral(") VALUES (") + params + u')';
        QString error;
        sqlite3_stmt *stmt = db_->statement(sql, &error);
        if (!stmt)
            return Status::failure(error);
        sql::StatementReset reset(stmt);
        for (int i = 0; i < def_.fields.size(); ++i)
            sql::bind(stmt, i + 1, buffer_.at(i));
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(db_->lastError());
        lastModified_ = db_->lastInsertRowid();
        db_->noteChange(def_.name);
        editMode_ = EditMode::None;
        if (orderWasCurrent && indexFields_.isEmpty()) {
            // Table order: a new row always comes last.
            const bool wasAtEnd = pos_ >= qsizetype(order_.size());
            order_.push_back(Entry{QByteArray(), lastModified_, false});
            ++liveCount_;
            if (wasAtEnd)
                pos_ = qsizetype(order_.size());
            stamp_ = db_->changeStamp(def_.name);
        } else {
            orderBuilt_ = false;
        }
        return Status::success();
    }

    // Editing: write the changed fields of the current row.
    QString sets;
    QVariantList values;
    bool keyChanged = false;
    for (int i = 0; i < def_.fields.size(); ++i) {
        if (!dirty_.at(i))
            continue;
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(def_.fields.at(i).name) + QStringLiteral("=?");
        values.append(buffer_.at(i));
        if (indexFields_.contains(i))
            keyChanged = true;
    }
    if (!sets.isEmpty()) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoted(def_.name), sets);
        QString error;
        sqlite3_stmt *stmt = db_->statement(sql, &error);
        if (!stmt)
            return Status::failure(error);
        sql::StatementReset reset(stmt);
        for (int i = 0; i < values.size(); ++i)
            sql::bind(stmt, i + 1, values.at(i));
        sqlite3_bind_int64(stmt, int(values.size()) + 1, currentRowid_);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(db_->lastError());
        db_->noteChange(def_.name);
    }
    lastModified_ = currentRowid_;
    row_ = buffer_;
    rowLoaded_ = true;
    editMode_ = EditMode::None;
    if (orderWasCurrent && !keyChanged)
        stamp_ = db_->changeStamp(def_.name);
    else
        orderBuilt_ = false;
    return Status::success();
}

void Recordset::cancelUpdate()
{
    editMode_ = EditMode::None;
}

Status Recordset::deleteCurrent()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (!hasCurrent())
        return noCurrent();
    sqlite3_stmt *stmt = db_->statement(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(def_.name)));
    if (!stmt)
        return Status::failure(db_->lastError());
    {
        sql::StatementReset reset(stmt);
        sqlite3_bind_int64(stmt, 1, currentRowid_);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(db_->lastError());
    }
    const Database::ChangeStamp before = stamp_;
    db_->noteChange(def_.name);
    order_[pos_].deleted = true;
    --liveCount_;
    currentDeleted_ = true;
    rowLoaded_ = false;
    const Database::ChangeStamp after = db_->changeStamp(def_.name);
    if (after.external == before.external && after.generic == before.generic && after.table == before.table + 1)
        stamp_ = after;
    else
        orderBuilt_ = false;
    return Status::success();
}

Status Recordset::deleteAll()
{
    cancelUpdate();
    if (Status s = needOpen(); !s)
        return s;
    if (Status s = db_->execute(QStringLiteral("DELETE FROM %1").arg(quoted(def_.name))); !s)
        return s;
    db_->noteChange(def_.name);
    orderBuilt_ = false;
    pos_ = -1;
    if (Status s = ensureOrder(); !s)
        return s;
    positionAt(qsizetype(order_.size())).ignore();
    return Status::success();
}

} // namespace tezra::data
