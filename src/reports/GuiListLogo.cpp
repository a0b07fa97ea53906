/*
 * Gives the lists their logo picture: none, the program folder's logo.bmp, or a drawn default.
 */
#include "reports/GuiListLogo.h"

#include "widgets/GuiFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace tezra::reports {

QImage defaultListLogo()
{
    // Drawn on the first call only; the copies returned share its pixels until one is changed.
    static const QImage picture = [] {
        QImage image(66, 66, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(QPen(QColor(0x1E, 0x29, 0x3B), 2));
        // The pen reaches 1 pixel to each side of the line, so the frame fills 0 to 2 and 64 to
        // 66, just inside the image.
        p.drawRect(QRectF(1, 1, 64, 64));
        QFont font = fontOf(QStringLiteral("Arial"), 10, true);
        font.setPixelSize(44);
        p.setFont(font);
        p.drawText(QRect(0, 0, 66, 66), Qt::AlignCenter, QStringLiteral("T"));
        return image;
    }();
    return picture;
}

std::optional<QImage> listLogo(const QString &programFolder, bool logoOnLists)
{
    if (!logoOnLists)
        return std::nullopt;
    const QString path = QDir(programFolder).filePath(QStringLiteral("logo.bmp"));
    if (QFileInfo(path).isFile()) {
        QImageReader reader(path);
        // The content decides the format, so a PNG named logo.bmp loads too.
        reader.setDecideFormatFromContent(true);
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return defaultListLogo();
}

} // namespace tezra::reports
