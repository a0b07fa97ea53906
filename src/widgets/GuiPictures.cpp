#include "widgets/GuiPictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tezra {

namespace {

// ---------------------------------------------------------------------------------------
// Palette. Every shape has a body colour and a darker outline colour one pixel wide.

struct Tone {
    QColor body;
    QColor edge; // invalid: no outline
};

QColor rgb(QRgb value)
{
    return QColor(value);
}

Tone paper() { return {rgb(0xFFFFFF), rgb(0x56677D)}; }
Tone blue() { return {rgb(0x3B82F6), rgb(0x1E429F)}; }
Tone navy() { return {rgb(0x1E3A8A), rgb(0x14245A)}; }
Tone green() { return {rgb(0x22A55A), rgb(0x14643A)}; }
Tone red() { return {rgb(0xE5484D), rgb(0x9B1C21)}; }
Tone amber() { return {rgb(0xFACC15), rgb(0x8A5A00)}; }
Tone slate() { return {rgb(0x516178), rgb(0x1F2937)}; }
Tone steel() { return {rgb(0xD5DCE6), rgb(0x4B5563)}; }
Tone wood() { return {rgb(0xB9773F), rgb(0x6B3F1D)}; }
Tone glass() { return {rgb(0xBFE3FF), rgb(0x1F2937)}; }

QColor ink() { return rgb(0x9AA8BA); }     // the text lines on paper
QColor mark() { return rgb(0x1E3A8A); }    // a filled answer bubble
QColor bubble() { return rgb(0x8C9BB0); }  // the ring of an empty answer bubble

// Every picture is designed on a grid of 32 units; the canvas scales it to the pixels of
// the pixmap. Straight-edged parts are snapped to whole pixels so that they stay crisp at
// every size; the outline is drawn just outside a shape's edge.
class Canvas {
public:
    Canvas(QPainter &painter, int pixels, double grid = 32.0)
        : m_painter(painter),
          m_scale(pixels / grid),
          m_edge(std::max(1.0, std::round(m_scale * 0.75)))
    {
    }

    double scale() const { return m_scale; }

    // A rectangle of the grid in device pixels, snapped to whole pixels, at least one pixel
    // wide and high.
    QRectF box(double x, double y, double w, double h) const
    {
        const double left = std::round(x * m_scale);
        const double top = std::round(y * m_scale);
        const double right = std::max(left + 1, std::round((x + w) * m_scale));
        const double bottom = std::max(top + 1, std::round((y + h) * m_scale));
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    }

    QPainterPath rect(double x, double y, double w, double h, double radius = 0) const
    {
        QPainterPath path;
        if (radius > 0)
            path.addRoundedRect(box(x, y, w, h), radius * m_scale, radius * m_scale);
        else
            path.addRect(box(x, y, w, h));
        return path;
    }

    QPainterPath circle(double cx, double cy, double r) const
    {
        QPainterPath path;
        const double d = std::max(1.0, std::round(2 * r * m_scale));
        const double left = std::round((cx - r) * m_scale);
        const double top = std::round((cy - r) * m_scale);
        path.addEllipse(QRectF(left, top, d, d));
        return path;
    }

    // A free-form path of the grid in device pixels.
    QPainterPath map(const QPainterPath &grid) const
    {
        return QTransform::fromScale(m_scale, m_scale).map(grid);
    }

    // A line of the grid, width in grid units, as a filled shape in device pixels.
    QPainterPath stroke(const QPainterPath &centre, double width, Qt::PenCapStyle cap = Qt::RoundCap,
                        Qt::PenJoinStyle join = Qt::RoundJoin) const
    {
        QPainterPathStroker stroker;
        stroker.setWidth(width * m_scale);
        stroker.setCapStyle(cap);
        stroker.setJoinStyle(join);
        stroker.setMiterLimit(4);
        return stroker.createStroke(map(centre)).simplified();
    }

    // Fills a shape and rings it with its outline.
    void draw(const QPainterPath &shape, const Tone &tone) const
    {
        if (tone.edge.isValid())
            m_painter.strokePath(shape, QPen(tone.edge, 2 * m_edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.fillPath(shape, tone.body);
    }

    void fill(const QPainterPath &shape, const QColor &colour) const { m_painter.fillPath(shape, colour); }

    // A text line or another thin bar of ink, snapped to whole pixels.
    void bar(double x, double y, double w, double h, const QColor &colour) const
    {
        m_painter.fillRect(box(x, y, w, h), colour);
    }

    // An answer bubble: filled, or an empty ring.
    void answerBubble(double cx, double cy, double r, bool filled) const
    {
        const QPainterPath outer = circle(cx, cy, r);
        if (filled) {
            fill(outer, mark());
            return;
        }
        fill(outer, bubble());
        const double ring = std::max(1.0, std::round(m_scale * 0.6));
        const QRectF b = outer.boundingRect().adjusted(ring, ring, -ring, -ring);
        if (b.width() > 0) {
            QPainterPath inner;
            inner.addEllipse(b);
            fill(inner, Qt::white);
        }
    }

private:
    QPainter &m_painter;
    double m_scale;
    double m_edge;
};

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath rotated(const QPainterPath &path, double degrees, QPointF about)
{
    QTransform t;
    t.translate(about.x(), about.y());
    t.rotate(degrees);
    t.translate(-about.x(), -about.y());
    return t.map(path);
}

// A gear of the grid: body radius, tooth tip radius, number of teeth, hole radius.
QPainterPath gear(QPointF centre, double body, double tip, int teeth, double hole, double toothWidth)
{
    QPainterPath shape;
    shape.addEllipse(centre, body, body);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(centre.x() - toothWidth / 2, centre.y() - tip, toothWidth, tip - body + 1), 0.6, 0.6);
        shape = shape.united(rotated(tooth, 360.0 * i / teeth, centre));
    }
    QPainterPath bore;
    bore.addEllipse(centre, hole, hole);
    return shape.subtracted(bore);
}

// A sheet of paper with its top-right corner folded over.
void sheet(const Canvas &c, double x, double y, double w, double h, double fold)
{
    const QRectF r = c.box(x, y, w, h);
    const double f = std::round(fold * c.scale());
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - f, r.top());
    page.lineTo(r.right(), r.top() + f);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    c.draw(page, paper());
    QPainterPath flap;
    flap.moveTo(r.right() - f, r.top());
    flap.lineTo(r.right() - f, r.top() + f);
    flap.lineTo(r.right(), r.top() + f);
    flap.closeSubpath();
    c.draw(flap, {rgb(0xDCE3EC), paper().edge});
}

// ---------------------------------------------------------------------------------------
// The toolbar pictures.

// 1: the multi-course (medical faculty) mode: a red cross on a white badge.
void paintFaculty(const Canvas &c)
{
    c.draw(c.rect(3, 3, 26, 26, 6), paper());
    const QPainterPath cross = c.rect(12, 7, 8, 18, 1.2).united(c.rect(7, 12, 18, 8, 1.2));
    c.draw(cross, red());
}

// 2: the single-course mode: an open book.
void paintBook(const Canvas &c)
{
    QPainterPath cover;
    cover.moveTo(2, 10);
    cover.lineTo(2, 26.5);
    cover.quadTo(9, 25.5, 16, 28.5);
    cover.quadTo(23, 25.5, 30, 26.5);
    cover.lineTo(30, 10);
    cover.closeSubpath();
    c.draw(c.map(cover), blue());

    QPainterPath left;
    left.moveTo(16, 8.5);
    left.quadTo(10, 5, 4, 6);
    left.lineTo(4, 24.5);
    left.quadTo(10, 23.5, 16, 26.5);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(16, 8.5);
    right.quadTo(22, 5, 28, 6);
    right.lineTo(28, 24.5);
    right.quadTo(22, 23.5, 16, 26.5);
    right.closeSubpath();
    c.draw(c.map(left), paper());
    c.draw(c.map(right), paper());

    for (const double y : {11.0, 15.0, 19.0}) {
        c.bar(7, y, 6, 1.2, ink());
        c.bar(19, y, 6, 1.2, ink());
    }
}

// 3: change the exam number: a number sign inside a turning arrow.
void paintChangeNumber(const Canvas &c)
{
    const QPointF centre(16, 16);
    const double radius = 10.5;
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(ring, 15);
    arc.arcTo(ring, 15, -285);
    QPainterPath arrow = c.stroke(arc, 3.4, Qt::FlatCap);
    // The head sits where the arc ends, at the top, and points along the turn (to the right).
    const double end = (15.0 - 285.0) * std::numbers::pi / 180.0;
    const QPointF p(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF along(std::sin(end), std::cos(end));
    const QPointF across(-along.y(), along.x());
    const QPointF base = p - along * 0.8;
    arrow = arrow.united(c.map(polygon({base + across * 4.6, base - across * 4.6, p + along * 5.2})));
    c.draw(arrow, green());

    QPainterPath sign;
    sign.moveTo(14.4, 10.8);
    sign.lineTo(12.9, 21.2);
    sign.moveTo(19.3, 10.8);
    sign.lineTo(17.8, 21.2);
    sign.moveTo(10.6, 14.2);
    sign.lineTo(21.6, 14.2);
    sign.moveTo(10.4, 17.9);
    sign.lineTo(21.4, 17.9);
    c.fill(c.stroke(sign, 2.2, Qt::FlatCap, Qt::MiterJoin), navy().body);
}

// 4: the optical reader: an answer sheet going into the reader.
void paintReader(const Canvas &c)
{
    c.draw(c.rect(7, 2, 18, 20), paper());
    c.bar(9.5, 4.5, 7, 1.2, ink());
    const std::array<int, 3> marked{1, 0, 2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            c.answerBubble(11.5 + 4.5 * col, 8.6 + 4.2 * row, 1.6, marked[row] == col);

    // The reader itself, with its slot and its lamp.
    c.draw(c.rect(2, 19, 28, 10, 2.5), slate());
    c.bar(5, 20.5, 22, 1.5, rgb(0x111827));
    c.bar(5, 24.5, 14, 1.2, rgb(0x8796AA));
    c.fill(c.circle(25, 25, 1.6), rgb(0x4ADE80));
}

// 5: the answer keys: a key.
void paintKey(const Canvas &c)
{
    // Drawn lying along the x axis with its bow at the origin, then turned on its side.
    QPainterPath key;
    key.addEllipse(QPointF(0, 0), 7.2, 7.2);
    QPainterPath shaft;
    shaft.addRect(QRectF(4, -2.2, 18.5, 4.4));
    key = key.united(shaft);
    QPainterPath bits;
    bits.addRect(QRectF(14, 1.5, 3, 5));
    bits.addRect(QRectF(19, 1.5, 3.5, 4));
    key = key.united(bits);
    QPainterPath hole;
    hole.addEllipse(QPointF(-1.8, 0), 2.6, 2.6);
    key = key.subtracted(hole);

    QTransform place;
    place.translate(9.5, 9.5);
    place.rotate(45);
    c.draw(c.map(place.map(key)), amber());
}

// 6: the exam constants: a form on a clipboard, with a gear.
void paintConstants(const Canvas &c)
{
    c.draw(c.rect(4, 4, 20, 26, 2.5), wood());
    c.draw(c.rect(6.5, 7, 15, 20, 0.5), paper());
    c.draw(c.rect(10, 2, 8, 5, 1.5), steel());
    for (int i = 0; i < 4; ++i) {
        c.bar(8.5, 10.5 + 3.5 * i, 2, 1.5, ink());
        c.bar(12, 10.5 + 3.5 * i, 7.5, 1.5, ink());
    }
    c.draw(c.map(gear(QPointF(23.5, 23.5), 5, 7.3, 8, 2.2, 2.8)), slate());
}

// 7: checking the read sheets: a sheet under a magnifier.
void paintCheck(const Canvas &c)
{
    sheet(c, 3, 2, 19, 25, 5);
    c.bar(5.5, 5, 8, 1.2, ink());
    for (int row = 0; row < 4; ++row) {
        c.bar(5.5, 9 + 4 * row, 1.5, 1.5, ink());
        c.bar(8.5, 9 + 4 * row, 9, 1.5, ink());
    }
    QPainterPath handle;
    handle.moveTo(24.2, 24.2);
    handle.lineTo(28.8, 28.8);
    c.draw(c.stroke(handle, 4.2), slate());
    c.draw(c.circle(19, 19, 7.2), slate());
    c.draw(c.circle(19, 19, 5.2), {glass().body, QColor()});
    QPainterPath tick;
    tick.moveTo(16, 19.2);
    tick.lineTo(18.3, 21.5);
    tick.lineTo(22.2, 16.8);
    c.fill(c.stroke(tick, 1.9), green().body);
}

// 8: the evaluation: a rising bar chart.
void paintEvaluation(const Canvas &c)
{
    c.draw(c.rect(4, 17, 6, 10, 1), blue());
    c.draw(c.rect(13, 11, 6, 16, 1), green());
    c.draw(c.rect(22, 5, 6, 22, 1), red());
    c.draw(c.rect(2, 27, 28, 2.5, 1), slate());
}

// 9: the lists: a printer with a printed list coming out.
void paintLists(const Canvas &c)
{
    c.draw(c.rect(8, 2, 16, 12), paper());
    c.draw(c.rect(2, 10, 28, 13, 3), slate());
    c.bar(5, 13, 3, 1.5, rgb(0x4ADE80));
    c.bar(6, 19.5, 20, 1.5, rgb(0x111827));
    c.draw(c.rect(7, 20, 18, 10), paper());
    for (int i = 0; i < 2; ++i) {
        c.bar(9.5, 22.5 + 3 * i, 1.5, 1.5, blue().body);
        c.bar(12.5, 22.5 + 3 * i, 10, 1.5, ink());
    }
}

// 10: the file maintenance: a database with a wrench.
void paintMaintenance(const Canvas &c)
{
    const double left = 3, right = 23, top = 4, bottom = 27, rim = 3.2;
    const QRectF l = c.box(left, 0, right - left, 1);
    const double x0 = l.left(), x1 = l.right();
    const double s = c.scale();
    const auto ellipse = [&](double y) { return QRectF(x0, (y - rim) * s, x1 - x0, 2 * rim * s); };

    QPainterPath drum;
    drum.moveTo(x0, top * s);
    drum.lineTo(x0, bottom * s);
    drum.arcTo(ellipse(bottom), 180, 180);
    drum.lineTo(x1, top * s);
    drum.arcTo(ellipse(top), 0, 180);
    drum.closeSubpath();
    c.draw(drum, blue());
    for (const double y : {11.5, 19.0}) {
        QPainterPath band;
        band.arcMoveTo(ellipse(y), 180);
        band.arcTo(ellipse(y), 180, 180);
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(1.0, 1.2 * s));
        c.fill(stroker.createStroke(band), blue().edge);
    }
    QPainterPath lid;
    lid.addEllipse(ellipse(top));
    c.draw(lid, {rgb(0x7DB3FA), blue().edge});

    // The wrench lies along the x axis with its head at the origin, then turns so that the
    // jaw faces the top right and the handle runs to the bottom left.
    QPainterPath wrench;
    wrench.addEllipse(QPointF(0, 0), 4.8, 4.8);
    QPainterPath grip;
    grip.addRoundedRect(QRectF(2, -2, 13.5, 4), 2, 2);
    wrench = wrench.united(grip);
    QPainterPath jaw;
    jaw.addRect(QRectF(-6, -1.7, 4.6, 3.4));
    wrench = wrench.subtracted(jaw);
    QTransform place;
    place.translate(25.2, 17.8);
    place.rotate(135);
    c.draw(c.map(place.map(wrench)), steel());
}

// 11: exit: a power sign on a red disc.
void paintExit(const Canvas &c)
{
    c.draw(c.circle(16, 16, 13), red());
    const QRectF ring(16 - 7, 16.8 - 7, 14, 14);
    QPainterPath sign;
    sign.arcMoveTo(ring, 120);
    sign.arcTo(ring, 120, 300);
    QPainterPath bar;
    bar.moveTo(16, 7.2);
    bar.lineTo(16, 15.5);
    c.fill(c.stroke(sign, 3).united(c.stroke(bar, 3)), Qt::white);
}

// 12: full screen: four arrows pointing out to the corners.
void paintFullScreen(const Canvas &c)
{
    QPainterPath arrows;
    for (int corner = 0; corner < 4; ++corner) {
        // The top-left arrow, turned to each corner.
        QPainterPath shaft;
        shaft.moveTo(6, 6);
        shaft.lineTo(12.8, 12.8);
        QPainterPath arrow = c.stroke(shaft, 3.2, Qt::FlatCap);
        arrow = arrow.united(c.map(polygon({{3, 3}, {11.5, 3}, {3, 11.5}})));
        QTransform t;
        t.translate(16 * c.scale(), 16 * c.scale());
        t.rotate(90.0 * corner);
        t.translate(-16 * c.scale(), -16 * c.scale());
        arrows = arrows.united(t.map(arrow));
    }
    c.draw(arrows, blue());
}

using Painter = void (*)(const Canvas &);
constexpr std::array<Painter, toolbarPictureCount> toolbarPainters{
    paintFaculty, paintBook,       paintChangeNumber, paintReader, paintKey,         paintConstants,
    paintCheck,   paintEvaluation, paintLists,        paintMaintenance, paintExit,   paintFullScreen};

// 0: the program: an answer sheet with a tick.
void paintApplication(const Canvas &c)
{
    sheet(c, 4, 1.5, 22, 28.5, 6);
    c.draw(c.rect(7, 5, 10, 3, 0.8), blue());
    const std::array<int, 4> marked{2, 0, 1, 3};
    for (int row = 0; row < 4; ++row) {
        c.bar(7, 11.3 + 4.6 * row, 2, 1.4, ink());
        for (int col = 0; col < 4; ++col)
            c.answerBubble(12 + 3.8 * col, 12 + 4.6 * row, 1.5, marked[row] == col);
    }
    c.draw(c.circle(24, 24, 7), green());
    QPainterPath tick;
    tick.moveTo(20.4, 24.3);
    tick.lineTo(23, 26.9);
    tick.lineTo(27.6, 21.3);
    c.fill(c.stroke(tick, 2.4), Qt::white);
}

QPixmap render(Painter paint, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(Canvas(painter, pixels));
    }
    return QPixmap::fromImage(image);
}

QIcon iconOf(Painter paint, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int pixels : sizes)
        icon.addPixmap(render(paint, pixels));
    return icon;
}

// ---------------------------------------------------------------------------------------
// The digits of the progress display, as seven segments.

enum Segment : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr std::array<unsigned, 10> digitSegments{
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
};

// One segment between two corner points of the digit's centre-line frame, with pointed ends.
QPainterPath segmentShape(QPointF from, QPointF to, double thickness, double gap)
{
    const double half = thickness / 2;
    const bool horizontal = from.y() == to.y();
    QPainterPath path;
    if (horizontal) {
        const double y = from.y(), a = from.x() + gap, b = to.x() - gap;
        path.addPolygon(QPolygonF({{a, y}, {a + half, y - half}, {b - half, y - half}, {b, y},
                                   {b - half, y + half}, {a + half, y + half}}));
    } else {
        const double x = from.x(), a = from.y() + gap, b = to.y() - gap;
        path.addPolygon(QPolygonF({{x, a}, {x + half, a + half}, {x + half, b - half}, {x, b},
                                   {x - half, b - half}, {x - half, a + half}}));
    }
    path.closeSubpath();
    return path;
}

} // namespace

QIcon toolbarIcon(int picture)
{
    if (picture < 1 || picture > toolbarPictureCount)
        return {};
    return iconOf(toolbarPainters[static_cast<std::size_t>(picture - 1)], {16, 24, 32, 48, 64, 96});
}

QIcon applicationIcon()
{
    return iconOf(paintApplication, {16, 24, 32, 48, 64, 128, 256});
}

QPixmap digitPicture(int digit)
{
    if (digit < 0 || digit > 9)
        return {};

    const int w = digitPictureWidth, h = digitPictureHeight;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The blue ground, a shade lighter at the top, with a darker rim.
    QPainterPath ground;
    ground.addRoundedRect(QRectF(0, 0, w, h), 4, 4);
    painter.fillPath(ground, rgb(0x0F2A78));
    QPainterPath face;
    face.addRoundedRect(QRectF(1, 1, w - 2, h - 2), 3, 3);
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, rgb(0x1F4FC4));
    shade.setColorAt(1, rgb(0x173C9E));
    painter.fillPath(face, shade);

    // The frame through the middle of the segments: corners at left/right and top/middle/bottom.
    const double thickness = 8, gap = 0.9;
    const double left = 7 + thickness / 2, right = 36 - thickness / 2;
    const double top = 6 + thickness / 2, bottom = 59 - thickness / 2, middle = (top + bottom) / 2;
    const std::array<QPainterPath, 7> segments{
        segmentShape({left, top}, {right, top}, thickness, gap),         // A
        segmentShape({right, top}, {right, middle}, thickness, gap),     // B
        segmentShape({right, middle}, {right, bottom}, thickness, gap),  // C
        segmentShape({left, bottom}, {right, bottom}, thickness, gap),   // D
        segmentShape({left, middle}, {left, bottom}, thickness, gap),    // E
        segmentShape({left, top}, {left, middle}, thickness, gap),       // F
        segmentShape({left, middle}, {right, middle}, thickness, gap),   // G
    };
    const unsigned lit = digitSegments[static_cast<std::size_t>(digit)];
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool on = (lit & (1u << i)) != 0;
        painter.fillPath(segments[i], on ? rgb(0xFFD60A) : QColor(255, 255, 255, 20));
    }
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace tezra
