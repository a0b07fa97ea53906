#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace tezra::reporting {

// A report definition: the page, the sections and their items of one printed report, read
// from a data file `reports/<Name>.json` of the program folder (loader: ReportLoader.h).
// Positions and sizes are in twips (1/1440 inch, 567 twips are 1 cm): left edges from the
// left margin of the page, tops from the top of the section that holds the item.
//
// The file is one JSON object:
//
//   {
//     "name": "Frekans",
//     "page": { "paper": "A4", "orientation": "portrait",
//               "margins": { "left": 567, "top": 567, "right": 567, "bottom": 567 } },
//     "font": { "family": "Arial", "size": 10 },
//     "reportHeader": { "height": 220, "items": [ ... ] },
//     "pageHeader":   { "height": 1025, "hook": "logo", "items": [ ... ] },
//     "groups": [
//       { "field": "Kitap", "repeatHeader": true,
//         "header": { "height": 230, "items": [ ... ] },
//         "footer": { "height": 145 } },
//       { "field": "sozelsayisal", ... }
//     ],
//     "detail":       { "height": 275, "items": [ ... ] },
//     "reportFooter": { "height": 220 },
//     "pageFooter":   { "height": 240 }
//   }
//
// Page: "paper" is "A4" or "default" (the printer's default paper, which prints as A4);
// "orientation" is "portrait" or "landscape"; each margin defaults to 567.
// "font" is the font of every item that names none of its own ("family" defaults to
// "Arial", "size" to 10 points, "bold" and "italic" to false); an item's "font" overrides
// only the members it names.
//
// Sections print in this order: the report header once, then on every page the page header
// at its top and the page footer at its bottom; between them the group headers (outer group
// first), the detail band once per row, the group footers (inner group first) and, once
// after the last row, the report footer. Every section is optional (a missing one is 0 high
// and empty). "groups" lists the groups from the outermost in: a group starts anew where
// the value of its field differs from the row before (or an outer group starts anew);
// texts compare exactly, trailing blanks aside, so that a group's label is true of every
// row under it, and the header shows the group's first row. A
// group with "repeatHeader": true prints its header again at the top of each page on which
// it continues. "hook" names a routine of the program that runs each time the section is
// laid out (it may set texts and pictures, or hide items, never change heights); a
// definition that names a hook the program has not registered does not load.
//
// Items ("items" of a section), each an object with "type" and the members of its type.
// Every item has "left", "top" (default 0); boxes have "width", "height"; "name" is
// optional except where said. Texts, fields and other boxed items also take "font",
// "align" ("left", "center", "right" or "default": numbers to the right, texts to the left;
// the default is "default") and "wrap": true to break the text into lines inside a box
// higher than one line. A boxed item's text is cut at its box.
//   "text"         fixed text "text" (may be absent: empty). A text item with a "name" can
//                  be set by the program by that name (Text19, Text23 ...): the set text
//                  replaces the fixed one.
//   "field"        the value of "field" (found without regard to case) in the current row;
//                  numbers print with "decimals" (default 0) after a decimal comma and a
//                  point between thousands; texts as stored; an empty value prints empty.
//                  "highlight": { "field": "dogru", "equals": "A" } prints the box white on
//                  black when that field of the row equals the text (trailing blanks aside).
//   "concat"       the texts of "parts" joined, each part { "field": name } or
//                  { "text": fixed }: adsoyad is [ {"field":"E_Grno"}, {"text":" "},
//                  {"field":"E_Adi"} ].
//   "average"      the mean of "field" over all rows of the report that hold a value,
//                  printed with "decimals"; empty when no row holds one.
//   "recordNumber" the running number of the row, 1 for the first row of the report,
//                  counting on across pages (in the detail band).
//   "pageNumber"   the number of the page, 1 for the first.
//   "picture"      a picture in its box: "file", a file name in the folder of the
//                  definitions (the picture a hook may replace); scaled into the box.
//   "line"         a straight line from ("left","top") to ("right","bottom") inside its
//                  section ("right" defaults to "left", "bottom" to "top"); "thickness" in
//                  twips (default 15).
//   "rule"         a vertical line at "left" that starts at "top" of its section and runs
//                  down to the section "to" ("reportFooter", "pageFooter", "detail",
//                  "groupHeader:<field>" or "groupFooter:<field>"), ending "toOffset" (default
//                  0) below that section's top. Drawn per page: where the end is not on the
//                  page, it runs to the foot of the last band of the page, and on the next
//                  page it goes on from below the page header and the repeated group
//                  headers (or from its section again where that section prints on the
//                  page). "thickness" as for a line.
//
// Unknown members are refused, so that a misspelt name does not silently print nothing.

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };

enum class ItemKind { Text, Field, Concat, Average, RecordNumber, PageNumber, Picture, Line, Rule };

enum class Alignment { Default, Left, Center, Right };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// The white-on-black style of a box when a field of the row equals a text.
struct Highlight {
    QString field;
    QString equals;
    bool active() const { return !field.isEmpty(); }
};

// One part of a concatenation: a field's text, or fixed text when field is empty.
struct ConcatPart {
    QString field;
    QString text;
};

// A section named by a rule as its end: its kind and, for group sections, the group index.
struct SectionRef {
    SectionKind kind = SectionKind::ReportFooter;
    int group = -1;

    friend bool operator==(const SectionRef &, const SectionRef &) = default;
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    FontSpec font;
    Alignment align = Alignment::Default;
    bool wrap = false;
    QString text;                // Text: the fixed text
    QString field;               // Field, Average: the field's name
    int decimals = 0;            // Field, Average
    Highlight highlight;         // Field
    QVector<ConcatPart> parts;   // Concat
    QString file;                // Picture
    int right = 0;               // Line: the end point
    int bottom = 0;
    int thickness = 15;          // Line, Rule
    SectionRef to;               // Rule: where it ends
    int toOffset = 0;
};

struct Section {
    SectionKind kind = SectionKind::Detail;
    int group = -1; // group sections: index into ReportDefinition::groups
    int height = 0;
    QString hook;
    QVector<Item> items;
};

struct Group {
    QString field;
    bool repeatHeader = false;
    Section header;
    Section footer;
};

enum class Paper { A4, PrinterDefault };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    int marginLeft = 567;
    int marginTop = 567;
    int marginRight = 567;
    int marginBottom = 567;

    // The paper's size in twips, turned for the orientation (A4: 11906 x 16838 portrait).
    int paperWidth() const;
    int paperHeight() const;
};

struct ReportDefinition {
    QString name;
    QString fileName; // the file it was read from
    PageSetup page;
    FontSpec font;
    Section reportHeader;
    Section pageHeader;
    QVector<Group> groups;
    Section detail;
    Section reportFooter;
    Section pageFooter;

    // The sections in print order (report header, page header, group headers outer first,
    // detail, group footers inner first, report footer, page footer).
    QVector<const Section *> sections() const;
    // The fields that the groups and items name, each once, as first spelt.
    QStringList fieldNames() const;
    // The named items (texts the program may set, pictures, averages ...), each once.
    QStringList itemNames() const;
};

} // namespace tezra::reporting
