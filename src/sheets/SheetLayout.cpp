/*
 * Finds a sheet's columns by name, decides which lines of a reader file are sheets, and splits the
 * file into lines. LineReader keeps unread bytes in buffer_ from pos_ on: next looks for a break
 * there and calls fill for another block when it finds none. Its lastUnended value is what
 * isSheetLine needs to recognise the end-of-file mark.
 */
#include "sheets/SheetLayout.h"

#include "data/Recordset.h"
#include "data/RowWriter.h"

#include <algorithm>

namespace tezra::sheets {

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

bool isSheetLine(QByteArrayView line, bool lastUnended, LineUse use, const SheetLayout &layout)
{
    // A Ctrl-Z followed by a line end does not match here and is judged like other lines.
    if (lastUnended && line.size() == 1 && line[0] == EndOfFileMark)
        return false;
    if (use == LineUse::Import)
        return !line.isEmpty();
    const auto allNul = [](QByteArrayView field, int width) {
        // The size test matters because all_of is true for an empty range: without it an empty
        // line would pass as all NUL and be dropped, though the evaluation counts it as a sheet.
        return field.size() == width && std::all_of(field.begin(), field.end(), [](char c) { return c == '\0'; });
    };
    return !(allNul(layout.name().of(line), layout.name().width) && allNul(layout.number().of(line), layout.number().width));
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
            if (c == '\r' && i + 1 == n && !atEnd_)
                break; // its LF may start the next block
            line = buffer_.mid(pos_, std::min(i - pos_, maxLine_));
            pos_ = i + 1;
            // CR LF is one break, so its LF is skipped; otherwise it would give an extra empty
            // line.
            if (c == '\r' && pos_ < n && buffer_.at(pos_) == '\n')
                ++pos_;
            lastUnended_ = false;
            return true;
        }
        if (atEnd_) {
            // Nothing is left after the last break, so a file holding "A" and CR LF gives one
            // line, not a second empty one.
            if (pos_ >= buffer_.size())
                return false;
            line = buffer_.mid(pos_, maxLine_);
            pos_ = buffer_.size();
            lastUnended_ = true;
            return true;
        }
        // With maxLine_ 4, "ABCDEFG" is cut to "ABCD"; if "H" and LF follow, the line is still
        // returned as "ABCD". A CR waiting at the end of the buffer leaves i below n, so it is not
        // cut off.
        if (i == n && n - pos_ > maxLine_)
            buffer_.truncate(pos_ + maxLine_); // no break yet: the rest of the line is not kept
        if (!fill())
            return false;
    }
}

bool LineReader::fill()
{
    buffer_.remove(0, pos_);
    pos_ = 0;
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    const qint64 got = file_.read(buffer_.data() + kept, kBlock);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    buffer_.resize(kept + qsizetype(got));
    // Returning true with no new bytes is intended: next scans again and, with atEnd_ set, hands
    // out the rest as the last line.
    if (got == 0 || file_.atEnd())
        atEnd_ = true;
    return true;
}

} // namespace tezra::sheets
