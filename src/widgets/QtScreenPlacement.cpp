/*
 * Moves a window's frame so that its centre falls on the centre of the free screen area; without
 * any screen the window stays put.
 */
#include "widgets/QtScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tezra {

void centreOnScreen(QWidget *window)
{
    const QWidget *owner = window->parentWidget();
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace tezra
