#include "reporting/RecordsetRows.h"

#include "data/Recordset.h"

namespace tezra::reporting {

Result<std::shared_ptr<RecordsetRows>> RecordsetRows::read(data::Recordset &recordset, const QStringList &fields)
{
    auto rows = std::shared_ptr<RecordsetRows>(new RecordsetRows);
    const data::TableDef &def = recordset.definition();
    for (const QString &field : fields) {
        const int position = recordset.fieldPosition(field);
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
    const Result<int> count = recordset.countRows();
    if (!count.ok())
        return count.status();
    for (Column &c : rows->columns_) {
        if (c.text) {
            c.texts.reserve(count.value());
        } else {
            c.numbers.reserve(count.value());
            c.present.reserve(count.value());
        }
    }
    if (count.value() == 0)
        return rows;

    // The first row is read with its reasons, so that a field that cannot be read fails at
    // once; after it a value that cannot be read fails the next move with the engine's message.
    Status moved = recordset.moveFirst();
    bool first = true;
    while (moved.ok() && !recordset.eof()) {
        for (Column &c : rows->columns_) {
            QVariant v;
            if (first) {
                Result<QVariant> read = recordset.read(c.position);
                if (!read.ok())
                    return read.status();
                v = read.take();
            } else {
                v = recordset.value(c.position);
            }
            if (c.text) {
                c.texts.push_back(v.isNull() ? QString() : v.toString());
            } else {
                c.present.push_back(!v.isNull());
                c.numbers.push_back(v.isNull() ? 0.0 : v.toDouble());
            }
        }
        first = false;
        ++rows->rows_;
        moved = recordset.moveNext();
    }
    if (!moved.ok())
        return moved;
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
    if (row < 0 || row >= rows_ || column < 0 || column >= int(columns_.size()))
        return {};
    const Column &c = columns_[column];
    if (c.text) {
        const QString &t = c.texts[row];
        return t.isNull() ? QVariant() : QVariant(t);
    }
    if (!c.present[row])
        return {};
    if (c.integer)
        return QVariant(qint64(c.numbers[row]));
    return QVariant(c.numbers[row]);
}

} // namespace tezra::reporting
