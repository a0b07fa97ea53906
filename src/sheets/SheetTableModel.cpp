/*
 * Presents a recordset to a table view without copying its rows. gridColumns names the captions
 * and fields of each mode; the constructor turns the fields into positions and fixes the row
 * count. Each displayed cell then goes from data to text, which moves the recordset to the row and
 * reads one value. The recordset is not owned and must stay open while cells are read.
 */
#include "sheets/SheetTableModel.h"

#include "sheets/SheetLayout.h"

#include "data/Recordset.h"

namespace tezra::sheets {

QList<GridColumn> gridColumns(ExamMode mode)
{
    if (mode == ExamMode::Multi) {
        return {
            {QStringLiteral("Dersane No"), QStringLiteral("E_DERNO")},
            {QStringLiteral("Ad Soyad"), QStringLiteral("E_Adi")},
            {QStringLiteral("Grup"), QStringLiteral("E_Grno")},
            {QStringLiteral("No"), QStringLiteral("E_DERNO")},
            {QStringLiteral("Kitap"), MultiCourseSheet.booklet().fieldName()},
            {QStringLiteral("Sözel"), QStringLiteral("E_CevSos")},
            {QStringLiteral("Sayisal"), QStringLiteral("E_CevFen")},
        };
    }
    return {
        {QStringLiteral("Ad Soyad"), QStringLiteral("E_Adi")},
        {QStringLiteral("Grup"), QStringLiteral("E_Grno")},
        {QStringLiteral("No"), QStringLiteral("E_DERNO")},
        {QStringLiteral("Kit"), SingleCourseSheet.booklet().fieldName()},
        {QStringLiteral("Test"), QStringLiteral("E_CevSos")},
    };
}

SheetTableModel::SheetTableModel(data::Recordset *rs, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), rs_(rs), columns_(std::move(columns))
{
    // fieldPositions_ runs parallel to columns_; a field the table lacks gets -1, and its column
    // stays blank while the others still work.
    for (const GridColumn &c : std::as_const(columns_))
        fieldPositions_.append(rs_ ? rs_->fieldPosition(c.field) : -1);
    rows_ = rs_ && rs_->isOpen() ? rs_->recordCount() : 0;
}

int SheetTableModel::rowCount(const QModelIndex &parent) const
{
    // In a flat table only the invalid root index has children, so a cell as parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int SheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString SheetTableModel::text(int row, int column) const
{
    if (!rs_ || row < 0 || row >= rows_ || column < 0 || column >= columns_.size())
        return QString();
    const int field = fieldPositions_.at(column);
    if (field < 0)
        return QString();
    // Reading a cell moves the recordset's current record, even though this method is const. The
    // move is skipped when the record is already current, so the cells of one row painted together
    // need a single move. A failed move gives an empty cell.
    if (rs_->absolutePosition() != row && !rs_->setAbsolutePosition(row).ok())
        return QString();
    const QVariant v = rs_->value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return text(index.row(), index.column());
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? QVariant(columns_.at(section).caption) : QVariant();
    // The base class would number the rows from 1 here; the empty text leaves the row headers
    // blank.
    return QString();
}

Qt::ItemFlags SheetTableModel::flags(const QModelIndex &index) const
{
    // Without the editable flag, the cells stay read-only whatever edit triggers a view sets.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace tezra::sheets
