#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tezra {

// One attribute of a start tag as written: its value still holds its references ("&amp;").
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};

// A start tag (or an empty-element tag) the checker has read whole. The views point into the
// checker's input and are valid only during the call that hands them over.
struct XmlStartTag {
    std::string_view name;
    std::span<const XmlAttribute> attributes;
    int depth = 0; // the root element is at 1

    // The value of the attribute of that name as written, or nullptr.
    const std::string_view *attribute(std::string_view attributeName) const;
};

// What a caller of XmlChecker sees of the document: only the elements at or below the depth
// it asks for, and only the text of the elements it asks for. Text comes in pieces, with its
// references resolved and its line ends as one LF.
class XmlContentHandler {
public:
    virtual ~XmlContentHandler() = default;
    // Returns whether it wants the element's own text (of CDATA sections too).
    virtual bool startElement(const XmlStartTag &tag) = 0;
    virtual void text(std::string_view piece) { static_cast<void>(piece); }
    // The end of an element whose text was asked for.
    virtual void endOfText() {}
};

// Checks that UTF-8 bytes are a well-formed XML 1.0 document, as they come: fed in pieces of
// any size (a token may be cut anywhere), it keeps only what it needs to go on: the names of
// the open elements and the bytes of one unfinished tag, reference or declaration. Text,
// comments, processing instructions and CDATA sections go through whatever their length.
//
// What it holds to: at most one XML declaration, at the very start (after a byte order mark,
// if any), with its version "1.x", encoding (UTF-8, the only one read here) and standalone
// ("yes" or "no") in that order; one root element, with only white space, comments and
// processing instructions before and after it; tags whose names match, attributes named once
// a tag, written Name="value" or Name='value' with no "<" in the value; the five predefined
// entity references and character references to characters XML allows; no "]]>" in text, no
// "--" in a comment, no processing instruction named "xml" in any case after the start; well-
// formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF) of characters XML 1.0
// allows only, and names of the characters XML 1.0 (fifth edition) allows in names.
//
// A document type declaration is refused as damage: nothing we read back writes one, and
// without it no entity but the predefined five can be declared.
class XmlChecker {
public:
    enum class Fault : std::uint8_t {
        None,
        CutShort, // the bytes end before the root element does
        BadEncoding, // not well-formed UTF-8
        BadCharacter, // a character XML does not allow
        BadName,
        BadMarkup,
        BadDeclaration,
        UnsupportedEncoding,
        ReservedName, // a processing instruction named "xml" after the start
        Doctype,
        TextOutsideRoot,
        SecondRoot,
        TagMismatch,
        BadAttribute,
        DuplicateAttribute,
        LessThanInValue,
        BadReference,
        UnknownEntity,
        CdataEndInText,
        DoubleHyphenInComment,
    };

    // Without a handler, or with one for the elements from fromDepth down.
    explicit XmlChecker(XmlContentHandler *handler = nullptr, int fromDepth = 1);

    void add(const char *data, std::size_t n);
    // After the last byte: None when the document is whole and well-formed.
    [[nodiscard]] Fault finish();

    Fault fault() const { return fault_; }
    // The bytes held over from one piece to the next: an unfinished token (at most about
    // twice its length), never a text, comment or CDATA section however long.
    std::size_t carried() const { return carry_.size(); }
    // Where the fault was found: the offset of the byte from the document's start.
    std::uint64_t faultOffset() const { return faultOffset_; }
    // A short Turkish description of a fault, for messages.
    static const char *describe(Fault fault);

    // A text or attribute value as written, with its references resolved (an attribute's
    // white space is not normalized); the value must have been checked.
    static std::string resolveReferences(std::string_view written);

private:
    enum class State : std::uint8_t { Start, Prolog, Content, Epilog, Comment, Instruction, Cdata };
    struct Open {
        std::uint32_t nameEnd; // in names_
        bool wantsText;
    };

    std::size_t runCarry();
    const char *run(const char *p, const char *end);
    const char *start(const char *p, const char *end);
    const char *markup(const char *p, const char *end);
    const char *startTag(const char *p, const char *end);
    const char *endTag(const char *p, const char *end);
    const char *instruction(const char *p, const char *end);
    const char *declaration(const char *p, const char *end);
    const char *reference(const char *p, const char *end, bool deliver);
    const char *name(const char *p, const char *end);
    const char *attributeValue(const char *p, const char *end);
    const char *text(const char *p, const char *end);
    const char *commentBody(const char *p, const char *end);
    const char *instructionBody(const char *p, const char *end);
    const char *cdataBody(const char *p, const char *end);
    const char *misc(const char *p, const char *end);
    bool checkDuplicates();
    void deliver(const char *p, const char *end);
    const char *failAt(Fault fault, const char *at);

    XmlContentHandler *handler_;
    int fromDepth_;
    State state_ = State::Start;
    State outer_ = State::Prolog; // where a comment or a processing instruction returns to
    Fault fault_ = Fault::None;
    std::uint64_t faultOffset_ = 0;
    bool wantsText_ = false; // the innermost open element's text goes to the handler
    bool lastWasCr_ = false;
    std::string names_; // the open elements' names, one after the other
    std::vector<Open> open_;
    std::vector<XmlAttribute> attributes_;
    std::vector<std::string_view> sorted_;
    std::string carry_; // the bytes of the unfinished token, and a few after it
    std::size_t retryAt_ = 0; // the carry's size at which it is read again
    std::uint64_t base_ = 0; // the offset of the first byte of the buffer being read
    const char *bufferStart_ = nullptr;
};

} // namespace tezra
