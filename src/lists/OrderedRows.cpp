#include "lists/OrderedRows.h"

#include "base/TurkishText.h"
#include "data/ColumnScan.h"
#include "data/Schema.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace tezra::lists {

namespace {

using data::ColumnScan;

Status tableChanged()
{
    return Status::failure(QStringLiteral("tablo okunurken değişti"));
}

// A row of a pass, read where the pass stands.
class ScannedRow final : public RowValues {
public:
    explicit ScannedRow(const ColumnScan &scan) : scan_(scan) {}
    Kind kind(int field) const override
    {
        switch (scan_.kind(field)) {
        case ColumnScan::Kind::Null:
            return Kind::None;
        case ColumnScan::Kind::Integer:
        case ColumnScan::Kind::Real:
            return Kind::Number;
        default:
            return Kind::Text;
        }
    }
    double number(int field) const override { return scan_.number(field); }
    std::string_view text(int field) const override { return scan_.bytes(field); }

private:
    const ColumnScan &scan_;
};

// The rows of one window of the order, gathered from a pass: per row and field a kind and a
// number, or the place of its text in one buffer of the window.
class Window final : public RowValues {
public:
    Window(int rows, int fields) : fields_(fields)
    {
        kinds_.resize(std::size_t(rows) * std::size_t(fields));
        numbers_.resize(kinds_.size());
    }
    void store(int slot, const RowValues &row)
    {
        const std::size_t at = std::size_t(slot) * std::size_t(fields_);
        for (int f = 0; f < fields_; ++f) {
            const Kind k = row.kind(f);
            kinds_[at + std::size_t(f)] = k;
            if (k == Kind::Number) {
                numbers_[at + std::size_t(f)] = row.number(f);
            } else if (k == Kind::Text) {
                const std::string_view t = row.text(f);
                // The offset and the length of the text, packed into the number's place.
                const quint64 place = quint64(texts_.size()) << 32 | quint64(t.size());
                std::memcpy(&numbers_[at + std::size_t(f)], &place, sizeof place);
                texts_.append(t.data(), qsizetype(t.size()));
            }
        }
    }
    void select(int slot) { at_ = std::size_t(slot) * std::size_t(fields_); }

    Kind kind(int field) const override { return kinds_[at_ + std::size_t(field)]; }
    double number(int field) const override { return numbers_[at_ + std::size_t(field)]; }
    std::string_view text(int field) const override
    {
        quint64 place;
        std::memcpy(&place, &numbers_[at_ + std::size_t(field)], sizeof place);
        return std::string_view(texts_.constData() + (place >> 32), std::size_t(place & 0xFFFFFFFFu));
    }

private:
    int fields_;
    std::vector<Kind> kinds_;
    std::vector<double> numbers_;
    QByteArray texts_;
    std::size_t at_ = 0;
};

// The order key of a number, as the recordset builds it: the bits of the double turned so
// that their bytes compare in the order of the values.
void appendNumberKey(QByteArray &key, double d)
{
    d += 0.0; // -0 and 0 are one key
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits & (quint64(1) << 63))
        bits = ~bits;
    else
        bits |= quint64(1) << 63;
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (56 - 8 * i)) & 0xFF);
    key.append(bytes, 8);
}

// The key of one field of the current row of a pass: no value first, then the Turkish text
// key or the number key, by the type of the field.
void appendKey(QByteArray &key, const ColumnScan &scan, int column, bool textField)
{
    if (scan.isNull(column)) {
        key.append('\0');
        return;
    }
    key.append('\1');
    const ColumnScan::Kind kind = scan.kind(column);
    if (textField) {
        if (kind == ColumnScan::Kind::Text) {
            const std::string_view b = scan.bytes(column);
            text::appendTextKey(key, QString::fromUtf8(b.data(), qsizetype(b.size())));
        } else {
            text::appendTextKey(key, scan.value(column).toString());
        }
    } else {
        const bool number = kind == ColumnScan::Kind::Integer || kind == ColumnScan::Kind::Real;
        appendNumberKey(key, number ? scan.number(column) : scan.value(column).toDouble());
    }
}

// The stored positions of the rows in the order of the index: one pass over its fields.
Status orderOf(data::Database &db, const data::TableDef &table, const data::IndexDef &index,
               std::vector<quint32> &order)
{
    Result<std::unique_ptr<ColumnScan>> opened = ColumnScan::open(db, table.name, index.fields);
    if (!opened)
        return opened.status();
    ColumnScan &scan = **opened;
    std::vector<bool> textField;
    for (const QString &name : index.fields) {
        bool text = false;
        for (const data::FieldDef &f : table.fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                text = f.type == data::FieldType::Text;
        }
        textField.push_back(text);
    }
    // All keys one after the other, each found by where it ends.
    QByteArray keys;
    std::vector<quint32> ends;
    while (scan.next()) {
        for (int c = 0; c < scan.columnCount(); ++c)
            appendKey(keys, scan, c, textField[std::size_t(c)]);
        if (keys.size() > qsizetype(0xFFFFFFFFu))
            return Status::failure(QStringLiteral("tablo sıralanamayacak kadar büyük"));
        ends.push_back(quint32(keys.size()));
    }
    if (Status s = scan.status(); !s)
        return s;
    const auto key = [&](quint32 row) {
        const quint32 from = row == 0 ? 0 : ends[row - 1];
        return QByteArrayView(keys.constData() + from, ends[row] - from);
    };
    order.resize(ends.size());
    std::iota(order.begin(), order.end(), quint32(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](quint32 a, quint32 b) { return key(a).compare(key(b)) < 0; });
    return Status::success();
}

} // namespace

Status readRowsInOrder(data::Database &db, const data::TableDef &table, const QString &index,
                       const QStringList &fields, const RowConsumer &consume, int windowRows)
{
    const data::IndexDef *ordered = index.isEmpty() ? nullptr : table.findIndex(index);
    const auto pass = [&](const std::function<Status(const RowValues &)> &each) -> Result<qint64> {
        Result<std::unique_ptr<ColumnScan>> opened = ColumnScan::open(db, table.name, fields);
        if (!opened)
            return Result<qint64>::failure(opened.message());
        ColumnScan &scan = **opened;
        const ScannedRow row(scan);
        while (scan.next()) {
            if (Status s = each(row); !s)
                return Result<qint64>::failure(s.message());
        }
        if (Status s = scan.status(); !s)
            return Result<qint64>::failure(s.message());
        return scan.rowsRead();
    };
    if (!ordered)
        return pass(consume).status();

    std::vector<quint32> place; // per stored row, its place in the order
    {
        std::vector<quint32> order;
        if (Status s = orderOf(db, table, *ordered, order); !s)
            return s;
        place.resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            place[order[i]] = quint32(i);
    }
    const qint64 rows = qint64(place.size());
    const int width = int(fields.size());
    for (qint64 from = 0; from < rows; from += windowRows) {
        const int count = int(std::min<qint64>(windowRows, rows - from));
        Window window(count, width);
        qint64 stored = 0;
        Result<qint64> read = pass([&](const RowValues &row) {
            if (stored >= rows)
                return tableChanged();
            const qint64 at = qint64(place[std::size_t(stored++)]) - from;
            if (at >= 0 && at < count)
                window.store(int(at), row);
            return Status::success();
        });
        if (!read)
            return read.status();
        if (*read != rows)
            return tableChanged();
        for (int i = 0; i < count; ++i) {
            window.select(i);
            if (Status s = consume(window); !s)
                return s;
        }
    }
    return Status::success();
}

} // namespace tezra::lists
