#include "evaluation/NamesWorkbook.h"

#include "base/KeyCodes.h"
#include "base/TurkishText.h"

#include <QFile>

#include <freexl.h>

#include <cmath>
#include <memory>

namespace tezra::evaluation {

namespace {

QString numberText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

QString cellText(const void *handle, unsigned int row, unsigned short column, unsigned short columns, bool &ok)
{
    if (column >= columns)
        return QString();
    FreeXL_CellValue cell{};
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) {
        ok = false;
        return QString();
    }
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

struct Closer {
    void operator()(const void *handle) const { freexl_close(handle); }
};

} // namespace

QString workbookName(const QString &firstPart, const QString &secondPart)
{
    const QString joined = text::trimBlanks(firstPart) + u' ' + text::trimBlanks(secondPart);
    return joined.left(20);
}

Result<std::vector<NameRow>> readNamesWorkbook(const QString &path)
{
    const auto refused = [&path] {
        return Result<std::vector<NameRow>>::failure(
            QStringLiteral("%1 isimli Excel dosyası okunamadı.").arg(path) + LineBreak +
            QStringLiteral("Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."));
    };
    const void *raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    std::unique_ptr<const void, Closer> handle(raw);
    if (opened != FREEXL_OK || !raw)
        return refused();
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(raw, 0) != FREEXL_OK)
        return refused();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        return refused();
    std::vector<NameRow> students;
    if (rows > 1)
        students.reserve(rows - 1);
    bool ok = true;
    for (unsigned int row = 1; row < rows && ok; ++row) {
        NameRow s;
        s.number = cellText(raw, row, 0, columns, ok);
        s.name = workbookName(cellText(raw, row, 1, columns, ok), cellText(raw, row, 2, columns, ok));
        students.push_back(std::move(s));
    }
    if (!ok)
        return refused();
    return students;
}

} // namespace tezra::evaluation
