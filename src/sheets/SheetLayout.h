#pragma once

#include "base/ExamMode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <array>
#include <optional>

// The read sheet of each mode, as the reader's data file holds it (one byte a character of
// code page 1254, fixed columns, CR LF) and as OSGECICI stores it. The import and the
// write-back, the evaluations' readers, the sheet editors' boxes, the grids' columns and the
// names workbook's cut all take their columns and widths from here.

namespace tezra::data {
class Recordset;
class RowWriter;
} // namespace tezra::data

namespace tezra::sheets {

// The rows the editors and the key frames show the answers in: 50 positions each.
inline constexpr int AnswerRowWidth = 50;

// One column of a sheet: the field of OSGECICI it fills, where it starts in the line
// (0-based) and its width in characters.
struct SheetColumn {
    const char16_t *field;
    int offset;
    int width;

    QString fieldName() const { return QString::fromUtf16(field); }
    // The column's bytes of a line; shorter or empty where the line ends before it.
    QByteArrayView of(QByteArrayView line) const
    {
        return offset < line.size() ? line.sliced(offset).first(std::min<qsizetype>(width, line.size() - offset))
                                    : QByteArrayView();
    }
};

struct SheetLayout {
    // name, number, booklet, answers, in the order of the line
    std::array<SheetColumn, 4> columns;

    constexpr const SheetColumn &name() const { return columns[0]; }
    constexpr const SheetColumn &number() const { return columns[1]; }
    // E_Kit in the multi-course database, E_Kt in the single-course one.
    constexpr const SheetColumn &booklet() const { return columns[2]; }
    constexpr const SheetColumn &answers() const { return columns[3]; }
    // The characters of a line, and its bytes with the CR LF.
    constexpr int lineChars() const { return answers().offset + answers().width; }
    constexpr int lineBytes() const { return lineChars() + 2; }
    // The rows of 50 the editors show the answers in.
    constexpr int answerRows() const { return answers().width / AnswerRowWidth; }
};

// Multi-course: name 1-20, number 21-30, booklet 31, answers 32-281 (283 bytes a line).
inline constexpr SheetLayout MultiCourseSheet{
    {{{u"E_Adi", 0, 20}, {u"E_Grno", 20, 10}, {u"E_Kit", 30, 1}, {u"E_CevSos", 31, 250}}}};
// Single-course: name 1-20, number 21-31, booklet 32, answers 33-132 (134 bytes a line).
inline constexpr SheetLayout SingleCourseSheet{
    {{{u"E_Adi", 0, 20}, {u"E_Grno", 20, 11}, {u"E_Kt", 31, 1}, {u"E_CevSos", 32, 100}}}};

constexpr const SheetLayout &sheetLayout(ExamMode mode)
{
    return mode == ExamMode::Single ? SingleCourseSheet : MultiCourseSheet;
}

// The positions of the layout's four fields in a recordset over OSGECICI, in the order of
// the columns; -1 for a field the table lacks.
std::array<int, 4> sheetFieldPositions(const data::Recordset &osgecici, const SheetLayout &layout);
// The same for the columns of a row writer over OSGECICI; -1 for a field it has none for.
std::array<int, 4> sheetColumns(const data::RowWriter &writer, const SheetLayout &layout);

// Which lines of a reader file are sheets, for each way the file is read. They differ
// because the commands differ, and here is the one place that says how:
//   - "&Kontrol" and the single-course form (ImportSheets*): a line ends at CR LF, CR or LF;
//     an empty line is no sheet; the end-of-file mark is no sheet.
//   - the single-course evaluation: lines as for the import, but an empty line is a sheet
//     with empty fields, and a line whose name and number columns are all NUL characters is
//     none; the end-of-file mark is no line at all.
//   - the multi-course evaluation reads fixed records of lineBytes() instead of lines (see
//     evaluation/MultiCourseReaderFile.h): a record whose name and number are all NUL
//     characters is no sheet, and the filler after the last record (below) is ignored.
//   - "&Kontrol" of the multi-course mode skips the lines at the end of the file that the
//     multi-course evaluation reads as filler (isTrailingFillerSheet), so that a file saved
//     from the sheet frame holds the sheets the evaluation of the file as read would grade.
// The end-of-file mark: a Ctrl-Z (0x1A) alone as the last line of the file, after the line
// end of the line before it, as the reader's program writes it.
enum class LineUse { Import, SingleCourseEvaluation };
inline constexpr char EndOfFileMark = '\x1a';
// Whether a line is a sheet; lastUnended says that it is the last line and no line end
// follows it.
bool isSheetLine(QByteArrayView line, bool lastUnended, LineUse use, const SheetLayout &layout);

// Filler: the bytes that hold no sheet where they follow the last sheet of a multi-course
// file: blanks, tabs, NUL characters, end-of-file marks and line ends.
constexpr bool isFillerByte(char c)
{
    return c == ' ' || c == '\t' || c == '\0' || c == EndOfFileMark || c == '\r' || c == '\n';
}
bool isFiller(QByteArrayView bytes);
// Whether the name and the number columns of a line are there and all NUL characters: what
// a read beyond the last record gives, no sheet in the multi-course evaluation.
bool hasNulNameAndNumber(QByteArrayView line, const SheetLayout &layout);
// The offset in the file where the filler at its end begins (the file's size when it ends in
// something else), read backwards from the end in blocks; nothing when the file cannot be read.
std::optional<qint64> trailingFillerStart(QFile &file);
// Of a line made only of filler that begins where the file's filler begins or after it:
// whether the multi-course evaluation reads it as a sheet all the same, a whole record of
// filler whose name and number are not NUL (a sheet left blank). A shorter one is no sheet.
bool isTrailingFillerSheet(QByteArrayView line, const SheetLayout &layout);

// Reads a file line by line in blocks, from where the file stands. A line ends at CR LF, at a
// CR or an LF alone, or at the end of the file; the break itself is not part of the line. Only
// the first maxLine bytes of a line are kept, so that a file without line breaks is never held
// whole in memory.
class LineReader {
public:
    LineReader(QFile &file, qsizetype maxLine) : file_(file), maxLine_(maxLine), bufferStart_(file.pos()) {}

    // The next line, or false at the end of the file or on a read error (see failed()).
    bool next(QByteArray &line);
    bool failed() const { return failed_; }
    // After next(): the line given was the last of the file, and no line end followed it.
    bool lastUnended() const { return lastUnended_; }
    // After next(): the offset in the file where the line given begins.
    qint64 lineStart() const { return lineStart_; }

private:
    bool fill();
    // The bytes of the line from pos_ to end are kept aside (up to maxLine), as the line goes
    // on after them.
    void keep(qsizetype end);
    // The line ends before end: given whole (what was kept aside and what stands before end).
    void take(QByteArray &line, qsizetype end);

    static constexpr qsizetype kBlock = 1 << 20;
    QFile &file_;
    const qsizetype maxLine_;
    QByteArray buffer_;
    qint64 bufferStart_ = 0; // the offset in the file of buffer_'s first byte
    QByteArray partial_;     // the first bytes of a line that began in an earlier block
    bool inLine_ = false;    // partial_ holds the line being read
    qint64 lineStart_ = 0;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    bool lastUnended_ = false;
};

} // namespace tezra::sheets
