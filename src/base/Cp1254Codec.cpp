/*
 * Converts text between UTF-16 and code page 1254, one code unit to one byte, so the length stays
 * the same both ways. A table built at compile time gives the character of each byte, and its
 * reverse answers for characters below U+0100; higher ones need a short search. Encoding and the
 * encodability tests share one lookup, so they agree on what fits.
 */
#include "base/Cp1254Codec.h"

#include <array>

namespace tezra::cp1254 {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1 apart from six Turkish letters.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, // 98..9F
};

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    // Reverse map of U+0000..U+00FF; -1 where that character is not in the code page.
    std::array<short, 256> fromLatin1{};

    constexpr Tables()
    {
        for (int b = 0; b < 256; ++b)
            toUnicode[b] = char16_t(b);
        for (int b = 0; b < 32; ++b)
            toUnicode[0x80 + b] = highControls[b];
        toUnicode[0xD0] = 0x011E; // Ğ
        toUnicode[0xDD] = 0x0130; // İ
        toUnicode[0xDE] = 0x015E; // Ş
        toUnicode[0xF0] = 0x011F; // ğ
        toUnicode[0xFD] = 0x0131; // ı
        toUnicode[0xFE] = 0x015F; // ş
        for (int c = 0; c < 256; ++c)
            fromLatin1[c] = -1;
        // Must follow the overrides above: byte 0xD0 now gives U+011E, so U+00D0 keeps -1 and
        // cannot be encoded.
        for (int b = 0; b < 256; ++b) {
            if (toUnicode[b] < 0x100)
                fromLatin1[toUnicode[b]] = short(b);
        }
    }
};

constexpr Tables tables;

// For U+0100 and above; the six letters must mirror the assignments in Tables.
int encodeWide(char16_t u)
{
    switch (u) {
    case 0x011E: return 0xD0;
    case 0x0130: return 0xDD;
    case 0x015E: return 0xDE;
    case 0x011F: return 0xF0;
    case 0x0131: return 0xFD;
    case 0x015F: return 0xFE;
    default: break;
    }
    // U+20AC is found at index 0 and gives 0x80; surrogates match nothing.
    for (int b = 0; b < 32; ++b) {
        if (highControls[b] == u)
            return 0x80 + b;
    }
    return -1;
}

inline int encodeUnit(char16_t u)
{
    return u < 0x100 ? tables.fromLatin1[u] : encodeWide(u);
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    // Unsigned, so that bytes from 0x80 up do not become negative indexes.
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = tables.toUnicode[src[i]];
    return out;
}

QByteArray encode(QStringView text, bool *lossless)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    const char16_t *src = text.utf16();
    bool all = true;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const int b = encodeUnit(src[i]);
        if (b < 0) {
            dst[i] = '?';
            all = false;
        } else {
            dst[i] = char(b);
        }
    }
    // The pointer may be null; empty text counts as lossless.
    if (lossless)
        *lossless = all;
    return out;
}

bool canEncode(QChar c)
{
    return encodeUnit(c.unicode()) >= 0;
}

bool canEncode(QStringView text)
{
    for (QChar c : text) {
        if (!canEncode(c))
            return false;
    }
    return true;
}

QChar decodeByte(unsigned char byte)
{
    return QChar(tables.toUnicode[byte]);
}

// Gives 0 to 255, or -1 when the character has no byte; test before narrowing, since -1 would turn
// into 0xFF, a valid byte.
int encodeChar(QChar c)
{
    return encodeUnit(c.unicode());
}

} // namespace tezra::cp1254
