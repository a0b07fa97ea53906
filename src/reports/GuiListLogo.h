#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tezra::reports {

// The picture that the logo frame of the single-course lists prints, chosen each time a
// page header is laid out. With the logo switch off the frame stays empty (no picture).
// With it on: logo.bmp of the program folder (never of the current directory) when it
// loads as a picture; a missing file, a file that is no picture or one that cannot be read
// gives the default picture instead, without a message.
std::optional<QImage> listLogo(const QString &programFolder, bool logoOnLists);

// The default picture of the logo frame: a dark letter on a white ground, 66 x 66 pixels.
QImage defaultListLogo();

} // namespace tezra::reports
