#include "lists/AllCoursesSheet.h"

#include "data/OrderedRows.h"
#include "data/ResultsTable.h"
#include "lists/ExcelExport.h"
#include "lists/WorkbookCheck.h"
#include "lists/XlsxWorkbook.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <cmath>

namespace tezra::lists {

std::array<QString, 81> ColumnLetters()
{
    std::array<QString, 81> letters;
    for (int i = 1; i <= 26; ++i) {
        const QChar letter(u'A' + (i - 1));
        letters[i] = letter;
        letters[i + 26] = QStringLiteral("A") + letter;
        letters[i + 52] = QStringLiteral("B") + letter;
    }
    return letters;
}

namespace {

// Sheet layout, in the spreadsheet's units: column widths in characters, heights and
// margins in points.
constexpr double widthSerial = 1.57;
constexpr double widthNumber = 5.71;
constexpr double widthName = 10.86;
constexpr double widthCourse = 1.43;
constexpr double widthTotal = 2.86;
constexpr double fontSize = 6;
// The averages stand rotated; "-100.00" at 6 points needs about 24 points of height.
constexpr double averagesRowHeight = 30;
constexpr double pointsPerInch = 72;
constexpr double marginLeft = 35, marginRight = 25, marginTop = 40, marginBottom = 35;
constexpr int printScale = 77;
constexpr uint8_t paperA4 = 9;
// The logo: 13 points from the top left corner, 75 by 75 points (at 96 pixels an inch).
constexpr double logoOffsetPoints = 13;
constexpr double logoSizePoints = 75;
constexpr double pixelsPerPoint = 96.0 / 72.0;

const char *const fontName = "Arial";
const char *const sheetPart = "xl/worksheets/sheet1.xml";
const QString averagesCaption = QStringLiteral("Ortalamalar");

// The question count of a course as row 7 shows it: "{30}"; nothing when it has no value.
QString countText(const std::optional<int> &count)
{
    return count ? QStringLiteral("{") + QString::number(*count) + QStringLiteral("}") : QString();
}

// Writes the cells of the sheet, each with the format of its place: font size 6 over the
// whole range from A1 to BX of the averages row, bold G3 to G5, a thin black left edge on the
// first column of every course and on BX from row 8 to the averages row, and in the
// averages row from D to BX the text turned by 90 degrees (two decimals from D to BW).
class SheetWriter {
public:
    SheetWriter(XlsxWorkbook &workbook, lxw_worksheet *sheet) : workbook_(workbook), sheet_(sheet)
    {
        plain_ = format(false, false, false, false);
        bold_ = format(true, false, false, false);
        rule_ = format(false, true, false, false);
        average_ = format(false, false, true, true);
        averageRule_ = format(false, true, true, true);
        averageTotal_ = format(false, true, true, false);
    }

    static bool ruled(int column) { return column >= 4 && (column - 4) % 3 == 0; }

    lxw_format *dataFormat(int column) const { return ruled(column) ? rule_ : plain_; }
    lxw_format *averagesFormat(int column) const
    {
        if (column == sheet::totalColumn)
            return averageTotal_;
        if (column >= 4)
            return ruled(column) ? averageRule_ : average_;
        return plain_;
    }

    void blank(int row, int column, lxw_format *format)
    {
        workbook_.step(worksheet_write_blank(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1), format));
    }
    void text(int row, int column, const QString &text, lxw_format *format)
    {
        if (text.isEmpty()) {
            blank(row, column, format);
            return;
        }
        workbook_.step(workbook_.writeText(sheet_, row - 1, column - 1, text, format));
    }
    void number(int row, int column, double value, lxw_format *format)
    {
        workbook_.step(worksheet_write_number(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format));
    }
    // A stored value as it is: numbers as numbers, texts as texts, no value as an empty cell.
    // Returns the number written, for the averages.
    std::optional<double> value(int row, int column, const data::RowValues &values, int field, lxw_format *format)
    {
        using Kind = data::RowValues::Kind;
        switch (field < 0 ? Kind::None : values.kind(field)) {
        case Kind::Number: {
            const double d = values.number(field);
            // A cell holds no infinity: such a value is left out like a missing one.
            if (!std::isfinite(d))
                break;
            number(row, column, d, format);
            return d;
        }
        case Kind::Text: {
            const std::string_view text = values.text(field);
            if (text.empty())
                break;
            workbook_.step(workbook_.writeText(sheet_, row - 1, column - 1, text, format));
            return std::nullopt;
        }
        case Kind::None:
            break;
        }
        blank(row, column, format);
        return std::nullopt;
    }
    void formula(int row, int column, const QString &formula, double result, lxw_format *format)
    {
        const QByteArray utf8 = formula.toUtf8();
        workbook_.step(worksheet_write_formula_num(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                   utf8.constData(), format, result));
    }

    // A row of the header block: the given texts, every other cell of A to BX empty.
    void headerRow(int row, const std::array<QString, sheet::totalColumn + 1> &cells, int boldColumn = 0)
    {
        for (int column = 1; column <= sheet::totalColumn; ++column) {
            lxw_format *format = row >= sheet::captionsRow ? dataFormat(column) : plain_;
            text(row, column, cells[column], column == boldColumn ? bold_ : format);
        }
    }

private:
    lxw_format *format(bool bold, bool rule, bool rotated, bool twoDecimals)
    {
        lxw_format *f = workbook_.addFormat();
        if (!f)
            return nullptr;
        format_set_font_name(f, fontName);
        format_set_font_size(f, fontSize);
        if (bold)
            format_set_bold(f);
        if (rule) {
            format_set_left(f, LXW_BORDER_THIN);
            format_set_left_color(f, LXW_COLOR_BLACK);
        }
        if (rotated)
            format_set_rotation(f, 90);
        if (twoDecimals)
            format_set_num_format(f, "0.00");
        return f;
    }

    XlsxWorkbook &workbook_;
    lxw_worksheet *sheet_;
    lxw_format *plain_ = nullptr, *bold_ = nullptr, *rule_ = nullptr;
    lxw_format *average_ = nullptr, *averageRule_ = nullptr, *averageTotal_ = nullptr;
};

void setUpPage(lxw_worksheet *sheet)
{
    worksheet_set_margins(sheet, marginLeft / pointsPerInch, marginRight / pointsPerInch, marginTop / pointsPerInch,
                          marginBottom / pointsPerInch);
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, paperA4);
}

void placeLogo(lxw_worksheet *sheet, const QByteArray &png)
{
    int width = 0, height = 0;
    if (!pngPixelSize(png, width, height))
        return; // no picture: left out
    lxw_image_options options{};
    options.x_offset = int(std::lround(logoOffsetPoints * pixelsPerPoint));
    options.y_offset = options.x_offset;
    options.x_scale = logoSizePoints * pixelsPerPoint / width;
    options.y_scale = logoSizePoints * pixelsPerPoint / height;
    options.description = const_cast<char *>("logo.bmp");
    // A picture the library refuses is left out; the rest of the sheet stands.
    const lxw_error placed = worksheet_insert_image_buffer_opt(
        sheet, 0, 0, reinterpret_cast<const unsigned char *>(png.constData()), size_t(png.size()), &options);
    Q_UNUSED(placed);
}

void setColumnWidths(XlsxWorkbook &workbook, lxw_worksheet *sheet)
{
    workbook.step(worksheet_set_column(sheet, 0, 0, widthSerial, nullptr));
    workbook.step(worksheet_set_column(sheet, 1, 1, widthNumber, nullptr));
    workbook.step(worksheet_set_column(sheet, 2, 2, widthName, nullptr));
    workbook.step(worksheet_set_column(sheet, 3, sheet::totalColumn - 2, widthCourse, nullptr));
    workbook.step(worksheet_set_column(sheet, sheet::totalColumn - 1, sheet::totalColumn - 1, widthTotal, nullptr));
}

} // namespace

QStringList allCoursesRowFields()
{
    namespace results = data::results;
    QStringList fields{results::number, results::name};
    for (int k = 1; k <= sheet::courses; ++k) {
        for (results::CourseFigure figure :
             {results::CourseFigure::Correct, results::CourseFigure::Wrong, results::CourseFigure::Score})
            fields.append(results::multi::courseField(k, figure));
    }
    fields.append(results::multi::total);
    return fields;
}

namespace {

// Writes one sheet row per results row from row 9 on, in the order of the source, adding the
// course figures into sums; row ends as the row after the last one written. Fails when a row
// cannot be read.
Status writeDataRows(SheetWriter &writer, const ResultsSource &results, std::array<double, 3 * sheet::courses> &sums,
                     int &row)
{
    // Per field of allCoursesRowFields(), its column in the read (a field the table lacks is
    // not read).
    const QStringList wanted = allCoursesRowFields();
    const QStringList &read = results.rows.fields();
    std::vector<int> columns;
    std::vector<int> fieldColumn(std::size_t(wanted.size()), -1);
    for (int field = 0; field < wanted.size(); ++field) {
        for (int i = 0; i < read.size(); ++i) {
            if (read.at(i).compare(wanted.at(field), Qt::CaseInsensitive) == 0) {
                fieldColumn[std::size_t(field)] = int(columns.size());
                columns.push_back(i);
                break;
            }
        }
    }
    return results.rows.scanInOrder(columns, [&](const data::RowValues &values) {
        writer.number(row, 1, row - 8, writer.dataFormat(1));
        // Field f goes to column f + 2.
        for (int field = 0; field < 2 + 3 * sheet::courses + 1; ++field) {
            const int column = field + 2;
            const std::optional<double> d =
                writer.value(row, column, values, fieldColumn[std::size_t(field)], writer.dataFormat(column));
            if (d && column >= 4 && column < sheet::totalColumn)
                sums[std::size_t(column - 4)] += *d;
        }
        ++row;
        return Status::success();
    });
}

} // namespace

Status writeAllCoursesWorkbook(const QString &path, const AllCoursesHeader &header, const ResultsSource &results,
                               const QString &scratchFolder)
{
    // Failures name the folder: the file itself never was.
    const QString folder = QFileInfo(path).absolutePath();
    const std::array<QString, 81> letters = ColumnLetters();
    Result<std::unique_ptr<XlsxWorkbook>> created = XlsxWorkbook::create(path, scratchFolder);
    if (!created)
        return Status::failure(messages::workbookNotWritten(folder, created.message()));
    XlsxWorkbook &workbook = **created;

    lxw_worksheet *sheet = workbook.addWorksheet(QStringLiteral("Sayfa 1"));
    if (!sheet)
        return Status::failure(messages::workbookNotWritten(folder, xlsxErrorText(LXW_ERROR_PARAMETER_VALIDATION)));
    SheetWriter writer(workbook, sheet);

    setUpPage(sheet);
    placeLogo(sheet, header.logoPng);
    setColumnWidths(workbook, sheet);

    // Header block, rows 1 to 6.
    std::array<QString, sheet::totalColumn + 1> cells;
    for (int row = 1; row <= 6; ++row) {
        cells.fill(QString());
        int boldColumn = 0;
        if (row >= 3 && row <= 5) {
            static const char16_t *const captions[] = {u"Rapor Adı", u"Tarih", u"Sınav Tarihi"};
            cells[4] = QString::fromUtf16(captions[row - 3]);
            cells[7] = row == 3   ? QStringLiteral("Tüm Liste")
                       : row == 4 ? header.today.toString(QStringLiteral("dd.MM.yyyy"))
                                  : header.examDate;
            boldColumn = 7;
        }
        writer.headerRow(row, cells, boldColumn);
    }

    // Row 7: course names and question counts; row 8: the column captions.
    cells.fill(QString());
    for (int k = 1; k <= sheet::courses; ++k) {
        cells[sheet::courseColumn(k)] = header.courseNames[k];
        cells[sheet::courseColumn(k) + 2] = countText(header.questionCounts[k]);
    }
    cells[sheet::totalColumn] = QStringLiteral("Puan");
    writer.headerRow(sheet::courseNamesRow, cells);
    cells.fill(QString());
    cells[1] = QStringLiteral("S/N");
    cells[2] = QStringLiteral("No");
    cells[3] = QStringLiteral("Ad Soyad");
    for (int k = 1; k <= sheet::courses; ++k) {
        cells[sheet::courseColumn(k)] = QStringLiteral("D");
        cells[sheet::courseColumn(k) + 1] = QStringLiteral("Y");
        cells[sheet::courseColumn(k) + 2] = QStringLiteral("N");
    }
    writer.headerRow(sheet::captionsRow, cells);

    // Data rows, in the source's order.
    std::array<double, 3 * sheet::courses> sums{};
    int averagesRow = sheet::firstDataRow;
    if (Status read = writeDataRows(writer, results, sums, averagesRow); !read)
        return Status::failure(messages::resultsUnreadable(read.message()));

    // Averages row: the sum over the data rows divided by their number, with the value the
    // formula gives stored beside it. Without data rows it holds its caption alone.
    const int rows = averagesRow - sheet::firstDataRow;
    workbook.step(worksheet_set_row(sheet, lxw_row_t(averagesRow - 1), averagesRowHeight, nullptr));
    writer.blank(averagesRow, 1, writer.averagesFormat(1));
    writer.text(averagesRow, 2, averagesCaption, writer.averagesFormat(2));
    writer.blank(averagesRow, 3, writer.averagesFormat(3));
    for (int column = 4; column < sheet::totalColumn; ++column) {
        if (rows == 0) {
            writer.blank(averagesRow, column, writer.averagesFormat(column));
            continue;
        }
        const double average = sums[std::size_t(column - 4)] / rows;
        // A sum past the largest number has no average a cell can hold: left empty, as an
        // infinite value itself is.
        if (!std::isfinite(average)) {
            writer.blank(averagesRow, column, writer.averagesFormat(column));
            continue;
        }
        const QString &l = letters[column];
        const QString formula = QStringLiteral("=SUM(") + l + QString::number(sheet::firstDataRow) + QStringLiteral(":")
                                + l + QString::number(averagesRow - 1) + QStringLiteral(")/")
                                + QString::number(rows);
        writer.formula(averagesRow, column, formula, average, writer.averagesFormat(column));
    }
    writer.blank(averagesRow, sheet::totalColumn, writer.averagesFormat(sheet::totalColumn));

    // Print scale: one page wide, then 77 %, which is the setting in force.
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_set_print_scale(sheet, printScale);

    // Whole only with every row: the last row of the sheet is the averages row.
    if (Status closed = workbook.close(SheetEnd{sheetPart, averagesRow, averagesCaption}); !closed)
        return Status::failure(messages::workbookNotWritten(folder, closed.message()));
    return Status::success();
}

} // namespace tezra::lists
