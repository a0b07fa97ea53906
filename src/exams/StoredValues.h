#pragma once

#include "data/Recordset.h"
#include "services/CurrentExamState.h"

#include <QString>
#include <QVariant>

#include <array>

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

// The course slots of the exam state, as a selection loads them and as the multi-course
// editor's save refreshes them: slot i takes names[i], a single blank for an empty name, into
// CourseNames and row 1 of the course table, and Munit<i>ss of the exam's row (the current row
// of sabit) as a whole number into row 2, no value when the field holds none.
inline void takeCourseSlots(CurrentExamState &state, const std::array<QString, 31> &names, const data::Recordset &row)
{
    for (int slot = 1; slot <= 30; ++slot) {
        const QString name = names[slot].isEmpty() ? QStringLiteral(" ") : names[slot];
        state.courseNames[slot] = name;
        state.courseTable[1][slot] = name;
        const QVariant count = row.value(QStringLiteral("Munit%1ss").arg(slot));
        state.courseTable[2][slot] = isEmptyValue(count) ? QVariant() : QVariant(count.toInt());
    }
}

} // namespace tezra::exams
