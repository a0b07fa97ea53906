#pragma once

#include "data/Recordset.h"

#include <QString>
#include <QVariant>

namespace tezra::exams {

// Values and rows of the exam tables as the exam code reads them.

// A field value that holds nothing: no value at all, or a text of length 0.
inline bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// A stored value as text: numbers as their decimal text, nothing as an empty text.
inline QString storedText(const QVariant &v)
{
    if (isEmptyValue(v))
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Seeks an exam's row through an index of a table recordset on the exam number; true when
// the row was found and is now the current row.
inline bool seekExamRow(data::Recordset *rs, const QString &indexName, const QString &number)
{
    if (!rs || !rs->isOpen() || !rs->setIndex(indexName).ok() || rs->recordCount() == 0)
        return false;
    return rs->seek({number}).ok() && !rs->noMatch() && rs->hasCurrent();
}

} // namespace tezra::exams
