#pragma once

#include "base/Status.h"
#include "data/OrderedRows.h"
#include "reporting/RowSource.h"

#include <memory>
#include <vector>

namespace tezra::reporting {

// The rows of a table in the order of an index, read a block at a time when a page asks for
// one of them (data::OrderedRows): opening a list of a million rows reads its count, and a
// page reads the blocks of its rows. A few blocks are kept, so that a preview paging back
// and forth, or a PDF written page after page, reads each block once. Memory: about
// 8 x 256 rows of the fields a definition names, whatever the size of the table.
// A block that cannot be read prints empty; readStatus() tells why.
class PagedRows final : public RowSource {
public:
    // `tell` turns the engine's reason of a block that cannot be read into the message of
    // readStatus() (the reason itself when not given).
    explicit PagedRows(std::unique_ptr<data::OrderedRows> rows, std::function<QString(const QString &)> tell = {});
    ~PagedRows() override;

    int rowCount() const override { return rows_->rowCount(); }
    int column(const QString &field) const override;
    QVariant value(int row, int column) const override;
    Status visitRows(const std::vector<int> &columns,
                     const std::function<void(const std::vector<QVariant> &)> &visit) const override;
    Status readStatus() const override { return failure_; }

    // The blocks read so far, for tests and benchmarks of laziness.
    int blocksRead() const { return blocksRead_; }

    static constexpr int BlockRows = 256;
    static constexpr int KeptBlocks = 8;

private:
    struct Block {
        int first = -1;
        data::FieldColumns values;
    };
    const Block *blockOf(int row) const;

    void noteFailure(const Status &s) const;

    std::unique_ptr<data::OrderedRows> rows_;
    std::function<QString(const QString &)> tell_;
    std::vector<bool> integer_; // per column: an integer field
    mutable std::vector<Block> blocks_; // the most recent last
    mutable Status failure_;
    mutable int blocksRead_ = 0;
};

} // namespace tezra::reporting
