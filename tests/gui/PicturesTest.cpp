/*
 * Renders the toolbar icons, the application icon and the digit pictures to images and judges them
 * by their pixels: how much is drawn, how many colours there are, and whether two pictures are
 * alike. The digits are also sampled at fixed points to see that each shows its own shape. Numbers
 * outside the valid range have to give a null icon or pixmap.
 */
#include "widgets/GuiPictures.h"
#include "support/Printers.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace tezra;

namespace {

// One fixed format with alpha lets images be compared with each other and their transparency be
// measured.
QImage imageOf(const QIcon &icon, int size)
{
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of the pixels that are (mostly) opaque.
double opaqueShare(const QImage &image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    // The cast comes before the division; two integers would give 0 for any picture not fully
    // opaque.
    return double(opaque) / (image.width() * image.height());
}

// The alpha value is part of QRgb, so the half-transparent shades along smooth edges count as
// colours of their own.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Yellow needs blue below 100 and isBlue needs it above 100, so no pixel counts as both. Shades
// blended between the two may count as neither.
bool isYellow(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 160 && qBlue(p) < 100;
}

bool isBlue(QRgb p)
{
    return qBlue(p) > 100 && qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 20;
}

} // namespace

TEST(ToolbarIcons, EveryPictureIsDrawnAtTheToolbarSizes)
{
    // Pictures are numbered from 1, and toolbarPictureCount is itself a valid number.
    for (int picture = 1; picture <= toolbarPictureCount; ++picture) {
        SCOPED_TRACE(picture);
        const QIcon icon = toolbarIcon(picture);
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (const int size : {16, 24, 32, 48})
            EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;

        for (const int size : {24, 32}) {
            const QImage image = imageOf(icon, size);
            // QIcon may hand back a smaller pixmap than asked for, which would make the shares
            // below describe another size.
            ASSERT_EQ(image.size(), QSize(size, size));
            // A picture, not a blank or a filled square: a fair part is drawn, the corners
            // are left clear for the window background, and there is more than one colour.
            const double share = opaqueShare(image);
            // At 24 x 24 there are 576 pixels, so at least 116 and at most 547 of them must be
            // opaque.
            EXPECT_GT(share, 0.2) << size;
            EXPECT_LT(share, 0.95) << size;
            EXPECT_GT(distinctColours(image), 8) << size;
        }
    }
}

TEST(ToolbarIcons, AllPicturesDiffer)
{
    QList<QImage> images;
    for (int picture = 1; picture <= toolbarPictureCount; ++picture)
        images.append(imageOf(toolbarIcon(picture), 32));
    // Starting b at a + 1 compares each pair once and never a picture with itself. The message
    // adds 1 because the list counts from 0 and the pictures from 1.
    for (int a = 0; a < images.size(); ++a)
        for (int b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << "pictures " << a + 1 << " and " << b + 1;
}

TEST(ToolbarIcons, NumbersOutsideTheRangeGiveNoIcon)
{
    // Covers both neighbours of the valid range, 0 and toolbarPictureCount + 1, as well as values
    // far outside it.
    for (const int picture : {INT_MIN, -1, 0, toolbarPictureCount + 1, 100})
        EXPECT_TRUE(toolbarIcon(picture).isNull()) << picture;
}

TEST(ApplicationIcon, IsDrawnFromSmallToLarge)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = imageOf(icon, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        // Unlike the toolbar pictures there is no upper limit, so this icon may fill its whole
        // square.
        EXPECT_GT(opaqueShare(image), 0.3);
        EXPECT_GT(distinctColours(image), 8);
    }
}

TEST(DigitPictures, AreYellowDigitsOnABlueGround)
{
    QList<QImage> images;
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const QPixmap pixmap = digitPicture(digit);
        ASSERT_FALSE(pixmap.isNull());
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(digitPictureWidth, digitPictureHeight));
        int blue = 0, yellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                blue += isBlue(image.pixel(x, y));
                yellow += isYellow(image.pixel(x, y));
            }
        const int all = image.width() * image.height();
        EXPECT_GT(blue, all / 2);
        // The limit has to be low enough for the 1, which lights only two segments.
        EXPECT_GT(yellow, all / 12);
        images.append(image);
    }
    for (int a = 0; a < images.size(); ++a)
        for (int b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << "digits " << a << " and " << b;
}

// Each digit lights the right segments: looked at where the seven segments of a display
// digit lie, the picture is yellow exactly where the digit has a stroke.
TEST(DigitPictures, ShowTheirOwnDigit)
{
    const int w = digitPictureWidth, h = digitPictureHeight;
    struct Spot {
        char segment;
        int x, y;
    };
    // The points are fractions of a 43 x 65 grid scaled to the real size. On a picture of exactly
    // that size, segment b is looked at in (32, 21). Each point has to fall inside its stroke, so
    // moving or thinning the strokes means checking these fractions.
    const Spot spots[] = {
        {'a', w / 2, h * 10 / 65},     {'b', w * 32 / 43, h * 21 / 65}, {'c', w * 32 / 43, h * 44 / 65},
        {'d', w / 2, h * 55 / 65},     {'e', w * 11 / 43, h * 44 / 65}, {'f', w * 11 / 43, h * 21 / 65},
        {'g', w / 2, h / 2},
    };
    // Indexed by digit: entry 1 is "bc", so for a 1 the points b and c must be yellow and the
    // other five blue.
    const char *const lit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    for (int digit = 0; digit <= 9; ++digit) {
        const QImage image = digitPicture(digit).toImage().convertToFormat(QImage::Format_ARGB32);
        for (const Spot &spot : spots) {
            const bool expected = std::strchr(lit[digit], spot.segment) != nullptr;
            EXPECT_EQ(isYellow(image.pixel(spot.x, spot.y)), expected) << "digit " << digit << ", segment " << spot.segment;
            if (!expected) {
                // Being not yellow is not enough: a blended edge shade would pass that, so an
                // unlit point must show the blue ground.
                EXPECT_TRUE(isBlue(image.pixel(spot.x, spot.y))) << "digit " << digit << ", segment " << spot.segment;
            }
        }
    }
}

TEST(DigitPictures, DigitsOutsideTheRangeGiveNoPicture)
{
    // 10 is the first number past the last digit.
    for (const int digit : {INT_MIN, -1, 10, 99})
        EXPECT_TRUE(digitPicture(digit).isNull()) << digit;
}
