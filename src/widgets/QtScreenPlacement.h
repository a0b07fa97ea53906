#pragma once

class QWidget;

namespace tezra {

// Centres a window that is about to be shown on the screen of its owner (the primary screen
// without one), within the part of the screen that panels leave free. A window placed this
// way keeps the place when it is shown; Qt would otherwise centre a dialog over its owner.
void centreOnScreen(QWidget *window);

} // namespace tezra
