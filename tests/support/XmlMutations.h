#pragma once

#include "base/XmlChecker.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <random>

namespace tezra::test {

// Whether QXmlStreamReader, given the whole document, reads it to its end without an error.
inline bool qtReadsWhole(const QByteArray &document)
{
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(document);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// XmlChecker's verdict on a document fed in pieces of random sizes (1 to maxPiece bytes).
inline XmlChecker::Fault checkInPieces(const QByteArray &document, std::mt19937 &random, int maxPiece)
{
    XmlChecker checker;
    std::uniform_int_distribution<int> piece(1, maxPiece);
    for (qsizetype at = 0; at < document.size();) {
        const qsizetype n = std::min<qsizetype>(piece(random), document.size() - at);
        const QByteArray alone = document.mid(at, n); // a read past it shows under the sanitizer
        checker.add(alone.constData(), std::size_t(alone.size()));
        at += n;
    }
    return checker.finish();
}

// A copy of the document with one to three bytes or runs of bytes deleted, inserted or
// replaced; what goes in comes from markup, letters, digits, white space, a few well-formed
// non-ASCII characters and bytes that are no UTF-8.
inline QByteArray mutated(const QByteArray &document, std::mt19937 &random)
{
    static const QByteArrayList alphabet = [] {
        QByteArrayList a;
        for (char c : QByteArray("<>/&;#x\"'=!?-[]abcdefgilmnrstuvAX019 \t\r\n"))
            a.append(QByteArray(1, c));
        a << "amp" << "lt" << "#x4" << "--" << "]]" << "<!--" << "-->" << "<![CDATA[" << "]]>" << "<?"
          << "?>" << "</" << "/>" << "\xC3\xA7" << "\xC4\xB0" << "\xC3\x97" << "\xE2\x80\xA8" << "\xF0\x9F\x98\x80"
          << "\x80" << "\xC3" << "\xFF" << "\xC0\xAF" << "\xED\xA0\x80" << "\xEF\xBF\xBE" << "\x01"
          << QByteArray(1, '\0');
        return a;
    }();
    QByteArray out = document;
    std::uniform_int_distribution<int> edits(1, 3), kind(0, 2), pick(0, int(alphabet.size()) - 1), length(1, 4);
    for (int e = edits(random); e > 0; --e) {
        const int at = std::uniform_int_distribution<int>(0, int(out.size()))(random);
        const int k = kind(random);
        if (k != 1 && at < out.size())
            out.remove(at, std::min<qsizetype>(length(random), out.size() - at)); // delete, or replace
        if (k != 0)
            out.insert(at, alphabet[pick(random)]);
    }
    return out;
}

// Where the two readers may rightly differ, the reason; else nullptr.
inline const char *rightlyDiffers(const QByteArray &document)
{
    // QXmlStreamReader reads a document type declaration; the checker refuses one.
    if (document.contains("<!DOCTYPE"))
        return "document type";
    // It reads the declaration's version 1.0 only, where XML 1.0 names any 1.x; it decodes
    // other encodings, where the checker reads UTF-8 alone.
    static const QRegularExpression declaration(QStringLiteral(R"(^(?:\xEF\xBB\xBF)?<\?xml\s[^>]*)"));
    static const QRegularExpression version(QStringLiteral(R"(version\s*=\s*["'](1\.[0-9]+)["'])"));
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch declared = declaration.match(QString::fromLatin1(document.left(300)));
    if (declared.hasMatch()) {
        const QRegularExpressionMatch v = version.match(declared.captured(0));
        if (v.hasMatch() && v.captured(1) != u"1.0")
            return "version";
        const QRegularExpressionMatch e = encoding.match(declared.captured(0));
        if (e.hasMatch() && e.captured(1).compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            return "encoding";
    }
    // It takes a sequence of UTF-8 cut short by the end of its input as the end.
    for (qsizetype k = 1; k <= 3 && k <= document.size(); ++k) {
        const auto b = static_cast<unsigned char>(document[document.size() - k]);
        if (b < 0x80)
            break;
        if (b >= 0xC0) {
            if ((b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2) > k)
                return "cut in a character";
            break;
        }
    }
    // Its names follow the tables of the older editions of XML 1.0, and in an attribute's name
    // it lets through any byte past ASCII and control bytes, NUL included: documents with such
    // bytes in a tag outside its values are left out.
    char quote = 0;
    bool inTag = false;
    for (const char c : document) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (inTag && (c == '"' || c == '\'')) {
            quote = c;
        } else if (inTag && (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != ' '
                                                                         && c != '\t' && c != '\n' && c != '\r'))) {
            return "name of other bytes";
        }
    }
    return nullptr;
}

// The document with its bytes past ASCII and its control bytes as \xHH.
inline QByteArray printable(const QByteArray &document)
{
    QByteArray out;
    for (const char c : document) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || (b < 0x20 && c != '\n'))
            out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// The outcome of comparing the two readers on mutations of one document.
struct Comparison {
    int compared = 0;
    int wellFormed = 0; // mutants both call well-formed
    int skipped = 0;
    QByteArrayList disagreements; // the first few
};

// Compares QXmlStreamReader and XmlChecker on `count` mutants of `document`. Colons become
// underscores first: QXmlStreamReader holds names to the shape of namespaces (no colon first
// or last, at most one) even with namespace processing off, where XML 1.0 allows a colon
// anywhere in a name, and the mutants bring in none.
inline Comparison compareOnMutants(QByteArray document, unsigned seed, int count)
{
    document.replace(':', '_');
    Comparison c;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> maxPiece(1, 64);
    for (int i = 0; i < count; ++i) {
        const QByteArray m = mutated(document, random);
        if (rightlyDiffers(m)) {
            ++c.skipped;
            continue;
        }
        const bool qt = qtReadsWhole(m);
        const XmlChecker::Fault ours = checkInPieces(m, random, maxPiece(random));
        ++c.compared;
        if (qt && ours == XmlChecker::Fault::None)
            ++c.wellFormed;
        if (qt != (ours == XmlChecker::Fault::None) && c.disagreements.size() < 5)
            c.disagreements.append(printable(m) + "\n  QXmlStreamReader: " + (qt ? "well-formed" : "not") + ", checker: "
                                   + XmlChecker::describe(ours));
    }
    return c;
}

} // namespace tezra::test
