// Renders every picture of the program into one PNG, to look at them side by side:
// the toolbar pictures on both mode backgrounds at 16, 24, 32 and 48 pixels, the digits of
// the progress display and the window icon.
//
//   pictures_preview out.png [zoom [x y width height]]
//
// zoom (default 1) enlarges the sheet pixel for pixel, to inspect edges; the rectangle, in
// pixels of the sheet, cuts out a part of it first.

#include "app/QtModeColours.h"
#include "app/QtPictures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace tezra;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pictures_preview out.png [zoom]\n");
        return 2;
    }
    const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    const int sizes[] = {16, 24, 32, 48};
    const int gap = 8;
    const int rowWidth = app::toolbarPictureCount * (48 + gap) + gap;
    const int bandHeight = gap + 16 + gap + 24 + gap + 32 + gap + 48 + gap;
    const int digitsHeight = app::digitPictureHeight + 2 * gap;
    const int appIconHeight = 256 + 2 * gap;
    const int width = std::max(rowWidth, 10 * (app::digitPictureWidth + 4) + 2 * gap);
    const int height = 2 * bandHeight + digitsHeight + appIconHeight;

    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);

    int y = 0;
    for (const ExamMode mode : {ExamMode::Multi, ExamMode::Single}) {
        p.fillRect(0, y, width, bandHeight, app::modeColour(mode));
        int rowY = y + gap;
        for (const int size : sizes) {
            for (int i = 1; i <= app::toolbarPictureCount; ++i) {
                const int x = gap + (i - 1) * (48 + gap) + (48 - size) / 2;
                p.drawPixmap(x, rowY, app::toolbarIcon(i).pixmap(size, size));
            }
            rowY += size + gap;
        }
        y += bandHeight;
    }

    p.fillRect(0, y, width, digitsHeight, app::modeColour(ExamMode::Multi));
    for (int d = 0; d <= 9; ++d)
        p.drawPixmap(gap + d * (app::digitPictureWidth + 4), y + gap, app::digitPicture(d));
    y += digitsHeight;

    p.fillRect(0, y, width, appIconHeight, app::modeColour(ExamMode::Single));
    int x = gap;
    const QIcon icon = app::applicationIcon();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        p.drawPixmap(x, y + gap, icon.pixmap(size, size));
        x += size + gap;
    }
    p.end();

    if (argc > 6)
        sheet = sheet.copy(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    const QImage out = zoom > 1 ? sheet.scaled(sheet.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation) : sheet;
    if (!out.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
