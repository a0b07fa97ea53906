#include "lists/GuiPictureFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace tezra::lists {

QByteArray pictureFileAsPng(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QByteArray();
    // 96 dots per inch, so that a pixel of the picture is a pixel of the sheet.
    constexpr int dotsPerMeter = 3780;
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

} // namespace tezra::lists
