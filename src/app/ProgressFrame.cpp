/*
 * Shows a percentage as two digit pictures on a background that follows the exam mode. The frame
 * stays hidden until start resets and raises it; showPercent then only swaps the digits.
 */
#include "app/ProgressFrame.h"

#include "widgets/GuiModeColours.h"
#include "widgets/GuiPictures.h"

#include <QLabel>

namespace tezra::app {

ProgressFrame::ProgressFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Frame5"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFixedSize(twips(1815), twips(1695));
    tensImage_ = new QLabel(this);
    tensImage_->setObjectName(QStringLiteral("Image13_11"));
    tensImage_->setGeometry(twips(240), twips(480), twips(645), twips(975));
    unitsImage_ = new QLabel(this);
    unitsImage_->setObjectName(QStringLiteral("Image13_10"));
    unitsImage_->setGeometry(twips(840), twips(480), twips(645), twips(975));
    // Needs both labels to exist already.
    setDigits(0, 0);
    hide();
}

void ProgressFrame::setDigits(int tens, int units)
{
    tens_ = tens;
    units_ = units;
    tensImage_->setPixmap(digitPicture(tens));
    unitsImage_->setPixmap(digitPicture(units));
}

void ProgressFrame::start(ExamMode mode)
{
    setDigits(0, 0);
    QPalette p = palette();
    // The Window colour shows because the constructor turned on autoFillBackground.
    p.setColor(QPalette::Window, modeColour(mode));
    setPalette(p);
    show();
    raise();
}

void ProgressFrame::showPercent(const ProgressState &state)
{
    // At 100 percent progressDigits gives nothing, so the last digits shown stay.
    if (const auto digits = progressDigits(state))
        setDigits(digits->tens, digits->units);
}

} // namespace tezra::app
