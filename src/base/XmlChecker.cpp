/*
 * Checks that a UTF-8 XML document, fed in pieces, is well formed, and passes start tags and
 * wanted text to a handler without building a tree. add() sends the bytes through run(), which
 * picks a reader by state_; a reader returns the first byte it has not read, or nullptr when its
 * token is cut short or faulty. Unread bytes wait in carry_ for the next piece, so a tag is
 * reported once, when it is whole. The first fault is kept with its document offset and later
 * bytes are ignored. finish() must follow the last piece, because a document that ends too early
 * shows only there.
 */
#include "base/XmlChecker.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tezra {

namespace {

using Table = std::array<std::uint8_t, 256>;

// Tab, line feed and carriage return are the control bytes XML allows. 0x7F is not counted here,
// so it passes as text.
constexpr bool isControl(unsigned c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// 0 for the bytes a scan of text, a value or a body passes over: ASCII characters XML allows,
// other than the ones given; 1 for the rest (the given ones, control bytes, non-ASCII bytes).
constexpr Table stops(std::string_view special)
{
    // Non-ASCII bytes stop every scan because they have to go through utf8() before they can be
    // accepted.
    Table t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = c >= 0x80 || isControl(c) || special.find(char(c)) != std::string_view::npos;
    return t;
}

constexpr Table textStops = stops("<&]");
// Both quotes stop the scan, since one table serves values in either kind; attributeValue() steps
// over the quote that does not close the value.
constexpr Table valueStops = stops("<&\"'");
constexpr Table commentStops = stops("-");
constexpr Table instructionStops = stops("?");
constexpr Table cdataStops = stops("]");

constexpr std::uint8_t nameStart = 1;
constexpr std::uint8_t nameChar = 2;

constexpr Table makeNameTable()
{
    // Letters, '_' and ':' get both bits (3), digits, '-' and '.' just nameChar (2), so "a1" is a
    // name and "1a" is not. Entries from 128 up stay 0, which sends name() to the wide checks. A
    // colon is an ordinary letter here; prefixes are not resolved.
    Table t{};
    for (unsigned c = 0; c < 128; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        t[c] = std::uint8_t((letter ? nameStart | nameChar : 0) | (other ? nameChar : 0));
    }
    return t;
}

constexpr Table nameTable = makeNameTable();

inline unsigned byteAt(const char *p)
{
    return static_cast<unsigned char>(*p);
}

// Names are short: a loop of bytes is quicker than a call of memcmp.
inline bool same(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

inline const char *skipSpace(const char *p, const char *end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// Returns the first byte whose table entry is not 0, or end. Four bytes are tested per round while
// four remain, and the last loop takes the remaining three or fewer.
inline const char *skip(const Table &table, const char *p, const char *end)
{
    while (end - p >= 4) {
        if (table[byteAt(p)])
            return p;
        if (table[byteAt(p + 1)])
            return p + 1;
        if (table[byteAt(p + 2)])
            return p + 2;
        if (table[byteAt(p + 3)])
            return p + 3;
        p += 4;
    }
    while (p < end && !table[byteAt(p)])
        ++p;
    return p;
}

// The sequence of a non-ASCII character at p: its length, 0 when it goes on past end, -1
// when it is no well-formed UTF-8.
int utf8(const char *p, const char *end, char32_t &code)
{
    // A lead byte below 0xC2 is either a stray continuation byte or the start of an overlong
    // two-byte form. Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC, and the length 3.
    const unsigned c = byteAt(p);
    // low and high bound the next continuation byte. Some lead bytes narrow them for the second
    // byte, and the loop below widens them again for the bytes after it.
    unsigned low = 0x80, high = 0xBF;
    int n;
    if (c < 0xC2) {
        return -1;
    } else if (c < 0xE0) {
        n = 2;
        code = c & 0x1F;
    } else if (c < 0xF0) {
        n = 3;
        code = c & 0x0F;
        if (c == 0xE0)
            low = 0xA0; // overlong below
        else if (c == 0xED)
            high = 0x9F; // surrogates above
    } else if (c < 0xF5) {
        n = 4;
        code = c & 0x07;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // past U+10FFFF above
    } else {
        return -1;
    }
    // The bytes at hand are checked before the end is reported, so a bad second byte is a fault at
    // once, while a good but unfinished sequence gives 0 and waits for more.
    for (int i = 1; i < n; ++i) {
        if (i >= end - p)
            return 0;
        const unsigned b = byteAt(p + i);
        if (b < low || b > high)
            return -1;
        low = 0x80;
        high = 0xBF;
        code = code << 6 | (b & 0x3F);
    }
    return n;
}

// Of the characters past ASCII, all but U+FFFE and U+FFFF (well-formed UTF-8 holds no
// surrogate and nothing past U+10FFFF).
inline bool isWideChar(char32_t c)
{
    return c != 0xFFFE && c != 0xFFFF;
}

// The full range check is for numeric references, which can name any number: &#0; or the surrogate
// &#xD800; must fail here, though neither could come out of utf8().
bool isCharCode(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isWideNameStart(char32_t c)
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
           || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
           || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
           || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isWideNameChar(char32_t c)
{
    return isWideNameStart(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// 1 when the bytes at p begin with the whole of `literal`, 0 when they cannot, -1 when the
// bytes end while they still could.
int startsWith(const char *p, const char *end, std::string_view literal)
{
    // Compares as much of the literal as there are bytes. "<!-" against "<!--" gives -1, "<!a"
    // gives 0, and no bytes at all give -1.
    const std::size_t n = std::min(std::size_t(end - p), literal.size());
    if (std::memcmp(p, literal.data(), n) != 0)
        return 0;
    return n == literal.size() ? 1 : -1;
}

// Writes one to four bytes, so out needs room for four. Example: 0xE9 becomes C3 A9. The code is
// not checked here; reference() calls isCharCode() first.
std::size_t encodeUtf8(std::uint32_t c, char *out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | c >> 6);
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | c >> 12);
        out[1] = char(0x80 | (c >> 6 & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | c >> 18);
    out[1] = char(0x80 | (c >> 12 & 0x3F));
    out[2] = char(0x80 | (c >> 6 & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// Gives 0 for a name that is not one of the five entities XML predefines. No others can be
// declared, as a DOCTYPE is refused.
char predefinedEntity(std::string_view name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    return 0;
}

// Returns -1 for a character that is no digit in the base, which is how reference() finds the end
// of the number.
int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Gives nullptr when the tag has no such attribute, which differs from an attribute with an empty
// value. The value is as written in the document; resolveReferences() turns its references into
// characters.
const std::string_view *XmlStartTag::attribute(std::string_view attributeName) const
{
    for (const XmlAttribute &a : attributes) {
        if (a.name == attributeName)
            return &a.value;
    }
    return nullptr;
}

// Without a handler the document is just checked. The root has depth 1; elements above fromDepth
// are checked like the others but not reported, and their text is not delivered.
XmlChecker::XmlChecker(XmlContentHandler *handler, int fromDepth) : handler_(handler), fromDepth_(fromDepth) {}

void XmlChecker::add(const char *data, std::size_t n)
{
    if (fault_ != Fault::None)
        return;
    // An unfinished token: bytes are added to it until it is read whole, and it is read again
    // only once it has doubled, so that a long one fed in small pieces costs its length a
    // few times over, not once a piece; what is left after it is read in place.
    while (!carry_.empty() && n > 0) {
        // At least 64 bytes are added at a time, as far as the piece has them, so a short rest
        // such as "<b" meets enough bytes to be finished in one go.
        const std::size_t take = std::min(n, std::max<std::size_t>(carry_.size(), 64));
        carry_.append(data, take);
        data += take;
        n -= take;
        if (carry_.size() < retryAt_)
            continue;
        const std::size_t left = runCarry();
        if (fault_ != Fault::None)
            return;
        // If the unread rest is no longer than what was just added, it lies wholly in the caller's
        // piece. With 10 bytes carried, 64 added and 5 left over, data steps back 5 bytes and the
        // rest is read there without copying. Otherwise the token began in the old carry and must
        // stay in it.
        if (left <= take) {
            data -= left;
            n += left;
            carry_.clear();
        }
    }
    if (n == 0)
        return;
    // failAt() measures offsets from bufferStart_, so it has to point at the buffer that is about
    // to be read, here as in runCarry().
    bufferStart_ = data;
    const char *stop = run(data, data + n);
    if (fault_ != Fault::None)
        return;
    base_ += std::uint64_t(stop - data);
    // The rest is copied, so nothing read later depends on the caller's buffer once add() has
    // returned.
    carry_.assign(stop, std::size_t(data + n - stop));
    // Zero lets the next piece be tried at once; the doubling begins when that try, in runCarry(),
    // fails to finish the token.
    retryAt_ = 0;
}

std::size_t XmlChecker::runCarry()
{
    bufferStart_ = carry_.data();
    const char *stop = run(carry_.data(), carry_.data() + carry_.size());
    if (fault_ != Fault::None)
        return 0;
    // The count is taken before erase(), which moves the bytes that stop points into. base_ goes
    // forward by the same count, so it remains the document offset of the first unread byte.
    const std::size_t used = std::size_t(stop - carry_.data());
    base_ += used;
    carry_.erase(0, used);
    // A token still unfinished at 100 bytes is read again when the carry reaches 200, then 400.
    retryAt_ = 2 * carry_.size();
    return carry_.size();
}

XmlChecker::Fault XmlChecker::finish()
{
    // The carry may hold bytes not tried since they were added, because add() was waiting for it
    // to double. They get a last run before the document is judged.
    if (fault_ == Fault::None && !carry_.empty())
        runCarry();
    // Only a closed root element leads to Epilog, so an empty document, an open element or an
    // unfinished comment all end as CutShort, placed after the last byte.
    if (fault_ == Fault::None && (!carry_.empty() || state_ != State::Epilog)) {
        fault_ = Fault::CutShort;
        faultOffset_ = base_ + carry_.size();
    }
    return fault_;
}

// Records the fault and returns nullptr, so a reader can fail with a single return. nullptr alone
// also means "cut short"; fault_ tells the two apart.
const char *XmlChecker::failAt(Fault fault, const char *at)
{
    fault_ = fault;
    faultOffset_ = base_ + std::uint64_t(at - bufferStart_);
    return nullptr;
}

// Reads from p until the bytes end or a token is cut short there; returns the first byte
// not read (nullptr after a fault).
const char *XmlChecker::run(const char *p, const char *end)
{
    for (;;) {
        const char *next = nullptr;
        switch (state_) {
        case State::Content:
            next = text(p, end);
            break;
        case State::Start:
            next = start(p, end);
            break;
        case State::Prolog:
        case State::Epilog:
            next = misc(p, end);
            break;
        case State::Comment:
            next = commentBody(p, end);
            break;
        case State::Instruction:
            next = instructionBody(p, end);
            break;
        case State::Cdata:
            next = cdataBody(p, end);
            break;
        }
        if (fault_ != Fault::None)
            return nullptr;
        // nullptr without a fault means that the token at p needs more bytes, so p itself is
        // handed back and the token will be read again from its beginning. An unchanged p means
        // that the reader can go no further with these bytes.
        if (!next || next == p)
            return next ? next : p;
        p = next;
    }
}

// The very start: a byte order mark, then the XML declaration if there is one.
const char *XmlChecker::start(const char *p, const char *end)
{
    // The offset test allows the mark at the first byte of the document alone. After it the state
    // is still Start, but the offset is 3, so a second mark is not skipped.
    if (base_ + std::uint64_t(p - bufferStart_) == 0 && p < end && byteAt(p) == 0xEF) {
        const int bom = startsWith(p, end, "\xEF\xBB\xBF");
        if (bom < 0)
            return nullptr;
        if (bom > 0)
            return p + 3; // still at the start
    }
    const int declared = startsWith(p, end, "<?xml");
    // The sixth byte decides: "<?xml " opens the declaration, while "<?xml-stylesheet" is an
    // ordinary instruction. With five bytes there is nothing to decide on yet.
    if (declared < 0 || (declared > 0 && end - p < 6))
        return nullptr;
    if (declared > 0 && isSpace(p[5]))
        return declaration(p, end);
    // From here a declaration is no longer possible. One that comes after white space or a comment
    // reaches instruction() and fails there as a reserved name.
    state_ = State::Prolog;
    return p == end ? nullptr : misc(p, end);
}

// '<?xml' VersionInfo EncodingDecl? SDDecl? S? '?>', each pseudo-attribute after white space.
const char *XmlChecker::declaration(const char *p, const char *end)
{
    static constexpr std::array<std::string_view, 3> names{"version", "encoding", "standalone"};
    const char *q = p + 5;
    // One more than the index of the last pseudo-attribute read, 0 before the first. The search
    // below starts at this index, so a repeated or misplaced name is not found: after encoding
    // (seen 2) only standalone is left. The declaration is read as one token, and when it is cut
    // short all of this starts again from '<'.
    std::size_t seen = 0;
    for (;;) {
        const char *spaceStart = q;
        q = skipSpace(q, end);
        if (q == end)
            return nullptr;
        // Tested before the demand for white space, because '?>' may follow a value directly.
        if (*q == '?') {
            if (end - q < 2)
                return nullptr;
            if (q[1] != '>' || seen == 0)
                return failAt(Fault::BadDeclaration, q);
            state_ = State::Prolog;
            return q + 2;
        }
        if (q == spaceStart)
            return failAt(Fault::BadDeclaration, q);
        const char *nameStart = q;
        while (q < end && ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z')))
            ++q;
        if (q == end)
            return nullptr;
        const std::string_view pseudo(nameStart, std::size_t(q - nameStart));
        const auto which = std::find(names.begin() + std::ptrdiff_t(seen), names.end(), pseudo);
        if (which == names.end() || (seen == 0 && which != names.begin()))
            return failAt(Fault::BadDeclaration, nameStart);
        seen = std::size_t(which - names.begin()) + 1;
        q = skipSpace(q, end);
        if (q == end)
            return nullptr;
        if (*q != '=')
            return failAt(Fault::BadDeclaration, q);
        q = skipSpace(q + 1, end);
        if (q == end)
            return nullptr;
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            return failAt(Fault::BadDeclaration, q);
        const char *valueStart = ++q;
        while (q < end
               && ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || (*q >= '0' && *q <= '9') || *q == '.'
                   || *q == '_' || *q == '-'))
            ++q;
        if (q == end)
            return nullptr;
        if (*q != quote)
            return failAt(Fault::BadDeclaration, q);
        const std::string_view value(valueStart, std::size_t(q - valueStart));
        ++q;
        if (seen == 1) {
            // VersionNum ::= '1.' [0-9]+
            if (value.size() < 3 || value.substr(0, 2) != "1."
                || !std::all_of(value.begin() + 2, value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return failAt(Fault::BadDeclaration, valueStart);
        } else if (seen == 2) {
            // EncName ::= [A-Za-z] ([A-Za-z0-9._] | '-')*, and only UTF-8 is read here.
            const bool letter = !value.empty() && ((value[0] >= 'a' && value[0] <= 'z') || (value[0] >= 'A' && value[0] <= 'Z'));
            if (!letter)
                return failAt(Fault::BadDeclaration, valueStart);
            // OR with 0x20 folds the ASCII letters to lower case, so "utf-8" and "UTF-8" both
            // pass. A well-formed name of another encoding gets a fault of its own.
            if (value.size() != 5 || (value[0] | 0x20) != 'u' || (value[1] | 0x20) != 't' || (value[2] | 0x20) != 'f'
                || value.substr(3) != "-8")
                return failAt(Fault::UnsupportedEncoding, valueStart);
        } else if (value != "yes" && value != "no") {
            return failAt(Fault::BadDeclaration, valueStart);
        }
    }
}

// Before and after the root element: white space, comments, processing instructions, and
// before it the root element's start tag.
const char *XmlChecker::misc(const char *p, const char *end)
{
    // White space before a cut-short token is read again with it, which does no harm since nothing
    // outside the root is delivered.
    p = skipSpace(p, end);
    if (p == end)
        return p;
    if (*p != '<')
        return failAt(Fault::TextOutsideRoot, p);
    if (end - p < 2)
        return nullptr;
    switch (p[1]) {
    case '?':
        return instruction(p, end);
    case '!':
        return markup(p, end);
    // No element is open in the prolog or epilog. Catching '</' here keeps endTag() from being
    // called with open_ empty.
    case '/':
        return failAt(Fault::TagMismatch, p);
    default:
        if (state_ == State::Epilog)
            return failAt(Fault::SecondRoot, p);
        return startTag(p, end);
    }
}

// Markup at p ('<' and at least one more byte).
[[gnu::always_inline]] inline const char *XmlChecker::markup(const char *p, const char *end)
{
    switch (p[1]) {
    case '/':
        return endTag(p, end);
    case '?':
        return instruction(p, end);
    case '!':
        break;
    default:
        return startTag(p, end);
    }
    const int comment = startsWith(p, end, "<!--");
    if (comment > 0) {
        // outer_ remembers where to go on after the comment: Prolog, Content or Epilog. One value
        // is enough, since comments and instructions do not nest.
        outer_ = state_;
        state_ = State::Comment;
        return p + 4;
    }
    if (comment < 0)
        return nullptr;
    if (state_ == State::Content) {
        const int cdata = startsWith(p, end, "<![CDATA[");
        if (cdata > 0) {
            state_ = State::Cdata;
            // A CR before the section and an LF at its start are not neighbours in the document,
            // so they must stay two line ends.
            lastWasCr_ = false;
            return p + 9;
        }
        if (cdata < 0)
            return nullptr;
    } else if (state_ == State::Prolog) {
        const int doctype = startsWith(p, end, "<!DOCTYPE");
        if (doctype > 0)
            return failAt(Fault::Doctype, p);
        if (doctype < 0)
            return nullptr;
    }
    return failAt(Fault::BadMarkup, p);
}

// A Name at p: the byte after it, nullptr when the bytes end first or it is no name.
[[gnu::always_inline]] inline const char *XmlChecker::name(const char *p, const char *end)
{
    if (p == end)
        return nullptr;
    char32_t code;
    if (nameTable[byteAt(p)] & nameStart) {
        ++p;
    } else if (byteAt(p) >= 0x80) {
        const int n = utf8(p, end, code);
        if (n == 0)
            return nullptr;
        if (n < 0)
            return failAt(Fault::BadEncoding, p);
        if (!isWideNameStart(code))
            return failAt(Fault::BadName, p);
        p += n;
    } else {
        return failAt(Fault::BadName, p);
    }
    for (;;) {
        while (p < end && (nameTable[byteAt(p)] & nameChar))
            ++p;
        // A name that reaches the end of the bytes may go on in the next piece, so it is not
        // accepted yet. A result other than nullptr therefore points at a real byte.
        if (p == end)
            return nullptr;
        if (byteAt(p) < 0x80)
            return p;
        const int n = utf8(p, end, code);
        if (n == 0)
            return nullptr;
        if (n < 0)
            return failAt(Fault::BadEncoding, p);
        if (!isWideNameChar(code))
            return failAt(Fault::BadName, p);
        p += n;
    }
}

// '<' Name (S Attribute)* S? ('>' | '/>'), Attribute ::= Name S? '=' S? AttValue.
[[gnu::always_inline]] inline const char *XmlChecker::startTag(const char *p, const char *end)
{
    const char *q = name(p + 1, end);
    if (!q)
        return nullptr;
    const std::string_view tagName(p + 1, std::size_t(q - p - 1));
    // The tag may be on its second or third reading, so attributes from a broken-off attempt have
    // to go. Nothing else is changed and the handler is not called before the whole tag is read.
    attributes_.clear();
    bool empty = false;
    for (;;) {
        if (q == end)
            return nullptr;
        const char *spaceStart = q;
        q = skipSpace(q, end);
        if (q == end)
            return nullptr;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (end - q < 2)
                return nullptr;
            if (q[1] != '>')
                return failAt(Fault::BadMarkup, q);
            q += 2;
            empty = true;
            break;
        }
        // Attributes need white space before them: in a="1"b="2" the b fails here, while '>' and
        // '/>' have already been accepted without it.
        if (q == spaceStart)
            return failAt(Fault::BadAttribute, q);
        const char *attributeStart = q;
        q = name(q, end);
        if (!q)
            return nullptr;
        const std::string_view attributeName(attributeStart, std::size_t(q - attributeStart));
        q = skipSpace(q, end);
        if (q == end)
            return nullptr;
        if (*q != '=')
            return failAt(Fault::BadAttribute, q);
        q = skipSpace(q + 1, end);
        if (q == end)
            return nullptr;
        if (*q != '"' && *q != '\'')
            return failAt(Fault::BadAttribute, q);
        const char *valueStart = q + 1;
        q = attributeValue(valueStart, end);
        if (!q)
            return nullptr;
        // Name and value are views into the bytes being read, the caller's piece or carry_. A
        // handler that wants to keep them after startElement() has to copy them.
        attributes_.push_back({attributeName, std::string_view(valueStart, std::size_t(q - valueStart))});
        ++q;
    }
    // Checked before the handler is called, so a tag with a repeated attribute is not reported.
    if (attributes_.size() > 1 && !checkDuplicates())
        return failAt(Fault::DuplicateAttribute, p);

    const int depth = int(open_.size()) + 1;
    bool wants = false;
    if (handler_ && depth >= fromDepth_)
        wants = handler_->startElement(XmlStartTag{tagName, attributes_, depth});
    // An empty element is not pushed. A handler that wanted its text gets endOfText() at once,
    // with no text before it, and an empty root ends the document's content.
    if (empty) {
        if (wants)
            handler_->endOfText();
        if (open_.empty())
            state_ = State::Epilog;
    } else {
        // names_ holds the names of the open elements end to end, and each entry of open_ holds
        // where its name ends. After <a><bc> it is "abc" with the ends 1 and 3. The copy is needed
        // because tagName views bytes that may be gone when the end tag arrives.
        names_.append(tagName);
        open_.push_back({std::uint32_t(names_.size()), wants});
        wantsText_ = wants;
        lastWasCr_ = false;
        state_ = State::Content;
    }
    return q;
}

// An attribute value after its opening quote (the byte before p): its closing quote.
[[gnu::always_inline]] inline const char *XmlChecker::attributeValue(const char *p, const char *end)
{
    // The caller must pass the byte right after the opening quote, because the kind of quote is
    // read from p[-1].
    const char quote = p[-1];
    for (;;) {
        p = skip(valueStops, p, end);
        if (p == end)
            return nullptr;
        const unsigned c = byteAt(p);
        if (c == unsigned(quote))
            return p;
        if (c == '"' || c == '\'') {
            ++p;
        } else if (c == '<') {
            return failAt(Fault::LessThanInValue, p);
        } else if (c == '&') {
            // The reference is checked but not delivered; the value stays as written.
            p = reference(p, end, false);
            if (!p)
                return nullptr;
        } else if (c >= 0x80) {
            char32_t code;
            const int n = utf8(p, end, code);
            if (n == 0)
                return nullptr;
            if (n < 0)
                return failAt(Fault::BadEncoding, p);
            if (!isWideChar(code))
                return failAt(Fault::BadCharacter, p);
            p += n;
        } else {
            return failAt(Fault::BadCharacter, p);
        }
    }
}

[[gnu::always_inline]] inline bool XmlChecker::checkDuplicates()
{
    const std::size_t n = attributes_.size();
    // Up to 8 attributes are compared pair by pair, at most 28 comparisons. Longer lists are
    // sorted, so that the cost does not grow with the square of their number; the sorting is done
    // on a copy of the names, as attributes_ must keep the order of the document for the handler.
    if (n <= 8) {
        for (std::size_t i = 1; i < n; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (same(attributes_[i].name, attributes_[j].name))
                    return false;
            }
        }
        return true;
    }
    sorted_.clear();
    for (const XmlAttribute &a : attributes_)
        sorted_.push_back(a.name);
    std::sort(sorted_.begin(), sorted_.end());
    return std::adjacent_find(sorted_.begin(), sorted_.end()) == sorted_.end();
}

// '</' Name S? '>', naming the innermost open element.
[[gnu::always_inline]] inline const char *XmlChecker::endTag(const char *p, const char *end)
{
    // The innermost name begins where its parent's ends: with names_ "abc" and the ends 1 and 3,
    // the expected name is "bc". The root's name begins at 0.
    const std::size_t nameStart = open_.size() > 1 ? open_[open_.size() - 2].nameEnd : 0;
    const std::string_view expected = std::string_view(names_).substr(nameStart);
    const char *q;
    // The strict comparison leaves room for the '>' after the name. Any other form, such as "</bc
    // >", a wrong name or a tag cut short, takes the slower way below, which finds out which it
    // is.
    if (std::size_t(end - p) > expected.size() + 2 && same(std::string_view(p + 2, expected.size()), expected)
        && p[2 + expected.size()] == '>') {
        q = p + 2 + expected.size(); // the name of the open element and at once the '>'
    } else {
        q = name(p + 2, end);
        if (!q)
            return nullptr;
        const std::string_view tagName(p + 2, std::size_t(q - p - 2));
        q = skipSpace(q, end);
        if (q == end)
            return nullptr;
        if (*q != '>')
            return failAt(Fault::BadMarkup, q);
        if (!same(expected, tagName))
            return failAt(Fault::TagMismatch, p);
    }
    const bool wanted = open_.back().wantsText;
    open_.pop_back();
    names_.resize(nameStart);
    // wanted can be true only where a handler exists, so handler_ needs no test here. The call
    // comes once per wanted element, after the events of its children.
    if (wanted)
        handler_->endOfText();
    // Text after the end tag belongs to the parent again, so the parent's own answer from
    // startElement() is put back.
    wantsText_ = !open_.empty() && open_.back().wantsText;
    lastWasCr_ = false;
    if (open_.empty())
        state_ = State::Epilog;
    return q + 1;
}

// '<?' PITarget (S body)? '?>'; the body is read as it comes (instructionBody).
const char *XmlChecker::instruction(const char *p, const char *end)
{
    const char *q = name(p + 2, end);
    if (!q)
        return nullptr;
    // Refuses "xml" in any mix of cases. The length test lets longer targets that begin with these
    // letters through.
    if (q - p == 5 && (p[2] | 0x20) == 'x' && (p[3] | 0x20) == 'm' && (p[4] | 0x20) == 'l')
        return failAt(Fault::ReservedName, p);
    if (*q == '?') {
        if (end - q < 2)
            return nullptr;
        if (q[1] != '>')
            return failAt(Fault::BadMarkup, q);
        return q + 2;
    }
    if (!isSpace(*q))
        return failAt(Fault::BadMarkup, q);
    outer_ = state_;
    state_ = State::Instruction;
    return q + 1;
}

// '&' Name ';' or '&#' [0-9]+ ';' or '&#x' [0-9a-fA-F]+ ';' at p; what it stands for goes to
// the handler when `deliver`.
const char *XmlChecker::reference(const char *p, const char *end, bool deliver)
{
    const char *q = p + 1;
    if (q == end)
        return nullptr;
    char resolved[4];
    std::size_t length = 1;
    if (*q == '#') {
        if (++q == end)
            return nullptr;
        const bool hex = *q == 'x';
        if (hex && ++q == end)
            return nullptr;
        const char *digits = q;
        std::uint32_t code = 0;
        for (;; ++q) {
            if (q == end)
                return nullptr;
            const int d = digitValue(*q, hex);
            if (d < 0)
                break;
            // The cap, one past the last code point, keeps a long row of digits from wrapping
            // round to a valid number. Even 0x110000 * 16 + 15 fits 32 bits, and isCharCode()
            // refuses the capped value.
            code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + std::uint32_t(d), 0x110000);
        }
        if (q == digits || *q != ';')
            return failAt(Fault::BadReference, p);
        if (!isCharCode(code))
            return failAt(Fault::BadCharacter, p);
        length = encodeUtf8(code, resolved);
    } else {
        // Without this test a bare '&', as in "a & b", would be reported by name() as a bad name
        // and not as a bad reference.
        if (byteAt(q) < 0x80 && !(nameTable[byteAt(q)] & nameStart))
            return failAt(Fault::BadReference, p);
        q = name(q, end);
        if (!q)
            return nullptr;
        if (q == end)
            return nullptr;
        if (*q != ';')
            return failAt(Fault::BadReference, q);
        resolved[0] = predefinedEntity(std::string_view(p + 1, std::size_t(q - p - 1)));
        if (!resolved[0])
            return failAt(Fault::UnknownEntity, p);
    }
    if (deliver) {
        // The character goes straight to the handler, past the line-end rule: &#13; stays a CR,
        // and a line feed after a reference is not taken for the second half of a CR LF.
        lastWasCr_ = false;
        handler_->text(std::string_view(resolved, length));
    }
    return q + 1;
}

// Hands text to the handler with its line ends (CR LF, CR) as LF.
void XmlChecker::deliver(const char *p, const char *end)
{
    // A CR LF can be split between two pieces. For "a\r" and then "\nb" the first call gives "a"
    // and a line feed and sets lastWasCr_; the second skips the LF and gives "b".
    if (lastWasCr_ && p < end && *p == '\n')
        ++p;
    lastWasCr_ = false;
    while (p < end) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', std::size_t(end - p)));
        if (!cr) {
            handler_->text(std::string_view(p, std::size_t(end - p)));
            return;
        }
        if (cr > p)
            handler_->text(std::string_view(p, std::size_t(cr - p)));
        handler_->text("\n");
        p = cr + 1;
        if (p == end)
            lastWasCr_ = true;
        else if (*p == '\n')
            ++p;
    }
}

// Content: text up to the next markup or reference, then that; stays here while the content
// goes on.
const char *XmlChecker::text(const char *p, const char *end)
{
    // One element's text can reach the handler in several calls, split at references, carriage
    // returns, child markup and the ends of pieces. It has to join them until endOfText().
    for (;;) {
        const char *runStart = p;
        for (;;) {
            p = skip(textStops, p, end);
            if (p == end)
                break;
            const unsigned c = byteAt(p);
            if (c >= 0x80) {
                char32_t code;
                const int n = utf8(p, end, code);
                if (n == 0)
                    break;
                if (n < 0)
                    return failAt(Fault::BadEncoding, p);
                if (!isWideChar(code))
                    return failAt(Fault::BadCharacter, p);
                p += n;
            } else if (c == ']') {
                // With three bytes at hand the question is settled. With fewer, a last "]" or "]]"
                // is held back for the next piece, while "]x" cannot become the end mark and
                // passes.
                if (end - p >= 3) {
                    if (p[1] == ']' && p[2] == '>')
                        return failAt(Fault::CdataEndInText, p);
                } else if (end - p == 1 || p[1] == ']') {
                    break; // "]]>" may follow
                }
                ++p;
            } else {
                break;
            }
        }
        // Delivered before the markup is read, so that text and element events keep the order of
        // the document.
        if (wantsText_ && p > runStart)
            deliver(runStart, p);
        if (p == end)
            return p;
        const char c = *p;
        const char *next;
        if (c == '<') {
            if (end - p < 2)
                return p;
            next = markup(p, end);
        } else if (c == '&') {
            next = reference(p, end, wantsText_);
        } else if (c == ']' || byteAt(p) >= 0x80) {
            return p; // cut short at the end of the bytes
        } else {
            return failAt(Fault::BadCharacter, p);
        }
        // The text before p has been delivered already, so a cut-short token must give back p and
        // not nullptr. run() would otherwise go back to the start of the text, and the handler
        // would get it twice.
        if (!next)
            return fault_ == Fault::None ? p : nullptr;
        p = next;
        if (state_ != State::Content)
            return p;
    }
}

// The body of a body-like construct: passes over what `table` lets through and over
// well-formed characters; returns at a byte the table stops at (or the end, or where a
// character goes on past the end), nullptr after a fault.
namespace {

template <typename Fail>
const char *bodyScan(const Table &table, const char *p, const char *end, Fail fail)
{
    for (;;) {
        p = skip(table, p, end);
        // An ASCII stop is either a control byte, which is a fault, or the byte the construct
        // watches for, which the caller judges.
        if (p == end || byteAt(p) < 0x80) {
            if (p < end && isControl(byteAt(p)))
                return fail(XmlChecker::Fault::BadCharacter, p);
            return p;
        }
        char32_t code;
        const int n = utf8(p, end, code);
        if (n == 0)
            return p;
        if (n < 0)
            return fail(XmlChecker::Fault::BadEncoding, p);
        if (!isWideChar(code))
            return fail(XmlChecker::Fault::BadCharacter, p);
        p += n;
    }
}

} // namespace

// A comment's body after '<!--': no '--' but the one of '-->'.
const char *XmlChecker::commentBody(const char *p, const char *end)
{
    const auto fail = [this](Fault f, const char *at) { return failAt(f, at); };
    for (;;) {
        p = bodyScan(commentStops, p, end, fail);
        if (!p || p == end || *p != '-')
            return p;
        // Up to two hyphens are left unread until the bytes after them arrive. The rest of the
        // body is used up as it comes, so a long comment does not pile up in carry_.
        if (end - p < 2)
            return p;
        if (p[1] != '-') {
            ++p;
            continue;
        }
        if (end - p < 3)
            return p;
        if (p[2] != '>')
            return failAt(Fault::DoubleHyphenInComment, p);
        state_ = outer_;
        return p + 3;
    }
}

// A processing instruction's body, to its '?>'.
const char *XmlChecker::instructionBody(const char *p, const char *end)
{
    const auto fail = [this](Fault f, const char *at) { return failAt(f, at); };
    for (;;) {
        p = bodyScan(instructionStops, p, end, fail);
        if (!p || p == end || *p != '?')
            return p;
        if (end - p < 2)
            return p;
        if (p[1] != '>') {
            ++p;
            continue;
        }
        state_ = outer_;
        return p + 2;
    }
}

// A CDATA section's content, to its ']]>'; text of the element it stands in.
const char *XmlChecker::cdataBody(const char *p, const char *end)
{
    const auto fail = [this](Fault f, const char *at) { return failAt(f, at); };
    const char *runStart = p;
    for (;;) {
        p = bodyScan(cdataStops, p, end, fail);
        if (!p)
            return nullptr;
        if (p == end || *p != ']')
            break;
        if (end - p >= 3) {
            if (p[1] == ']' && p[2] == '>')
                break;
        } else if (end - p == 1 || p[1] == ']') {
            break; // the end mark may follow
        }
        // One bracket at a time: in "]]]>" the first is content and the other two belong to the
        // end mark.
        ++p;
    }
    if (wantsText_ && p > runStart)
        deliver(runStart, p);
    // With three bytes left, the loop stops at a ']' only for the whole end mark. Otherwise p
    // stands at the end or at held-back bytes; the content before it has been delivered, so it
    // must not be read again.
    if (end - p >= 3 && *p == ']') {
        state_ = State::Content;
        return p + 3;
    }
    return p;
}

// Meant for values the checker has accepted. On other input it reports nothing: an unknown entity
// is dropped, and an '&' without a ';' ends the result there. Example: "a&lt;b&#x41;" gives
// "a<bA".
std::string XmlChecker::resolveReferences(std::string_view written)
{
    std::string out;
    out.reserve(written.size());
    for (std::size_t i = 0; i < written.size();) {
        const std::size_t amp = written.find('&', i);
        out.append(written.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos)
            break;
        const std::size_t semicolon = written.find(';', amp);
        if (semicolon == std::string_view::npos)
            break;
        const std::string_view ref = written.substr(amp + 1, semicolon - amp - 1);
        if (!ref.empty() && ref[0] == '#') {
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            std::uint32_t code = 0;
            for (char c : ref.substr(hex ? 2 : 1))
                code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + std::uint32_t(std::max(digitValue(c, hex), 0)),
                                               0x110000);
            char bytes[4];
            // encodeUtf8() fills bytes while the arguments are worked out, before append() reads
            // them.
            out.append(bytes, encodeUtf8(code, bytes));
        } else if (const char c = predefinedEntity(ref)) {
            out.push_back(c);
        }
        i = semicolon + 1;
    }
    return out;
}

// Gives a text for the user that names the kind of fault but not its place. None, like a value
// outside the list, gives an empty text.
const char *XmlChecker::describe(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return "";
    case Fault::CutShort:
        return "belge yarıda bitiyor";
    case Fault::BadEncoding:
        return "geçersiz UTF-8 baytı";
    case Fault::BadCharacter:
        return "XML'in almadığı bir karakter";
    case Fault::BadName:
        return "geçersiz bir ad";
    case Fault::BadMarkup:
        return "bozuk bir işaretleme";
    case Fault::BadDeclaration:
        return "bozuk XML bildirimi";
    case Fault::UnsupportedEncoding:
        return "UTF-8 dışında bir kodlama";
    case Fault::ReservedName:
        return "\"xml\" adlı bir işlem talimatı";
    case Fault::Doctype:
        return "belge türü bildirimi (DOCTYPE)";
    case Fault::TextOutsideRoot:
        return "kök öğenin dışında metin";
    case Fault::SecondRoot:
        return "ikinci bir kök öğe";
    case Fault::TagMismatch:
        return "kapanış etiketi açık öğeye uymuyor";
    case Fault::BadAttribute:
        return "bozuk bir öznitelik";
    case Fault::DuplicateAttribute:
        return "bir etikette iki kez yazılmış öznitelik";
    case Fault::LessThanInValue:
        return "öznitelik değerinde \"<\"";
    case Fault::BadReference:
        return "bozuk bir başvuru";
    case Fault::UnknownEntity:
        return "tanımsız bir varlık başvurusu";
    case Fault::CdataEndInText:
        return "metinde \"]]>\"";
    case Fault::DoubleHyphenInComment:
        return "açıklamada \"--\"";
    }
    return "";
}

} // namespace tezra
