/*
 * Turns a definition and its rows into pages with one layout routine, placePage, used in two ways:
 * paginate measures the bands and records where each page starts, and page() replays one recorded
 * start to fill that page's boxes. A cursor of phase, row and group level walks the bands in print
 * order, and a token names the section and row it stands on. Because both uses share the walk,
 * breaks found while counting must come out the same while drawing. Averages come from a separate
 * pass over the rows, and the first failure of that pass or of a section routine is kept for
 * status().
 */
#include "reporting/ReportDocument.h"

#include "reporting/ReportNumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace tezra::reporting {

namespace {

// A start position is a band's y plus an item offset, so 0 is a possible position and cannot mark
// a rule as closed.
constexpr int closedRule = INT_MIN;

// Keys of columns_ and averageOf_ go through this, so field names match whatever their case. Item
// names do not: namedItems_ and texts_ are case-sensitive.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// Strips the space character alone, and at the end alone: "AB  " becomes "AB", while a leading
// blank or a trailing tab stays.
QString withoutTrailingBlanks(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

// Whether two rows share a group: texts compare exactly, trailing blanks aside, so that a
// group's label is true of every row under it (a booklet "a" is not printed under "A");
// numbers compare by value, and an empty value only equals an empty value.
bool sameGroupValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    // Also reached when just one side is a number: an integer 5 and the text "5 " then match as
    // text.
    return withoutTrailingBlanks(a.toString()) == withoutTrailingBlanks(b.toString());
}

QString hookFailure(const QString &definition, const QString &hook, const QString &what)
{
    // All three values go in through one arg call, so a "%1" inside a name or an exception's text
    // is not taken for a placeholder.
    return QStringLiteral("%1 raporu hazırlanamadı: %2 bölüm yordamı hata verdi%3.\r"
                          "Rapor eksik olacağı için açılmadı; programı yeniden başlatıp tekrar deneyin.")
        .arg(definition, hook, what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what));
}

} // namespace

// The state of one page while its bands are placed.
struct ReportDocument::Placement {
    // Null while pages are only measured. Rule starts are tracked even then, because the next page
    // must know which rules are still open.
    ReportPage *page = nullptr;
    int pageNumber = 0;
    std::vector<int> ruleStart; // per rule: where its open segment starts, or closedRule
};

// Resolves names once, so that laying out needs no search through the definition. The maps built
// here hold pointers into def_, so def_ must be in place first and its sections must not change
// afterwards.
ReportDocument::ReportDocument(ReportDefinition definition, std::shared_ptr<const RowSource> rows, ReportHooks hooks)
    : def_(std::move(definition)), rows_(std::move(rows)), hooks_(std::move(hooks))
{
    // A missing source becomes one without columns or rows, so the other methods can use rows_
    // without checking it.
    if (!rows_)
        rows_ = std::make_shared<TableRowSource>(QStringList(), QVector<QVariantList>());
    if (!def_.fileName.isEmpty())
        folder_ = QFileInfo(def_.fileName).absolutePath();
    for (const QString &field : def_.fieldNames())
        columns_.insert(folded(field), rows_->column(field));
    for (const Group &g : std::as_const(def_.groups))
        groupColumns_.push_back(columns_.value(folded(g.field), -1));
    for (const Section *s : def_.sections()) {
        for (const Item &item : s->items) {
            // When two items share a name, the later one in section order replaces the earlier.
            if (!item.name.isEmpty())
                namedItems_.insert(item.name, &item);
            // Average items on the same field share one sum: items on "Score" and "SCORE" both
            // fold to "score", so the second finds the key and adds no entry.
            if (item.kind == ItemKind::Average) {
                const QString key = folded(item.field);
                if (!averageOf_.contains(key)) {
                    averageOf_.insert(key, int(averages_.size()));
                    averages_.push_back({});
                    averages_.back().column = columns_.value(key, -1);
                }
            }
            if (item.kind == ItemKind::Rule) {
                const int id = int(rules_.size());
                // A rule's id is its place in rules_, and the same id indexes ruleStart in a
                // Placement and appears in openRules.
                rules_.push_back({&item, s, sectionOf(item.to)});
                rulesFrom_[s].push_back(id);
                rulesTo_[rules_.back().to].push_back(id);
            }
        }
    }
}

// Returns the address of the section inside def_, not of a copy: rulesTo_ is keyed by address, and
// placeSection looks a band up by its own.
const Section *ReportDocument::sectionOf(const SectionRef &ref) const
{
    switch (ref.kind) {
    case SectionKind::ReportHeader: return &def_.reportHeader;
    case SectionKind::PageHeader: return &def_.pageHeader;
    case SectionKind::GroupHeader: return &def_.groups[ref.group].header;
    case SectionKind::Detail: return &def_.detail;
    case SectionKind::GroupFooter: return &def_.groups[ref.group].footer;
    case SectionKind::ReportFooter: return &def_.reportFooter;
    case SectionKind::PageFooter: return &def_.pageFooter;
    }
    return nullptr;
}

void ReportDocument::setText(const QString &itemName, const QString &text)
{
    texts_.insert(itemName, text);
    // Pages kept here still show the old text. The page starts stay valid, since breaks depend on
    // band heights and not on texts.
    recent_.clear();
}

int ReportDocument::pageCount()
{
    paginate();
    return int(pages_.size());
}

// Section routines reach this through their context, so the pass over the rows may start in the
// middle of laying out a page.
std::optional<double> ReportDocument::average(const QString &itemName)
{
    computeAverages();
    const Item *item = namedItems_.value(itemName);
    if (!item || item->kind != ItemKind::Average)
        return std::nullopt;
    return averageOfField(item->field);
}

void ReportDocument::computeAverages()
{
    if (averaged_)
        return;
    // Set before the read, so that a read that fails is not repeated on every later request; its
    // status goes to failure_ instead.
    averaged_ = true;
    if (averages_.empty())
        return;
    // Built in the order of averages_, because the callback below adds values[i] to averages_[i].
    std::vector<int> columns;
    for (const AverageSum &a : averages_)
        columns.push_back(a.column);
    const Status read = rows_->visitRows(columns, [this](const std::vector<QVariant> &values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            // An empty value enters neither the sum nor the count: 80, empty and 90 give 170 / 2 =
            // 85.
            if (!v.isNull() && v.isValid()) {
                averages_[i].add(isNumber(v) ? v.toDouble() : v.toString().toDouble());
                ++averages_[i].count;
            }
        }
    });
    if (!read.ok() && failure_.ok())
        failure_ = read;
}

Status ReportDocument::status() const
{
    // A kept failure comes before the row source's own read status, which is asked afresh on each
    // call.
    if (!failure_.ok())
        return failure_;
    return rows_->readStatus();
}

// Reads sums that are already there, so computeAverages must have run first. A count of 0 gives no
// value rather than a division by zero.
std::optional<double> ReportDocument::averageOfField(const QString &field) const
{
    const auto it = averageOf_.constFind(folded(field));
    if (it == averageOf_.constEnd() || averages_[std::size_t(*it)].count == 0)
        return std::nullopt;
    const AverageSum &a = averages_[std::size_t(*it)];
    return a.sum() / double(a.count);
}

// Adds x to partial sums that do not overlap (their exact total is the exact sum so far).
void ReportDocument::AverageSum::add(double x)
{
    // Infinity or NaN would turn the remainders computed below into NaN and spoil the partial
    // sums, so such values are added up separately.
    if (!std::isfinite(x)) {
        special += x;
        hasSpecial = true;
        return;
    }
    std::size_t kept = 0;
    for (double y : partials) {
        // The remainder below is exact only when x is the larger in magnitude.
        if (std::fabs(x) < std::fabs(y))
            std::swap(x, y);
        // high is the rounded sum and low what rounding lost. Adding 1 to 1e16 gives high = 1e16
        // and low = 1, and both are kept as partials.
        const double high = x + y;
        const double low = y - (high - x);
        // Writing into the list being read is sound: at most one remainder is kept per partial
        // read, so kept does not pass the current element. The list ends up ordered from smallest
        // to largest magnitude.
        if (low != 0.0)
            partials[kept++] = low;
        x = high;
    }
    partials.resize(kept);
    partials.push_back(x);
}

// The exact total of the partial sums, rounded once to the nearest double (halves to even).
double ReportDocument::AverageSum::sum() const
{
    if (hasSpecial)
        return special;
    std::size_t n = partials.size();
    if (n == 0)
        return 0.0;
    // Starts at the largest partial and works down until an addition leaves a remainder; smaller
    // partials can then matter only for a tie.
    double high = partials[--n];
    double low = 0.0;
    while (n > 0) {
        const double x = high;
        const double y = partials[--n];
        high = x + y;
        low = y - (high - x);
        if (low != 0.0)
            break;
    }
    // The rounding of high + low, with what lies below them deciding a tie.
    if (n > 0 && ((low < 0 && partials[n - 1] < 0) || (low > 0 && partials[n - 1] > 0))) {
        // Doubling low tests for an exact half step. With partials 1e-30, 1 and 1e16, high is 1e16
        // and low is 1; the 1e-30 puts the true total above the midpoint, so the result becomes
        // 1e16 + 2.
        const double y = low * 2;
        const double x = high + y;
        if (y == x - high)
            high = x;
    }
    return high;
}

ReportPage ReportDocument::page(int index)
{
    paginate();
    if (index < 0 || index >= int(pages_.size()))
        return {};
    for (const ReportPage &p : recent_) {
        if (p.number == index + 1)
            return p;
    }
    ReportPage page;
    page.number = index + 1;
    // The returned start of the following page is dropped, as paginate has already recorded it.
    placePage(pages_[index], index + 1, &page);
    ++pagesLaidOut_;
    recent_.push_back(page);
    // Keeps four pages and drops the one laid out longest ago; finding a page here does not renew
    // its place.
    if (recent_.size() > 4)
        recent_.erase(recent_.begin());
    return page;
}

void ReportDocument::paginate()
{
    if (paginated_)
        return;
    paginated_ = true;
    PageStart start;
    // The body runs before the test, so a report without rows still gets its one page.
    do {
        pages_.push_back(start);
        // The reference to pages_.back() is used up before the next push_back can move the
        // vector's storage.
        start = placePage(pages_.back(), int(pages_.size()), nullptr);
    } while (start.cursor.phase != Phase::End);
}

// Returns the outermost group level whose value differs from the row before, or the number of
// groups when none does. It reads row - 1, so row must be at least 1. Going from (A, 1) to (A, 2)
// gives level 1, and from (A, 2) to (B, 2) gives level 0, which also ends the inner group although
// its value is unchanged.
int ReportDocument::changeLevel(int row) const
{
    const int groups = int(def_.groups.size());
    for (int level = 0; level < groups; ++level) {
        const int column = groupColumns_[level];
        if (!sameGroupValue(rows_->value(row, column), rows_->value(row - 1, column)))
            return level;
    }
    return groups;
}

bool ReportDocument::tokenAt(const Cursor &c, Token &token) const
{
    const int n = rows_->rowCount();
    switch (c.phase) {
    case Phase::ReportHeader: token = {&def_.reportHeader, n > 0 ? 0 : -1}; return true;
    // In this phase the cursor already stands on the row after the group, so the footer takes its
    // fields from the row before, the group's last.
    case Phase::Footers: token = {&def_.groups[c.level].footer, c.row - 1}; return true;
    case Phase::Headers: token = {&def_.groups[c.level].header, c.row}; return true;
    case Phase::Detail: token = {&def_.detail, c.row}; return true;
    case Phase::ReportFooter: token = {&def_.reportFooter, n - 1}; return true;
    case Phase::End: return false;
    }
    return false;
}

// Gives the band that follows in print order. With three groups and a change at level 1, a detail
// row is followed by footers 2 and 1, headers 1 and 2, then the next detail row.
ReportDocument::Cursor ReportDocument::next(const Cursor &c) const
{
    const int n = rows_->rowCount();
    const int groups = int(def_.groups.size());
    switch (c.phase) {
    case Phase::ReportHeader:
        if (n == 0)
            return {Phase::ReportFooter, 0, 0};
        return groups > 0 ? Cursor{Phase::Headers, 0, 0} : Cursor{Phase::Detail, 0, 0};
    case Phase::Footers: {
        // Past the last row there is no next row to compare with, so stop is 0 and every group's
        // footer prints.
        const int stop = c.row < n ? changeLevel(c.row) : 0;
        if (c.level > stop)
            return {Phase::Footers, c.row, c.level - 1};
        if (c.row == n)
            return {Phase::ReportFooter, n, 0};
        return {Phase::Headers, c.row, stop};
    }
    case Phase::Headers:
        if (c.level + 1 < groups)
            return {Phase::Headers, c.row, c.level + 1};
        return {Phase::Detail, c.row, 0};
    case Phase::Detail:
        if (c.row + 1 == n)
            return groups > 0 ? Cursor{Phase::Footers, n, groups - 1} : Cursor{Phase::ReportFooter, n, 0};
        if (groups > 0 && changeLevel(c.row + 1) < groups)
            return {Phase::Footers, c.row + 1, groups - 1};
        return {Phase::Detail, c.row + 1, 0};
    case Phase::ReportFooter:
    case Phase::End:
        return {Phase::End, 0, 0};
    }
    return {Phase::End, 0, 0};
}

void ReportDocument::closeRule(Placement &p, int id, int bottom)
{
    const int top = p.ruleStart[id];
    // Closed before the early return, so measuring keeps the same record of open rules as drawing
    // does.
    p.ruleStart[id] = closedRule;
    if (!p.page || top == closedRule || bottom <= top)
        return;
    const Item &item = *rules_[id].item;
    ReportBox box;
    box.kind = ReportBox::Kind::Line;
    box.name = item.name;
    box.x = box.x2 = def_.page.marginLeft + item.left;
    box.y = top;
    box.y2 = bottom;
    box.thickness = item.thickness;
    p.page->boxes.append(box);
}

void ReportDocument::placeSection(Placement &p, const Section &section, int y, int row)
{
    // Ends come before starts, so a band that both ends and starts a rule closes the earlier
    // segment and opens a new one. In the other order the new segment would be closed at once.
    if (const auto it = rulesTo_.constFind(&section); it != rulesTo_.constEnd()) {
        for (int id : it.value())
            closeRule(p, id, y + rules_[id].item->toOffset);
    }
    if (const auto it = rulesFrom_.constFind(&section); it != rulesFrom_.constEnd()) {
        for (int id : it.value())
            p.ruleStart[id] = y + rules_[id].item->top;
    }
    if (p.page)
        emitSection(p, section, y, row);
}

// Works out which groups are still open where the page begins. At a detail row all are; at header
// level 1 only level 0 is; at footer level 1 with row 40, levels 0 and 1 are, and their headers
// take their fields from row 39.
int ReportDocument::placeContinuedHeaders(Placement &p, const Cursor &c, int y)
{
    int openLevels = 0;
    int openRow = c.row;
    switch (c.phase) {
    case Phase::Detail: openLevels = int(def_.groups.size()); break;
    case Phase::Headers: openLevels = c.level; break;
    case Phase::Footers: openLevels = c.level + 1; openRow = c.row - 1; break;
    default: break;
    }
    for (int level = 0; level < openLevels; ++level) {
        const Group &g = def_.groups[level];
        if (g.repeatHeader) {
            placeSection(p, g.header, y, openRow);
            y += g.header.height;
        }
    }
    return y;
}

ReportDocument::PageStart ReportDocument::placePage(const PageStart &start, int pageNumber, ReportPage *page)
{
    const PageSetup &setup = def_.page;
    const int groups = int(def_.groups.size());
    Placement p;
    p.page = page;
    p.pageNumber = pageNumber;
    p.ruleStart.assign(rules_.size(), closedRule);

    Cursor c = start.cursor;
    Token token;
    int y = setup.marginTop;
    // Tells whether the body holds a band with height yet. Until it does, a band is placed even if
    // it is too tall for the page; otherwise it would move on from page to page without end.
    bool progress = false;
    // The page header takes its fields from the first row due on the page. The variable then
    // follows the rows placed, so the page footer gets the last one.
    int lastRow = tokenAt(c, token) ? token.row : rows_->rowCount() - 1;

    if (c.phase == Phase::ReportHeader) {
        placeSection(p, def_.reportHeader, y, token.row);
        y += def_.reportHeader.height;
        c = next(c);
        progress = def_.reportHeader.height > 0;
    }
    placeSection(p, def_.pageHeader, y, lastRow);
    y += def_.pageHeader.height;

    y = placeContinuedHeaders(p, c, y);
    // Rules that went on past the foot of the page before go on below the headers.
    for (int id : start.openRules) {
        // A page header or repeated header that has just started the rule again keeps its own
        // start.
        if (p.ruleStart[id] == closedRule)
            p.ruleStart[id] = y;
    }

    const int bodyBottom = setup.paperHeight() - setup.marginBottom - def_.pageFooter.height;
    // Rows without groups, of a detail band that starts and ends no rule, follow each other
    // by arithmetic alone.
    const int detail = def_.detail.height;
    const bool detailAlone = groups == 0 && detail > 0 && !rulesFrom_.contains(&def_.detail) &&
                             !rulesTo_.contains(&def_.detail);
    while (tokenAt(c, token)) {
        int need = token.section->height;
        // A header needs room for the inner headers and one detail row too. With headers of 400
        // and 300 and a detail of 250, level 0 needs 950 and level 1 needs 550.
        if (c.phase == Phase::Headers) {
            need = def_.detail.height;
            for (int level = c.level; level < groups; ++level)
                need += def_.groups[level].header.height;
        }
        // With the body ending at 1000 and y at 900, a band of 200 moves on. A band without height
        // stays, even on a full page.
        if (progress && need > 0 && y + need > bodyBottom)
            break;
        placeSection(p, *token.section, y, token.row);
        y += token.section->height;
        // A band that takes no room does not count: what follows it may still have the
        // page to itself.
        progress = progress || token.section->height > 0;
        if (token.row >= 0)
            lastRow = token.row;
        c = next(c);
        // Measuring only: the rows that still fit under a detail band of its own height,
        // stepped over at once (what the loop would do row by row).
        if (!page && detailAlone && c.phase == Phase::Detail && progress && y + detail <= bodyBottom) {
            // With 500 rows left, 1000 twips free and a detail height of 240, this steps over 4
            // rows and moves y by 960. The result must equal the row-by-row walk, since the
            // drawing pass takes that walk from the starts recorded here.
            const int rows = std::min(rows_->rowCount() - c.row, (bodyBottom - y) / detail);
            y += rows * detail;
            lastRow = c.row + rows - 1;
            // Continuing from the last row stepped over lets next choose between another detail
            // row and the report footer.
            c = next(Cursor{Phase::Detail, lastRow, 0});
        }
    }

    // Placed before the leftover rules are closed, so a rule that ends in the page footer reaches
    // it. The others stop at y, below the last band placed.
    placeSection(p, def_.pageFooter, bodyBottom, lastRow);
    PageStart after;
    after.cursor = c;
    for (int id = 0; id < int(rules_.size()); ++id) {
        if (p.ruleStart[id] != closedRule) {
            closeRule(p, id, y);
            if (c.phase != Phase::End)
                after.openRules.push_back(id);
        }
    }
    return after;
}

QString ReportDocument::itemText(const Item &item, int row, int pageNumber, const QHash<QString, QString> &overrides,
                                 bool &number)
{
    number = false;
    const auto columnOf = [this](const QString &field) { return columns_.value(folded(field), -1); };
    QVariant fieldValue;
    // Settled before the texts that may replace the content, so a replaced number field or average
    // is still marked as a number and aligns as one.
    switch (item.kind) {
    case ItemKind::Field:
        fieldValue = rows_->value(row, columnOf(item.field));
        number = isNumber(fieldValue);
        break;
    case ItemKind::Average:
    case ItemKind::RecordNumber:
    case ItemKind::PageNumber: number = true; break;
    default: break;
    }
    // A text from the section routine comes first, then one set by the program, then the item's
    // own content.
    if (!item.name.isEmpty()) {
        if (const auto it = overrides.constFind(item.name); it != overrides.constEnd())
            return it.value();
        if (const auto it = texts_.constFind(item.name); it != texts_.constEnd())
            return it.value();
    }
    switch (item.kind) {
    case ItemKind::Text: return item.text;
    case ItemKind::Field: return formatValue(fieldValue, item.decimals);
    case ItemKind::Concat: {
        QString out;
        for (const ConcatPart &part : item.parts)
            out += part.field.isEmpty() ? part.text : formatValue(rows_->value(row, columnOf(part.field)), 0);
        return out;
    }
    case ItemKind::Average: {
        computeAverages();
        const std::optional<double> average = averageOfField(item.field);
        return average ? formatNumber(*average, item.decimals) : QString();
    }
    // Rows count from 0, so row 0 prints 1; without a row the text stays empty.
    case ItemKind::RecordNumber: return row >= 0 ? formatNumber(qint64(row) + 1, 0) : QString();
    case ItemKind::PageNumber: return formatNumber(qint64(pageNumber), 0);
    default: return {};
    }
}

namespace {

// What a section routine sees: the document's texts and averages, and the changes it makes
// to this one printing of its section.
class HookContext final : public SectionContext {
public:
    HookContext(ReportDocument &doc, const QHash<QString, const Item *> &items, int pageNumber)
        : doc_(doc), items_(items), pageNumber_(pageNumber)
    {
    }
    int pageNumber() const override { return pageNumber_; }
    QString text(const QString &itemName) const override
    {
        if (const auto it = texts.constFind(itemName); it != texts.constEnd())
            return it.value();
        if (const Item *item = items_.value(itemName)) {
            const QString set = doc_.text(itemName);
            // A null string means that the program set no text for this name; a set text that is
            // empty but not null is returned as it is.
            return set.isNull() ? item->text : set;
        }
        return {};
    }
    std::optional<double> average(const QString &itemName) const override { return doc_.average(itemName); }
    void setText(const QString &itemName, const QString &text) override { texts.insert(itemName, text); }
    void setPicture(const QString &itemName, const QString &filePath) override { pictures.insert(itemName, filePath); }
    void hide(const QString &itemName) override { hidden.insert(itemName); }

    // The routine's changes are only collected here; emitSection applies them to the boxes after
    // the routine has returned.
    QHash<QString, QString> texts;
    QHash<QString, QString> pictures;
    QSet<QString> hidden;

private:
    ReportDocument &doc_;
    const QHash<QString, const Item *> &items_;
    int pageNumber_;
};

} // namespace

// Runs the section's routine before building any box, so that its texts, pictures and hidden items
// take effect in this printing. Needs p.page, so placeSection calls it only when drawing.
void ReportDocument::emitSection(Placement &p, const Section &section, int y, int row)
{
    HookContext context(*this, namedItems_, p.pageNumber);
    if (!section.hook.isEmpty()) {
        if (const SectionHook *hook = hooks_.find(section.hook)) {
            // A routine that fails leaves the section as it stands, and the report is not
            // to be shown or written.
            QString what;
            bool failed = false;
            try {
                (*hook)(context);
            } catch (const std::exception &e) {
                failed = true;
                what = QString::fromLocal8Bit(e.what());
            } catch (...) {
                failed = true;
            }
            if (failed && failure_.ok())
                failure_ = Status::failure(hookFailure(def_.name, section.hook, what));
        }
    }
    const int left = def_.page.marginLeft;
    for (const Item &item : section.items) {
        // Rules are left out because they can span several bands; closeRule draws them once their
        // lower end is known.
        if (item.kind == ItemKind::Rule || (!item.name.isEmpty() && context.hidden.contains(item.name)))
            continue;
        ReportBox box;
        box.name = item.name;
        box.x = left + item.left;
        box.y = y + item.top;
        box.width = item.width;
        box.height = item.height;
        if (item.kind == ItemKind::Line) {
            box.kind = ReportBox::Kind::Line;
            box.x2 = left + item.right;
            box.y2 = y + item.bottom;
            box.thickness = item.thickness;
        } else if (item.kind == ItemKind::Picture) {
            box.kind = ReportBox::Kind::Picture;
            // The routine's file goes in ahead of the definition's, because the first file that
            // loads is the one shown.
            if (const auto it = context.pictures.constFind(item.name); it != context.pictures.constEnd())
                box.pictureFiles.append(it.value());
            if (!item.file.isEmpty())
                box.pictureFiles.append(QDir(folder_).filePath(item.file));
        } else {
            bool number = false;
            box.text = itemText(item, row, p.pageNumber, context.texts, number);
            box.font = item.font;
            box.wrap = item.wrap;
            // An alignment given in the definition wins; Default becomes right for numbers and
            // left for other content.
            box.align = item.align != Alignment::Default ? item.align : number ? Alignment::Right : Alignment::Left;
            box.number = number;
            if (item.highlight.active()) {
                const QVariant key = rows_->value(row, columns_.value(folded(item.highlight.field), -1));
                // Trailing blanks are removed from the row's value only: "X  " matches an equals
                // of "X". An empty value is not highlighted.
                box.inverted = !key.isNull() && withoutTrailingBlanks(formatValue(key, 0)) == item.highlight.equals;
            }
        }
        p.page->boxes.append(box);
    }
}

QString dumpPage(const ReportPage &page)
{
    QString out = QStringLiteral("page %1\n").arg(page.number);
    for (const ReportBox &b : page.boxes) {
        switch (b.kind) {
        case ReportBox::Kind::Line:
            out += QStringLiteral("line %1 %2 %3 %4 %5\n").arg(b.x).arg(b.y).arg(b.x2).arg(b.y2).arg(b.thickness);
            break;
        case ReportBox::Kind::Picture:
            out += QStringLiteral("picture %1 %2 %3 %4").arg(b.x).arg(b.y).arg(b.width).arg(b.height);
            // Prints the file name without its folder, so the dump does not depend on where the
            // definition is stored.
            for (const QString &f : b.pictureFiles)
                out += QLatin1Char(' ') + QFileInfo(f).fileName();
            out += QLatin1Char('\n');
            break;
        case ReportBox::Kind::Text: {
            // Indexed by the numeric value of Alignment, so the names must stay in the order of
            // that enum.
            static const char *const aligns[] = {"default", "left", "center", "right"};
            out += QStringLiteral("text %1 %2 %3 %4 %5").arg(b.x).arg(b.y).arg(b.width).arg(b.height)
                       .arg(QLatin1String(aligns[int(b.align)]));
            if (b.font.bold)
                out += QStringLiteral(" bold");
            if (b.font.italic)
                out += QStringLiteral(" italic");
            if (b.wrap)
                out += QStringLiteral(" wrap");
            if (b.inverted)
                out += QStringLiteral(" inverted");
            out += QStringLiteral(" %1 %2 \"%3\"\n").arg(b.font.family).arg(b.font.pointSize).arg(b.text);
            break;
        }
        }
    }
    return out;
}

} // namespace tezra::reporting
