#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tezra::data {
class Recordset;
}

namespace tezra {

// The navigation bar of a data control: first, previous, its caption, next, last. The
// buttons only move the current row of the recordset that `recordset` gives at the moment of
// the click (nothing when it gives none); they take no focus.
QWidget *createRecordNavigator(QWidget *parent, const QString &objectName, const QString &caption,
                               std::function<data::Recordset *()> recordset);

} // namespace tezra
