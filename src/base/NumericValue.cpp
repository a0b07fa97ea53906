#include "base/NumericValue.h"

#include <QByteArray>

#include <clocale>
#include <cstdint>
#include <cstdlib>

#include <locale.h>

namespace tezra {
namespace {

bool isSkipped(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Walks a text character by character, passing over blanks, tabs and line feeds.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) { skip(); }

    bool atEnd() const { return pos_ >= text_.size(); }
    char16_t peek() const { return atEnd() ? char16_t(0) : text_.at(pos_).unicode(); }
    void advance()
    {
        ++pos_;
        skip();
    }
    qsizetype position() const { return pos_; }
    void rewind(qsizetype pos) { pos_ = pos; }

private:
    void skip()
    {
        while (pos_ < text_.size() && isSkipped(text_.at(pos_).unicode()))
            ++pos_;
    }
    QStringView text_;
    qsizetype pos_ = 0;
};

int digitValue(char16_t c, int radix)
{
    int v = -1;
    if (isDigit(c))
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    return v >= 0 && v < radix ? v : -1;
}

// "&H1F" and "&O17": the digits that follow, read as a signed integer of the smallest
// width that holds them: up to 16 bits as a 16-bit number ("&HFFFF" is -1), up to 32 bits
// as a 32-bit one. A longer number keeps its full value.
double radixNumber(Reader &r, int radix)
{
    std::uint64_t value = 0;
    bool wide = false;
    bool any = false;
    for (int d; (d = digitValue(r.peek(), radix)) >= 0; r.advance()) {
        any = true;
        if (value > (UINT64_MAX - std::uint64_t(d)) / std::uint64_t(radix))
            wide = true;
        value = value * std::uint64_t(radix) + std::uint64_t(d);
    }
    if (!any)
        return 0;
    if (!wide && value <= 0xFFFFu)
        return double(std::int16_t(std::uint16_t(value)));
    if (!wide && value <= 0xFFFFFFFFu)
        return double(std::int32_t(std::uint32_t(value)));
    return double(value);
}

// strtod in the C locale: the decimal point is "." whatever the user's locale says.
double parseDecimal(const QByteArray &number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.constData(), nullptr, cLocale);
}

} // namespace

double numericValue(QStringView text)
{
    Reader r(text);
    if (r.peek() == u'&') {
        const qsizetype start = r.position();
        r.advance();
        const char16_t kind = r.peek();
        if (kind == u'H' || kind == u'h') {
            r.advance();
            return radixNumber(r, 16);
        }
        if (kind == u'O' || kind == u'o') {
            r.advance();
            return radixNumber(r, 8);
        }
        r.rewind(start);
        return 0;
    }

    // Gather the number as plain ASCII and let the C library do the arithmetic; a number
    // too large for a double reads as an infinity, one too small as 0.
    QByteArray number;
    number.reserve(32);
    if (r.peek() == u'-' || r.peek() == u'+') {
        number.append(char(r.peek()));
        r.advance();
    }
    bool mantissaDigits = false;
    while (isDigit(r.peek())) {
        number.append(char(r.peek()));
        mantissaDigits = true;
        r.advance();
    }
    if (r.peek() == u'.') {
        number.append('.');
        r.advance();
        while (isDigit(r.peek())) {
            number.append(char(r.peek()));
            mantissaDigits = true;
            r.advance();
        }
    }
    if (!mantissaDigits)
        return 0;

    const char16_t e = r.peek();
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        const qsizetype mark = r.position();
        QByteArray exponent("e");
        r.advance();
        if (r.peek() == u'-' || r.peek() == u'+') {
            exponent.append(char(r.peek()));
            r.advance();
        }
        bool exponentDigits = false;
        while (isDigit(r.peek())) {
            exponent.append(char(r.peek()));
            exponentDigits = true;
            r.advance();
        }
        if (exponentDigits)
            number.append(exponent);
        else
            r.rewind(mark);
    }
    return parseDecimal(number);
}

} // namespace tezra
