#include "reporting/ReportLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cmath>

namespace tezra::reporting {

namespace {

// As the upper bound of every coordinate and height read here, it also keeps sums of a few of them
// far inside the range of int.
constexpr int maxTwips = 100000; // far beyond any paper
constexpr int maxDecimals = 10;

// Reads the members of the JSON objects of a definition, keeping the first fault found
// together with the place it was found at ("detail.items[2].field").
class Reader {
public:
    // An empty error_ is what marks success, so every problem text passed to fail() has to be
    // non-empty. Nothing clears a fault: one Reader serves one definition.
    bool failed() const { return !error_.isEmpty(); }
    const QString &error() const { return error_; }

    void fail(const QString &place, const QString &problem)
    {
        // Later faults are dropped, since they may only follow from the first one. An empty place
        // stands for the root object and gets no "place: " prefix.
        if (error_.isEmpty())
            error_ = place.isEmpty() ? problem : place + QStringLiteral(": ") + problem;
    }

    // Refuses members outside `known` ("comment" is welcome everywhere).
    void checkMembers(const QJsonObject &object, const QString &place, const QStringList &known)
    {
        // Members are visited in the key order of QJsonObject, so of several unknown ones the
        // first by key is reported, not the first in the file.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() != QStringLiteral("comment") && !known.contains(it.key()))
                fail(join(place, it.key()), QStringLiteral("bilinmeyen alan"));
        }
    }

    // An absent member gives an empty object without a fault, and everything read from that then
    // counts as absent and takes its default. A member of the wrong type, JSON null included, is a
    // fault and gives an empty object too.
    QJsonObject object(const QJsonObject &parent, const QString &key, const QString &place)
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            fail(join(place, key), QStringLiteral("bir nesne olmalı"));
        return v.toObject();
    }

    // Same rule as object(): absent means an empty list, any other type is a fault and an empty
    // list, so callers can loop over the result either way.
    QJsonArray array(const QJsonObject &parent, const QString &key, const QString &place)
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(join(place, key), QStringLiteral("bir liste olmalı"));
        return v.toArray();
    }

    // The fallback replaces only an absent or wrongly typed member. A member given as "" is
    // accepted and stays empty; where that is not allowed, the caller checks it or uses
    // requiredText().
    QString text(const QJsonObject &parent, const QString &key, const QString &place,
                 const QString &fallback = {})
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isString()) {
            fail(join(place, key), QStringLiteral("bir metin olmalı"));
            return fallback;
        }
        return v.toString();
    }

    // Trimming serves only the test for emptiness: " " is refused, while " Ad " comes back with
    // its spaces.
    QString requiredText(const QJsonObject &parent, const QString &key, const QString &place)
    {
        if (!parent.contains(key)) {
            fail(join(place, key), QStringLiteral("eksik"));
            return {};
        }
        const QString t = text(parent, key, place);
        if (!failed() && t.trimmed().isEmpty())
            fail(join(place, key), QStringLiteral("boş olamaz"));
        return t;
    }

    // Both bounds are inclusive. The fallback is returned as it is, without a range check, so
    // callers may pass one that comes from another member.
    int integer(const QJsonObject &parent, const QString &key, const QString &place, int fallback, int min,
                int max)
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble(std::nan(""));
        // JSON numbers arrive as doubles: 12 and 12.0 pass, 12.5 fails the floor comparison and
        // "12" fails isDouble(). The range test has to stand before the cast below, because
        // converting a double that does not fit an int is undefined.
        if (!v.isDouble() || std::isnan(d) || d != std::floor(d) || d < min || d > max) {
            fail(join(place, key),
                 QStringLiteral("%1 ile %2 arasında bir tam sayı olmalı").arg(min).arg(max));
            return fallback;
        }
        return int(d);
    }

    // Like integer(), with inclusive bounds, but fractions are allowed: a font size of 8.5 passes.
    double number(const QJsonObject &parent, const QString &key, const QString &place, double fallback,
                  double min, double max)
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || std::isnan(d) || d < min || d > max) {
            fail(join(place, key), QStringLiteral("%1 ile %2 arasında bir sayı olmalı").arg(min).arg(max));
            return fallback;
        }
        return d;
    }

    // Only the JSON values true and false count; 0, 1 and "true" are faults.
    bool boolean(const QJsonObject &parent, const QString &key, const QString &place, bool fallback)
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(join(place, key), QStringLiteral("true ya da false olmalı"));
            return fallback;
        }
        return v.toBool();
    }

    // One of the texts of `choices`; its index, or `fallback` when the member is absent.
    int choice(const QJsonObject &parent, const QString &key, const QString &place, const QStringList &choices,
               int fallback)
    {
        const QJsonValue v = parent.value(key);
        if (v.isUndefined())
            return fallback;
        // The comparison respects case, so "a4" does not match "A4". A value that is no text
        // becomes -1 as well and gets the same message, which lists the choices. Callers cast the
        // index straight to an enum, so their lists must follow the order of its values.
        const int i = v.isString() ? int(choices.indexOf(v.toString())) : -1;
        if (i < 0) {
            fail(join(place, key), QStringLiteral("şunlardan biri olmalı: ") + choices.join(QStringLiteral(", ")));
            return fallback;
        }
        return i;
    }

    // Builds the path shown in messages: "detail" and "items" give "detail.items", and an empty
    // place gives the key alone.
    static QString join(const QString &place, const QString &key)
    {
        return place.isEmpty() ? key : place + QLatin1Char('.') + key;
    }
    // Indexes count from 0, as in the JSON list: the third item of the detail section is
    // "detail.items[2]".
    static QString at(const QString &place, qsizetype index)
    {
        return place + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    }

private:
    QString error_;
};

// Gives the font of an item or of the whole report. Each absent member is taken from `base`, so an
// item with {"bold": true} keeps the report's family and size and changes only the weight.
FontSpec readFont(Reader &r, const QJsonObject &parent, const QString &place, const FontSpec &base)
{
    if (!parent.contains(QStringLiteral("font")))
        return base;
    const QString p = Reader::join(place, QStringLiteral("font"));
    const QJsonObject o = r.object(parent, QStringLiteral("font"), place);
    r.checkMembers(o, p, {QStringLiteral("family"), QStringLiteral("size"), QStringLiteral("bold"),
                          QStringLiteral("italic")});
    FontSpec f = base;
    f.family = r.text(o, QStringLiteral("family"), p, base.family);
    // The test runs on the resulting family, whether it was given here or inherited.
    if (f.family.trimmed().isEmpty())
        r.fail(Reader::join(p, QStringLiteral("family")), QStringLiteral("boş olamaz"));
    f.pointSize = r.number(o, QStringLiteral("size"), p, base.pointSize, 1, 72);
    f.bold = r.boolean(o, QStringLiteral("bold"), p, base.bold);
    f.italic = r.boolean(o, QStringLiteral("italic"), p, base.italic);
    return f;
}

// The place of a name in this list is cast to ItemKind in readItem(), so the order must match the
// enum's values; a new kind needs its name at the same position.
const QStringList kindNames = {QStringLiteral("text"),         QStringLiteral("field"),
                               QStringLiteral("concat"),       QStringLiteral("average"),
                               QStringLiteral("recordNumber"), QStringLiteral("pageNumber"),
                               QStringLiteral("picture"),      QStringLiteral("line"),
                               QStringLiteral("rule")};

// The section a rule's "to" names; group sections by their field, without regard to case.
bool parseSectionRef(const QString &text, const QVector<Group> &groups, SectionRef &ref)
{
    static const QList<std::pair<QString, SectionKind>> plain = {
        {QStringLiteral("reportHeader"), SectionKind::ReportHeader},
        {QStringLiteral("pageHeader"), SectionKind::PageHeader},
        {QStringLiteral("detail"), SectionKind::Detail},
        {QStringLiteral("reportFooter"), SectionKind::ReportFooter},
        {QStringLiteral("pageFooter"), SectionKind::PageFooter}};
    // These names are compared with case, unlike the field after a group tag. Sections outside any
    // group carry -1 as their group.
    for (const auto &[name, kind] : plain) {
        if (text == name) {
            ref = {kind, -1};
            return true;
        }
    }
    const QString headerTag = QStringLiteral("groupHeader:");
    const QString footerTag = QStringLiteral("groupFooter:");
    const bool header = text.startsWith(headerTag);
    if (!header && !text.startsWith(footerTag))
        return false;
    // Cuts off the tag: "groupFooter:Sinif" leaves "Sinif", which is then looked up among the
    // groups. Two groups cannot share a field, so the first match is the only one. When nothing
    // matches, `ref` is left as it was.
    const QString field = text.mid(header ? headerTag.size() : footerTag.size());
    for (int g = 0; g < groups.size(); ++g) {
        if (groups[g].field.compare(field, Qt::CaseInsensitive) == 0) {
            ref = {header ? SectionKind::GroupHeader : SectionKind::GroupFooter, g};
            return true;
        }
    }
    return false;
}

// The place of a section in print order, for checking that a rule runs downwards.
int printRank(SectionKind kind, int group, int groupCount)
{
    // Group headers run from the outermost group inwards and footers back outwards. With two
    // groups the ranks are: report header 0, page header 1, group headers 2 and 3, detail 4,
    // footer of group 1 5, footer of group 0 6, report footer 7, page footer 8.
    switch (kind) {
    case SectionKind::ReportHeader: return 0;
    case SectionKind::PageHeader: return 1;
    case SectionKind::GroupHeader: return 2 + group;
    case SectionKind::Detail: return 2 + groupCount;
    case SectionKind::GroupFooter: return 3 + groupCount + (groupCount - 1 - group);
    case SectionKind::ReportFooter: return 3 + 2 * groupCount;
    case SectionKind::PageFooter: return 4 + 2 * groupCount;
    }
    return 0;
}

// Reads the sections and their items into the definition. One instance must serve all sections of
// a definition, because names_ collects item names across them. It holds only references, so the
// Reader, the definition and the hooks must outlive it, and the definition's font and groups must
// be filled in before the first call.
class DefinitionReader {
public:
    DefinitionReader(Reader &r, ReportDefinition &def, const ReportHooks &hooks) : r_(r), def_(def), hooks_(hooks) {}

    void readSection(const QJsonObject &parent, const QString &key, const QString &place, Section &section,
                     SectionKind kind, int group)
    {
        // Set before the test for absence, so that a section the file leaves out still knows which
        // one it is; its other members keep their defaults.
        section.kind = kind;
        section.group = group;
        const QString p = Reader::join(place, key);
        if (!parent.contains(key))
            return;
        const QJsonObject o = r_.object(parent, key, place);
        r_.checkMembers(o, p, {QStringLiteral("height"), QStringLiteral("hook"), QStringLiteral("items")});
        section.height = r_.integer(o, QStringLiteral("height"), p, 0, 0, maxTwips);
        section.hook = r_.text(o, QStringLiteral("hook"), p);
        // Checked at load time so that a misspelt routine stops the definition here and not while
        // a page is laid out. An empty "hook" means the same as none.
        if (!section.hook.isEmpty() && !hooks_.contains(section.hook))
            r_.fail(Reader::join(p, QStringLiteral("hook")),
                    QStringLiteral("programda \"%1\" adlı bir bölüm yordamı yok").arg(section.hook));
        const QJsonArray items = r_.array(o, QStringLiteral("items"), p);
        const QString itemsPlace = Reader::join(p, QStringLiteral("items"));
        // Reading stops at the first fault, since no later one would be kept. The items read until
        // then stay in the section, but the definition is not handed out.
        for (qsizetype i = 0; i < items.size() && !r_.failed(); ++i) {
            const QString ip = Reader::at(itemsPlace, i);
            if (!items[i].isObject()) {
                r_.fail(ip, QStringLiteral("bir nesne olmalı"));
                break;
            }
            section.items.append(readItem(items[i].toObject(), ip, kind, group));
        }
    }

private:
    // The kind and group of the enclosing section are passed in for rules alone, which must end
    // further down than they begin.
    Item readItem(const QJsonObject &o, const QString &p, SectionKind sectionKind, int sectionGroup)
    {
        Item item;
        // The type comes first because it decides which other members are allowed; without it
        // every one of them would have to be reported as unknown or let through.
        if (!o.contains(QStringLiteral("type"))) {
            r_.fail(Reader::join(p, QStringLiteral("type")), QStringLiteral("eksik"));
            return item;
        }
        item.kind = ItemKind(r_.choice(o, QStringLiteral("type"), p, kindNames, 0));
        // After an unknown type the item holds the fallback kind, so its members must not be
        // judged by it.
        if (r_.failed())
            return item;

        QStringList known = {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("left"),
                             QStringLiteral("top")};
        const QStringList box = {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("font"),
                                 QStringLiteral("align"), QStringLiteral("wrap")};
        // Members that mean nothing for a kind are refused and not ignored: "decimals" on a text
        // item is reported as an unknown member.
        switch (item.kind) {
        case ItemKind::Text: known << box << QStringLiteral("text"); break;
        case ItemKind::Field:
            known << box << QStringLiteral("field") << QStringLiteral("decimals") << QStringLiteral("highlight");
            break;
        case ItemKind::Concat: known << box << QStringLiteral("parts"); break;
        case ItemKind::Average: known << box << QStringLiteral("field") << QStringLiteral("decimals"); break;
        case ItemKind::RecordNumber:
        case ItemKind::PageNumber: known << box; break;
        case ItemKind::Picture: known << QStringLiteral("width") << QStringLiteral("height") << QStringLiteral("file"); break;
        case ItemKind::Line: known << QStringLiteral("right") << QStringLiteral("bottom") << QStringLiteral("thickness"); break;
        case ItemKind::Rule: known << QStringLiteral("to") << QStringLiteral("toOffset") << QStringLiteral("thickness"); break;
        }
        r_.checkMembers(o, p, known);

        item.name = r_.text(o, QStringLiteral("name"), p);
        if (!item.name.isEmpty()) {
            // Names must be unique over the whole definition, not just in a section, because the
            // program and the section routines address an item by name alone. Case counts here,
            // and unnamed items are not compared.
            if (names_.contains(item.name))
                r_.fail(Reader::join(p, QStringLiteral("name")),
                        QStringLiteral("\"%1\" adı tanımda birden çok kez geçiyor").arg(item.name));
            names_.insert(item.name);
        }
        item.left = r_.integer(o, QStringLiteral("left"), p, 0, 0, maxTwips);
        item.top = r_.integer(o, QStringLiteral("top"), p, 0, 0, maxTwips);
        // The list of allowed members also decides what is read. A picture has "width" but no
        // "font", so it gets a size here and skips the text settings below; lines and rules skip
        // both.
        if (known.contains(QStringLiteral("width"))) {
            item.width = r_.integer(o, QStringLiteral("width"), p, 0, 0, maxTwips);
            item.height = r_.integer(o, QStringLiteral("height"), p, 0, 0, maxTwips);
        }
        if (known.contains(QStringLiteral("font"))) {
            // Falls back to the report's font, which is why that one has to be read before any
            // section.
            item.font = readFont(r_, o, p, def_.font);
            item.align = Alignment(r_.choice(o, QStringLiteral("align"), p,
                                             {QStringLiteral("default"), QStringLiteral("left"),
                                              QStringLiteral("center"), QStringLiteral("right")},
                                             0));
            item.wrap = r_.boolean(o, QStringLiteral("wrap"), p, false);
        }

        switch (item.kind) {
        case ItemKind::Text: item.text = r_.text(o, QStringLiteral("text"), p); break;
        case ItemKind::Field:
        case ItemKind::Average:
            item.field = r_.requiredText(o, QStringLiteral("field"), p);
            item.decimals = r_.integer(o, QStringLiteral("decimals"), p, 0, 0, maxDecimals);
            // Effectively for fields only: "highlight" is not among the known members of an
            // average, so an average that has one has already failed above.
            if (o.contains(QStringLiteral("highlight"))) {
                const QString hp = Reader::join(p, QStringLiteral("highlight"));
                const QJsonObject h = r_.object(o, QStringLiteral("highlight"), p);
                r_.checkMembers(h, hp, {QStringLiteral("field"), QStringLiteral("equals")});
                item.highlight.field = r_.requiredText(h, QStringLiteral("field"), hp);
                // "equals" may be an empty text, which is a value to compare with like any other,
                // but it must be written out; text() alone would let its absence pass as "".
                if (!h.contains(QStringLiteral("equals")))
                    r_.fail(Reader::join(hp, QStringLiteral("equals")), QStringLiteral("eksik"));
                item.highlight.equals = r_.text(h, QStringLiteral("equals"), hp);
            }
            break;
        case ItemKind::Concat: {
            const QString pp = Reader::join(p, QStringLiteral("parts"));
            const QJsonArray parts = r_.array(o, QStringLiteral("parts"), p);
            if (parts.isEmpty())
                r_.fail(pp, QStringLiteral("en az bir parça olmalı"));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QString ip = Reader::at(pp, i);
                // An entry that is not an object turns into an empty one here, and the test below
                // then refuses it for having neither member.
                const QJsonObject part = parts[i].toObject();
                r_.checkMembers(part, ip, {QStringLiteral("field"), QStringLiteral("text")});
                ConcatPart c;
                // Equal answers mean both members are present or both are missing; a part needs
                // exactly one. A fixed text may be empty, a field name may not.
                if (part.contains(QStringLiteral("field")) == part.contains(QStringLiteral("text")))
                    r_.fail(ip, QStringLiteral("ya \"field\" ya \"text\" olmalı"));
                else if (part.contains(QStringLiteral("field")))
                    c.field = r_.requiredText(part, QStringLiteral("field"), ip);
                else
                    c.text = r_.text(part, QStringLiteral("text"), ip);
                item.parts.append(c);
            }
            break;
        }
        case ItemKind::RecordNumber:
        case ItemKind::PageNumber: break;
        case ItemKind::Picture:
            item.file = r_.text(o, QStringLiteral("file"), p);
            // The name is looked up in the folder of the definition, so path separators of either
            // style and the two dot entries are refused. A picture without a file is accepted; a
            // section routine can supply one through setPicture().
            if (item.file.contains(QLatin1Char('/')) || item.file.contains(QLatin1Char('\\'))
                || item.file == QStringLiteral("..") || item.file == QStringLiteral("."))
                r_.fail(Reader::join(p, QStringLiteral("file")),
                        QStringLiteral("tanımların klasöründeki bir dosyanın adı olmalı"));
            break;
        case ItemKind::Line:
            // A missing end coordinate repeats the start, so one member is enough for a straight
            // line: left 100, top 300 and right 5000 run level from (100, 300) to (5000, 300).
            item.right = r_.integer(o, QStringLiteral("right"), p, item.left, 0, maxTwips);
            item.bottom = r_.integer(o, QStringLiteral("bottom"), p, item.top, 0, maxTwips);
            item.thickness = r_.integer(o, QStringLiteral("thickness"), p, 15, 1, 1440);
            break;
        case ItemKind::Rule: {
            item.thickness = r_.integer(o, QStringLiteral("thickness"), p, 15, 1, 1440);
            item.toOffset = r_.integer(o, QStringLiteral("toOffset"), p, 0, 0, maxTwips);
            const QString to = r_.requiredText(o, QStringLiteral("to"), p);
            if (r_.failed())
                break;
            if (!parseSectionRef(to, def_.groups, item.to)) {
                r_.fail(Reader::join(p, QStringLiteral("to")), QStringLiteral("\"%1\" diye bir bölüm yok").arg(to));
                break;
            }
            const int n = int(def_.groups.size());
            // The end must rank strictly below the start, so a rule cannot end in its own section.
            // With one group, a rule from its header (2) to its footer (4) passes, while one from
            // the detail (3) back to the header is refused. The ranks depend on the number of
            // groups, so all of them must be known by now.
            if (printRank(item.to.kind, item.to.group, n) <= printRank(sectionKind, sectionGroup, n))
                r_.fail(Reader::join(p, QStringLiteral("to")),
                        QStringLiteral("çizgi kendi bölümünden sonra gelen bir bölümde bitmeli"));
            break;
        }
        }
        return item;
    }

    Reader &r_;
    ReportDefinition &def_;
    const ReportHooks &hooks_;
    QSet<QString> names_;
};

// Words Qt's parser errors in the language of the other messages; a code not listed falls through
// to the general word at the end.
QString parseProblem(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("kapanmamış nesne");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("alan adından sonra \":\" eksik");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("kapanmamış liste");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("değerler arasında \",\" eksik");
    case QJsonParseError::IllegalValue: return QStringLiteral("geçersiz değer");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("dosya bir sayının ortasında bitiyor");
    case QJsonParseError::IllegalNumber: return QStringLiteral("geçersiz sayı");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("geçersiz kaçış dizisi");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("geçersiz UTF-8 metni");
    case QJsonParseError::UnterminatedString: return QStringLiteral("kapanmamış metin");
    case QJsonParseError::MissingObject: return QStringLiteral("nesne bekleniyordu");
    case QJsonParseError::DeepNesting: return QStringLiteral("fazla iç içe");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("dosya fazla büyük");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("sonda fazladan metin var");
    case QJsonParseError::NoError: break;
    }
    return QStringLiteral("bozuk");
}

QString lineAndColumn(const QByteArray &json, int offset)
{
    int line = 1;
    int column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("satır %1, sütun %2").arg(line).arg(column);
}

Status failure(const QString &fileName, const QString &reason)
{
    return Status::failure(QStringLiteral("%1 rapor tanımı okunamadı: %2").arg(QDir::toNativeSeparators(fileName), reason));
}

} // namespace

// Only composes the path; whether the folder exists shows when a definition is loaded from it.
QString reportsFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("reports"));
}

// Works on bytes alone and opens no file. `fileName` goes into the messages, supplies the default
// report name and is kept in the definition, whose folder is where its pictures are looked for.
Result<ReportDefinition> parseReportDefinition(const QByteArray &json, const QString &fileName,
                                               const ReportHooks &hooks)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(fileName, lineAndColumn(json, parseError.offset) + QStringLiteral(": JSON biçimi bozuk (")
                                     + parseProblem(parseError.error) + QStringLiteral(")"));
    // A JSON list is valid as a document but has no members to read.
    if (!doc.isObject())
        return failure(fileName, QStringLiteral("dosya bir JSON nesnesi olmalı"));
    const QJsonObject root = doc.object();

    Reader r;
    ReportDefinition def;
    def.fileName = fileName;
    r.checkMembers(root, {},
                   {QStringLiteral("name"), QStringLiteral("page"), QStringLiteral("font"),
                    QStringLiteral("reportHeader"), QStringLiteral("pageHeader"), QStringLiteral("groups"),
                    QStringLiteral("detail"), QStringLiteral("reportFooter"), QStringLiteral("pageFooter")});
    // Only the last suffix is dropped for the default name: "liste.v2.json" gives "liste.v2".
    def.name = r.text(root, QStringLiteral("name"), {}, QFileInfo(fileName).completeBaseName());

    const QJsonObject page = r.object(root, QStringLiteral("page"), {});
    const QString pp = QStringLiteral("page");
    r.checkMembers(page, pp, {QStringLiteral("paper"), QStringLiteral("orientation"), QStringLiteral("margins")});
    // As with orientation below, the index becomes the enum value, so the texts must keep the
    // enum's order. The first text is the default.
    def.page.paper = Paper(r.choice(page, QStringLiteral("paper"), pp, {QStringLiteral("A4"), QStringLiteral("default")}, 0));
    def.page.orientation = Orientation(
        r.choice(page, QStringLiteral("orientation"), pp, {QStringLiteral("portrait"), QStringLiteral("landscape")}, 0));
    const QJsonObject margins = r.object(page, QStringLiteral("margins"), pp);
    const QString mp = QStringLiteral("page.margins");
    r.checkMembers(margins, mp, {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                                 QStringLiteral("bottom")});
    // At 1440 twips to the inch, the default of 567 is about one centimetre.
    def.page.marginLeft = r.integer(margins, QStringLiteral("left"), mp, 567, 0, maxTwips);
    def.page.marginTop = r.integer(margins, QStringLiteral("top"), mp, 567, 0, maxTwips);
    def.page.marginRight = r.integer(margins, QStringLiteral("right"), mp, 567, 0, maxTwips);
    def.page.marginBottom = r.integer(margins, QStringLiteral("bottom"), mp, 567, 0, maxTwips);

    def.font = readFont(r, root, {}, FontSpec());

    // The groups first: rules of every section may name their sections.
    const QJsonArray groups = r.array(root, QStringLiteral("groups"), {});
    // This first pass takes only the field and the repeat flag of each group. Headers and footers
    // wait for the second pass, because a rule in the first group may name a group further down
    // the list.
    for (qsizetype g = 0; g < groups.size() && !r.failed(); ++g) {
        const QString gp = Reader::at(QStringLiteral("groups"), g);
        const QJsonObject o = groups[g].toObject();
        if (!groups[g].isObject()) {
            r.fail(gp, QStringLiteral("bir nesne olmalı"));
            break;
        }
        r.checkMembers(o, gp, {QStringLiteral("field"), QStringLiteral("repeatHeader"), QStringLiteral("header"),
                               QStringLiteral("footer")});
        Group group;
        group.field = r.requiredText(o, QStringLiteral("field"), gp);
        // Compared without case, as parseSectionRef() does; otherwise "groupHeader:sinif" could
        // mean two groups.
        for (const Group &other : std::as_const(def.groups)) {
            if (other.field.compare(group.field, Qt::CaseInsensitive) == 0)
                r.fail(Reader::join(gp, QStringLiteral("field")),
                       QStringLiteral("\"%1\" alanında iki grup olamaz").arg(group.field));
        }
        group.repeatHeader = r.boolean(o, QStringLiteral("repeatHeader"), gp, false);
        def.groups.append(group);
    }

    DefinitionReader sections(r, def, hooks);
    sections.readSection(root, QStringLiteral("reportHeader"), {}, def.reportHeader, SectionKind::ReportHeader, -1);
    sections.readSection(root, QStringLiteral("pageHeader"), {}, def.pageHeader, SectionKind::PageHeader, -1);
    // Each list entry added one group above, so index g fits both lists. That holds only without a
    // fault: the first pass may have stopped early and left def.groups shorter, and the test of
    // failed() keeps this loop from indexing past its end.
    for (qsizetype g = 0; g < groups.size() && !r.failed(); ++g) {
        const QString gp = Reader::at(QStringLiteral("groups"), g);
        const QJsonObject o = groups[g].toObject();
        sections.readSection(o, QStringLiteral("header"), gp, def.groups[g].header, SectionKind::GroupHeader, int(g));
        sections.readSection(o, QStringLiteral("footer"), gp, def.groups[g].footer, SectionKind::GroupFooter, int(g));
    }
    sections.readSection(root, QStringLiteral("detail"), {}, def.detail, SectionKind::Detail, -1);
    sections.readSection(root, QStringLiteral("reportFooter"), {}, def.reportFooter, SectionKind::ReportFooter, -1);
    sections.readSection(root, QStringLiteral("pageFooter"), {}, def.pageFooter, SectionKind::PageFooter, -1);

    if (!r.failed()) {
        // What the margins leave of the paper. The page header and footer print on every page, so
        // together they must stay below that height: with 10000 twips left, 4000 and 6000 are
        // refused, while 4000 and 5999 pass with one twip to spare.
        const int bodyHeight = def.page.paperHeight() - def.page.marginTop - def.page.marginBottom;
        const int bodyWidth = def.page.paperWidth() - def.page.marginLeft - def.page.marginRight;
        if (bodyWidth <= 0 || bodyHeight <= 0)
            r.fail(QStringLiteral("page.margins"), QStringLiteral("kenar boşlukları sayfaya sığmıyor"));
        else if (def.pageHeader.height + def.pageFooter.height >= bodyHeight)
            r.fail(QStringLiteral("pageHeader"), QStringLiteral("sayfa başı ve sayfa sonu sayfaya sığmıyor"));
    }
    // The single place where a fault found by the Reader becomes the result; the partly filled
    // definition is dropped.
    if (r.failed())
        return failure(fileName, r.error());
    return def;
}

// `name` comes without its suffix. The path made from it appears in every message, so the user
// sees which file was meant even when it does not exist.
Result<ReportDefinition> loadReportDefinition(const QString &reportsFolder, const QString &name,
                                              const ReportHooks &hooks)
{
    const QString path = QDir(reportsFolder).filePath(name + QStringLiteral(".json"));
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, QStringLiteral("dosya bulunamadı"));
    // A folder can carry the name too; testing for it separately gives a clearer message than a
    // failed open.
    if (!info.isFile())
        return failure(path, QStringLiteral("bu bir dosya değil"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, QStringLiteral("dosya açılamadı (%1)").arg(file.errorString()));
    // A definition is a few kilobytes; a file far larger is no definition.
    constexpr qint64 maxSize = 4 * 1024 * 1024;
    if (file.size() > maxSize)
        return failure(path, QStringLiteral("dosya bir rapor tanımı için fazla büyük"));
    // The read has its own limit, so memory use stays bounded even if the file grows after the
    // size was checked.
    const QByteArray bytes = file.read(maxSize + 1);
    // An empty result from read() can mean an empty file or a failed read, and only error() tells
    // them apart. An empty file goes on to the parser and is refused there as broken JSON.
    if (file.error() != QFileDevice::NoError)
        return failure(path, QStringLiteral("dosya okunamadı (%1)").arg(file.errorString()));
    return parseReportDefinition(bytes, path, hooks);
}

} // namespace tezra::reporting
