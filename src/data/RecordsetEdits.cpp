// Writing through a recordset: adding and editing a row, deleting one row or all of them,
// with the order and the kept values brought along instead of read again.
#include "data/Recordset.h"

#include "data/DatabaseInternals.h"
#include "data/RecordsetParts.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

namespace tezra::data {

using namespace detail;

// setValue, seek and find share this conversion, so a value searched for takes the same form as
// one stored. position must already be a valid field index; setValue checks its range first.
Status Recordset::convertForField(int position, const QVariant &in, sql::Value &out) const
{
    return sql::fitValue(def_.fields.at(position), in, out);
}

// Clears the fields named in dirtyList_ and no others, which relies on setValue listing a field
// whenever it sets its dirty_ flag.
void Recordset::resetBuffer()
{
    for (int i : dirtyList_) {
        buffer_[std::size_t(i)].clear();
        dirty_[std::size_t(i)] = 0;
    }
    dirtyList_.clear();
    nameHint_ = 0;
}

Status Recordset::addNew()
{
    if (Status s = needOpen(); !s)
        return s;
    resetBuffer();
    editMode_ = EditMode::Adding;
    return Status::success();
}

Status Recordset::edit()
{
    if (Status s = needOpen(); !s)
        return s;
    // Ends an edit already under way first, so that a failure in the checks below leaves none
    // open.
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (!hasCurrent())
        return noCurrent();
    resetBuffer();
    editMode_ = EditMode::Editing;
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
    if (Status s = convertForField(position, value, buffer_[std::size_t(position)]); !s)
        return s;
    if (!dirty_[std::size_t(position)]) {
        dirty_[std::size_t(position)] = 1;
        dirtyList_.push_back(position);
    }
    return Status::success();
}

Status Recordset::setValue(const QString &field, const QVariant &value)
{
    const int position = fieldPosition(field);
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
    if (Status s = c_->writable(); !s)
        return s;
    // A statement that fails in either branch leaves editMode_ as it was, so the buffered values
    // remain and update can be called again.
    return editMode_ == EditMode::Adding ? addRow() : rewriteRow();
}

// Inserts the row being added. The order and the kept values that were those of the table
// before stay so, with the new row put in its place.
Status Recordset::addRow()
{
    // Both comparisons are made before the insert, since afterwards an order that already lagged
    // behind the table could not be told from one that lacks just this row.
    const detail::ChangeStamp before = currentStamp();
    const bool orderWasCurrent = orderBuilt_ && before == stamp_;
    const bool cacheWasCurrent = before == cacheStamp_;
    QString error;
    sqlite3_stmt *stmt = prepared(insertStatement_, &error);
    if (!stmt)
        return Status::failure(error);
    {
        sql::StatementReset reset(stmt);
        // Every field is bound, not just the dirty ones: a field left unset passes its cleared
        // value. SQLite numbers parameters from 1, so buffer_[0] goes to parameter 1.
        for (std::size_t i = 0; i < buffer_.size(); ++i)
            sql::bind(stmt, int(i) + 1, buffer_[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    lastModified_ = c_->lastInsertRowid();
    c_->noteChange(tableState_);
    c_->noteRowWritten(*db_, def_.name, tableState_, liveCount_);
    editMode_ = EditMode::None;
    placeAddedRow(orderWasCurrent);
    if (cacheWasCurrent)
        cacheStamp_ = currentStamp();
    return Status::success();
}

void Recordset::placeAddedRow(bool orderWasCurrent)
{
    if (!orderWasCurrent) {
        orderBuilt_ = false;
        return;
    }
    // The key comes from buffer_, which still holds the values just inserted; with no index fields
    // it stays empty and the rowid alone decides the place.
    QByteArray key;
    for (int f : std::as_const(indexFields_))
        appendKey(key, def_.fields.at(f), buffer_[std::size_t(f)].toVariant());
    if (!insertEntry(key, lastModified_)) {
        orderBuilt_ = false;
        return;
    }
    stamp_ = currentStamp();
}

// The statement that writes the fields marked '1' in the mask, made once per mask.
Recordset::CachedStatement &Recordset::updateStatement(const QByteArray &mask)
{
    CachedStatement &update = updateStatements_[mask];
    if (update.sql.isEmpty()) {
        QString sets;
        // Mask 0101 puts the second and fourth fields in the SET list, in field order, so the
        // rowid is parameter 3. rewriteRow binds in the same order.
        for (int i = 0; i < mask.size(); ++i) {
            if (mask[i] == '1')
                sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(def_.fields.at(i).name) +
                        QStringLiteral("=?");
        }
        update.sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoted(def_.name), sets);
    }
    return update;
}

// Writes the changed fields of the current row.
Status Recordset::rewriteRow()
{
    const detail::ChangeStamp before = currentStamp();
    const bool orderWasCurrent = orderBuilt_ && before == stamp_;
    const bool cacheWasCurrent = before == cacheStamp_;
    const int n = int(def_.fields.size());
    QByteArray mask(n, '0');
    bool keyChanged = false;
    for (int i : dirtyList_) {
        mask[i] = '1';
        keyChanged = keyChanged || indexFields_.contains(i);
    }
    lastModified_ = currentRowid_;
    // With nothing set there is no SET list to write; the edit ends as a success and the row still
    // counts as last modified.
    if (dirtyList_.empty()) {
        editMode_ = EditMode::None;
        return Status::success();
    }
    QString error;
    sqlite3_stmt *stmt = prepared(updateStatement(mask), &error);
    if (!stmt)
        return Status::failure(error);
    {
        sql::StatementReset reset(stmt);
        int param = 1;
        // Goes by field position because dirtyList_ is in the order of the setValue calls. After
        // setting 3 then 1, field 1 takes parameter 1, field 3 parameter 2 and the rowid parameter
        // 3.
        for (int i = 0; i < n; ++i) {
            if (dirty_[std::size_t(i)])
                sql::bind(stmt, param++, buffer_[std::size_t(i)]);
        }
        sqlite3_bind_int64(stmt, param, currentRowid_);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    editMode_ = EditMode::None;
    if (c_->lastChanges() == 0) {
        // Another connection deleted the row since it became current.
        orderBuilt_ = false;
        return rowGone();
    }
    c_->noteChange(tableState_);
    placeEditedRow(orderWasCurrent, keyChanged);
    if (cacheWasCurrent) {
        keepEditedValues();
        cacheStamp_ = currentStamp();
    }
    return Status::success();
}

// A row whose key changed takes its place in the order under its new key and stays current.
void Recordset::placeEditedRow(bool orderWasCurrent, bool keyChanged)
{
    if (!orderWasCurrent) {
        orderBuilt_ = false;
        return;
    }
    if (!keyChanged) {
        stamp_ = currentStamp();
        return;
    }
    Status s;
    // Unlike placeAddedRow, this cannot build the key from buffer_: an index field that was not
    // set in this edit has no value there.
    const QByteArray key = keyOfRow(currentRowid_, s);
    if (!s.ok()) {
        orderBuilt_ = false;
        return;
    }
    order_.erase(pos_);
    --liveCount_;
    // The erase moved the rows behind it up one place, so the old pos_ would name another row.
    pos_ = -1;
    if (!insertEntry(key, currentRowid_)) {
        orderBuilt_ = false;
        return;
    }
    positionAt(findEntry(key, currentRowid_)).ignore();
    stamp_ = currentStamp();
}

// The kept values of the current row take what was written.
void Recordset::keepEditedValues()
{
    // rows gives where a row's values begin and slot the field's place among them: a row at 12 and
    // a slot of 2 mean values[14]. A negative slot marks a field that is not kept.
    auto it = cache_.rows.constFind(currentRowid_);
    if (it == cache_.rows.constEnd())
        return;
    for (int i : dirtyList_) {
        const int slot = cache_.slot[std::size_t(i)];
        if (slot >= 0)
            cache_.values[std::size_t(*it + slot)] = buffer_[std::size_t(i)].toVariant();
    }
}

void Recordset::cancelUpdate()
{
    // The buffered values stay until addNew or edit clears them; without an edit mode, update
    // refuses to write them.
    editMode_ = EditMode::None;
}

Status Recordset::deleteCurrent()
{
    cancelUpdate();
    if (Status s = ensureOrder(); !s)
        return s;
    if (!hasCurrent())
        return noCurrent();
    if (Status s = c_->writable(); !s)
        return s;
    const bool cacheWasCurrent = currentStamp() == cacheStamp_;
    QString error;
    sqlite3_stmt *stmt = prepared(deleteStatement_, &error);
    if (!stmt)
        return Status::failure(error);
    {
        sql::StatementReset reset(stmt);
        sqlite3_bind_int64(stmt, 1, currentRowid_);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Status::failure(c_->lastError());
    }
    if (c_->lastChanges() == 0) {
        orderBuilt_ = false;
        return rowGone();
    }
    c_->noteChange(tableState_);
    c_->noteRowWritten(*db_, def_.name, tableState_, liveCount_);
    // The row is marked, not erased, so the places of the others hold. After deleting place 2,
    // pos_ stays 2: moveNext goes on to 3 and movePrevious to 1, if those rows are live.
    order_.markDeleted(pos_);
    --liveCount_;
    ++deletedCount_;
    currentDeleted_ = true;
    currentOffset_ = -1;
    // ensureOrder made the order current; the only change since is this deletion.
    stamp_ = currentStamp();
    if (cacheWasCurrent) {
        cache_.rows.remove(currentRowid_);
        cacheStamp_ = stamp_;
    }
    return Status::success();
}

Status Recordset::deleteAll()
{
    cancelUpdate();
    if (Status s = needOpen(); !s)
        return s;
    if (Status s = db_->execute(QStringLiteral("DELETE FROM %1").arg(quoted(def_.name))); !s)
        return s;
    c_->noteChange(tableState_);
    orderBuilt_ = false;
    pos_ = -1;
    if (Status s = ensureOrder(); !s)
        return s;
    // A place at the end passes through positionAt without reading a row, so there is no failure
    // to lose here; with no rows both bof and eof are true.
    positionAt(order_.size()).ignore();
    return Status::success();
}

} // namespace tezra::data
