/*
 * Looks up fields and indexes by name within a table definition, and turns field types into
 * declared column types and back. The look-ups are linear and ignore case, so of two names that
 * differ only in case the first is found. declaredType and parseDeclaredType mirror each other: a
 * new field type needs a branch in both, or a table written with it cannot be read back.
 */
#include "data/Schema.h"

#include <QRegularExpression>

namespace tezra::data {

int TableDef::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const IndexDef *TableDef::findIndex(const QString &indexName) const
{
    for (const IndexDef &index : indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

QString declaredType(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(field.size);
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    }
    return QString();
}

bool parseDeclaredType(const QString &declared, FieldType &type, int &size)
{
    // Anchored at both ends and requiring a width: TEXT(20) gives Text and 20, while a bare TEXT
    // matches nothing here or below and ends in false.
    static const QRegularExpression textType(QStringLiteral("^TEXT\\((\\d+)\\)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString d = declared.trimmed();
    // size is zeroed even when the parse then fails; type is written only on a match.
    size = 0;
    if (auto m = textType.match(d); m.hasMatch()) {
        type = FieldType::Text;
        size = m.captured(1).toInt();
        return true;
    }
    const QString u = d.toUpper();
    if (u == u"SMALLINT")
        type = FieldType::Integer;
    else if (u == u"INTEGER")
        type = FieldType::Long;
    else if (u == u"FLOAT")
        type = FieldType::Single;
    else if (u == u"DOUBLE")
        type = FieldType::Double;
    else
        return false;
    return true;
}

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace tezra::data
