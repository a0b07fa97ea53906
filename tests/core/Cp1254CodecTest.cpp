/*
 * Checks the CP1254 codec as a lossless mapping between the 256 byte values and 256 distinct
 * characters, in both directions. The byte tests decode the full range and encode it back, then
 * compare the defined bytes with the C library's own table through iconv. The character tests
 * cover the opposite case, text the code page cannot hold, where encoding puts a question mark and
 * clears the lossless flag. No state is shared between the tests.
 */
#include "base/Cp1254Codec.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QSet>

#include <iconv.h>

namespace cp1254 = tezra::cp1254;

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(Cp1254Codec, EveryByteRoundTrips)
{
    const QByteArray bytes = allBytes();
    const QString text = cp1254::decode(bytes);
    ASSERT_EQ(text.size(), 256);
    QSet<char16_t> seen;
    for (QChar c : text)
        seen.insert(c.unicode());
    EXPECT_EQ(seen.size(), 256) << "two bytes decode to the same character";
    // Starts false, so the check below passes only if encode sets it.
    bool lossless = false;
    EXPECT_EQ(cp1254::encode(text, &lossless), bytes);
    EXPECT_TRUE(lossless);
    for (QChar c : text)
        EXPECT_TRUE(cp1254::canEncode(c)) << int(c.unicode());
}

TEST(Cp1254Codec, UndefinedBytesBecomeC1Controls)
{
    for (int b : {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E})
        EXPECT_EQ(cp1254::decode(QByteArray(1, char(b))).at(0).unicode(), char16_t(b)) << b;
}

TEST(Cp1254Codec, TurkishLettersHaveTheirCodePageBytes)
{
    const QString letters = QStringLiteral("çÇğĞıİöÖşŞüÜ€");
    // None of these bytes is zero, so the constructor that stops at the first NUL takes all 13.
    const QByteArray expected("\xE7\xC7\xF0\xD0\xFD\xDD\xF6\xD6\xFE\xDE\xFC\xDC\x80");
    bool lossless = false;
    EXPECT_EQ(cp1254::encode(letters, &lossless), expected);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(cp1254::decode(expected), letters);
}

// glibc's table of the code page is an independent witness for every defined byte.
TEST(Cp1254Codec, AgreesWithTheSystemTableOnDefinedBytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1254");
    if (cd == iconv_t(-1))
        GTEST_SKIP() << "the C library has no CP1254 table";
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out[2] = {0, 0};
        char *inp = &in;
        size_t inLeft = 1;
        char *outp = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof(out);
        // Called with null buffers, iconv returns the descriptor to its initial state, so a byte
        // that failed leaves nothing behind for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
            continue; // undefined in the code page
        ++compared;
        EXPECT_EQ(cp1254::decodeByte((unsigned char)b).unicode(), out[0]) << "byte " << b;
    }
    iconv_close(cd);
    // 256 bytes less the seven undefined ones leave 249; a lower count would mean that defined
    // bytes were skipped without being compared.
    EXPECT_GE(compared, 249);
}

TEST(Cp1254Codec, CharactersOutsideTheCodePageAreReported)
{
    // Ð Ý Þ ð ý þ are Latin-1 letters whose places the Turkish letters took; U+0080 is no
    // byte's character (0x80 is the euro sign).
    for (char16_t c : {char16_t(0x00D0), char16_t(0x00DD), char16_t(0x00DE), char16_t(0x00F0), char16_t(0x00FD),
                       char16_t(0x00FE), char16_t(0x0080), char16_t(0x0434), char16_t(0x20BA)}) {
        EXPECT_FALSE(cp1254::canEncode(QChar(c))) << int(c);
        EXPECT_EQ(cp1254::encodeChar(QChar(c)), -1) << int(c);
    }
    bool lossless = true;
    EXPECT_EQ(cp1254::encode(u"a\u0434b", &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(cp1254::canEncode(QStringView(u"ab\u0434")));
    EXPECT_TRUE(cp1254::canEncode(QStringView(u"Şükrü Çağlayan")));
}

TEST(Cp1254Codec, LongTextsKeepTheirLength)
{
    QByteArray line(283, 'A');
    // 0xDD is İ, U+0130, which Latin-1 decoding would give as U+00DD instead.
    line[5] = char(0xDD);
    line[281] = '\r';
    line[282] = '\n';
    QByteArray file;
    for (int i = 0; i < 1000; ++i)
        file += line;
    const QString text = cp1254::decode(file);
    EXPECT_EQ(text.size(), file.size());
    EXPECT_EQ(text.at(5), QChar(0x0130));
    EXPECT_EQ(cp1254::encode(text), file);
}

} // namespace
