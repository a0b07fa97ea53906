#pragma once

#include "base/Status.h"
#include "data/Schema.h"

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace tezra::data::sql {

// A value as a field stores it: null, a whole number, a real number or a text. Rows being
// added or edited keep their values in this form rather than as QVariant, which costs a
// look-up of the type's functions at every copy.
struct Value {
    enum class Kind : quint8 { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;

    static Value ofInteger(qint64 v) { Value x; x.kind = Kind::Integer; x.integer = v; return x; }
    static Value ofReal(double v) { Value x; x.kind = Kind::Real; x.real = v; return x; }
    static Value ofText(QString v) { Value x; x.kind = Kind::Text; x.text = std::move(v); return x; }
    bool isNull() const { return kind == Kind::Null; }
    double number() const { return kind == Kind::Integer ? double(integer) : kind == Kind::Real ? real : text.toDouble(); }
    QVariant toVariant() const;
    void clear()
    {
        kind = Kind::Null;
        if (!text.isNull())
            text = QString();
    }
};

// The value checks of every writer of the data layer. Each turns a value into what its field
// stores, or refuses a value the field cannot hold: a text longer than the field, a number out
// of the field's range, a text that is no number for a numeric field. Integer and Long fields
// round to the nearest whole number (halves to the even one); Single values are rounded
// through float. `out` is written only when the value fits, so a refused value leaves it as
// it was.
Status fitValue(const FieldDef &field, const QVariant &in, Value &out);
// The length check of a text for a Text field, on its own.
Status textFits(const FieldDef &field, const QString &in);
Status fitText(const FieldDef &field, const QString &in, Value &out);
Status fitNumber(const FieldDef &field, double in, Value &out);

// Binds a value to a statement parameter (1-based); a null QVariant binds NULL.
int bind(sqlite3_stmt *stmt, int index, const QVariant &value);
// Binds a value; a text is bound without a copy, so it must live until the statement is reset.
int bind(sqlite3_stmt *stmt, int index, const Value &value);
// Reads a column of the current result row (0-based).
QVariant column(sqlite3_stmt *stmt, int index);

// Resets a cached statement when it goes out of scope, so it never holds a lock between calls.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt *stmt) : stmt_(stmt) {}
    ~StatementReset();
    StatementReset(const StatementReset &) = delete;
    StatementReset &operator=(const StatementReset &) = delete;

private:
    sqlite3_stmt *stmt_;
};

} // namespace tezra::data::sql
