// The ten list definitions of reports/: they load with the lists' routines, carry the
// objects their viewers address, name only fields of the results tables, and the two
// routines do what the lists print.
#include "data/StoredTables.h"
#include "reporting/ReportLoader.h"
#include "lists/ListCatalogue.h"
#include "lists/ListHooks.h"
#include "services/CurrentExamState.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::lists;
using tezra::reporting::ItemKind;
using tezra::reporting::ReportDefinition;

namespace {

// The definitions come straight from the source tree, so an edit in reports/ is tested without an
// install step.
QString sourceReports()
{
    return QDir(QStringLiteral(TEZRA_SOURCE_DIR)).filePath(QStringLiteral("reports"));
}

// A failed load is recorded with EXPECT and answered with an empty definition, because ASSERT
// cannot be used in a function that returns a value. The caller's own checks then go on against
// that empty definition.
ReportDefinition load(ListId id)
{
    const reporting::ReportHooks hooks = listHooks(QDir::tempPath(), [] { return true; });
    Result<ReportDefinition> d =
        reporting::loadReportDefinition(sourceReports(), QString::fromUtf16(listKind(id).definitionName), hooks);
    EXPECT_TRUE(d.ok()) << d.message().toStdString();
    return d.ok() ? d.take() : ReportDefinition{};
}

// Lower-cases names so that they can be compared without regard to case, since fields are written
// both as E_SD and e_sd. QString::toLower ignores the locale, so E_ITAD becomes e_itad under a
// Turkish system locale too.
QSet<QString> folded(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &n : names)
        out.insert(n.toLower());
    return out;
}

TEST(ListDefinitions, EachLoadsAndCarriesTheObjectsItsViewerSets)
{
    QSet<QString> multiFields, singleFields;
    for (const data::FieldDef &f : data::multiCourseResultsFields())
        multiFields.insert(f.name.toLower());
    for (const data::FieldDef &f : data::singleCourseResultsFields())
        singleFields.insert(f.name.toLower());
    // A blank state is enough here: the loop below uses the object names that listTexts() returns
    // and ignores their texts.
    const CurrentExamState state;
    for (ListId id : allLists()) {
        const ListKind &kind = listKind(id);
        const std::string label = QString::fromUtf16(kind.definitionName).toStdString();
        const ReportDefinition d = load(id);
        EXPECT_EQ(d.name, QString::fromUtf16(kind.definitionName)) << label;
        const QSet<QString> items = folded(d.itemNames());
        // A list's texts are put into its report by object name, so every name that listTexts()
        // returns must belong to an item of the definition.
        for (const auto &[object, value] : listTexts(kind, state, QString()))
            EXPECT_TRUE(items.contains(object.toLower())) << label << " lacks " << object.toStdString();
        // The exam mode of the list picks the table its fields must come from. A multi-course
        // field in a single-course list fails here even though the other table has it.
        for (const QString &f : d.fieldNames())
            EXPECT_TRUE((kind.mode == ExamMode::Multi ? multiFields : singleFields).contains(f.toLower()))
                << label << " names " << f.toStdString();
        // ListLayoutTest adds this same 567 to every left edge and to the starting heights it
        // looks for, so a new margin has to be changed there too.
        EXPECT_EQ(d.page.marginLeft, 567);
        EXPECT_EQ(d.page.marginTop, 567);
        EXPECT_EQ(d.page.marginRight, 567);
        EXPECT_EQ(d.page.marginBottom, 567);
        EXPECT_EQ(d.reportHeader.height, 220) << label;
        EXPECT_TRUE(d.groups.isEmpty()) << label;
        // Every box fits the printable width of its page.
        const int printable = d.page.paperWidth() - d.page.marginLeft - d.page.marginRight;
        for (const reporting::Section *s : d.sections()) {
            for (const reporting::Item &item : s->items) {
                // A line item holds its right edge itself, while the other kinds hold a left edge
                // and a width. Both are measured from the left margin, which is why the limit is
                // the printable width and not the paper width.
                const int right = item.kind == ItemKind::Line ? item.right : item.left + item.width;
                EXPECT_LE(right, printable) << label << " " << item.name.toStdString() << " " << item.text.toStdString();
            }
        }
    }
}

struct SectionShape {
    ListId list;
    reporting::Orientation orientation;
    // The order of these four numbers is the order in the table below: {2255, 270, 360, 350} is a
    // page header of 2255, a detail row of 270, a report footer of 360 and a page footer of 350.
    int pageHeader, detail, reportFooter, pageFooter;
};

TEST(ListDefinitions, PagesAndBandHeights)
{
    using O = reporting::Orientation;
    // The page header heights 2255 and 1655 are also used in ListLayoutTest, which looks for the
    // first detail row at 567 + 2255 or 567 + 1655.
    const SectionShape shapes[] = {
        {ListId::GYGKListe, O::Landscape, 2255, 270, 360, 350}, {ListId::EBListe, O::Landscape, 2255, 270, 360, 350},
        {ListId::Liste3, O::Landscape, 2255, 270, 360, 350},    {ListId::Liste4, O::Landscape, 2255, 270, 360, 350},
        {ListId::TamListe, O::Landscape, 2255, 270, 1290, 350}, {ListId::TamListe2, O::Landscape, 2255, 540, 720, 350},
        {ListId::TamListe3, O::Landscape, 2255, 340, 435, 350}, {ListId::TamListe4, O::Landscape, 2840, 990, 720, 350},
        {ListId::ListeD, O::Portrait, 1655, 230, 325, 331},     {ListId::ListeDNo, O::Portrait, 1655, 230, 325, 331},
    };
    for (const SectionShape &s : shapes) {
        const ReportDefinition d = load(s.list);
        EXPECT_EQ(d.page.orientation, s.orientation) << d.name.toStdString();
        EXPECT_EQ(d.pageHeader.height, s.pageHeader) << d.name.toStdString();
        EXPECT_EQ(d.detail.height, s.detail) << d.name.toStdString();
        EXPECT_EQ(d.reportFooter.height, s.reportFooter) << d.name.toStdString();
        EXPECT_EQ(d.pageFooter.height, s.pageFooter) << d.name.toStdString();
    }
    // The two portrait lists share their heights but not their paper: one fixes A4, the other
    // leaves the size to the printer.
    EXPECT_EQ(load(ListId::ListeD).page.paper, reporting::Paper::A4);
    EXPECT_EQ(load(ListId::ListeDNo).page.paper, reporting::Paper::PrinterDefault);
    // A section names its routine by a string, and listHooks() supplies the routine under that
    // string, as TheLogoFrame shows with find(). Renaming one side alone would break the link.
    EXPECT_EQ(load(ListId::TamListe).reportFooter.hook, QStringLiteral("successPercentages"));
    EXPECT_EQ(load(ListId::ListeD).pageHeader.hook, QStringLiteral("listLogo"));
    EXPECT_EQ(load(ListId::ListeDNo).pageHeader.hook, QStringLiteral("listLogo"));
}

// The items of a definition's section, found by what they show.
const reporting::Item *findItem(const reporting::Section &s, ItemKind kind, const QString &fieldOrText)
{
    for (const reporting::Item &item : s.items) {
        // Fields match in any case but texts must match exactly, so a heading has to be given with
        // its Turkish letters as printed. The first match wins.
        if (item.kind == kind && (item.field.compare(fieldOrText, Qt::CaseInsensitive) == 0 || item.text == fieldOrText))
            return &item;
    }
    // The result points into the section passed in. It may be used within one statement on a
    // temporary definition, but must not be kept after that definition is gone.
    return nullptr;
}

TEST(ListDefinitions, NumberFormatsAndItalicColumns)
{
    struct Case {
        ListId list;
        QString field;
        int decimals;
        bool italic;
    };
    const Case cases[] = {
        {ListId::GYGKListe, QStringLiteral("E_TURD"), 0, false}, {ListId::GYGKListe, QStringLiteral("E_TYUN"), 2, false},
        {ListId::EBListe, QStringLiteral("E_GELD"), 0, false},   {ListId::Liste3, QStringLiteral("E_d18N"), 2, false},
        {ListId::Liste4, QStringLiteral("E_d24D"), 0, false},    {ListId::GYGKListe, QStringLiteral("E_KPPUAN"), 2, false},
        {ListId::GYGKListe, QStringLiteral("der_KPS"), 0, false}, {ListId::TamListe, QStringLiteral("E_OLCN"), 2, false},
        {ListId::TamListe2, QStringLiteral("E_TURD"), 0, true},  {ListId::TamListe2, QStringLiteral("E_TURN"), 2, false},
        {ListId::TamListe3, QStringLiteral("E_ITAD"), 2, true},  {ListId::TamListe3, QStringLiteral("E_COGD"), 0, true},
        {ListId::TamListe4, QStringLiteral("E_MATY"), 0, true},  {ListId::TamListe4, QStringLiteral("E_MATN"), 2, false},
        {ListId::ListeD, QStringLiteral("E_SD"), 0, false},      {ListId::ListeD, QStringLiteral("E_SN"), 2, false},
        {ListId::ListeD, QStringLiteral("E_SOSPUAN"), 3, false}, {ListId::ListeDNo, QStringLiteral("der_sos"), 0, false},
    };
    for (const Case &c : cases) {
        // The definition is kept in a variable because the item found below points into it.
        const ReportDefinition d = load(c.list);
        const reporting::Item *item = findItem(d.detail, ItemKind::Field, c.field);
        ASSERT_NE(item, nullptr) << d.name.toStdString() << " " << c.field.toStdString();
        EXPECT_EQ(item->decimals, c.decimals) << d.name.toStdString() << " " << c.field.toStdString();
        EXPECT_EQ(item->font.italic, c.italic) << d.name.toStdString() << " " << c.field.toStdString();
        EXPECT_FALSE(item->font.bold);
    }
    // The averages: two decimals in the multi-course lists, the column's in the single-course ones.
    EXPECT_EQ(findItem(load(ListId::TamListe3).reportFooter, ItemKind::Average, QStringLiteral("E_ITAD"))->decimals, 2);
    EXPECT_EQ(findItem(load(ListId::GYGKListe).reportFooter, ItemKind::Average, QStringLiteral("E_TURD"))->decimals, 2);
    // The lower-case name finds its item because findItem() compares fields without case. The
    // expected 0 and 3 decimals equal those of the E_SD and E_SOSPUAN columns in the table above.
    EXPECT_EQ(findItem(load(ListId::ListeD).reportFooter, ItemKind::Average, QStringLiteral("e_sd"))->decimals, 0);
    EXPECT_EQ(findItem(load(ListId::ListeD).reportFooter, ItemKind::Average, QStringLiteral("e_sospuan"))->decimals, 3);
    // A null result is the expected answer: the footer of TamListe4 has no average for this field.
    EXPECT_EQ(findItem(load(ListId::TamListe4).reportFooter, ItemKind::Average, QStringLiteral("E_TURY")), nullptr);
    // ListeDNo shows no name anywhere.
    const ReportDefinition noNames = load(ListId::ListeDNo);
    EXPECT_FALSE(noNames.fieldNames().contains(QStringLiteral("e_adi"), Qt::CaseInsensitive));
    EXPECT_EQ(findItem(noNames.pageHeader, ItemKind::Text, QStringLiteral("Adı Soyadı")), nullptr);
    // This heading stands just right of the vertical rule at 2200, which
    // TheVerticalRulesOfEachSkeleton checks, so the two move together.
    EXPECT_EQ(findItem(noNames.pageHeader, ItemKind::Text, QStringLiteral("Doğru"))->left, 2320);
}

TEST(ListDefinitions, TheVerticalRulesOfEachSkeleton)
{
    struct Case {
        ListId list;
        QList<int> lefts;
    };
    // The rules of the twelve-column skeleton: 500 and 4155, then steps of 800 from 4955 (k = 1)
    // to 12955 (k = 11), and last 13755, which is one more step of 800. That makes 14 rules. The
    // narrower lists above step by 1600, so their rules fall on every second one of these.
    QList<int> tam{500, 4155};
    for (int k = 1; k <= 11; ++k)
        tam.append(4155 + 800 * k);
    tam.append(13755);
    const Case cases[] = {
        {ListId::GYGKListe, {500, 4155, 5755, 7355, 8955, 10555, 12155, 13755}},
        {ListId::Liste4, {500, 4155, 5755, 7355, 8955, 10555, 12155, 13755}},
        {ListId::TamListe, tam},
        {ListId::TamListe4, tam},
        {ListId::ListeD, {5040}},
        {ListId::ListeDNo, {2200}},
    };
    for (const Case &c : cases) {
        const ReportDefinition d = load(c.list);
        QList<int> lefts;
        // Rules are looked for in the page header alone, as that is where they start. Each must
        // end in the report footer, below its top edge.
        for (const reporting::Item &item : d.pageHeader.items) {
            if (item.kind == ItemKind::Rule) {
                // Positions are collected in the order of the definition and compared as a list,
                // so the order of the rules counts as well as their places.
                lefts.append(item.left);
                EXPECT_EQ(item.top, c.list == ListId::ListeD || c.list == ListId::ListeDNo ? 900 : 1410);
                EXPECT_EQ(item.to.kind, reporting::SectionKind::ReportFooter);
                EXPECT_GT(item.toOffset, 0);
            }
        }
        EXPECT_EQ(lefts, c.lefts) << d.name.toStdString();
    }
}

// A footer or page header as the lists' routines see it.
class RecordingSection : public reporting::SectionContext {
public:
    int pageNumber() const override { return 1; }
    QString text(const QString &name) const override { return texts.value(name); }
    std::optional<double> average(const QString &name) const override
    {
        // No entry means no average, which is not the same as an average of 0. This is how a test
        // stands in for a column without rows.
        return averages.contains(name) ? std::optional<double>(averages.value(name)) : std::nullopt;
    }
    // Written into the same map that text() reads, so results appear beside the inputs a test has
    // set.
    void setText(const QString &name, const QString &text) override { texts[name] = text; }
    void setPicture(const QString &name, const QString &file) override { pictures[name] = file; }
    void hide(const QString &name) override { hidden.append(name); }

    QHash<QString, QString> texts;
    QHash<QString, double> averages;
    QHash<QString, QString> pictures;
    // A list and not a set, so hiding the same object twice would show up in a comparison.
    QStringList hidden;
};

TEST(ListRoutines, TheSuccessPercentagesOfTamListe)
{
    RecordingSection footer;
    // Text36 to Text48 hold the counts and the result goes to the text 13 numbers higher, here
    // Text49: 100 x 17.5 / 25 = 70,00. The average fields do not follow that numbering: Field19
    // belongs to Text36 and Field20 to Text48.
    footer.texts[QStringLiteral("Text36")] = QStringLiteral("25");
    footer.averages[QStringLiteral("Field19")] = 17.5;
    // A count of zero must not be divided by: the result is ",00" although there is an average of
    // 4.
    footer.texts[QStringLiteral("Text37")] = QStringLiteral("0");
    footer.averages[QStringLiteral("Field23")] = 4;
    footer.texts[QStringLiteral("Text38")] = QString(); // no count
    footer.averages[QStringLiteral("Field25")] = 4;
    footer.texts[QStringLiteral("Text47")] = QStringLiteral("20"); // course 12, no rows
    footer.texts[QStringLiteral("Text48")] = QStringLiteral("270");
    // 100 x 135.123 / 270 = 50.0456, which rounds up to 50,05.
    footer.averages[QStringLiteral("Field20")] = 135.123;
    setSuccessPercentages(footer);
    EXPECT_EQ(footer.texts.value(QStringLiteral("Text49")), QStringLiteral("70,00"));
    EXPECT_EQ(footer.texts.value(QStringLiteral("Text50")), QStringLiteral(",00"));
    EXPECT_EQ(footer.texts.value(QStringLiteral("Text51")), QStringLiteral(",00"));
    EXPECT_EQ(footer.texts.value(QStringLiteral("Text60")), QStringLiteral(",00"));
    EXPECT_EQ(footer.texts.value(QStringLiteral("Text61")), QStringLiteral("50,05"));
    // All thirteen results must be written, also those whose count and average were never set,
    // such as Text52.
    for (int k = 49; k <= 61; ++k)
        EXPECT_TRUE(footer.texts.contains(QStringLiteral("Text%1").arg(k))) << k;
}

TEST(ListRoutines, TheLogoFrame)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    bool logoOn = true;
    // The lambda holds logoOn by reference, so one set of hooks follows the later changes of the
    // switch in this test.
    const reporting::ReportHooks hooks = listHooks(folder.path(), [&] { return logoOn; });
    const reporting::SectionHook *logo = hooks.find(QStringLiteral("listLogo"));
    ASSERT_NE(logo, nullptr);
    // A new section for every call, so that nothing recorded by an earlier run can satisfy a later
    // check.
    const auto run = [&] {
        RecordingSection header;
        (*logo)(header);
        return header;
    };
    // On, without logo.bmp: the frame keeps the definition's picture.
    RecordingSection none = run();
    EXPECT_TRUE(none.pictures.isEmpty());
    EXPECT_TRUE(none.hidden.isEmpty());
    // On, with logo.bmp in the program folder (never the current directory).
    QFile f(folder.filePath(QStringLiteral("logo.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two bytes are enough, because the routine is expected to name the file whatever it contains.
    // Closing it next puts them on disk before the routine runs.
    f.write("BM");
    f.close();
    RecordingSection with = run();
    EXPECT_EQ(with.pictures.value(QStringLiteral("Picture1")), folder.filePath(QStringLiteral("logo.bmp")));
    // Off: the frame stays empty, logo or not; the switch is read at every page header.
    logoOn = false;
    EXPECT_EQ(run().hidden, QStringList{QStringLiteral("Picture1")});
    EXPECT_TRUE(run().pictures.isEmpty());
    // A folder that bears the name is no file.
    ASSERT_TRUE(f.remove());
    // The file had to be removed first, since mkdir fails while an entry of that name exists. The
    // switch is turned on again so that the missing picture is due to the folder and not to the
    // switch.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("logo.bmp")));
    logoOn = true;
    EXPECT_TRUE(run().pictures.isEmpty());
}

} // namespace
