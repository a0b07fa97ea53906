/*
 * Serves single cells by row and column from a small cache of row blocks, and whole-table passes
 * by a scan that leaves that cache alone. A cell request finds or reads its block, then turns the
 * stored column entry into a QVariant, empty where the row holds no value. Both paths note read
 * errors in one shared status that keeps the first failure, so a caller checks it after reading
 * cells.
 */
#include "reporting/PagedRows.h"

#include <algorithm>

namespace tezra::reporting {
namespace {

QVariant valueOf(const data::FieldColumn &c, std::size_t row, bool integer)
{
    if (c.text) {
        const QString &t = c.texts[row];
        return t.isNull() ? QVariant() : QVariant(t);
    }
    if (!c.present[row])
        return {};
    if (integer)
        return QVariant(qint64(c.numbers[row]));
    return QVariant(c.numbers[row]);
}

} // namespace

PagedRows::PagedRows(std::unique_ptr<data::OrderedRows> rows, std::function<QString(const QString &)> tell)
    : rows_(std::move(rows)), tell_(std::move(tell))
{
    const data::TableDef &def = rows_->definition();
    for (const QString &field : rows_->fields()) {
        // One entry per field, in the order of fields(), so a column index fits both; a field the
        // definition lacks stays false.
        integer_.push_back(false);
        for (const data::FieldDef &f : def.fields) {
            if (f.name == field) {
                integer_.back() = f.type == data::FieldType::Integer || f.type == data::FieldType::Long;
                break;
            }
        }
    }
}

PagedRows::~PagedRows() = default;

void PagedRows::noteFailure(const Status &s) const
{
    // A later success does not clear a noted failure.
    if (s.ok() || !failure_.ok())
        return;
    failure_ = Status::failure(tell_ ? tell_(s.message()) : s.message());
}

int PagedRows::column(const QString &field) const
{
    const QStringList &fields = rows_->fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Row 600 lies in the block starting at 600 - 88 = 512. The pointer holds only until the next
// call, which may reorder or erase blocks.
const PagedRows::Block *PagedRows::blockOf(int row) const
{
    const int first = row - row % BlockRows;
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        if (it->first == first) {
            // Moves the block found to the back, so the front one is the least recently used and
            // is dropped first.
            if (it + 1 != blocks_.end())
                std::rotate(it, it + 1, blocks_.end());
            return &blocks_.back();
        }
    }
    Result<data::FieldColumns> read = rows_->read(first, BlockRows);
    if (!read) {
        // Nothing is cached for a failed read, so the next request for the block tries again.
        noteFailure(read.status());
        return nullptr;
    }
    ++blocksRead_;
    if (int(blocks_.size()) == KeptBlocks)
        blocks_.erase(blocks_.begin());
    blocks_.push_back({first, read.take()});
    return &blocks_.back();
}

QVariant PagedRows::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(integer_.size()))
        return {};
    const Block *block = blockOf(row);
    if (!block || row - block->first >= block->values.rows)
        return {};
    return valueOf(block->values.columns[std::size_t(column)], std::size_t(row - block->first),
                   integer_[std::size_t(column)]);
}

Status PagedRows::visitRows(const std::vector<int> &columns,
                            const std::function<void(const std::vector<QVariant> &)> &visit) const
{
    std::vector<int> read;
    for (int c : columns) {
        if (c >= 0 && c < int(integer_.size()))
            read.push_back(c);
    }
    // One vector is reused for every row; a visitor must copy what it keeps.
    std::vector<QVariant> values(columns.size());
    Status s = rows_->scan(read, [&](const data::FieldColumns &block) {
        for (int row = 0; row < block.rows; ++row) {
            // Columns out of range are not read, so next counts only valid ones: for {2, -1, 0}
            // with three fields, block columns 0 and 1 fill values 0 and 2.
            std::size_t next = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i] >= 0 && columns[i] < int(integer_.size())) {
                    values[i] = valueOf(block.columns[next], std::size_t(row), integer_[std::size_t(columns[i])]);
                    ++next;
                } else {
                    values[i] = QVariant();
                }
            }
            visit(values);
        }
    });
    noteFailure(s);
    return failure_;
}

} // namespace tezra::reporting
