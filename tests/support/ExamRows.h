#pragma once

#include "data/Database.h"
#include "data/Recordset.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>

namespace tezra::test {

using FieldValues = QList<std::pair<QString, QVariant>>;

// Adds a row to a table through the recordset.
inline testing::AssertionResult addRow(data::Recordset *rs, const FieldValues &values)
{
    if (!rs || !rs->isOpen())
        return testing::AssertionFailure() << "recordset not open";
    if (Status s = rs->addNew(); !s)
        return testing::AssertionFailure() << s.message().toStdString();
    for (const auto &[field, value] : values) {
        if (Status s = rs->setValue(field, value); !s)
            return testing::AssertionFailure() << field.toStdString() << ": " << s.message().toStdString();
    }
    if (Status s = rs->update(); !s)
        return testing::AssertionFailure() << s.message().toStdString();
    return testing::AssertionSuccess();
}

// Makes the exam's row current through the index on its number; false without one.
inline bool seekExamRow(data::Recordset *rs, const QString &number, const QString &index = QStringLiteral("S_NO"))
{
    if (!rs || !rs->setIndex(index).ok() || rs->recordCount() == 0)
        return false;
    return rs->seek({number}).ok() && !rs->noMatch();
}

inline int rowCount(data::Recordset *rs)
{
    return rs ? rs->recordCount() : -1;
}

} // namespace tezra::test
