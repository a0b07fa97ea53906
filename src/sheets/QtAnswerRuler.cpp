#include "sheets/QtAnswerRuler.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tezra::sheets {

int KeyBox::textLeft() const
{
    // Where QLineEdit draws: its contents rectangle, less the text margins, and its own
    // horizontal margin of 2 pixels; a glyph that reaches left of its origin moves it right.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return contents.x() + 2 + std::max(0, -fontMetrics().minLeftBearing());
}

AnswerRuler::AnswerRuler(QString text, KeyBox *box, QWidget *parent) : QWidget(parent), text_(std::move(text)), box_(box)
{
    setFont(box->font());
    setFixedHeight(fontMetrics().height());
    // Painted, so a screen reader knows the text only by the name it is given.
    setAccessibleName(text_);
}

void AnswerRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const int x = box_->mapTo(window(), QPoint(box_->textLeft(), 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    p.drawText(QPointF(x, fontMetrics().ascent()), text_);
}

} // namespace tezra::sheets
