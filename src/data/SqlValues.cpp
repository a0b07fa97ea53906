/*
 * Turns callers' values into the form a field stores, and carries values between Qt and SQLite
 * statements. fitValue sorts a variant by its type and passes it to fitText or fitNumber, which
 * hand over to each other when value and field disagree: a text for a numeric field is parsed, a
 * number for a Text field is formatted. The hand-over ends after one step, because each passes on
 * only what the other handles itself. bind then puts the stored form into a statement, column
 * reads a result back, and StatementReset releases the statement afterwards.
 */
#include "data/SqlValues.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cfloat>
#include <climits>
#include <cmath>

namespace tezra::data::sql {

QVariant Value::toVariant() const
{
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        // The variant's type depends on the size of the number: 2147483647 comes back as int,
        // 2147483648 as long long. column() follows the same rule, so a value looks the same
        // before and after storage.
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

Status textFits(const FieldDef &field, const QString &in)
{
    // size() counts UTF-16 units, so a character stored as a surrogate pair uses two of the
    // field's places.
    if (in.size() > field.size)
        return Status::failure(QStringLiteral("%1 alanına en çok %2 karakter sığar").arg(field.name).arg(field.size));
    return Status::success();
}

Status fitText(const FieldDef &field, const QString &in, Value &out)
{
    if (field.type != FieldType::Text) {
        bool ok = true;
        const double d = in.trimmed().toDouble(&ok);
        if (!ok)
            return Status::failure(QStringLiteral("%1 alanına sayı girilmeli").arg(field.name));
        return fitNumber(field, d, out);
    }
    if (Status s = textFits(field, in); !s)
        return s;
    out.kind = Value::Kind::Text;
    out.text = in;
    return Status::success();
}

Status fitNumber(const FieldDef &field, double d, Value &out)
{
    // Formats with 15 significant digits, so 0.1 + 0.2 becomes "0.3"; the result must still pass
    // the length check.
    if (field.type == FieldType::Text)
        return fitText(field, QString::number(d, 'g', 15), out);
    // NaN would slip through the range checks below, as every comparison with it is false.
    if (!std::isfinite(d))
        return Status::failure(QStringLiteral("%1 alanına sayı girilmeli").arg(field.name));
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Long: {
        const double r = std::nearbyint(d); // halves go to the even neighbour
        const double lo = field.type == FieldType::Integer ? -32768.0 : -2147483648.0;
        const double hi = field.type == FieldType::Integer ? 32767.0 : 2147483647.0;
        // The range is checked after rounding: for an Integer field 32767.4 becomes 32767 and
        // fits, 32767.5 becomes 32768 and is refused.
        if (r < lo || r > hi)
            return Status::failure(QStringLiteral("%1 alanının sınırları dışında bir sayı").arg(field.name));
        if (!out.text.isNull())
            out.text = QString();
        out.kind = Value::Kind::Integer;
        out.integer = qint64(r);
        return Status::success();
    }
    case FieldType::Single:
        // Checked before the cast, since converting a double beyond float's range is undefined.
        if (std::fabs(d) > FLT_MAX)
            return Status::failure(QStringLiteral("%1 alanının sınırları dışında bir sayı").arg(field.name));
        if (!out.text.isNull())
            out.text = QString();
        out.kind = Value::Kind::Real;
        out.real = double(float(d)) + 0.0; // + 0.0 makes -0 an ordinary 0
        return Status::success();
    case FieldType::Double:
    case FieldType::Text:
        break;
    }
    if (!out.text.isNull())
        out.text = QString();
    out.kind = Value::Kind::Real;
    out.real = d + 0.0;
    return Status::success();
}

Status fitValue(const FieldDef &field, const QVariant &in, Value &out)
{
    const int type = in.typeId();
    switch (type) {
    case QMetaType::UnknownType:
        out.clear();
        return Status::success();
    // A null QString is taken as a text here, ahead of the null check below: a Text field stores
    // it as an empty text and a numeric field refuses it.
    case QMetaType::QString:
        return fitText(field, *static_cast<const QString *>(in.constData()), out);
    case QMetaType::Double:
        return fitNumber(field, *static_cast<const double *>(in.constData()), out);
    case QMetaType::Float:
        return fitNumber(field, in.toDouble(), out);
    case QMetaType::Int:
        if (field.type != FieldType::Text)
            return fitNumber(field, *static_cast<const int *>(in.constData()), out);
        break;
    default:
        break;
    }
    if (in.isNull()) {
        out.clear();
        return Status::success();
    }
    if (field.type == FieldType::Text)
        return fitText(field, in.toString(), out);
    bool ok = true;
    const double d = in.toDouble(&ok);
    if (!ok)
        return Status::failure(QStringLiteral("%1 alanına sayı girilmeli").arg(field.name));
    return fitNumber(field, d, out);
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
        // SQLite wants the length in bytes, two for each UTF-16 unit.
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
        // utf8 dies with this block, so SQLite must take its own copy (SQLITE_TRANSIENT).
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
        // The text is fetched before its length: the fetch may convert the value to UTF-8, and the
        // byte count must be that of the converted form.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, index));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, index)));
    }
    }
}

StatementReset::~StatementReset()
{
    // A reset alone keeps the bindings. Clearing them too drops the pointers to texts bound
    // without a copy, which their owner may free after this.
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

} // namespace tezra::data::sql
