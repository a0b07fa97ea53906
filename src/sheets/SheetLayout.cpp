/*
 * Decides which lines of the reader's file count as sheets, finds where the filler at its end
 * begins, and splits the file into lines block by block. In LineReader, next() scans the buffer,
 * keep() saves the part of a line that runs past it, fill() brings the next block and take() hands
 * out the finished line. A byte's file offset is bufferStart_ plus its place in buffer_, so the
 * two must change together.
 */
#include "sheets/SheetLayout.h"

#include "data/Recordset.h"
#include "data/RowWriter.h"

#include <algorithm>

namespace tezra::sheets {

// The positions stand in the order of layout.columns, so callers can look the names up once and
// then use indexes.
std::array<int, 4> sheetFieldPositions(const data::Recordset &osgecici, const SheetLayout &layout)
{
    std::array<int, 4> positions{};
    for (std::size_t k = 0; k < positions.size(); ++k)
        positions[k] = osgecici.fieldPosition(layout.columns[k].fieldName());
    return positions;
}

std::array<int, 4> sheetColumns(const data::RowWriter &writer, const SheetLayout &layout)
{
    std::array<int, 4> columns{};
    for (std::size_t k = 0; k < columns.size(); ++k)
        columns[k] = writer.column(layout.columns[k].fieldName());
    return columns;
}

// A lone end-of-file mark is no sheet in either use, but only as a last line without a line end.
// Beyond that the import skips empty lines, while the other use looks only at name and number.
bool isSheetLine(QByteArrayView line, bool lastUnended, LineUse use, const SheetLayout &layout)
{
    if (lastUnended && line.size() == 1 && line[0] == EndOfFileMark)
        return false;
    if (use == LineUse::Import)
        return !line.isEmpty();
    return !hasNulNameAndNumber(line, layout);
}

bool isFiller(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), isFillerByte);
}

bool hasNulNameAndNumber(QByteArrayView line, const SheetLayout &layout)
{
    const auto allNul = [&line](const SheetColumn &column) {
        const QByteArrayView field = column.of(line);
        // The width test is needed because all_of is true for an empty range: a line too short to
        // hold the field would otherwise pass as NUL.
        return field.size() == column.width && std::all_of(field.begin(), field.end(), [](char c) { return c == '\0'; });
    };
    return allNul(layout.name()) && allNul(layout.number());
}

// Searches backwards in blocks of 65536 bytes. In a file of 100000 bytes whose last 70000 are
// filler, the first block (from 34464) is all filler and the second gives 30000. Without filler
// the result is the file size, for nothing but filler 0, and nothing when a read fails. The file's
// position is moved.
std::optional<qint64> trailingFillerStart(QFile &file)
{
    constexpr qint64 block = 1 << 16;
    QByteArray bytes;
    qint64 end = file.size();
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - block);
        if (!file.seek(start))
            return std::nullopt;
        bytes = file.read(end - start);
        if (bytes.size() != end - start)
            return std::nullopt;
        qsizetype i = bytes.size();
        while (i > 0 && isFillerByte(bytes.at(i - 1)))
            --i;
        if (i > 0)
            return start + i;
        end = start;
    }
    return 0;
}

bool isTrailingFillerSheet(QByteArrayView line, const SheetLayout &layout)
{
    return line.size() >= layout.lineChars() && !hasNulNameAndNumber(line, layout);
}

bool LineReader::next(QByteArray &line)
{
    for (;;) {
        const qsizetype n = buffer_.size();
        qsizetype i = pos_;
        for (; i < n; ++i) {
            const char c = buffer_.at(i);
            if (c != '\r' && c != '\n')
                continue;
            // For "AB" CR at the end of a block, keep() saves "AB" and the CR stays in the buffer
            // to meet its LF; otherwise that LF would count as an empty line.
            if (c == '\r' && i + 1 == n && !atEnd_)
                break; // its LF may start the next block
            take(line, i);
            pos_ = i + 1;
            if (c == '\r' && pos_ < n && buffer_.at(pos_) == '\n')
                ++pos_;
            lastUnended_ = false;
            return true;
        }
        if (atEnd_) {
            // A file that ends with a line end yields no further empty line.
            if (pos_ >= n && !inLine_)
                return false;
            take(line, n);
            pos_ = n;
            lastUnended_ = true;
            return true;
        }
        keep(i); // the line goes on in the next block
        if (!fill())
            return false;
    }
}

void LineReader::keep(qsizetype end)
{
    if (end == pos_)
        return;
    if (!inLine_) {
        inLine_ = true;
        lineStart_ = bufferStart_ + pos_;
        partial_.clear();
    }
    const qsizetype room = maxLine_ - partial_.size();
    // Bytes beyond maxLine_ are dropped but still consumed, so an overlong line is cut and the
    // next one starts in the right place.
    if (room > 0)
        partial_.append(buffer_.constData() + pos_, std::min(room, end - pos_));
    pos_ = end;
}

void LineReader::take(QByteArray &line, qsizetype end)
{
    // A line wholly inside the buffer is copied directly; pos_ stays put here, and next() moves
    // it.
    if (!inLine_) {
        lineStart_ = bufferStart_ + pos_;
        line = buffer_.mid(pos_, std::min(end - pos_, maxLine_));
        return;
    }
    keep(end);
    line = partial_;
    partial_.clear();
    inLine_ = false;
}

bool LineReader::fill()
{
    buffer_.remove(0, pos_);
    bufferStart_ += pos_;
    pos_ = 0;
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    const qint64 got = file_.read(buffer_.data() + kept, kBlock);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    buffer_.resize(kept + qsizetype(got));
    // An empty read still returns true, so that next() can hand out a last line already kept.
    if (got == 0 || file_.atEnd())
        atEnd_ = true;
    return true;
}

} // namespace tezra::sheets
