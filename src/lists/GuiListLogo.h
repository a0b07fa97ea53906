#pragma once

#include <QImage>

namespace tezra::lists {

// The picture of the logo frame of the single-course lists when no logo.bmp can be shown:
// a dark letter on a white ground, 66 x 66 pixels. The build writes it next to the list
// definitions as ListeLogo.png, the picture their logo frame names.
QImage defaultListLogo();

} // namespace tezra::lists
