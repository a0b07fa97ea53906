/*
 * Checks how report definitions written in JSON are read, and how a bad one is refused with a
 * message that gives the file, the place inside the JSON and the reason. parseReportDefinition
 * takes the bytes and a file name for its messages, while loadReportDefinition takes a folder and
 * a report name and finds the ".json" file itself. Both give a result that is tested with ok()
 * before the definition is read through it. A hook named in a definition is looked up in the
 * ReportHooks the caller passes, so a test whose JSON names one registers it first with
 * hooksNamed.
 */
#include "support/Printers.h"

#include "reporting/ReportLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::reporting;

namespace {

// The macro has to expand to a string literal, since it is joined to "/reports" at compile time.
const QString shippedReports = QStringLiteral(TEZRA_SOURCE_DIR "/reports");

// Makes a registry in which the given names exist but do nothing when called. That is enough here,
// because loading checks that a hook is registered and these tests draw nothing.
ReportHooks hooksNamed(const QStringList &names)
{
    ReportHooks hooks;
    for (const QString &name : names)
        hooks.add(name, [](SectionContext &) {});
    return hooks;
}

// A list-like definition with one item of every kind.
const char *const listExample = R"({
  "name": "Ornek",
  "page": {"paper": "default", "orientation": "landscape", "margins": {"left": 500, "top": 600}},
  "font": {"family": "Arial", "size": 10},
  "pageHeader": {"height": 2255, "hook": "logo", "items": [
    {"type": "text", "name": "Text19", "left": 0, "top": 120, "width": 10560, "height": 360, "font": {"size": 12, "bold": true}},
    {"type": "text", "text": "Sıralama Şekli :", "left": 0, "top": 840, "width": 1560, "height": 240, "align": "left"},
    {"type": "text", "text": "Grup Sıra", "left": 8160, "top": 1080, "width": 613, "height": 466, "align": "right", "wrap": true},
    {"type": "picture", "name": "Picture1", "left": 9720, "top": 0, "width": 990, "height": 990, "file": "logo.png"},
    {"type": "line", "left": 0, "top": 2150, "right": 15400},
    {"type": "rule", "left": 500, "top": 1410, "to": "reportFooter", "toOffset": 335, "thickness": 20}
  ]},
  "detail": {"height": 270, "items": [
    {"type": "recordNumber", "left": 0, "width": 480, "height": 226},
    {"type": "concat", "name": "adsoyad", "left": 525, "top": 20, "width": 3580, "height": 199,
     "font": {"family": "Courier New"}, "parts": [{"field": "E_Grno"}, {"text": " "}, {"field": "E_Adi"}]},
    {"type": "field", "field": "E_TURD", "left": 4200, "width": 600, "height": 228, "font": {"italic": true}},
    {"type": "field", "field": "e_kppuan", "left": 13800, "width": 900, "height": 230, "decimals": 2, "align": "center"}
  ]},
  "reportFooter": {"height": 360, "items": [
    {"type": "average", "name": "kppuanort", "field": "E_KPPUAN", "left": 13800, "top": 60, "width": 900, "height": 240, "decimals": 2}
  ]},
  "pageFooter": {"height": 331, "items": [
    {"type": "pageNumber", "left": 9450, "width": 1092, "height": 226, "align": "right"}
  ]}
})";

} // namespace

// The figures below are those of the definition in the reports folder, so a change to that file
// has to be matched here.
TEST(ReportLoader, FrekansDefinitionOfTheProgramFolderLoads)
{
    const auto def = loadReportDefinition(shippedReports, QStringLiteral("Frekans"));
    ASSERT_TRUE(def.ok()) << def.message().toStdString();
    EXPECT_EQ(def->name, QStringLiteral("Frekans"));
    // A4 upright in twips, 1440 to the inch: 210 mm / 25.4 * 1440 = 11905.5, rounded to 11906, and
    // 297 mm gives 16838.
    EXPECT_EQ(def->page.paperWidth(), 11906);
    EXPECT_EQ(def->page.paperHeight(), 16838);
    // Stops the test on another count, because the lines below index groups[0] and groups[1].
    ASSERT_EQ(def->groups.size(), 2);
    EXPECT_EQ(def->groups[0].field, QStringLiteral("Kitap"));
    EXPECT_EQ(def->groups[1].field, QStringLiteral("sozelsayisal"));
    EXPECT_EQ(def->pageHeader.height, 1025);
    EXPECT_EQ(def->groups[0].header.height, 230);
    EXPECT_EQ(def->groups[1].header.height, 755);
    EXPECT_EQ(def->detail.height, 275);
    EXPECT_EQ(def->groups[1].footer.height, 145);
    EXPECT_EQ(def->groups[0].footer.height, 145);
    EXPECT_EQ(def->pageFooter.height, 240);
    // Two names come back although the bands hold at least ten fields and fifteen rules, so an
    // item need not have a name.
    EXPECT_EQ(def->itemNames(), (QStringList{QStringLiteral("Text7"), QStringLiteral("Text14")}));
    // On a failure the joined list is printed, since the count alone would not tell which field
    // came or went.
    EXPECT_EQ(def->fieldNames().size(), 20) << def->fieldNames().join(QLatin1Char(',')).toStdString();

    // The count and the percentage of each option are highlighted on its own letter only.
    QStringList highlighted;
    // Collects "field=value" for the items with an active highlight. Joined into one string, a
    // single comparison covers their number, their order and the pairing of field and letter.
    for (const Item &item : def->detail.items) {
        if (item.highlight.active())
            highlighted << item.field + QLatin1Char('=') + item.highlight.equals;
    }
    EXPECT_EQ(highlighted.join(QLatin1Char(' ')),
              QStringLiteral("A=A yuzdeA=A B=B yuzdeB=B C=C yuzdeC=C D=D yuzdeD=D E=E yuzdeE=E"));

    // The same way of checking for the vertical rules: "left@top" of each, in the order of the
    // definition, eight in the first run and seven in the second.
    QStringList rules;
    for (const Item &item : def->groups[1].header.items) {
        if (item.kind == ItemKind::Rule) {
            // The second member of the reference is the index of the group, so a rule that starts
            // in the header of group 1 ends in the footer of that same group.
            EXPECT_EQ(item.to, (SectionRef{SectionKind::GroupFooter, 1}));
            rules << QStringLiteral("%1@%2").arg(item.left).arg(item.top);
        }
    }
    EXPECT_EQ(rules.join(QLatin1Char(' ')),
              QStringLiteral("1200@395 2400@395 3600@395 4800@395 6000@395 7200@395 8400@395 9600@395 "
                             "1825@540 3025@540 4225@540 5425@540 6625@480 7825@540 9025@540"));
}

TEST(ReportLoader, EveryKindOfItemReadsWithItsMembers)
{
    // The hook "logo" has to be registered, because listExample names it and an unknown hook makes
    // the whole definition fail.
    const auto def = parseReportDefinition(listExample, QStringLiteral("Ornek.json"), hooksNamed({QStringLiteral("logo")}));
    ASSERT_TRUE(def.ok()) << def.message().toStdString();
    EXPECT_EQ(def->page.paper, Paper::PrinterDefault);
    // Landscape swaps the two sides: 11906 by 16838 becomes 16838 wide and 11906 high. Paper
    // "default" is measured as A4 here too.
    EXPECT_EQ(def->page.paperWidth(), 16838);
    EXPECT_EQ(def->page.paperHeight(), 11906);
    EXPECT_EQ(def->page.marginLeft, 500);
    EXPECT_EQ(def->page.marginTop, 600);
    // The example gives left and top margins alone, so right and bottom take the default of 567
    // twips, which is one centimetre (1440 / 2.54 = 566.9).
    EXPECT_EQ(def->page.marginRight, 567);
    EXPECT_EQ(def->page.marginBottom, 567);
    EXPECT_EQ(def->pageHeader.hook, QStringLiteral("logo"));
    // A section missing from the JSON is still there in the definition, with height 0 and no
    // items, so it can be read without a test for its presence.
    EXPECT_EQ(def->reportHeader.height, 0);
    EXPECT_TRUE(def->reportHeader.items.isEmpty());

    const auto &header = def->pageHeader.items;
    ASSERT_EQ(header.size(), 6);
    EXPECT_EQ(header[0].name, QStringLiteral("Text19"));
    // Fonts are merged member by member: the item gives size 12 and bold, and the family Arial
    // comes from the font of the whole definition.
    EXPECT_EQ(header[0].font, (FontSpec{QStringLiteral("Arial"), 12, true, false}));
    // An item without "align" stays at Default, which is kept apart from an explicit "left".
    EXPECT_EQ(header[0].align, Alignment::Default);
    EXPECT_EQ(header[1].text, QStringLiteral("Sıralama Şekli :"));
    // Without a font of its own the item takes over the definition's font entirely.
    EXPECT_EQ(header[1].font, (FontSpec{QStringLiteral("Arial"), 10, false, false}));
    EXPECT_TRUE(header[2].wrap);
    EXPECT_EQ(header[2].align, Alignment::Right);
    EXPECT_EQ(header[3].kind, ItemKind::Picture);
    EXPECT_EQ(header[3].file, QStringLiteral("logo.png"));
    EXPECT_EQ(header[4].kind, ItemKind::Line);
    EXPECT_EQ(header[4].right, 15400);
    // The example gives the line no "bottom". It falls back to the top, 2150, which makes the line
    // horizontal, and the thickness falls back to 15.
    EXPECT_EQ(header[4].bottom, 2150);
    EXPECT_EQ(header[4].thickness, 15);
    EXPECT_EQ(header[5].kind, ItemKind::Rule);
    // Index -1 marks a section that belongs to no group.
    EXPECT_EQ(header[5].to, (SectionRef{SectionKind::ReportFooter, -1}));
    EXPECT_EQ(header[5].toOffset, 335);
    EXPECT_EQ(header[5].thickness, 20);

    const auto &detail = def->detail.items;
    ASSERT_EQ(detail.size(), 4);
    EXPECT_EQ(detail[0].kind, ItemKind::RecordNumber);
    EXPECT_EQ(detail[1].kind, ItemKind::Concat);
    // The item's font names just a family, which replaces Arial for this item.
    EXPECT_EQ(detail[1].font.family, QStringLiteral("Courier New"));
    ASSERT_EQ(detail[1].parts.size(), 3);
    EXPECT_EQ(detail[1].parts[0].field, QStringLiteral("E_Grno"));
    EXPECT_EQ(detail[1].parts[1].text, QStringLiteral(" "));
    // A part is either a field or a fixed text, and the member that was not given stays empty. A
    // text of one blank is kept as it is.
    EXPECT_TRUE(detail[1].parts[1].field.isEmpty());
    EXPECT_TRUE(detail[2].font.italic);
    EXPECT_EQ(detail[3].decimals, 2);
    EXPECT_EQ(detail[3].align, Alignment::Center);
    EXPECT_EQ(def->reportFooter.items[0].kind, ItemKind::Average);
    EXPECT_EQ(def->pageFooter.items[0].kind, ItemKind::PageNumber);

    // Fields once each, whatever their spelling: e_kppuan and E_KPPUAN name one field.
    EXPECT_EQ(def->fieldNames(), (QStringList{QStringLiteral("E_Grno"), QStringLiteral("E_Adi"),
                                              QStringLiteral("E_TURD"), QStringLiteral("e_kppuan")}));
}

// Every case is a definition with one mistake, and the expected reason starts in most cases with
// the path to it, with list positions counted from 0.
TEST(ReportLoader, BrokenDefinitionSaysWhereAndWhat)
{
    // The name goes into the trace of a failure. The reason is a part of the message, so it may
    // stop before the end of a long list of allowed values.
    struct Case {
        const char *name;
        QByteArray json;
        QString reason;
    };
    // Wraps items in a small definition with one group, Kitap, which the rule cases need as a
    // target. The text goes between the brackets of the array, so two objects with a comma between
    // them become items[0] and items[1].
    const auto detail = [](const char *items) -> QByteArray {
        return QByteArray(R"({"groups": [{"field": "Kitap"}], "detail": {"height": 200, "items": [)") + items + "]}}";
    };
    // In the first case column 11 is just past the brace in column 10, which stands where the
    // colon was expected. Names of groups are compared without case: "groupHeader:kitap" is found
    // and refused for lying above the detail, and KITAP repeats Kitap. The sums that do not fit
    // are 6000 + 6000 = 12000 against a width of 11906, and 9000 + 9000 = 18000 against a height
    // of 16838. A field name of blanks counts as empty.
    const Case cases[] = {
        {"not JSON", "{\n  \"name\": \"x\",\n  \"page\" {}\n}", QStringLiteral(": satır 3, sütun 11: JSON biçimi bozuk (alan adından sonra \":\" eksik)")},
        {"not an object", "[1, 2]", QStringLiteral("dosya bir JSON nesnesi olmalı")},
        {"unknown top member", R"({"detial": {}})", QStringLiteral("detial: bilinmeyen alan")},
        {"misspelt item member", detail(R"({"type": "text", "widht": 5})"),
         QStringLiteral("detail.items[0].widht: bilinmeyen alan")},
        {"member of another kind", detail(R"({"type": "line", "decimals": 2})"),
         QStringLiteral("detail.items[0].decimals: bilinmeyen alan")},
        {"unknown item type", detail(R"({"type": "text"}, {"type": "formula"})"),
         QStringLiteral("detail.items[1].type: şunlardan biri olmalı: text, field,")},
        {"item without type", detail(R"({"left": 0})"), QStringLiteral("detail.items[0].type: eksik")},
        {"field without name", detail(R"({"type": "field", "width": 5})"), QStringLiteral("detail.items[0].field: eksik")},
        {"empty field name", detail(R"({"type": "average", "field": "  "})"),
         QStringLiteral("detail.items[0].field: boş olamaz")},
        {"unknown hook", R"({"reportFooter": {"hook": "basariYuzdesi"}})",
         QStringLiteral("reportFooter.hook: programda \"basariYuzdesi\" adlı bir bölüm yordamı yok")},
        {"negative width", detail(R"({"type": "text", "width": -5})"),
         QStringLiteral("detail.items[0].width: 0 ile 100000 arasında bir tam sayı olmalı")},
        {"fractional twips", detail(R"({"type": "text", "top": 2.5})"),
         QStringLiteral("detail.items[0].top: 0 ile 100000 arasında bir tam sayı olmalı")},
        {"height as text", R"({"detail": {"height": "275"}})",
         QStringLiteral("detail.height: 0 ile 100000 arasında bir tam sayı olmalı")},
        {"too many decimals", detail(R"({"type": "field", "field": "a", "decimals": 11})"),
         QStringLiteral("detail.items[0].decimals: 0 ile 10 arasında")},
        {"unknown paper", R"({"page": {"paper": "Letter"}})", QStringLiteral("page.paper: şunlardan biri olmalı: A4, default")},
        {"font size zero", R"({"font": {"size": 0}})", QStringLiteral("font.size: 1 ile 72 arasında bir sayı olmalı")},
        {"bold as text", detail(R"({"type": "text", "font": {"bold": "yes"}})"),
         QStringLiteral("detail.items[0].font.bold: true ya da false olmalı")},
        {"unknown alignment", detail(R"({"type": "text", "align": "justify"})"),
         QStringLiteral("detail.items[0].align: şunlardan biri olmalı")},
        {"rule to a missing group", detail(R"({"type": "rule", "to": "groupFooter:Bolum"})"),
         QStringLiteral("detail.items[0].to: \"groupFooter:Bolum\" diye bir bölüm yok")},
        {"rule running upwards", detail(R"({"type": "rule", "to": "groupHeader:kitap"})"),
         QStringLiteral("detail.items[0].to: çizgi kendi bölümünden sonra gelen bir bölümde bitmeli")},
        {"rule ending in its own section", detail(R"({"type": "rule", "to": "detail"})"),
         QStringLiteral("çizgi kendi bölümünden sonra gelen bir bölümde bitmeli")},
        {"rule without end", detail(R"({"type": "rule"})"), QStringLiteral("detail.items[0].to: eksik")},
        {"one name twice", R"({"pageHeader": {"items": [{"type": "text", "name": "Text7"}]},
                              "detail": {"items": [{"type": "text", "name": "Text7"}]}})",
         QStringLiteral("detail.items[0].name: \"Text7\" adı tanımda birden çok kez geçiyor")},
        {"two groups on one field", R"({"groups": [{"field": "Kitap"}, {"field": "KITAP"}]})",
         QStringLiteral("groups[1].field: \"KITAP\" alanında iki grup olamaz")},
        {"concat part with both", detail(R"({"type": "concat", "parts": [{"field": "a", "text": "b"}]})"),
         QStringLiteral("detail.items[0].parts[0]: ya \"field\" ya \"text\" olmalı")},
        {"concat without parts", detail(R"({"type": "concat"})"),
         QStringLiteral("detail.items[0].parts: en az bir parça olmalı")},
        {"picture outside the folder", detail(R"({"type": "picture", "file": "../logo.bmp"})"),
         QStringLiteral("detail.items[0].file: tanımların klasöründeki bir dosyanın adı olmalı")},
        {"highlight without value", detail(R"({"type": "field", "field": "A", "highlight": {"field": "dogru"}})"),
         QStringLiteral("detail.items[0].highlight.equals: eksik")},
        {"margins wider than the paper", R"({"page": {"margins": {"left": 6000, "right": 6000, "top": 0}}})",
         QStringLiteral("page.margins: kenar boşlukları sayfaya sığmıyor")},
        {"bands taller than the page", R"({"pageHeader": {"height": 9000}, "pageFooter": {"height": 9000}})",
         QStringLiteral("pageHeader: sayfa başı ve sayfa sonu sayfaya sığmıyor")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path need not exist, since the bytes are passed in and the name is used for the
        // message.
        const auto def = parseReportDefinition(c.json, QStringLiteral("/prog/reports/Deneme.json"),
                                               hooksNamed({QStringLiteral("logo")}));
        // A case that loads ends the test here, as there would be no message to compare.
        ASSERT_FALSE(def.ok());
        EXPECT_TRUE(def.message().startsWith(QStringLiteral("/prog/reports/Deneme.json rapor tanımı okunamadı: ")))
            << def.message().toStdString();
        EXPECT_TRUE(def.message().contains(c.reason)) << def.message().toStdString();
    }
}

TEST(ReportLoader, FileThatCannotBeReadIsNamedInTheMessage)
{
    // The folder and its contents are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();

    const auto missing = loadReportDefinition(folder, QStringLiteral("Yok"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), QDir(folder).filePath(QStringLiteral("Yok.json"))
                                     + QStringLiteral(" rapor tanımı okunamadı: dosya bulunamadı"));

    // A folder with the name of a definition exists but cannot be read as a file, and has a
    // message of its own, different from that of a missing file.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Klasor.json")));
    const auto aFolder = loadReportDefinition(folder, QStringLiteral("Klasor"));
    ASSERT_FALSE(aFolder.ok());
    EXPECT_TRUE(aFolder.message().endsWith(QStringLiteral("Klasor.json rapor tanımı okunamadı: bu bir dosya değil")))
        << aFolder.message().toStdString();

    QFile good(QDir(folder).filePath(QStringLiteral("Liste.json")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(R"({"detail": {"height": 270}})");
    // Closing writes out what is still buffered, so that the loader finds the full text.
    good.close();
    const auto loaded = loadReportDefinition(folder, QStringLiteral("Liste"));
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    // The JSON has no "name", so the report takes the name it was asked for by.
    EXPECT_EQ(loaded->name, QStringLiteral("Liste"));
    EXPECT_EQ(loaded->detail.height, 270);
    // The full path is kept with the definition, not just the report name.
    EXPECT_EQ(loaded->fileName, good.fileName());

    // The hook a file names must be registered by the caller that loads it.
    QFile hooked(QDir(folder).filePath(QStringLiteral("Kanca.json")));
    ASSERT_TRUE(hooked.open(QIODevice::WriteOnly));
    hooked.write(R"({"pageHeader": {"height": 100, "hook": "logo"}})");
    hooked.close();
    // The same file fails when no hooks are passed and loads once "logo" is registered.
    EXPECT_FALSE(loadReportDefinition(folder, QStringLiteral("Kanca")).ok());
    EXPECT_TRUE(loadReportDefinition(folder, QStringLiteral("Kanca"), hooksNamed({QStringLiteral("logo")})).ok());
}
