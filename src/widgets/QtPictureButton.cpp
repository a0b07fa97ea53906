/*
 * Turns a left press and a release, both on the picture, into clicked(), with pressed_ carrying
 * the press between the two handlers.
 */
#include "widgets/QtPictureButton.h"

#include <QMouseEvent>

namespace tezra {

PictureButton::PictureButton(EditorAction picture, QWidget *parent) : QLabel(parent)
{
    setPixmap(editorPicture(picture, 32, devicePixelRatioF()));
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::click()
{
    // Relative to the parent, so this also works before the window itself is shown.
    if (isVisibleTo(parentWidget()) && isEnabled())
        emit clicked();
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The pressed widget also receives releases outside it; dragging off cancels the click.
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed_ && inside) {
        pressed_ = false;
        emit clicked();
    }
    // Releasing another button also drops a pending left press.
    pressed_ = false;
    event->accept();
}

} // namespace tezra
