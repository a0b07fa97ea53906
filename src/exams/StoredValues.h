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

// A course slot as the exam state holds it: the name, a single blank for an empty one, and
// the stored question count as a whole number, no value when the field holds none.
inline CurrentExamState::Course courseOf(const QString &name, const QVariant &count)
{
    return {name.isEmpty() ? QStringLiteral(" ") : name,
            isEmptyValue(count) ? std::nullopt : std::optional<int>(count.toInt())};
}

// Course slot `slot` (1 to 30) of an exam's sabit row: Munit<slot> and Munit<slot>ss.
inline CurrentExamState::Course storedCourse(const data::Recordset &row, int slot)
{
    return courseOf(storedText(row.value(QStringLiteral("Munit%1").arg(slot))),
                    row.value(QStringLiteral("Munit%1ss").arg(slot)));
}

// The course slots of the exam state, as a selection loads them and as the multi-course
// editor's save refreshes them: slot i takes names[i] and Munit<i>ss of the exam's row (the
// current row of sabit).
inline void takeCourseSlots(CurrentExamState &state, const std::array<QString, 31> &names, const data::Recordset &row)
{
    for (int slot = 1; slot <= CurrentExamState::courseSlots; ++slot)
        state.setCourse(slot, courseOf(names[slot], row.value(QStringLiteral("Munit%1ss").arg(slot))));
}

} // namespace tezra::exams
