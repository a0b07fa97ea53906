#pragma once

#include <QString>
#include <QVariant>

namespace tezra::exams {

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

} // namespace tezra::exams
