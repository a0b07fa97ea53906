#include "lists/GuiListLogo.h"

#include <QPainter>

namespace tezra::lists {

QImage defaultListLogo()
{
    // Drawn from rectangles only, so that no font (and no running application) is needed.
    QImage image(66, 66, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QColor dark(0x1E, 0x29, 0x3B);
    p.setPen(QPen(dark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(1, 1, 63, 63));
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    p.drawRect(QRect(15, 14, 36, 8)); // the bar of the letter T
    p.drawRect(QRect(29, 14, 8, 38)); // its stem
    return image;
}

} // namespace tezra::lists
