/*
 * Builds a bar whose buttons look up the recordset at click time, skip it when it is null or
 * closed, and otherwise move its current row. A step that runs past either end is followed by a
 * move to the first or last row, and the status of that move is ignored.
 */
#include "widgets/QtRecordNavigator.h"

#include "data/Recordset.h"
#include "widgets/GuiModeColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tezra {

QWidget *createRecordNavigator(QWidget *parent, const QString &objectName, const QString &caption,
                               std::function<data::Recordset *()> recordset)
{
    auto *navigator = new QWidget(parent);
    navigator->setObjectName(objectName);
    auto *layout = new QHBoxLayout(navigator);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto button = [&](const QString &text, auto move) {
        auto *b = new QPushButton(text, navigator);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(twips(300));
        // The bar is the context object, so the connection ends with it; the getter is copied into
        // each handler, since the references held by the outer lambda die with this call.
        QObject::connect(b, &QPushButton::clicked, navigator, [recordset, move] {
            if (data::Recordset *rs = recordset(); rs && rs->isOpen())
                move(rs);
        });
        layout->addWidget(b);
    };
    button(QStringLiteral("|<"), [](data::Recordset *rs) { rs->moveFirst().ignore(); });
    button(QStringLiteral("<"), [](data::Recordset *rs) {
        if (rs->movePrevious().ok() && rs->bof())
            rs->moveFirst().ignore();
    });
    auto *label = new QLabel(caption, navigator);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    button(QStringLiteral(">"), [](data::Recordset *rs) {
        if (rs->moveNext().ok() && rs->eof())
            rs->moveLast().ignore();
    });
    button(QStringLiteral(">|"), [](data::Recordset *rs) { rs->moveLast().ignore(); });
    return navigator;
}

} // namespace tezra
