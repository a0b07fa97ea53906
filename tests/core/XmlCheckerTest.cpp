/*
 * Feeds XML documents to a streaming checker and compares the fault it reports, and the byte it
 * reports it at, with what is expected. Two tables of small documents drive the first tests:
 * feed() and feedCut() run each document through fresh checkers in different splits, and the
 * verdict must not depend on the split; the same tables are then held against Qt's reader. A
 * Recorder turns handler calls into one string, so that order, nesting and text can be compared at
 * once. The last tests look at how much is kept between pieces and at mutants of a larger
 * document. A checker serves one document: add() for its pieces in order, then finish(), then
 * faultOffset() where the offset is wanted.
 */
#include "base/XmlChecker.h"
#include "support/XmlMutations.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;
using tezra::XmlChecker;
using tezra::XmlContentHandler;
using tezra::XmlStartTag;
using Fault = XmlChecker::Fault;

namespace {

// What one run gives. Fault and offset travel together because two ways of feeding agree only if
// both are equal.
struct Verdict {
    Fault fault;
    // Counted in bytes, not characters, from the start of the document and not of the piece: in
    // "<a>\xC3\xA7\xFF</a>" the bad byte FF is at 5, although it is the fifth character.
    std::uint64_t offset;
};

// Each piece in a buffer of its own and of its size, so that a read past a piece's end shows
// under the address sanitizer.
void addAlone(XmlChecker &checker, std::string_view piece)
{
    // The copy is freed when this function returns, so a checker that kept a pointer into an
    // earlier piece instead of copying what it needs would show under the address sanitizer too.
    const std::vector<char> alone(piece.begin(), piece.end());
    checker.add(alone.data(), alone.size());
}

// The document fed in pieces of `piece` bytes (the whole at once when 0), or cut once at `cut`.
Verdict feed(std::string_view document, std::size_t piece, XmlContentHandler *handler = nullptr, int fromDepth = 1)
{
    // With a null handler the checker only checks. The handler stays the caller's: tests pass one
    // from their stack and read it after this function has returned.
    XmlChecker checker(handler, fromDepth);
    // The step must not be 0, or the loop below could not move on. For an empty document it
    // becomes 1, but the loop does not run at all, so finish() without any add() has to give
    // CutShort.
    if (piece == 0)
        piece = std::max<std::size_t>(document.size(), 1);
    // The feeding does not stop at a fault: the pieces after it are still added, and they must not
    // change the fault or the offset already found. substr() shortens the last piece, so 7 bytes
    // in pieces of 3 come as 3, 3 and 1.
    for (std::size_t at = 0; at < document.size(); at += piece)
        addAlone(checker, document.substr(at, piece));
    // Must come before faultOffset(), since a document that merely ends too early is not faulty
    // until the checker is told that nothing follows: "<a>" gives CutShort at offset 3, its end.
    const Fault fault = checker.finish();
    return {fault, checker.faultOffset()};
}

// Leaves a long run on both sides of a single break, which feeding byte by byte never does, so
// each token is met both whole in a piece and broken at each of its bytes as the cut moves along.
Verdict feedCut(std::string_view document, std::size_t cut)
{
    XmlChecker checker;
    // The cut may be at most the document's size, as substr() throws beyond it. The caller stays
    // between 1 and size - 1, so neither piece is empty.
    addAlone(checker, document.substr(0, cut));
    addAlone(checker, document.substr(cut));
    const Fault fault = checker.finish();
    return {fault, checker.faultOffset()};
}

// One row of the tables below. Both tables run through the same loops and the expected verdict is
// in the row itself, so the split into two is for the reader.
struct Case {
    // Appears in failure messages, and is also the key by which the comparison with Qt's reader
    // leaves rows out. A row renamed here must be renamed in that list as well, or it is compared
    // again.
    const char *what;
    // A view made from a plain literal ends at the first NUL, so a document that holds one needs
    // the sv suffix: "<a>\0</a>"sv has 8 bytes, but without the suffix only "<a>" would be left
    // and the fault would be CutShort. A literal is broken in two where the next letter would be
    // read as part of a hex escape, as in "\xC3" "a</a>".
    std::string_view document;
    // Fault::None stands for a well-formed document; the comparison with Qt's reader uses only
    // whether it is that or not.
    Fault fault;
};

// Well-formed documents, one or more for each rule of the grammar they pass.
const Case wellFormed[] = {
    {"the smallest document", "<a/>", Fault::None},
    {"declaration with all three", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a/>", Fault::None},
    {"declaration in single quotes, spaced", "<?xml  version = '1.0'\tencoding='utf-8' standalone='no' ?><a/>",
     Fault::None},
    {"declaration of another 1.x version", "<?xml version=\"1.9\"?><a/>", Fault::None},
    {"byte order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", Fault::None},
    {"byte order mark alone", "\xEF\xBB\xBF<a/>", Fault::None},
    {"comments, instructions and space around the root",
     "<!-- c -->\n<?pi data?>\r\n<a/>\n<!-- d --><?pi?> \t\r\n", Fault::None},
    {"instructions named like xml but longer", "<?xml-stylesheet href=\"a\"?><a><?xmlx?><?xm?></a>", Fault::None},
    {"instruction body with ? and >", "<a><?pi a?b>c?" "?></a>", Fault::None},
    {"attributes in both quotes", "<a x = \"1\" y='2' z=\"'\" w='\"' v=\"\"/>", Fault::None},
    {"white space of every kind in tags", "<a\tx=\"1\"\r\ny='2'\n></a\t\r\n>", Fault::None},
    {"references in a value", "<a x=\"&lt;&#60;&#x3c;&amp;&apos;&quot;&gt;>\"/>", Fault::None},
    {"references in text", "<a>&lt;&gt;&amp;&apos;&quot;&#9;&#10;&#13;&#x10FFFF;&#xE000;&#xfffd;&#00065;</a>",
     Fault::None},
    {"CDATA holding markup", "<a><![CDATA[<b>&amp; ]] ]>]]]></a>", Fault::None},
    {"empty CDATA and comment", "<a><![CDATA[]]><!----></a>", Fault::None},
    {"] and > in text", "<a>]> ]] > a]]b ]</a>", Fault::None},
    {"single hyphens in a comment", "<a><!-- - a-b -x- --></a>", Fault::None},
    {"nested elements", "<a><b><c/></b ><b/><d>x</d></a>", Fault::None},
    {"ASCII names of every allowed kind", "<_a.b-c:d9 :x='1' _y='2' Z.-9=''/>", Fault::None},
    {"names of the fifth edition's ranges",
     "<\xC3\x80\xCC\x80\xC2\xB7\xE2\x80\xBF\xF0\x90\x80\x80 \xCD\xBF=\"\" \xE2\x80\x8C=\"\" \xE2\x81\xB0=\"\" "
     "\xE2\xB0\x80=\"\" \xE3\x80\x81=\"\" \xEF\xA4\x80=\"\" \xEF\xB7\xB0=\"\" \xF3\xAF\xBF\xBF=\"\" "
     "\xC3\xA7\xC4\x9F\xC4\xB0\xC5\x9F=\"\"/>",
     Fault::None},
    {"characters of one to four bytes at the edges of the allowed ranges",
     "<a x='\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\x7F'>"
     "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\x7F\t\r\n"
     "<!-- \xC3\xA7\xF0\x9F\x98\x80 --><?pi \xC3\xA7?><![CDATA[\xC3\xA7\xF0\x9F\x98\x80]]></a>",
     Fault::None},
    {"a zero-width no-break space after the start", "<a>\xEF\xBB\xBF</a>", Fault::None},
    {"ten attributes, all different",
     "<a a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9=''/>", Fault::None},
};

// Documents that are not whole or not well-formed, with the fault they must give.
const Case malformed[] = {
    // cut short
    {"nothing", "", Fault::CutShort},
    {"no root", "<?xml version=\"1.0\"?><!-- -->", Fault::CutShort},
    {"root not closed", "<a><b></b>", Fault::CutShort},
    {"cut in a tag", "<a><b x=\"1", Fault::CutShort},
    {"cut in a character", "<a>\xC3", Fault::CutShort},
    {"cut in a comment", "<a/><!-- x -", Fault::CutShort},
    {"cut in a byte order mark", "\xEF\xBB", Fault::CutShort},
    // the declaration
    {"declaration after white space", " <?xml version=\"1.0\"?><a/>", Fault::ReservedName},
    {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", Fault::BadDeclaration},
    {"declaration in the wrong order", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>",
     Fault::BadDeclaration},
    {"declaration naming one twice", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-8\"?><a/>",
     Fault::BadDeclaration},
    {"declaration naming another", "<?xml version=\"1.0\" foo=\"x\"?><a/>", Fault::BadDeclaration},
    {"declaration without space between", "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", Fault::BadDeclaration},
    {"version 2.0", "<?xml version=\"2.0\"?><a/>", Fault::BadDeclaration},
    {"version without minor", "<?xml version=\"1.\"?><a/>", Fault::BadDeclaration},
    {"version with a letter", "<?xml version=\"1.0a\"?><a/>", Fault::BadDeclaration},
    {"version unquoted", "<?xml version=1.0?><a/>", Fault::BadDeclaration},
    {"version in mixed quotes", "<?xml version=\"1.0'?><a/>", Fault::BadDeclaration},
    {"standalone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", Fault::BadDeclaration},
    {"encoding not a name", "<?xml version=\"1.0\" encoding=\"8bit\"?><a/>", Fault::BadDeclaration},
    {"encoding other than UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><a/>",
     Fault::UnsupportedEncoding},
    {"declaration closed by > alone", "<?xml version=\"1.0\"><a/>", Fault::BadDeclaration},
    // processing instructions
    {"XML in capitals at the start", "<?XML version=\"1.0\"?><a/>", Fault::ReservedName},
    {"xml without a body", "<?xml?><a/>", Fault::ReservedName},
    {"xml in content", "<a><?xMl x?></a>", Fault::ReservedName},
    {"xml after the root", "<a/><?xml version=\"1.0\"?>", Fault::ReservedName},
    {"instruction without a target", "<a><? x?></a>", Fault::BadName},
    {"instruction target run into >", "<?pi>x?><a/>", Fault::BadMarkup},
    // outside the root
    {"document type declaration", "<!DOCTYPE a><a/>", Fault::Doctype},
    {"text before the root", "x<a/>", Fault::TextOutsideRoot},
    {"text after the root", "<a/>x", Fault::TextOutsideRoot},
    {"reference after the root", "<a/>&amp;", Fault::TextOutsideRoot},
    {"a second root", "<a/><b/>", Fault::SecondRoot},
    {"an end tag after the root", "<a></a></a>", Fault::TagMismatch},
    {"CDATA before the root", "<![CDATA[x]]><a/>", Fault::BadMarkup},
    {"unknown declaration", "<a><!ELEMENT a></a>", Fault::BadMarkup},
    // tags and names
    {"end tag of another element", "<a><b></a></b>", Fault::TagMismatch},
    {"end tag shorter than the name", "<ab></a>", Fault::TagMismatch},
    {"end tag longer than the name", "<a></ab>", Fault::TagMismatch},
    {"space before an end tag's name", "<a></ a>", Fault::BadName},
    {"space before a start tag's name", "< a/>", Fault::BadName},
    {"junk after an end tag's name", "<a></a b>", Fault::BadMarkup},
    {"/ without >", "<a/ >", Fault::BadMarkup},
    {"name starting with a digit", "<1a/>", Fault::BadName},
    {"name starting with a hyphen", "<a><-b/></a>", Fault::BadName},
    {"name starting with a combining mark", "<\xCC\x80/>", Fault::BadName},
    {"name starting with a middle dot", "<\xC2\xB7/>", Fault::BadName},
    {"name with a multiplication sign", "<a\xC3\x97/>", Fault::BadName},
    {"name with U+037E", "<a\xCD\xBE/>", Fault::BadName},
    {"name with U+F0000", "<a\xF3\xB0\x80\x80/>", Fault::BadName},
    // attributes
    {"attribute without a value", "<a x/>", Fault::BadAttribute},
    {"attribute unquoted", "<a x=1/>", Fault::BadAttribute},
    {"attributes without space between", "<a x=\"1\"y=\"2\"/>", Fault::BadAttribute},
    {"attribute twice", "<a x='1' y='2' x='1'/>", Fault::DuplicateAttribute},
    {"attribute twice among ten",
     "<a a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a3=''/>", Fault::DuplicateAttribute},
    {"< in a value", "<a x=\"a<b\"/>", Fault::LessThanInValue},
    {"& alone in a value", "<a x=\"a & b\"/>", Fault::BadReference},
    {"unknown entity in a value", "<a x=\"&nbsp;\"/>", Fault::UnknownEntity},
    {"control character in a value", "<a x=\"\x01\"/>", Fault::BadCharacter},
    // references
    {"unknown entity in text", "<a>&nbsp;</a>", Fault::UnknownEntity},
    {"entity in other letter case", "<a>&AMP;</a>", Fault::UnknownEntity},
    {"reference without ;", "<a>&amp </a>", Fault::BadReference},
    {"& before space", "<a>& b</a>", Fault::BadReference},
    {"empty character reference", "<a>&#;</a>", Fault::BadReference},
    {"empty hexadecimal reference", "<a>&#x;</a>", Fault::BadReference},
    {"hexadecimal reference with X", "<a>&#X41;</a>", Fault::BadReference},
    {"letter in a decimal reference", "<a>&#6a;</a>", Fault::BadReference},
    {"reference to NUL", "<a>&#0;</a>", Fault::BadCharacter},
    {"reference to a control character", "<a>&#x1F;</a>", Fault::BadCharacter},
    {"reference to a surrogate", "<a>&#xD800;</a>", Fault::BadCharacter},
    {"reference to U+FFFE", "<a>&#65534;</a>", Fault::BadCharacter},
    {"reference past U+10FFFF", "<a>&#x110000;</a>", Fault::BadCharacter},
    {"reference of many digits", "<a>&#99999999999999999999999;</a>", Fault::BadCharacter},
    // text, comments, CDATA
    {"]]> in text", "<a>x]]>y</a>", Fault::CdataEndInText},
    {"]]]> in text", "<a>]]]></a>", Fault::CdataEndInText},
    {"-- in a comment", "<a><!-- a -- b --></a>", Fault::DoubleHyphenInComment},
    {"comment ending in --->", "<!-- a ---><a/>", Fault::DoubleHyphenInComment},
    {"NUL in text", "<a>\0</a>"sv, Fault::BadCharacter},
    {"control character in text", "<a>\x0B</a>", Fault::BadCharacter},
    {"control character in a comment", "<a><!-- \x1F --></a>", Fault::BadCharacter},
    {"control character in CDATA", "<a><![CDATA[\x08]]></a>", Fault::BadCharacter},
    {"control character in an instruction", "<a><?pi \x02?></a>", Fault::BadCharacter},
    {"control character after the root", "<a/>\x0C", Fault::TextOutsideRoot},
    {"U+FFFE in text", "<a>\xEF\xBF\xBE</a>", Fault::BadCharacter},
    {"U+FFFF in a value", "<a x='\xEF\xBF\xBF'/>", Fault::BadCharacter},
    {"U+FFFF in a comment", "<!--\xEF\xBF\xBF--><a/>", Fault::BadCharacter},
    // UTF-8
    {"continuation byte alone", "<a>\x80</a>", Fault::BadEncoding},
    {"overlong two bytes", "<a>\xC0\xAF</a>", Fault::BadEncoding},
    {"overlong two bytes from C1", "<a>\xC1\xBF</a>", Fault::BadEncoding},
    {"overlong three bytes", "<a>\xE0\x80\xAF</a>", Fault::BadEncoding},
    {"overlong four bytes", "<a>\xF0\x80\x80\xAF</a>", Fault::BadEncoding},
    {"surrogate", "<a>\xED\xA0\x80</a>", Fault::BadEncoding},
    {"past U+10FFFF", "<a>\xF4\x90\x80\x80</a>", Fault::BadEncoding},
    {"lead byte F5", "<a>\xF5\x80\x80\x80</a>", Fault::BadEncoding},
    {"byte FF", "<a>\xFF</a>", Fault::BadEncoding},
    {"sequence cut by ASCII", "<a>\xC3" "a</a>", Fault::BadEncoding},
    {"three-byte sequence cut by ASCII", "<a>\xE2\x82" "a</a>", Fault::BadEncoding},
    {"bad UTF-8 in a name", "<a\xC3(/>", Fault::BadEncoding},
    {"bad UTF-8 in a value", "<a x='\xED\xBF\xBF'/>", Fault::BadEncoding},
    {"bad UTF-8 in a comment", "<!--\xC0\x80--><a/>", Fault::BadEncoding},
    {"bad UTF-8 in CDATA", "<a><![CDATA[\xF8\x88\x80\x80\x80]]></a>", Fault::BadEncoding},
};

// A document of n bytes is read n + 1 times here: whole, byte by byte, and once for each of its n
// - 1 inner cuts. The work grows with the square of the length, so rows are best kept short.
TEST(XmlChecker, EachRuleWholeByteByByteAndCutAnywhere)
{
    // The spans give the two arrays, whose types differ by their length, one common type to loop
    // over.
    for (const auto &table : {std::span<const Case>(wellFormed), std::span<const Case>(malformed)}) {
        for (const Case &c : table) {
            // Its offset is the reference for the other runs, as the tables give none; that the
            // offsets are the right ones is tested separately with fixed numbers.
            const Verdict whole = feed(c.document, 0);
            EXPECT_EQ(whole.fault, c.fault) << c.what << ": " << XmlChecker::describe(whole.fault);
            // The same fault found at the same byte however the document comes.
            const Verdict bytes = feed(c.document, 1);
            EXPECT_EQ(bytes.fault, c.fault) << c.what << ", byte by byte";
            // Holds for well-formed documents as well: whatever faultOffset() gives when there is
            // no fault must not depend on the pieces either.
            EXPECT_EQ(bytes.offset, whole.offset) << c.what << ", byte by byte";
            // "<a/>" is cut as "<" "a/>", "<a" "/>" and "<a/" ">". A document of one byte or none
            // has no inner cut and skips the loop.
            for (std::size_t cut = 1; cut < c.document.size(); ++cut) {
                const Verdict twice = feedCut(c.document, cut);
                EXPECT_EQ(twice.fault, c.fault) << c.what << ", cut at " << cut;
                EXPECT_EQ(twice.offset, whole.offset) << c.what << ", cut at " << cut;
            }
        }
    }
}

TEST(XmlChecker, QtReaderAgreesWithTheTableWhereBothReadTheSame)
{
    // The table's verdicts against an independent reader, less the cases where they rightly
    // differ: the declaration's other 1.x versions, colons and the fifth edition's name
    // ranges, which QXmlStreamReader holds to rules of its own, and a document type.
    const std::vector<std::string_view> differ{"declaration of another 1.x version",
                                               "ASCII names of every allowed kind",
                                               "names of the fifth edition's ranges",
                                               "declaration naming one twice",
                                               "encoding other than UTF-8",
                                               "document type declaration"};
    for (const auto &table : {std::span<const Case>(wellFormed), std::span<const Case>(malformed)}) {
        for (const Case &c : table) {
            // Compares the characters of the names. A name in the list that matches no row has no
            // effect and raises no failure.
            if (std::find(differ.begin(), differ.end(), std::string_view(c.what)) != differ.end())
                continue;
            // The length is passed along so that the row with a NUL byte reaches the reader whole
            // instead of ending at that byte.
            const QByteArray document(c.document.data(), qsizetype(c.document.size()));
            // Only accepted or refused is compared, because the two readers do not share a set of
            // fault kinds.
            EXPECT_EQ(tezra::test::qtReadsWhole(document), c.fault == Fault::None) << c.what;
        }
    }
}

TEST(XmlChecker, FaultsTellTheByteWhereTheyAre)
{
    // Which byte counts depends on the fault. A wrong end tag is reported at its "<", so
    // "<a><b></c></a>" gives 6, and an attribute given twice at the "<" of the whole tag, here 0.
    // Inside text, comments and values it is the offending byte itself: the first "]" of "]]>" at
    // 4, the first hyphen of the inner "--" at 8, the "<" within the quotes at 6. An unknown
    // entity is reported at its "&", which is at 7 after "<a><b/>".
    const std::pair<std::string_view, std::uint64_t> cases[] = {
        {"<a><b></c></a>", 6},          {"<a>x]]>y</a>", 4},      {"<a x='1' x='2'/>", 0},
        {"<a>\xC3\xA7\xFF</a>", 5},     {"<a/>\n\nx", 6},         {"<a><b/>&nbsp;</a>", 7},
        {"<a><!-- -- --></a>", 8},      {"<a x=\"<\"/>", 6},      {"<a>", 3},
    };
    // Only the offset is checked here; the fault kinds are covered by the tables.
    for (const auto &[document, offset] : cases)
        EXPECT_EQ(feed(document, 0).offset, offset) << document;
}

// Records what a handler is told, as text.
class Recorder final : public XmlContentHandler {
public:
    // Writes "<name@depth attributes>" and answers whether the element's text is wanted. For
    // "<t>a</t>" at the root the log becomes "<t@1>[a]": the bracket is opened here and closed by
    // endOfText().
    bool startElement(const XmlStartTag &tag) override
    {
        log += "<" + std::string(tag.name) + "@" + std::to_string(tag.depth);
        // Values are logged just as they come, so "&amp;" stays "&amp;"; unlike text, they reach
        // the handler with their references unresolved.
        for (const tezra::XmlAttribute &a : tag.attributes)
            log += " " + std::string(a.name) + "=" + std::string(a.value);
        log += ">";
        // The first letter decides, so one document can mix elements that want their text (t, tt)
        // with others that do not (a, b, s).
        const bool wants = tag.name.starts_with("t");
        if (wants)
            log += "[";
        return wants;
    }
    // Pieces are joined without a mark between them, so the log does not depend on how many calls
    // one text is spread over, which may change with the pieces fed.
    void text(std::string_view piece) override { log += piece; }
    // Also expected for a wanted element without any text: "<t/>" must log "[]". A missing or
    // doubled call shows as unbalanced brackets.
    void endOfText() override { log += "]"; }
    std::string log;
};

// In the nested case "<t>a<b>b</b>c<tt>d</tt>e</t>" the text of b is dropped because its start was
// answered with false, and after each inner element the text goes back to t, which gives
// "[a<b@2>c<tt@2>[d]e]". In the line end case CR LF becomes one LF and a CR alone another, while
// the CR from "&#13;" is kept and does not merge with what follows.
TEST(XmlChecker, HandlerSeesTheElementsAskedForAndTheirTextResolved)
{
    const struct {
        const char *what;
        std::string_view document;
        // The root has depth 1. With 2 the root is not reported, and with 4 a document only three
        // levels deep reports nothing.
        int fromDepth;
        std::string log;
    } cases[] = {
        {"elements from the depth asked for, attributes as written",
         "<r a='1'><s b=\"&amp;\" c='x'><u/></s><t/></r>", 2, "<s@2 b=&amp; c=x><u@3><t@2>[]"},
        {"text with references resolved and CDATA", "<t>a&lt;&#x41;&#66;<![CDATA[<&]]>&amp;z</t>", 1,
         "<t@1>[a<AB<&&z]"},
        {"line ends as LF, a CR by reference kept", "<t>a\r\nb\rc\n\r&#13;\r</t>", 1, "<t@1>[a\nb\nc\n\n\r\n]"},
        {"the element's own text only", "<t>a<b>b</b>c<tt>d</tt>e</t>", 1, "<t@1>[a<b@2>c<tt@2>[d]e]"},
        {"non-ASCII text whole", "<t>\xC3\x87\xC4\xB0\xF0\x9F\x98\x80</t>", 1, "<t@1>[\xC3\x87\xC4\xB0\xF0\x9F\x98\x80]"},
        {"nothing above the depth asked for", "<a><b><c/></b></a>", 4, ""},
    };
    for (const auto &c : cases) {
        // Besides the whole document, pieces of 1 to 3 bytes break references, CR LF pairs and the
        // four bytes of an emoji in the middle; none of these may be doubled, lost or passed on
        // half done.
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3)}) {
            // A new one for each run, since the log only grows.
            Recorder recorder;
            EXPECT_EQ(feed(c.document, piece, &recorder, c.fromDepth).fault, Fault::None) << c.what;
            EXPECT_EQ(recorder.log, c.log) << c.what << ", in pieces of " << piece;
        }
    }
}

// References are resolved in one pass and the result is not read again, so "&amp;amp;" gives
// "&amp;" and not "&". Numbers are written as UTF-8: "&#305;" is U+0131 and gives the two bytes C4
// B1, and "&#x1F600;" gives four.
TEST(XmlChecker, ReferencesResolveInValues)
{
    const std::pair<std::string_view, std::string> cases[] = {
        {"12", "12"},           {"&#49;&#x32;", "12"},      {"a&lt;b&gt;c", "a<b>c"},
        {"&amp;amp;", "&amp;"}, {"&#xC7;&#305;", "\xC3\x87\xC4\xB1"}, {"&apos;&quot;", "'\""},
        {"&#x1F600;", "\xF0\x9F\x98\x80"}, {"", ""},
    };
    for (const auto &[written, resolved] : cases)
        EXPECT_EQ(XmlChecker::resolveReferences(written), resolved) << written;
}

TEST(XmlChecker, LongTextCommentsAndSectionsKeepLittle)
{
    // Constant memory: what is carried over between pieces is one unfinished token at most,
    // never a text, a comment, an instruction or a CDATA section, however long.
    const std::string body(3 << 20, 'x');
    for (const std::string &document :
         {"<a>" + body + "</a>", "<!--" + body + "--><a/>", "<?pi " + body + "?><a/>", "<a><![CDATA[" + body + "]]></a>",
          "<a>" + std::string(1 << 20, '\x7F') + "\xC3\xA7" + body + "\xF0\x9F\x98\x80</a>"}) {
        // A checker for each document, with the peak counted afresh.
        XmlChecker checker;
        std::size_t mostCarried = 0;
        for (std::size_t at = 0; at < document.size(); at += 4093) {
            // The last piece is shorter, so min() keeps the read within the string.
            checker.add(document.data() + at, std::min<std::size_t>(4093, document.size() - at));
            // Read after each piece, so the peak covers what is kept between calls, not what add()
            // may use while it runs.
            mostCarried = std::max(mostCarried, checker.carried());
        }
        EXPECT_EQ(checker.finish(), Fault::None) << document.substr(0, 20);
        // The limit is tiny beside a piece of 4093 bytes, so a checker that carried even one piece
        // of plain text over would fail.
        EXPECT_LE(mostCarried, 12u) << document.substr(0, 20);
    }
    // A long tag is carried whole, in steps that double: fed a byte at a time it is still read
    // in time.
    const std::string longTag = "<a x='" + std::string(1 << 20, 'v') + "'/>";
    // carried() is not checked here, as a tag has to be kept until its end. What is tested is the
    // time: reading the kept part from its start at each new byte would cost about 2^39 byte reads
    // for this tag of 2^20 bytes, and the test would hardly end.
    XmlChecker checker;
    for (char c : longTag)
        checker.add(&c, 1);
    EXPECT_EQ(checker.finish(), Fault::None);
}

// A document shaped like a written sheet: rows of cells with styles, numbers, inline texts
// and formulas, with the workbook's namespaces; and a comment, an instruction and a CDATA
// section, which the library never writes, so that the mutants reach their rules too.
QByteArray sheetLike()
{
    // The sheet must be well-formed itself, as all mutants start from it. The prefix r is declared
    // on the root because the drawing element at the end uses it in r:id, which a reader that
    // resolves namespaces would otherwise refuse. The lone hyphen in the comment is one byte away
    // from a forbidden "--".
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<dimension ref=\"A1:D3\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"
                       "</sheetViews><cols><col min=\"1\" max=\"1\" width=\"2.28515625\" customWidth=\"1\"/></cols>"
                       "<!-- written - by hand --><sheetData>";
    for (int r = 1; r <= 3; ++r) {
        const QByteArray n = QByteArray::number(r);
        // Row 2 gets the cells A2 to D2, with 12.25 in B2. The name in column C brings two-byte
        // characters and a reference into the text, so that mutants can break those as well.
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\" s=\"1\"/><c r=\"B" + n + "\" s=\"3\"><v>1" + n
                 + ".25</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>Öztürk &amp; Şahin</t></is></c>"
                 + "<c r=\"D" + n + "\" s=\"4\"><f>SUM(B9:B10)/2</f><v>19.5</v></c></row>";
        // Once is enough, between two rows. The lone "?" and "]" do not end their sections, but a
        // small change beside them can.
        if (r == 2)
            sheet += "<?note on ? row 2?><![CDATA[a]b<c>&]]>";
    }
    sheet += "</sheetData><pageMargins left=\"0.48\" right=\"0.34\" top=\"0.55\" bottom=\"0.48\" header=\"0.3\" "
             "footer=\"0.3\"/><drawing r:id=\"rId1\"/></worksheet>";
    return sheet;
}

TEST(XmlChecker, AgreesWithQtReaderOnMutationsOfASheet)
{
    const tezra::test::Comparison c = tezra::test::compareOnMutants(sheetLike(), 20260307, 20000);
    // On failure all disagreements are printed, one to a line.
    EXPECT_TRUE(c.disagreements.isEmpty()) << c.disagreements.join("\n").toStdString();
    // The mutants test both ways and are mostly compared, not skipped.
    EXPECT_GT(c.wellFormed, 500);
    EXPECT_GT(c.compared - c.wellFormed, 10000);
    EXPECT_LT(c.skipped, c.compared / 4);
}

} // namespace
