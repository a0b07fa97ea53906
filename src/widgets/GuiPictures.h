#pragma once

#include <QIcon>
#include <QPixmap>

namespace tezra {

// The program's pictures, drawn in code so that no image file has to ship with it.

// Number of toolbar pictures; they are numbered from 1.
inline constexpr int toolbarPictureCount = 12;

// The toolbar picture with the given number, in the order of the toolbar buttons:
//  1 multi-course mode      2 single-course mode   3 change the exam number
//  4 optical reader         5 answer keys          6 exam constants
//  7 check the read sheets  8 evaluation           9 lists
// 10 file maintenance      11 exit                12 full screen
// Each icon holds pixmaps of 16, 24, 32 and 48 pixels, and of 64 and 96 pixels for
// high-density screens. A number outside 1..12 gives a null icon.
QIcon toolbarIcon(int picture);

// The picture of one digit of the progress display: a yellow digit on a blue ground,
// 43 x 65 pixels. A digit outside 0..9 gives a null pixmap.
QPixmap digitPicture(int digit);
inline constexpr int digitPictureWidth = 43;
inline constexpr int digitPictureHeight = 65;

// The window icon of the program, from 16 to 256 pixels.
QIcon applicationIcon();

} // namespace tezra
