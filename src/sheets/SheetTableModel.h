#pragma once

#include "base/ExamMode.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace tezra::data {
class Recordset;
}

namespace tezra::sheets {

// One column of a "Son Kontrol" grid: its caption and the field of OSGECICI it shows.
struct GridColumn {
    QString caption;
    QString field;
};

// The columns of the grid of each mode. The multi-course column "Kitap" shows the booklet
// letter E_Kit, which the imports and the sheet frame keep.
QList<GridColumn> gridColumns(ExamMode mode);

// The rows of OSGECICI as a read-only table: one row per sheet, in table order. Values are
// read from the recordset only for the rows the view shows, so opening and scrolling cost
// the same on a hundred sheets as on a hundred thousand. The table must not change while the
// model lives (the grid is modal).
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SheetTableModel(data::Recordset *rs, QList<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text of a cell, as the grid shows it.
    QString text(int row, int column) const;

private:
    data::Recordset *rs_;
    QList<GridColumn> columns_;
    QList<int> fieldPositions_;
    int rows_ = 0;
};

} // namespace tezra::sheets
