/*
 * Checks that Arial and Courier New are swapped for the Liberation families, and that the fonts
 * built for windows and reports end up on those families with the requested size and style.
 */
#include "widgets/GuiFonts.h"

#include "support/Printers.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace tezra;

TEST(Fonts, NamedFamiliesMapToTheirMetricTwins)
{
    // Without both families the system would substitute some other font, so the test is skipped
    // instead of failing.
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")) ||
        !QFontDatabase::families().contains(QStringLiteral("Liberation Mono")))
        GTEST_SKIP() << "fonts-liberation is not installed";
    struct Case {
        const char *named;
        const char *installed;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"ARIAL", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"Arial Black", "Arial Black"}, // another family is left as named
        {"Courier", "Courier"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        // Case is ignored, but the whole name has to match: "Arial Black" begins with "Arial" and
        // still comes back unchanged.
        EXPECT_EQ(installedFontFamily(QString::fromUtf8(c.named)), QString::fromUtf8(c.installed));
    }

    // The fonts the windows and the reports take resolve to the twins themselves.
    const QFont form = formFont(8.25, true);
    // QFontInfo tells which font was really matched; QFont::family() would only repeat the name
    // asked for.
    EXPECT_EQ(QFontInfo(form).family(), QStringLiteral("Liberation Sans"));
    EXPECT_DOUBLE_EQ(form.pointSizeF(), 8.25);
    EXPECT_TRUE(form.bold());
    const QFont fixed = fixedFont(9.75);
    EXPECT_EQ(QFontInfo(fixed).family(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch());
    EXPECT_DOUBLE_EQ(fixed.pointSizeF(), 9.75);
    const QFont italic = fontOf(QStringLiteral("Arial"), 12, false, true);
    EXPECT_TRUE(italic.italic());
    EXPECT_FALSE(italic.bold());
}
