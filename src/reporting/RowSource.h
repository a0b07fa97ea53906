#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "base/Status.h"

#include <functional>
#include <vector>

namespace tezra::reporting {

// The rows a report prints, in print order. Fields are found by name without regard to
// case; a field the source lacks prints empty.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // The column of a field, or -1 when the source lacks it.
    virtual int column(const QString &field) const = 0;
    // The value of a row's column; a null QVariant for an empty value.
    virtual QVariant value(int row, int column) const = 0;
    // Hands every row's values of the columns given to `visit` (one value per column, in the
    // order given; a column of -1 gives an empty value), in whatever order the source reads
    // fastest: for what does not depend on the order, such as a sum. This one asks value()
    // row by row in print order; a source that reads its rows on demand reads them in one
    // pass in stored order and keeps none.
    virtual Status visitRows(const std::vector<int> &columns,
                             const std::function<void(const std::vector<QVariant> &)> &visit) const
    {
        std::vector<QVariant> values(columns.size());
        for (int row = 0, n = rowCount(); row < n; ++row) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                values[i] = value(row, columns[i]);
            visit(values);
        }
        return readStatus();
    }
    // Why a value could not be read (it then read as empty): the first such failure of a
    // source that reads its rows on demand; success for a source that holds its rows.
    virtual Status readStatus() const { return Status::success(); }
};

// Rows held as given: the rows of a test, or of a feature that computes its rows itself.
class TableRowSource final : public RowSource {
public:
    TableRowSource(QStringList fields, QVector<QVariantList> rows) : fields_(std::move(fields)), rows_(std::move(rows)) {}
    int rowCount() const override { return int(rows_.size()); }
    int column(const QString &field) const override
    {
        for (int i = 0; i < fields_.size(); ++i) {
            if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
            return {};
        return rows_[row][column];
    }

private:
    QStringList fields_;
    QVector<QVariantList> rows_;
};

} // namespace tezra::reporting
