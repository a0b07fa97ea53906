/*
 * Writes picture and non-picture bytes to a file and checks what lists::pictureFileAsPng makes of
 * it: a PNG with the same pixels at 96 dots per inch, or an empty array when there is no picture
 * to read.
 */
#include "lists/GuiPictureFile.h"
#include "support/Printers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample()
{
    // Red grows with x and green with y, so no two pixels are alike and a shifted or mirrored
    // picture cannot compare equal.
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 50, 200));
    image.setDotsPerMeterX(2835); // 72 dots per inch, as many pictures carry
    image.setDotsPerMeterY(2835);
    return image;
}

} // namespace

TEST(PictureFileTest, PicturesBecomePngAt96DotsPerInchWithEveryPixel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *what;
        QByteArray bytes;
        bool picture;
    };
    const QList<Case> cases{
        {"a BMP", encoded(sample(), "BMP"), true},
        {"a PNG named .bmp", encoded(sample(), "PNG"), true},
        {"text", QByteArray("BM but no picture follows"), false},
        {"an empty file", QByteArray(), false},
    };
    for (const Case &c : cases) {
        // The name stays logo.bmp even for PNG bytes, so the content has to decide the format.
        // Truncating keeps bytes of the previous case out.
        const QString path = QDir(dir.path()).filePath(QStringLiteral("logo.bmp"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();

        const QByteArray png = lists::pictureFileAsPng(path);

        if (!c.picture) {
            EXPECT_TRUE(png.isEmpty()) << c.what;
            continue;
        }
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << c.what;
        const QImage back = QImage::fromData(png, "PNG");
        // Comparing images ignores their resolution, so that is checked separately: 96 dots per
        // inch is 96 / 0.0254, about 3779.5, rounded to 3780 per metre.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), sample()) << c.what;
        EXPECT_EQ(back.dotsPerMeterX(), 3780) << c.what;
        EXPECT_EQ(back.dotsPerMeterY(), 3780) << c.what;
    }
    EXPECT_TRUE(lists::pictureFileAsPng(QDir(dir.path()).filePath(QStringLiteral("missing.bmp"))).isEmpty());
    EXPECT_TRUE(lists::pictureFileAsPng(dir.path()).isEmpty());
}
