#pragma once

// What the source files of Recordset share: the keys of the order, the common failures and
// the sizes of the blocks read. Only the recordset's own sources include this header, and
// OrderedRows, which orders rows by the same keys.

#include "base/Status.h"
#include "base/TurkishText.h"
#include "data/RecordsetOrder.h"
#include "data/Schema.h"

#include <QByteArray>
#include <QVariant>

#include <cstring>

namespace tezra::data::detail {

// Keys are byte strings that compare in the order of the index: per field a null marker
// (nulls first), then the Turkish text key or an order-preserving encoding of the number.
inline void appendNumberKey(QByteArray &key, double d)
{
    d += 0.0; // -0 and 0 are one key
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits & (quint64(1) << 63))
        bits = ~bits;
    else
        bits |= quint64(1) << 63;
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (56 - 8 * i)) & 0xFF);
    key.append(bytes, 8);
}

// The key of a value of a field: the one key builder of the order, the seeks and the finds.
inline void appendKey(QByteArray &key, const FieldDef &field, const QVariant &value)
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

inline Status noCurrent()
{
    return Status::failure(QStringLiteral("geçerli kayıt yok"));
}

inline Status rowGone()
{
    return Status::failure(QStringLiteral("kayıt başka bir bağlantıdan silinmiş"));
}

// A table whose values fit in this many is read whole when its first value is asked for.
constexpr qsizetype smallTableValues = 16384;
// Rows read in one block: a few for a lone seek, more and more while a walk goes on.
constexpr int firstBlock = 4;
constexpr int largestBlock = 1024;
// Values kept in the cache before it starts afresh.
constexpr std::size_t cacheValues = std::size_t(1) << 19;

} // namespace tezra::data::detail
