/*
 * Sorts the rows of a recordset once and then keeps them sorted while rows are added, moved and
 * deleted. Builder::add collects rowids and length-prefixed keys, and build copies the keys into
 * one block and sorts small items that point into it, so that sorting moves no key bytes. In a
 * keyed RowOrder, rowids_ and starts_ run in parallel and change together, as does deleted_ once
 * it is in use. Erasing a row leaves its key in the block and counts it in unusedKeyBytes_; insert
 * and compact reclaim such bytes.
 */
#include "data/RecordsetOrder.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace tezra::data::detail {

namespace {

constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
// The most that starts_, being 32-bit offsets, can address.
constexpr qsizetype kMostKeyBytes = qsizetype(0xFFFFFFFFu);

// The length of a key before its bytes: seven bits a byte, the high bit set on all but the last.
int lengthBytes(qsizetype n)
{
    int bytes = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++bytes;
    }
    return bytes;
}

void appendWithLength(QByteArray &block, QByteArrayView key)
{
    // Low seven bits first: 300 is written as 0xAC 0x02, 127 as the single byte 0x7F.
    qsizetype n = key.size();
    while (n >= 0x80) {
        block.append(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    block.append(char(n));
    block.append(key.data(), key.size());
}

// The key that starts at p (its length first), and where the next one starts.
QByteArrayView keyAt(const char *p, const char **next = nullptr)
{
    // 0xAC 0x02 gives 44 + (2 << 7) = 300. p must stand at a length, and the view lasts as long as
    // the bytes it points into.
    qsizetype n = 0;
    int shift = 0;
    for (;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= qsizetype(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    if (next)
        *next = p + n;
    return QByteArrayView(p, n);
}

// The first eight bytes of a key as a number that orders as the key does (zeros after a
// shorter key): most pairs of keys are ordered by it alone.
quint64 leadingBytes(QByteArrayView key)
{
    // The key bytes 41 42 give 0x4142000000000000. So would 41 42 00, which is why equal numbers
    // still need the whole keys compared.
    quint64 v = 0;
    const qsizetype n = std::min<qsizetype>(key.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        v = (v << 8) | (i < n ? static_cast<unsigned char>(key[i]) : 0u);
    return v;
}

template <typename T>
std::vector<T> drained(std::deque<T> &from)
{
    std::vector<T> to;
    to.reserve(from.size());
    while (!from.empty()) {
        to.push_back(from.front());
        from.pop_front();
    }
    return to;
}

} // namespace

int compareKeys(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    if (n > 0) {
        if (const int c = std::memcmp(a.data(), b.data(), std::size_t(n)); c != 0)
            return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void RowOrder::Builder::add(qint64 rowid, QByteArrayView key)
{
    rowids_.push_back(rowid);
    if (!keyed_)
        return;
    const qsizetype need = lengthBytes(key.size()) + key.size();
    // A key is never split between blocks, so build can walk each block by itself; a key longer
    // than a block gets one of its own size.
    if (blocks_.empty() || (blocks_.back().size() + need > kBlockBytes && !blocks_.back().isEmpty())) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockBytes, need));
    }
    appendWithLength(blocks_.back(), key);
    keyBytes_ += need;
}

Status RowOrder::Builder::build(RowOrder &into)
{
    into.clear();
    into.keyed_ = keyed_;
    if (keyBytes_ > kMostKeyBytes)
        return Status::failure(QStringLiteral("tablo sıralanamayacak kadar büyük"));
    std::vector<qint64> rowids = drained(rowids_);
    if (!keyed_) {
        // The rows mostly come in rowid order already.
        if (!std::is_sorted(rowids.begin(), rowids.end()))
            std::sort(rowids.begin(), rowids.end());
        into.rowids_ = std::move(rowids);
        return Status::success();
    }

    // The keys into one block of their exact size, block after block, each freed once copied.
    QByteArray keys;
    keys.reserve(keyBytes_);
    std::vector<quint32> starts;
    starts.reserve(rowids.size());
    for (QByteArray &block : blocks_) {
        const qsizetype base = keys.size();
        keys.append(block);
        const char *p = block.constData();
        const char *end = p + block.size();
        while (p < end) {
            // The offset counts from the start of the joined block: a key 20 bytes into a block
            // copied at 1000 starts at 1020. The size check above keeps it within 32 bits.
            starts.push_back(quint32(base + (p - block.constData())));
            keyAt(p, &p);
        }
        block = QByteArray();
    }
    blocks_.clear();

    // lead lets the sort compare many pairs without touching the keys. row indexes rowids and
    // starts alike, and fits 32 bits because each key takes at least its length byte of a block
    // limited to that range.
    struct Item {
        quint64 lead;
        quint32 row;
    };
    std::vector<Item> items(rowids.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = {leadingBytes(keyAt(keys.constData() + starts[i])), quint32(i)};
    const auto less = [&](const Item &a, const Item &b) {
        if (a.lead != b.lead)
            return a.lead < b.lead;
        return entryLess(keyAt(keys.constData() + starts[a.row]), rowids[a.row], keyAt(keys.constData() + starts[b.row]),
                         rowids[b.row]);
    };
    if (!std::is_sorted(items.begin(), items.end(), less))
        std::sort(items.begin(), items.end(), less);
    into.rowids_.resize(rowids.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        into.rowids_[i] = rowids[items[i].row];
    rowids = std::vector<qint64>();
    into.starts_.resize(starts.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        into.starts_[i] = starts[items[i].row];
    into.keys_ = std::move(keys);
    return Status::success();
}

QByteArrayView RowOrder::keyAtOffset(quint32 start) const
{
    return keyAt(keys_.constData() + start);
}

void RowOrder::markDeleted(qsizetype i)
{
    if (deleted_.empty())
        deleted_.assign(rowids_.size(), false);
    deleted_[std::size_t(i)] = true;
}

void RowOrder::clear()
{
    keyed_ = false;
    // Assigned empty vectors, not {}: an empty list would keep the blocks.
    rowids_ = std::vector<qint64>();
    starts_ = std::vector<quint32>();
    keys_ = QByteArray();
    unusedKeyBytes_ = 0;
    deleted_ = std::vector<bool>();
}

qsizetype RowOrder::lowerBound(QByteArrayView key, qint64 rowid) const
{
    // Rows before lo sort before the wanted entry and rows from hi on do not. With rowids 2, 5, 9
    // in table order, looking for 6 tests 5, then 9, and returns 2.
    qsizetype lo = 0;
    qsizetype hi = size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (entryLess(this->key(mid), rowids_[std::size_t(mid)], key, rowid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

qsizetype RowOrder::lowerBoundKey(QByteArrayView key) const
{
    // A seek passes the key of the leading index fields; a key sorts before the longer ones it
    // begins, so the first match is found here.
    qsizetype lo = 0;
    qsizetype hi = size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (compareKeys(this->key(mid), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool RowOrder::appendKey(QByteArray &block, QByteArrayView key) const
{
    if (block.size() + lengthBytes(key.size()) + key.size() > kMostKeyBytes)
        return false;
    appendWithLength(block, key);
    return true;
}

qsizetype RowOrder::insert(QByteArrayView key, qint64 rowid)
{
    const qsizetype at = lowerBound(key, rowid);
    if (keyed_) {
        // Compacting waits until more than 64 KiB and more than half of the block is unused, so
        // its cost is not paid at each insert: 70,000 unused bytes of 200,000 stay, of 130,000 go.
        if (unusedKeyBytes_ > kBlockBytes / 16 && unusedKeyBytes_ * 2 > keys_.size())
            compactKeys();
        auto start = quint32(keys_.size());
        if (!appendKey(keys_, key)) {
            // The keys no row holds may make room.
            compactKeys();
            start = quint32(keys_.size());
            if (!appendKey(keys_, key))
                return -1;
        }
        starts_.insert(starts_.begin() + at, start);
    }
    rowids_.insert(rowids_.begin() + at, rowid);
    if (!deleted_.empty())
        deleted_.insert(deleted_.begin() + at, false);
    return at;
}

void RowOrder::compactKeys()
{
    QByteArray keys;
    keys.reserve(keys_.size() - unusedKeyBytes_);
    for (quint32 &start : starts_) {
        // k points into the old block, so keys_ is replaced only after the loop. Rows marked
        // deleted keep their keys here, as they still have their entries.
        const QByteArrayView k = keyAtOffset(start);
        start = quint32(keys.size());
        appendWithLength(keys, k);
    }
    keys_ = std::move(keys);
    unusedKeyBytes_ = 0;
}

void RowOrder::erase(qsizetype i)
{
    if (keyed_) {
        const QByteArrayView k = key(i);
        // The bytes stay where they are; a key of 300 bytes adds 302.
        unusedKeyBytes_ += lengthBytes(k.size()) + k.size();
        starts_.erase(starts_.begin() + i);
    }
    rowids_.erase(rowids_.begin() + i);
    if (!deleted_.empty())
        deleted_.erase(deleted_.begin() + i);
}

qsizetype RowOrder::compact(qsizetype pos)
{
    std::size_t live = 0;
    for (qsizetype i = 0; i < size(); ++i)
        live += deleted(i) ? 0 : 1;
    std::vector<qint64> rowids;
    rowids.reserve(live);
    std::vector<quint32> starts;
    QByteArray keys;
    if (keyed_) {
        starts.reserve(live);
        keys.reserve(keys_.size() - unusedKeyBytes_);
    }
    // A place past the end stays past the end. With places 1 and 2 of five deleted, pos 2 becomes
    // 1, the row that was at 3, because the test for pos comes before the skip.
    qsizetype newPos = pos < 0 ? -1 : qsizetype(live);
    for (qsizetype i = 0; i < size(); ++i) {
        if (i == pos)
            newPos = qsizetype(rowids.size());
        if (deleted(i))
            continue;
        rowids.push_back(rowids_[std::size_t(i)]);
        if (keyed_) {
            starts.push_back(quint32(keys.size()));
            appendWithLength(keys, key(i));
        }
    }
    rowids_ = std::move(rowids);
    starts_ = std::move(starts);
    keys_ = std::move(keys);
    unusedKeyBytes_ = 0;
    deleted_ = std::vector<bool>();
    return newPos;
}

std::size_t RowOrder::heapBytes() const
{
    return rowids_.capacity() * sizeof(qint64) + starts_.capacity() * sizeof(quint32) + std::size_t(keys_.capacity())
           + deleted_.capacity() / 8;
}

} // namespace tezra::data::detail
