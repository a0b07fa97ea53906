#include "data/SqlValues.h"

#include <sqlite3.h>

#include <QByteArray>

#include <climits>
#include <QString>

namespace tezra::data::sql {

QVariant Value::toVariant() const
{
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        if (integer >= INT_MIN && integer <= INT_MAX)
            return QVariant(int(integer));
        return QVariant(qlonglong(integer));
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return QVariant(text);
    }
    return QVariant();
}

int bind(sqlite3_stmt *stmt, int index, const Value &value)
{
    switch (value.kind) {
    case Value::Kind::Null:
        break;
    case Value::Kind::Integer:
        return sqlite3_bind_int64(stmt, index, value.integer);
    case Value::Kind::Real:
        return sqlite3_bind_double(stmt, index, value.real);
    case Value::Kind::Text:
        return sqlite3_bind_text16(stmt, index, value.text.utf16(), int(value.text.size() * 2), SQLITE_STATIC);
    }
    return sqlite3_bind_null(stmt, index);
}

int bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

QVariant column(sqlite3_stmt *stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, index);
        if (v >= INT_MIN && v <= INT_MAX)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt, index));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, index)));
    }
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, index));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, index)));
    }
    }
}

StatementReset::~StatementReset()
{
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

} // namespace tezra::data::sql
