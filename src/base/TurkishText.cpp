#include "base/TurkishText.h"

#include <array>

namespace tezra::text {
namespace {

constexpr char16_t dottedCapitalI = 0x0130; // İ
constexpr char16_t dotlessSmallI = 0x0131;  // ı

// The Latin letters in Turkish alphabetical order, lower case. q, w and x are not Turkish
// letters but appear in names; they keep their Latin places.
constexpr std::array<char16_t, 32> alphabet = {
    u'a', u'b', u'c', u'ç', u'd', u'e', u'f', u'g', u'ğ', u'h', dotlessSmallI, u'i', u'j', u'k', u'l', u'm',
    u'n', u'o', u'ö', u'p', u'q', u'r', u's', u'ş', u't', u'u', u'ü', u'v', u'w', u'x', u'y', u'z'};

constexpr quint16 letterBase = 0x1000;
constexpr quint16 digitBase = 0x0800;
constexpr quint16 otherBase = 0x2000;

int alphabetIndex(char16_t lower)
{
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        if (alphabet[i] == lower)
            return int(i);
    }
    return -1;
}

quint16 computeWeight(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return quint16(digitBase + (u - u'0'));
    const char16_t lower = toLowerTurkish(c).unicode();
    if (int i = alphabetIndex(lower); i >= 0)
        return quint16(letterBase + i * 4);
    if (u < 0x80)
        return quint16(u + 1); // blanks and punctuation come before digits and letters
    // A letter with a mark that Turkish does not use (â, é, ä...) sorts right after its base.
    const QString decomposed = c.decomposition();
    if (!decomposed.isEmpty()) {
        const char16_t base = toLowerTurkish(decomposed.at(0)).unicode();
        if (int i = alphabetIndex(base); i >= 0)
            return quint16(letterBase + i * 4 + 1);
    }
    const char16_t folded = c.toLower().unicode();
    return folded >= 0xFFFF - otherBase ? 0xFFFF : quint16(otherBase + folded);
}

// Weights of the Latin letters and signs, worked out once: keys of names are made for every
// row whenever a recordset orders a table by a text.
constexpr char16_t tableSize = 0x0250;

quint16 weight(QChar c)
{
    static const std::array<quint16, tableSize> table = [] {
        std::array<quint16, tableSize> t{};
        for (char16_t u = 0; u < tableSize; ++u)
            t[u] = computeWeight(QChar(u));
        return t;
    }();
    const char16_t u = c.unicode();
    return u < tableSize ? table[u] : computeWeight(c);
}

} // namespace

QChar toUpperTurkish(QChar c)
{
    switch (c.unicode()) {
    case u'i':
        return QChar(dottedCapitalI);
    case dotlessSmallI:
        return QChar(u'I');
    default:
        break;
    }
    const QChar up = c.toUpper();
    // A lower-case letter whose capital needs more than one character (ß) stays as it is.
    return up.isNull() ? c : up;
}

namespace {

// The text with every character mapped by one of the character rules.
QString mapped(QStringView s, QChar (*rule)(QChar))
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        out.append(rule(c));
    return out;
}

} // namespace

QString toUpperTurkish(QStringView s)
{
    return mapped(s, static_cast<QChar (*)(QChar)>(&toUpperTurkish));
}

QChar toUpperAnswer(QChar c)
{
    if (c.unicode() == u'i' || c.unicode() == dotlessSmallI || c.unicode() == dottedCapitalI)
        return QChar(u'I');
    return toUpperTurkish(c);
}

QString toUpperAnswer(QStringView s)
{
    return mapped(s, static_cast<QChar (*)(QChar)>(&toUpperAnswer));
}

QChar toLowerTurkish(QChar c)
{
    switch (c.unicode()) {
    case u'I':
        return QChar(dotlessSmallI);
    case dottedCapitalI:
        return QChar(u'i');
    default:
        if (c.unicode() < 0x80) // the common case, without the Unicode tables
            return c.unicode() >= u'A' && c.unicode() <= u'Z' ? QChar(c.unicode() + 32) : c;
        return c.toLower();
    }
}

void appendTextKey(QByteArray &key, QStringView s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    const qsizetype start = key.size();
    key.resize(start + end * 2 + 2);
    char *out = key.data() + start;
    for (qsizetype i = 0; i < end; ++i) {
        const quint16 w = weight(s.at(i));
        *out++ = char(w >> 8);
        *out++ = char(w & 0xFF);
    }
    *out++ = '\0';
    *out = '\0';
}

QByteArray textKey(QStringView s)
{
    QByteArray key;
    appendTextKey(key, s);
    return key;
}

int compareTurkish(QStringView a, QStringView b)
{
    const QByteArray ka = textKey(a);
    const QByteArray kb = textKey(b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

bool equalTurkish(QStringView a, QStringView b)
{
    return textKey(a) == textKey(b);
}

QString trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin) == u' ')
        ++begin;
    while (end > begin && s.at(end - 1) == u' ')
        --end;
    return s.mid(begin, end - begin).toString();
}

} // namespace tezra::text
