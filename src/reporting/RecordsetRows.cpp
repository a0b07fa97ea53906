/*
 * Loads the wanted fields of a recordset into one vector per column with a single bulk read, then
 * answers cell lookups from memory. The vectors are moved in by index, so columns_ and the
 * positions handed to readColumns() must keep the same order.
 */
#include "reporting/RecordsetRows.h"

#include "data/Recordset.h"

namespace tezra::reporting {

Result<std::shared_ptr<RecordsetRows>> RecordsetRows::read(data::Recordset &recordset, const QStringList &fields)
{
    auto rows = std::shared_ptr<RecordsetRows>(new RecordsetRows);
    const data::TableDef &def = recordset.definition();
    for (const QString &field : fields) {
        const int position = recordset.fieldPosition(field);
        // A field named twice, even in another spelling, gets one column, so column() has a single
        // answer.
        if (position < 0 || rows->column(field) >= 0)
            continue;
        Column c;
        c.name = field;
        c.position = position;
        const data::FieldType type = def.fields[position].type;
        c.text = type == data::FieldType::Text;
        c.integer = type == data::FieldType::Integer || type == data::FieldType::Long;
        rows->columns_.push_back(std::move(c));
    }
    std::vector<int> positions;
    positions.reserve(rows->columns_.size());
    for (const Column &c : rows->columns_)
        positions.push_back(c.position);
    Result<data::FieldColumns> read = recordset.readColumns(positions);
    // On failure the half-filled object is dropped with its pointer; the caller gets the status
    // alone.
    if (!read.ok())
        return read.status();
    data::FieldColumns values = read.take();
    rows->rows_ = values.rows;
    for (std::size_t i = 0; i < rows->columns_.size(); ++i) {
        Column &c = rows->columns_[i];
        data::FieldColumn &v = values.columns[i];
        c.texts = std::move(v.texts);
        c.numbers = std::move(v.numbers);
        c.present = std::move(v.present);
    }
    return rows;
}

int RecordsetRows::column(const QString &field) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant RecordsetRows::value(int row, int column) const
{
    // The -1 that column() gives for an unknown field ends here as a null value, as does a row of
    // -1.
    if (row < 0 || row >= rows_ || column < 0 || column >= int(columns_.size()))
        return {};
    const Column &c = columns_[column];
    if (c.text) {
        const QString &t = c.texts[row];
        return t.isNull() ? QVariant() : QVariant(t);
    }
    if (!c.present[row])
        return {};
    // Numbers are stored as double whatever their type; this flag turns whole-number columns back
    // into qint64.
    if (c.integer)
        return QVariant(qint64(c.numbers[row]));
    return QVariant(c.numbers[row]);
}

} // namespace tezra::reporting
