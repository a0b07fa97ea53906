/*
 * Draws a record editor's button picture in code, as a shaded tile in the colour of the action's
 * group with a white sign on top. A request is checked first, then an image of the needed device
 * pixels is filled with the tile, the sign is painted over it with the same painter, and the
 * result becomes a pixmap tagged with its pixel ratio. All coordinates are units of a 32-unit
 * grid, and one scale on the painter turns them into pixels, so a sign is written once for every
 * size. The tile colour is looked up again while some signs are drawn, to make parts of them look
 * cut out.
 */
#include "widgets/GuiEditorPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace tezra {

namespace {

// Every picture is drawn on a grid of 32 units: a rounded tile in the colour of its group
// (moves blue, editing green, removal red, search amber, the table violet, leaving slate)
// carrying a white sign.
struct Look {
    QColor tile;
};

// There is no default case; the last return serves only a value that no case names.
Look lookOf(EditorAction p)
{
    switch (p) {
    case EditorAction::First:
    case EditorAction::Previous:
    case EditorAction::Next:
    case EditorAction::Last:
        return {QColor(0x2F6FD6)};
    case EditorAction::Clear:
        return {QColor(0x6B7A90)};
    case EditorAction::New:
    case EditorAction::Save:
        return {QColor(0x1F9D55)};
    case EditorAction::Delete:
        return {QColor(0xD64545)};
    case EditorAction::Search:
    case EditorAction::NumberSearch:
        return {QColor(0xE09A12)};
    case EditorAction::Table:
        return {QColor(0x7A4FC4)};
    case EditorAction::Exit:
        return {QColor(0x3D4756)};
    }
    return {QColor(0x6B7A90)};
}

// The tip lies on the middle line y = 16 and the side of tipX relative to baseX gives the
// direction: triangle(9, 21) points left, triangle(23, 11) right. The default half height spans y
// 9 to 23, the height of the bars beside it in First and Last.
QPolygonF triangle(double tipX, double baseX, double halfHeight = 7)
{
    return QPolygonF({QPointF(tipX, 16), QPointF(baseX, 16 - halfHeight), QPointF(baseX, 16 + halfHeight)});
}

void drawSign(QPainter &p, EditorAction picture)
{
    const QColor white(0xFFFFFF);
    QPen line(white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The starting state is a white fill without outline; cases that need a pen or a hollow shape
    // change it themselves.
    p.setBrush(white);
    p.setPen(Qt::NoPen);
    switch (picture) {
    case EditorAction::First:
        p.drawRect(QRectF(8, 9, 3, 14));
        p.drawPolygon(triangle(12, 23));
        break;
    case EditorAction::Previous:
        p.drawPolygon(triangle(9, 21));
        break;
    case EditorAction::Next:
        p.drawPolygon(triangle(23, 11));
        break;
    case EditorAction::Last:
        p.drawRect(QRectF(21, 9, 3, 14));
        p.drawPolygon(triangle(20, 9));
        break;
    case EditorAction::Clear: {
        // An eraser lying across a line.
        p.setPen(QPen(white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 24), QPointF(25, 24));
        p.setPen(Qt::NoPen);
        // The move and turn apply to the eraser alone; its stripe is drawn before the restore so
        // that it tilts along.
        p.save();
        p.translate(16, 15);
        p.rotate(-35);
        p.drawRoundedRect(QRectF(-9, -4.5, 18, 9), 2, 2);
        p.setBrush(lookOf(picture).tile);
        p.drawRect(QRectF(-9 + 7, -3, 1.5, 6));
        p.restore();
        break;
    }
    case EditorAction::New:
        p.setPen(line);
        p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        break;
    case EditorAction::Save: {
        // A disk.
        QPainterPath disk;
        disk.moveTo(8, 8);
        disk.lineTo(21, 8);
        disk.lineTo(24, 11);
        disk.lineTo(24, 24);
        disk.lineTo(8, 24);
        disk.closeSubpath();
        p.drawPath(disk);
        // Label and shutter are painted over the white disk in the tile's colour, so the disk must
        // come first.
        p.setBrush(lookOf(picture).tile);
        p.drawRect(QRectF(11, 8, 9, 6));
        p.drawRoundedRect(QRectF(11, 17, 10, 7), 1, 1);
        p.setBrush(white);
        p.drawRect(QRectF(17, 9, 2, 4));
        break;
    }
    case EditorAction::Delete:
        p.setPen(line);
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        break;
    case EditorAction::Search:
    case EditorAction::NumberSearch:
        p.setPen(QPen(white, 2.5));
        // Without this the white brush set at the top would fill the lens.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(14, 14), 5.5, 5.5);
        p.setPen(QPen(white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18.5, 18.5), QPointF(24, 24));
        break;
    case EditorAction::Table:
        p.setPen(QPen(white, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7.5, 8.5, 17, 15));
        p.setBrush(white);
        p.drawRect(QRectF(7.5, 8.5, 17, 4));
        p.drawLine(QPointF(7.5, 16.5), QPointF(24.5, 16.5));
        p.drawLine(QPointF(7.5, 20), QPointF(24.5, 20));
        p.drawLine(QPointF(13.5, 12.5), QPointF(13.5, 23.5));
        break;
    case EditorAction::Exit:
        // A door with an arrow leaving it.
        p.setPen(QPen(white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // The outline stays open on the right between y 11 and 21, where the arrow passes through.
        p.drawPolyline(QPolygonF({QPointF(17, 11), QPointF(17, 8), QPointF(8, 8), QPointF(8, 24), QPointF(17, 24),
                                  QPointF(17, 21)}));
        p.setPen(QPen(white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 16), QPointF(22, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawPolygon(QPolygonF({QPointF(26, 16), QPointF(21, 11.5), QPointF(21, 20.5)}));
        break;
    }
}

} // namespace

QPixmap editorPicture(EditorAction picture, int pixels, qreal devicePixelRatio)
{
    // The upper bound relies on Exit being the last enumerator; a value added after it would get a
    // null pixmap.
    if (pixels <= 0 || int(picture) < 0 || int(picture) > int(EditorAction::Exit))
        return QPixmap();
    // 32 pixels at a ratio of 1.5 give a 48-pixel image and a scale of 1.5 per grid unit; the
    // image is at least one pixel wide.
    const int device = std::max(1, int(std::lround(pixels * devicePixelRatio)));
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the corners outside the rounded tile are never
    // painted.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(device / 32.0, device / 32.0);
        const QColor tile = lookOf(picture).tile;
        QLinearGradient shade(0, 1, 0, 31);
        shade.setColorAt(0, tile.lighter(125));
        shade.setColorAt(1, tile.darker(115));
        p.setPen(QPen(tile.darker(150), 1));
        p.setBrush(shade);
        // With its one-unit pen the tile covers 1 to 31, the span of the gradient.
        p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
        drawSign(p, picture);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the 48-pixel example show at 32 logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace tezra
