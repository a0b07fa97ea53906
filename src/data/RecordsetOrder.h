#pragma once

// The order of a recordset's rows in memory: the rowid of every row in the order, a mark for
// the rows deleted since the order was read, and, under an index, the key of every row.
// A table in table order keeps the rowids alone (8 bytes a row). Keys are kept one after the
// other in one block of bytes, each after its length, and found by where they start (4
// bytes a row), so that no row holds a heap block of its own; the keys of rows deleted or
// moved stay in the block until the order is compacted.

#include "base/Status.h"

#include <QByteArray>
#include <QByteArrayView>

#include <deque>
#include <vector>

namespace tezra::data::detail {

// Byte order of keys (unsigned bytes, a key before the longer keys it begins), then rowid order.
int compareKeys(QByteArrayView a, QByteArrayView b);
inline bool entryLess(QByteArrayView ka, qint64 ra, QByteArrayView kb, qint64 rb)
{
    const int c = compareKeys(ka, kb);
    return c < 0 || (c == 0 && ra < rb);
}

class RowOrder {
public:
    // Gathers the rows as they are read, in any order, and sorts them into an order.
    class Builder {
    public:
        explicit Builder(bool keyed) : keyed_(keyed) {}
        void add(qint64 rowid, QByteArrayView key = {});
        // The order of the rows added, by key and then by rowid; fails when the keys do not
        // fit in one block.
        [[nodiscard]] Status build(RowOrder &into);

    private:
        bool keyed_;
        std::deque<qint64> rowids_;
        // The keys as read, each after its length, in blocks of about a megabyte.
        std::vector<QByteArray> blocks_;
        qsizetype keyBytes_ = 0;
    };

    bool keyed() const { return keyed_; }
    qsizetype size() const { return qsizetype(rowids_.size()); }
    qint64 rowid(qsizetype i) const { return rowids_[std::size_t(i)]; }
    // The key of the row at i: empty in table order.
    QByteArrayView key(qsizetype i) const
    {
        if (!keyed_)
            return {};
        return keyAtOffset(starts_[std::size_t(i)]);
    }
    bool deleted(qsizetype i) const { return !deleted_.empty() && deleted_[std::size_t(i)]; }
    void markDeleted(qsizetype i);

    // Frees the order; it is then empty and in table order.
    void clear();
    // The first place whose row is not before (key, rowid).
    qsizetype lowerBound(QByteArrayView key, qint64 rowid) const;
    // The first place whose key is not before `key` (rowids aside).
    qsizetype lowerBoundKey(QByteArrayView key) const;
    // Puts a row in its place; returns the place, or -1 when its key no longer fits in the
    // block of keys (the order is then as it was). The key is not one of the order's own.
    qsizetype insert(QByteArrayView key, qint64 rowid);
    void erase(qsizetype i);
    // Drops the rows marked deleted and the keys no row holds any more; returns where the
    // place `pos` is afterwards (a deleted row's place goes to the row after it).
    qsizetype compact(qsizetype pos);
    // Bytes held, for the figures of the benchmarks and the tests.
    std::size_t heapBytes() const;

private:
    QByteArrayView keyAtOffset(quint32 start) const;
    // Writes the keys of the rows afresh, without those no row holds.
    void compactKeys();
    // Appends a key with its length to the block; false when the block would pass 4 GB.
    bool appendKey(QByteArray &block, QByteArrayView key) const;

    bool keyed_ = false;
    std::vector<qint64> rowids_;
    std::vector<quint32> starts_; // keyed: where each row's key starts in keys_
    QByteArray keys_;
    qsizetype unusedKeyBytes_ = 0; // of keys no row holds
    std::vector<bool> deleted_;   // empty until a row is marked
};

} // namespace tezra::data::detail
