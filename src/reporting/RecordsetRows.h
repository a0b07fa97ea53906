#pragma once

#include "base/Status.h"
#include "reporting/RowSource.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tezra::data {
class Recordset;
}

namespace tezra::reporting {

// The rows of a recordset, read once from its first row to its last in its current order
// (the index the viewer made current), keeping only the fields a definition names: numbers
// as 8 bytes each, texts shared. 100,000 rows of twelve fields take about 10 MB.
class RecordsetRows final : public RowSource {
public:
    // Reads every row; the recordset is left after its last row. Fields the table lacks are
    // left out (they print empty). Fails with the engine's message when a row cannot be read.
    static Result<std::shared_ptr<RecordsetRows>> read(data::Recordset &recordset, const QStringList &fields);

    int rowCount() const override { return rows_; }
    int column(const QString &field) const override;
    QVariant value(int row, int column) const override;

private:
    struct Column {
        QString name;
        bool text = false;
        bool integer = false;
        std::vector<QString> texts;   // text columns; a null QString for an empty value
        std::vector<double> numbers;  // number columns
        std::vector<bool> present;    // number columns: whether the row holds a value
        int position = -1;            // in the recordset
    };
    std::vector<Column> columns_;
    int rows_ = 0;
};

} // namespace tezra::reporting
