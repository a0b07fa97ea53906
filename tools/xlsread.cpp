// tezra_xlsread: reads the names workbook for the evaluation, in a process of its own, so that a
// damaged workbook that crashes, loops or exhausts the library ends this program only.
//
//   tezra_xlsread WORKBOOK
//
// Writes the rows of the first worksheet after its heading row, columns 1 to 3, on standard
// output in the form that evaluation/NamesWorkbookReply.h describes, and exits with 0. The
// evaluation starts it with limits on memory and time and checks every byte it hands back.

#include "evaluation/NamesWorkbookReply.h"

#include <freexl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace reply = tezra::evaluation::workbookreply;

namespace {

class Output {
public:
    void byte(char c) { data_.push_back(c); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data_.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void f64(double d)
    {
        std::uint64_t v = 0;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i)
            data_.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void bytes(const char *p, std::size_t n) { data_.append(p, n); }

    // Writes what was gathered; false when standard output did not take all of it.
    bool flush()
    {
        std::size_t done = 0;
        while (done < data_.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, data_.data() + done, data_.size() - done);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        data_.clear();
        return true;
    }

private:
    std::string data_;
};

bool isText(unsigned char type)
{
    return type == FREEXL_CELL_TEXT || type == FREEXL_CELL_SST_TEXT || type == FREEXL_CELL_DATE ||
           type == FREEXL_CELL_DATETIME || type == FREEXL_CELL_TIME;
}

// The cell as the reply carries it; false when the library fails on it.
bool writeCell(const void *handle, unsigned int row, unsigned short column, unsigned short columns, Output &out)
{
    if (column >= columns) {
        out.byte(reply::emptyCell);
        return true;
    }
    FreeXL_CellValue cell{};
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
        return false;
    if (cell.type == FREEXL_CELL_INT) {
        out.byte(reply::intCell);
        out.u32(std::uint32_t(cell.value.int_value));
    } else if (cell.type == FREEXL_CELL_DOUBLE) {
        out.byte(reply::doubleCell);
        out.f64(cell.value.double_value);
    } else if (isText(cell.type) && cell.value.text_value) {
        const std::size_t n = std::strlen(cell.value.text_value);
        if (n > reply::maxTextBytes)
            return false;
        out.byte(reply::textCell);
        out.u32(std::uint32_t(n));
        out.bytes(cell.value.text_value, n);
    } else {
        out.byte(reply::emptyCell);
    }
    return true;
}

// Whether the row holds a cell with a value in any of its columns; false also when the library
// fails on it, which the row's own read then reports.
bool holdsCell(const void *handle, unsigned int row, unsigned short columns)
{
    for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell{};
        if (freexl_get_cell_value(handle, row, c, &cell) != FREEXL_OK)
            return true;
        if (cell.type != FREEXL_CELL_NULL)
            return true;
    }
    return false;
}

int readWorkbook(const char *path)
{
    const void *handle = nullptr;
    if (freexl_open(path, &handle) != FREEXL_OK || !handle)
        return reply::exitUnreadable;
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return reply::exitUnreadable;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return reply::exitUnreadable;
    if (rows > reply::maxSheetRows || columns > reply::maxSheetColumns)
        return reply::exitOutOfRange;

    // Rows after the last one that holds a cell are no students, whatever size the sheet claims.
    unsigned int used = rows;
    while (used > 1 && !holdsCell(handle, used - 1, columns))
        --used;

    Output out;
    out.bytes(reply::magic, reply::magicSize);
    std::uint32_t written = 0;
    for (unsigned int row = 1; row < used; ++row) {
        out.byte(reply::rowTag);
        for (unsigned short c = 0; c < reply::columns; ++c) {
            if (!writeCell(handle, row, c, columns, out))
                return reply::exitUnreadable;
        }
        ++written;
    }
    out.byte(reply::endTag);
    out.u32(written);
    freexl_close(handle);
    return out.flush() ? 0 : reply::exitWriteFailed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return reply::exitUsage;
    return readWorkbook(argv[1]);
}
