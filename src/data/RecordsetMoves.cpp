// A recordset's position: counting, moves, seeks along an index and searches for a value.
#include "data/Recordset.h"

#include "data/DatabaseInternals.h"
#include "data/RecordsetParts.h"
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace tezra::data {

using namespace detail;

int Recordset::recordCount()
{
    Result<int> n = countRows();
    return n ? n.value() : 0;
}

Result<int> Recordset::countRows()
{
    if (Status s = needOpen(); !s)
        return s;
    // Counting reads the file, so a commit of another program since the last read counts.
    detail::ReadScope scope(*c_);
    if (Status s = ensureOrder(); !s)
        return s;
    return int(liveCount_);
}

bool Recordset::bof()
{
    return !db_ || liveCount_ == 0 || pos_ < 0;
}

bool Recordset::eof()
{
    return !db_ || liveCount_ == 0 || pos_ >= order_.size();
}

bool Recordset::hasCurrent()
{
    return db_ && !currentDeleted_ && pos_ >= 0 && pos_ < order_.size() && !order_.deleted(pos_);
}

Status Recordset::positionAt(qsizetype pos, bool stepOn)
{
    const auto failed = [this](Status s) {
        pos_ = direction_ < 0 ? -1 : order_.size();
        currentDeleted_ = false;
        noMatch_ = true;
        return s;
    };
    for (int attempt = 0;; ++attempt) {
        pos_ = pos;
        currentDeleted_ = false;
        currentOffset_ = -1;
        if (pos < 0 || pos >= order_.size())
            return Status::success();
        currentRowid_ = order_.rowid(pos);
        setCurrentKey(pos);
        // The row is read as the recordset arrives at it, when any of its fields has been read
        // through the recordset: a row that cannot be read is no row to stand on, and a walk
        // that ignores the failure still comes to its end. A walk that reads no values (one
        // that edits or deletes rows) reads nothing here.
        if (cache_.columns.empty())
            return Status::success();
        Result<qsizetype> offset = cachedRow(pos);
        if (!offset)
            return failed(offset.status());
        if (*offset >= 0) {
            currentOffset_ = *offset;
            return Status::success();
        }
        // Another program deleted the row; the read has only now seen its commit. A move goes
        // on to the row after it in the table as it is now.
        if (!stepOn || attempt == 2 || currentStamp() == stamp_)
            return failed(rowGone());
        currentDeleted_ = true;
        if (Status s = rebuildOrder(); !s)
            return failed(s);
        pos = direction_ < 0 ? pos_ - 1 : pos_;
    }
}

Status Recordset::startMove(int direction)
{
    cancelUpdate();
    direction_ = direction;
    if (!readError_.ok()) {
        const Status failed = std::exchange(readError_, Status());
        pos_ = direction < 0 ? -1 : order_.size();
        noMatch_ = true;
        return failed;
    }
    return ensureOrder();
}

Status Recordset::moveFirst()
{
    if (Status s = startMove(1); !s)
        return s;
    noMatch_ = false;
    for (qsizetype i = 0; i < order_.size(); ++i) {
        if (!order_.deleted(i))
            return positionAt(i, true);
    }
    positionAt(order_.size()).ignore();
    return noCurrent();
}

Status Recordset::moveLast()
{
    if (Status s = startMove(-1); !s)
        return s;
    noMatch_ = false;
    for (qsizetype i = order_.size() - 1; i >= 0; --i) {
        if (!order_.deleted(i))
            return positionAt(i, true);
    }
    positionAt(order_.size()).ignore();
    return noCurrent();
}

Status Recordset::moveNext()
{
    if (Status s = startMove(1); !s)
        return s;
    if (eof())
        return noCurrent();
    qsizetype i = currentDeleted_ ? pos_ : pos_ + 1;
    while (i < order_.size() && order_.deleted(i))
        ++i;
    return positionAt(i, true);
}

Status Recordset::movePrevious()
{
    if (Status s = startMove(-1); !s)
        return s;
    if (bof())
        return noCurrent();
    qsizetype i = pos_ - 1;
    while (i >= 0 && order_.deleted(i))
        --i;
    return positionAt(i, true);
}

Status Recordset::seek(const QVariantList &keyValues)
{
    if (Status s = startMove(1); !s)
        return s;
    if (indexFields_.isEmpty())
        return Status::failure(QStringLiteral("dizin seçilmedi"));
    if (keyValues.isEmpty() || keyValues.size() > indexFields_.size())
        return Status::failure(QStringLiteral("arama değeri sayısı dizine uymuyor"));
    noMatch_ = true;
    QByteArray partial;
    for (int i = 0; i < keyValues.size(); ++i) {
        const int f = indexFields_.at(i);
        sql::Value v;
        if (!convertForField(f, keyValues.at(i), v).ok()) {
            // A value the field cannot hold equals no stored value.
            positionAt(order_.size()).ignore();
            return Status::success();
        }
        appendKey(partial, def_.fields.at(f), v.toVariant());
    }
    for (qsizetype i = order_.lowerBoundKey(partial); i < order_.size() && order_.key(i).startsWith(partial); ++i) {
        if (!order_.deleted(i)) {
            noMatch_ = false;
            return positionAt(i);
        }
    }
    positionAt(order_.size()).ignore();
    return Status::success();
}

Status Recordset::find(const QString &field, const QVariant &value, bool fromNext)
{
    if (Status s = startMove(1); !s)
        return s;
    const int f = fieldPosition(field);
    if (f < 0)
        return Status::failure(QStringLiteral("%1 alanı bulunamadı").arg(field));
    noMatch_ = true;
    sql::Value v;
    if (!convertForField(f, value, v).ok())
        return Status::success();
    const FieldDef &def = def_.fields.at(f);
    QByteArray target;
    appendKey(target, def, v.toVariant());

    // A search from the first row reads the table as it is now, and so does the order it
    // walks. The values are read in blocks along the order and kept, like those of a walk, so
    // that the searches for the next rows mostly find them read already.
    std::optional<detail::ReadScope> scope;
    if (!fromNext) {
        scope.emplace(*c_);
        if (!(currentStamp() == stamp_)) {
            if (Status s = rebuildOrder(); !s)
                return s;
        }
    }
    const bool wasWanted = wanted_[std::size_t(f)];
    if (!wasWanted) {
        wanted_[std::size_t(f)] = true;
        setCacheColumns();
    }
    qsizetype i = fromNext ? (currentDeleted_ ? pos_ : pos_ + 1) : 0;
    QByteArray key;
    for (i = std::max<qsizetype>(i, 0); i < order_.size(); ++i) {
        if (order_.deleted(i))
            continue;
        Result<qsizetype> offset = cachedRow(i);
        if (!offset) {
            wanted_[std::size_t(f)] = wasWanted;
            return offset.status();
        }
        if (*offset < 0)
            continue; // deleted by another program since the order was read
        key.clear();
        appendKey(key, def, cache_.values[std::size_t(*offset + cache_.slot[std::size_t(f)])]);
        if (key == target) {
            noMatch_ = false;
            return positionAt(i);
        }
    }
    return Status::success();
}

Status Recordset::findFirst(const QString &field, const QVariant &value)
{
    return find(field, value, false);
}

Status Recordset::findNext(const QString &field, const QVariant &value)
{
    return find(field, value, true);
}

int Recordset::absolutePosition()
{
    if (!ensureOrder().ok() || !hasCurrent())
        return -1;
    if (deletedCount_ == 0)
        return int(pos_);
    int n = 0;
    for (qsizetype i = 0; i < pos_; ++i) {
        if (!order_.deleted(i))
            ++n;
    }
    return n;
}

Status Recordset::setAbsolutePosition(int position)
{
    if (Status s = startMove(1); !s)
        return s;
    if (position < 0 || position >= liveCount_)
        return Status::failure(QStringLiteral("geçersiz kayıt konumu"));
    if (deletedCount_ == 0)
        return positionAt(position);
    int n = 0;
    for (qsizetype i = 0; i < order_.size(); ++i) {
        if (order_.deleted(i))
            continue;
        if (n == position)
            return positionAt(i);
        ++n;
    }
    return noCurrent();
}

Status Recordset::moveToLastModified()
{
    if (Status s = startMove(1); !s)
        return s;
    for (qsizetype i = 0; i < order_.size(); ++i) {
        if (order_.rowid(i) == lastModified_ && !order_.deleted(i))
            return positionAt(i);
    }
    return noCurrent();
}

} // namespace tezra::data
