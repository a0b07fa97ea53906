#pragma once

#include "widgets/EditorAction.h"

#include <QPixmap>

namespace tezra {

// The picture of a record editor's button, drawn in code: a square of the given size in
// pixels (32 by default), drawn for the device pixel ratio given.
QPixmap editorPicture(EditorAction picture, int pixels = 32, qreal devicePixelRatio = 1.0);

} // namespace tezra
