#pragma once

#include "reporting/ReportDefinition.h"
#include "reporting/ReportHooks.h"
#include "reporting/RowSource.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace tezra::reporting {

// One thing drawn on a page, in twips from the paper's top-left corner. Every text box is
// one line high unless it wraps; its text is cut at the box, so the layout needs no font
// metrics and is the same on every machine.
struct ReportBox {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    QString name;          // the item's name, if it has one
    int x = 0;             // Text, Picture: the box; Line: from (x, y) to (x2, y2)
    int y = 0;
    int width = 0;
    int height = 0;
    int x2 = 0;
    int y2 = 0;
    int thickness = 0;     // Line
    QString text;          // Text
    FontSpec font;         // Text
    Alignment align = Alignment::Left; // Text: left, center or right
    bool wrap = false;     // Text: broken into lines inside its box
    bool inverted = false; // Text: white on a black box
    bool number = false;   // Text: a number, drawn narrower rather than cut when wider than its box
    QStringList pictureFiles; // Picture: the files to try, the first that loads is shown
};

struct ReportPage {
    int number = 0; // 1 for the first page
    QVector<ReportBox> boxes;
};

// A report ready to show: a definition, its rows and the texts the program sets. The pages
// are counted the first time they are needed, by arithmetic over the band heights: no row is
// read to count them, and a run of rows that fills a page is stepped over at once. A page's
// boxes are laid out, and its rows read, only when that page is asked for, so a list of
// 1,000,000 rows never holds its pages or its rows at once. The averages are worked out
// apart, in one pass over the rows in whatever order the rows read fastest, the first time
// an average is printed or asked for: the exact sum of the values, rounded once, over their
// count.
//
// Page rules: the report header prints once, above the first page header; the page header
// and the page footer print on every page; a group header moves to the next page when it
// does not fit there together with the headers of its inner groups and its first row; a
// group whose definition says so repeats its header at the top of each page it continues
// on; every other band moves to the next page when it does not fit; the report footer
// prints once after the last row. A report without rows has one page with its headers.
class ReportDocument {
public:
    // `hooks` are the section routines of the definition's feature (the loader checked that
    // every routine named is among them). Pictures of the definition are files in the folder
    // of its file.
    ReportDocument(ReportDefinition definition, std::shared_ptr<const RowSource> rows, ReportHooks hooks = {});
    // The document points into its definition: it is neither copied nor moved.
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    const ReportDefinition &definition() const { return def_; }
    const RowSource &rows() const { return *rows_; }

    // Sets the text of a named item (Text19, Text23 ...); it prints in place of the item's
    // own content on every page laid out after.
    void setText(const QString &itemName, const QString &text);
    QString text(const QString &itemName) const { return texts_.value(itemName); }

    int pageWidth() const { return def_.page.paperWidth(); }
    int pageHeight() const { return def_.page.paperHeight(); }
    int pageCount();
    // The page, 0 for the first; an empty page outside 0 .. pageCount() - 1.
    ReportPage page(int index);
    // The value of an average item, by name: none when no row holds a value.
    std::optional<double> average(const QString &itemName);
    // Why the report cannot be shown whole: a section routine that failed while a page was
    // laid out (the message names the definition and the routine), or rows that could not be
    // read. Success otherwise. A viewer and the PDF writer ask after laying out pages; a page
    // laid out after a failure may lack what failed.
    Status status() const;
    // How many pages have been laid out so far (the count of calls of page() that had to lay
    // out), for tests and benchmarks of laziness.
    int pagesLaidOut() const { return pagesLaidOut_; }

private:
    enum class Phase { ReportHeader, Footers, Headers, Detail, ReportFooter, End };
    struct Cursor {
        Phase phase = Phase::ReportHeader;
        int row = 0;
        int level = 0;
    };
    struct PageStart {
        Cursor cursor;
        std::vector<int> openRules;
    };
    struct Token {
        const Section *section = nullptr;
        int row = -1;
    };
    struct RuleDef {
        const Item *item = nullptr;
        const Section *from = nullptr;
        const Section *to = nullptr;
    };
    struct Placement; // one page being placed

    void paginate();
    // Places one page from `start`; with `page` it also lays out its boxes, without it it
    // only measures the bands. Returns where the next page starts.
    PageStart placePage(const PageStart &start, int pageNumber, ReportPage *page);
    // Draws the open part of a rule down to `bottom` (when there is one) and closes it.
    void closeRule(Placement &p, int id, int bottom);
    // Places a band at y: the rules it ends and starts, and its boxes when a page is laid out.
    void placeSection(Placement &p, const Section &section, int y, int row);
    // Places the headers of the groups that go on from the page before, where they repeat,
    // from y; returns the y below them.
    int placeContinuedHeaders(Placement &p, const Cursor &c, int y);
    // Sums the averages over every row, once.
    void computeAverages();
    bool tokenAt(const Cursor &c, Token &token) const;
    Cursor next(const Cursor &c) const;
    int changeLevel(int row) const;
    const Section *sectionOf(const SectionRef &ref) const;
    void emitSection(Placement &p, const Section &section, int y, int row);
    QString itemText(const Item &item, int row, int pageNumber, const QHash<QString, QString> &overrides,
                     bool &number);

    ReportDefinition def_;
    std::shared_ptr<const RowSource> rows_;
    ReportHooks hooks_;
    QString folder_;
    QHash<QString, QString> texts_;
    QHash<QString, const Item *> namedItems_;
    std::vector<int> groupColumns_;
    QHash<QString, int> columns_; // field name folded: column in rows_, or -1
    std::vector<RuleDef> rules_;
    QHash<const Section *, std::vector<int>> rulesFrom_;
    QHash<const Section *, std::vector<int>> rulesTo_;

    bool paginated_ = false;
    std::vector<PageStart> pages_;
    // Averages by field: the field's place (by folded name) in the sums, and per place the
    // column and the sum and count of the rows that hold a value. The sum is exact (kept as
    // partial sums that do not overlap, rounded once at the end), so it does not depend on
    // the order the rows are read in; infinite and undefined values are summed apart.
    struct AverageSum {
        int column = -1;
        std::vector<double> partials;
        double special = 0;
        bool hasSpecial = false;
        qint64 count = 0;
        void add(double x);
        double sum() const;
    };
    QHash<QString, int> averageOf_;
    std::vector<AverageSum> averages_;
    bool averaged_ = false;
    Status failure_;
    std::optional<double> averageOfField(const QString &field) const;
    int pagesLaidOut_ = 0;
    // The pages laid out last, so that a preview painting one page again does not lay it
    // out again.
    std::vector<ReportPage> recent_;
};

// The laid-out page as text, one box a line, for tests and for looking at a layout:
//   text <x> <y> <width> <height> <left|center|right>[ bold][ italic][ wrap][ inverted] <font> <size> "<text>"
//   line <x> <y> <x2> <y2> <thickness>
//   picture <x> <y> <width> <height> <files>
QString dumpPage(const ReportPage &page);

} // namespace tezra::reporting
