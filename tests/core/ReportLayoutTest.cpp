#include "support/Printers.h"
#include "support/ReportSamples.h"

#include "reporting/ReportDocument.h"
#include "reporting/ReportLoader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::reporting;

namespace {

const QString testData = QStringLiteral(TEZRA_SOURCE_DIR "/tests/core/data");
const QString shippedReports = QStringLiteral(TEZRA_SOURCE_DIR "/reports");

QVariant single(float f)
{
    return QVariant(double(f));
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

ReportDefinition loadFrom(const QString &folder, const QString &name, const ReportHooks &hooks = {})
{
    auto def = loadReportDefinition(folder, name, hooks);
    EXPECT_TRUE(def.ok()) << def.message().toStdString();
    return def.ok() ? def.take() : ReportDefinition();
}

QString dumpAll(ReportDocument &doc)
{
    QString out;
    for (int i = 0; i < doc.pageCount(); ++i)
        out += dumpPage(doc.page(i));
    return out;
}

// Compares the pages with a reviewed reference; on a difference the pages as laid out are
// written beside the test's working folder for a person to compare.
void expectPages(ReportDocument &doc, const QString &referenceName)
{
    QFile reference(QDir(testData).filePath(referenceName));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << referenceName.toStdString();
    const QString expected = QString::fromUtf8(reference.readAll());
    const QString actual = dumpAll(doc);
    if (actual != expected) {
        QFile out(QDir::current().filePath(referenceName + QStringLiteral(".actual")));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        ADD_FAILURE() << "pages differ from " << referenceName.toStdString() << "; laid out: "
                      << out.fileName().toStdString();
    }
}

std::shared_ptr<TableRowSource> listRows()
{
    const QStringList fields = {QStringLiteral("E_Grno"), QStringLiteral("E_Adi"), QStringLiteral("E_KPPUAN")};
    return std::make_shared<TableRowSource>(
        fields, QVector<QVariantList>{
                    {QStringLiteral("1234567890"), text("ÇAĞLAR ŞİŞLİ"), single(87.125f)},
                    {QStringLiteral("12"), text("IŞIK ÖZGÜR"), single(12.5f)},
                    {QStringLiteral("345"), text("ÜMİT GÜNEŞ"), QVariant()},
                    {QStringLiteral("4"), text("AYŞE"), single(100.0f)},
                    {QStringLiteral("5"), text("ı İ"), single(0.0f)},
                    {QStringLiteral("6"), QString(), single(-2.675f)},
                    {QStringLiteral("7"), text("UZUN BİR AD SOYAD"), single(1234.5f)},
                    {QStringLiteral("8"), text("SON"), single(50.0f)},
                });
}

std::shared_ptr<TableRowSource> groupRows()
{
    const QStringList fields = {QStringLiteral("Kitap"), QStringLiteral("Bolum"), QStringLiteral("soruno"),
                                QStringLiteral("dogru"), QStringLiteral("A")};
    const auto row = [](const char *kitap, const char *bolum, int no, QVariant dogru, QVariant a) {
        return QVariantList{text(kitap), text(bolum), QVariant(qint64(no)), dogru, a};
    };
    const auto n = [](int v) { return QVariant(qint64(v)); };
    return std::make_shared<TableRowSource>(
        fields, QVector<QVariantList>{
                    row("A", "Matematik", 1, QStringLiteral("A"), n(10)),
                    row("A", "Matematik", 2, QStringLiteral("B"), n(3)),
                    row("A", "Türkçe", 1, QStringLiteral("F"), n(5)),
                    row("A", "Türkçe", 2, QStringLiteral("X"), n(0)),
                    row("A", "Türkçe", 3, QVariant(), n(7)),
                    row("A", "Türkçe", 4, QStringLiteral("A"), n(1234)),
                    row("B", "Fen", 1, QStringLiteral("A"), n(2)),
                    row("B", "Fen", 2, QStringLiteral("E"), n(0)),
                    row("B", "Fen", 3, QStringLiteral("A "), n(1)),
                    row("B", "Fen", 4, QStringLiteral("C"), QVariant()),
                    row("B", "Kimya", 1, QStringLiteral("A"), n(9)),
                });
}

} // namespace

// Rows, the running number, the concatenation, rules per page, the page number, and the
// averages row that does not fit under the last row and moves to a page of its own.
TEST(ReportLayout, ListPagesMatchTheReviewedReference)
{
    ReportDocument doc(loadFrom(testData, QStringLiteral("ListeOrnek")), listRows());
    doc.setText(QStringLiteral("Text19"), text("Örnek Kurum"));
    ASSERT_EQ(doc.pageCount(), 3);
    expectPages(doc, QStringLiteral("ListeOrnek.pages.txt"));
    // The average leaves out the row without a value.
    ASSERT_TRUE(doc.average(QStringLiteral("kppuanort")).has_value());
    EXPECT_NEAR(*doc.average(QStringLiteral("kppuanort")), 1481.45 / 7, 1e-5);
}

// Group headers and footers, a group header at the foot of a page moving on with its first
// row, the repeated outer header, rules that follow their group across a page break, and
// the white-on-black cells of the keyed option.
TEST(ReportLayout, GroupPagesMatchTheReviewedReference)
{
    ReportDocument doc(loadFrom(testData, QStringLiteral("GruplarOrnek")), groupRows());
    doc.setText(QStringLiteral("Text7"), QStringLiteral("Soru Analizi"));
    ASSERT_EQ(doc.pageCount(), 3);
    expectPages(doc, QStringLiteral("GruplarOrnek.pages.txt"));
}

TEST(ReportLayout, EmptyReportShowsThePageHeaderOnOnePage)
{
    ReportDocument doc(loadFrom(shippedReports, QStringLiteral("Frekans")),
                       std::make_shared<TableRowSource>(QStringList(), QVector<QVariantList>()));
    doc.setText(QStringLiteral("Text7"), QStringLiteral("Kurum"));
    doc.setText(QStringLiteral("Text14"), text(" Tarihinde yapılan 7 numaralı Sınav"));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(dumpPage(doc.page(0)),
              text("page 1\n"
                   "text 567 787 8400 360 left bold Arial 10 \"Kurum\"\n"
                   "text 567 1267 9120 230 left bold Arial 10 \" Tarihinde yapılan 7 numaralı Sınav\"\n"));
    // Pages outside the report are empty, not a fault.
    EXPECT_TRUE(doc.page(1).boxes.isEmpty());
    EXPECT_TRUE(doc.page(-1).boxes.isEmpty());
}

TEST(ReportLayout, AverageOverNoRowsPrintsEmpty)
{
    ReportDocument doc(loadFrom(testData, QStringLiteral("ListeOrnek")),
                       std::make_shared<TableRowSource>(QStringList{QStringLiteral("E_KPPUAN")},
                                                        QVector<QVariantList>{{QVariant()}, {QVariant()}}));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_FALSE(doc.average(QStringLiteral("kppuanort")).has_value());
    const QString page = dumpPage(doc.page(0));
    EXPECT_TRUE(page.contains(QStringLiteral("text 8567 8847 900 240 right bold Arial 10 \"\"\n"))) << page.toStdString();
}

TEST(ReportLayout, FieldMissingFromTheRowsPrintsEmpty)
{
    // The rows lack E_KPPUAN altogether: the column and its average print empty.
    ReportDocument doc(loadFrom(testData, QStringLiteral("ListeOrnek")),
                       std::make_shared<TableRowSource>(QStringList{QStringLiteral("e_grno")},
                                                        QVector<QVariantList>{{QStringLiteral("77")}}));
    const QString page = dumpPage(doc.page(0));
    EXPECT_TRUE(page.contains(QStringLiteral("\"77 \"\n"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("text 8567 2787 900 230 left Arial 10 \"\"\n"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("text 8567 5847 900 240 right bold Arial 10 \"\"\n"))) << page.toStdString();
}

TEST(ReportLayout, OnlyThePagesAskedForAreLaidOut)
{
    QVector<QVariantList> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({QString::number(i), QStringLiteral("AD"), QVariant(double(i))});
    ReportDocument doc(loadFrom(testData, QStringLiteral("ListeOrnek")),
                       std::make_shared<TableRowSource>(
                           QStringList{QStringLiteral("E_Grno"), QStringLiteral("E_Adi"), QStringLiteral("E_KPPUAN")},
                           rows));
    // Four rows a page, the averages on the last page after the last four rows.
    ASSERT_EQ(doc.pageCount(), 251);
    EXPECT_EQ(doc.pagesLaidOut(), 0);
    const ReportPage last = doc.page(250);
    EXPECT_EQ(doc.pagesLaidOut(), 1);
    EXPECT_TRUE(dumpPage(last).contains(QStringLiteral("\"499,50\""))) << dumpPage(last).toStdString();
    const ReportPage middle = doc.page(100);
    EXPECT_TRUE(dumpPage(middle).contains(QStringLiteral("\"401\""))); // the running number
    EXPECT_EQ(doc.pagesLaidOut(), 2);
    // Asking again for a page just shown does not lay it out again.
    doc.page(250);
    doc.page(100);
    EXPECT_EQ(doc.pagesLaidOut(), 2);
}

TEST(ReportLayout, SectionRoutineSetsTextsPicturesAndHidesItems)
{
    // A footer routine in the manner of the success percentages: it reads a text the program
    // set and an average, and writes another text; a header routine gives the logo or hides it.
    const char *json = R"({
      "pageHeader": {"height": 1000, "hook": "logo", "items": [
        {"type": "picture", "name": "Picture1", "left": 9720, "top": 0, "width": 990, "height": 990, "file": "varsayilan.png"},
        {"type": "text", "name": "Text17", "left": 0, "top": 0, "width": 2000, "height": 240}
      ]},
      "detail": {"height": 300, "items": [{"type": "field", "field": "N", "width": 600, "height": 230, "decimals": 2}]},
      "reportFooter": {"height": 600, "hook": "yuzde", "items": [
        {"type": "average", "name": "Field19", "field": "N", "left": 0, "top": 0, "width": 600, "height": 230, "decimals": 2},
        {"type": "text", "name": "Text36", "left": 1000, "top": 0, "width": 600, "height": 230},
        {"type": "text", "name": "Text49", "left": 2000, "top": 0, "width": 600, "height": 230, "text": "yok"}
      ]}
    })";
    bool logo = true;
    ReportHooks hooks;
    hooks.add(QStringLiteral("logo"), [&logo](SectionContext &c) {
        if (logo)
            c.setPicture(QStringLiteral("Picture1"), QStringLiteral("/prog/logo.bmp"));
        else
            c.hide(QStringLiteral("Picture1"));
        c.setText(QStringLiteral("Text17"), QStringLiteral("Sayfa ") + QString::number(c.pageNumber()));
    });
    hooks.add(QStringLiteral("yuzde"), [](SectionContext &c) {
        const double q = c.text(QStringLiteral("Text36")).toDouble();
        const auto avg = c.average(QStringLiteral("Field19"));
        c.setText(QStringLiteral("Text49"), q > 0 && avg ? QString::number(*avg / q * 100) : QStringLiteral("0"));
        if (!c.text(QStringLiteral("Text49")).isEmpty() && c.text(QStringLiteral("Yok")).isEmpty())
            c.setText(QStringLiteral("Text36"), c.text(QStringLiteral("Text36")) + QStringLiteral(" soru"));
    });
    auto def = parseReportDefinition(json, QStringLiteral("/prog/reports/Kanca.json"), hooks);
    ASSERT_TRUE(def.ok()) << def.message().toStdString();
    ReportDocument doc(def.take(),
                       std::make_shared<TableRowSource>(QStringList{QStringLiteral("N")},
                                                        QVector<QVariantList>{{QVariant(17.0)}, {QVariant(18.0)}}),
                       hooks);
    doc.setText(QStringLiteral("Text36"), QStringLiteral("25"));
    EXPECT_EQ(dumpPage(doc.page(0)),
              text("page 1\n"
                   "picture 10287 567 990 990 logo.bmp varsayilan.png\n"
                   "text 567 567 2000 240 left Arial 10 \"Sayfa 1\"\n"
                   "text 567 1567 600 230 right Arial 10 \"17,00\"\n"
                   "text 567 1867 600 230 right Arial 10 \"18,00\"\n"
                   "text 567 2167 600 230 right Arial 10 \"17,50\"\n"
                   "text 1567 2167 600 230 left Arial 10 \"25 soru\"\n"
                   "text 2567 2167 600 230 left Arial 10 \"70\"\n"));
    // The routine's changes hold for that printing only; the program's text stays.
    EXPECT_EQ(doc.text(QStringLiteral("Text36")), QStringLiteral("25"));

    logo = false;
    doc.setText(QStringLiteral("Text17"), QStringLiteral("x")); // forgets the pages laid out
    EXPECT_FALSE(dumpPage(doc.page(0)).contains(QStringLiteral("picture")));
}

TEST(ReportLayout, FailingRoutineLeavesTheSectionAsDesigned)
{
    const char *json = R"({"pageHeader": {"height": 500, "hook": "bozuk", "items": [
        {"type": "text", "name": "Text1", "text": "kendi", "width": 900, "height": 230}]}})";
    ReportHooks hooks;
    hooks.add(QStringLiteral("bozuk"), [](SectionContext &c) {
        c.setText(QStringLiteral("Text1"), QStringLiteral("yarım"));
        throw std::runtime_error("routine failed");
    });
    auto def = parseReportDefinition(json, QStringLiteral("Bozuk.json"), hooks);
    ASSERT_TRUE(def.ok());
    ReportDocument doc(def.take(), nullptr, hooks);
    const QString page = dumpPage(doc.page(0));
    // What the routine did before it failed stands; the page is laid out all the same.
    EXPECT_TRUE(page.contains(QStringLiteral("\"yarım\""))) << page.toStdString();
    EXPECT_EQ(doc.pageCount(), 1);
}

// The question-analysis report as its definition lays it out: every heading, column, rule and
// the white-on-black cells of the keyed option (none for a two-option key), figures rounded
// to their decimals (a third prints 33,3; -0,125 prints -0,13; an index never written empty).
TEST(ReportLayout, FrekansPageMatchesTheReviewedReference)
{
    const QStringList fields = test::frekansFields();
    const auto row = [](const char *course, int no, const char *key, QList<int> counts, QList<double> shares,
                        QVariant difficulty, QVariant discrimination) {
        QVariantList r = {QStringLiteral("A"), text(course), QVariant(qint64(no)), QString::fromLatin1(key)};
        for (int c : counts)
            r.append(QVariant(qint64(c)));
        for (double s : shares)
            r.append(QVariant(s));
        r << difficulty << discrimination;
        return r;
    };
    auto rows = std::make_shared<TableRowSource>(
        fields, QVector<QVariantList>{
                    row("Fen", 1, "A", {10, 2, 3, 4, 5, 6, 0}, {100.0 / 3, 6.7, 10, 13.3, 16.7, 20, 0}, 0.3333, 0.25),
                    row("Fen", 2, "F", {1, 2, 3, 4, 5, 6, 9}, {3.3, 6.7, 10, 13.3, 16.7, 20, 30}, QVariant(), -0.125),
                    row("Türkçe", 3, "E", {0, 0, 0, 0, 30, 0, 0}, {0, 0, 0, 0, 100, 0, 0}, 1.0, 1.0),
                });
    ReportDocument doc(loadFrom(shippedReports, QStringLiteral("Frekans")), rows);
    doc.setText(QStringLiteral("Text7"), text("ÇUKUROVA ÜNİVERSİTESİ"));
    doc.setText(QStringLiteral("Text14"), text("12.06.2026 Tarihinde yapılan 7 numaralı Sınav"));
    ASSERT_EQ(doc.pageCount(), 1);
    expectPages(doc, QStringLiteral("Frekans.pages.txt"));
}

// Bands that do not fit any page, or take no room, still end in a finite count of pages, each
// row printed once.
TEST(ReportLayout, OddBandHeightsStillPageEveryRowOnce)
{
    const struct {
        const char *name;
        const char *json;
        int pages;
    } cases[] = {
        {"detail taller than a page", R"({"detail": {"height": 20000, "items": [{"type": "recordNumber", "width": 500, "height": 230}]}})", 5},
        {"detail without height", R"({"detail": {"height": 0, "items": [{"type": "recordNumber", "width": 500, "height": 230}]}})", 1},
        {"group headers that fill a page", R"({"groups": [{"field": "g", "header": {"height": 6000}}, {"field": "h", "header": {"height": 6000}}],
            "detail": {"height": 100, "items": [{"type": "recordNumber", "width": 500, "height": 230}]}})", 5},
        {"footer taller than a page", R"({"detail": {"height": 100, "items": [{"type": "recordNumber", "width": 500, "height": 230}]},
            "reportFooter": {"height": 30000}})", 2},
    };
    QVector<QVariantList> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({QVariant(qint64(i)), QVariant(qint64(i % 2))});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto def = parseReportDefinition(c.json, QStringLiteral("Tek.json"));
        ASSERT_TRUE(def.ok()) << def.message().toStdString();
        ReportDocument doc(def.take(), std::make_shared<TableRowSource>(QStringList{QStringLiteral("g"), QStringLiteral("h")}, rows));
        ASSERT_EQ(doc.pageCount(), c.pages) << dumpAll(doc).toStdString();
        QString numbers;
        for (int p = 0; p < doc.pageCount(); ++p) {
            for (const ReportBox &b : doc.page(p).boxes)
                numbers += b.text;
        }
        EXPECT_EQ(numbers, QStringLiteral("12345"));
    }
}

TEST(ReportLayout, GroupLabelsAreTrueOfEveryRowUnderThem)
{
    // Texts compare exactly, trailing blanks aside: another spelling starts a group of its
    // own, so no row stands under a label it does not have; an empty value and a number
    // start new groups (a number and its text compare by the text).
    const char *json = R"({"groups": [{"field": "Bolum", "header": {"height": 300, "items": [
        {"type": "field", "field": "Bolum", "width": 2000, "height": 230}]}}],
      "detail": {"height": 300, "items": [{"type": "recordNumber", "left": 3000, "width": 500, "height": 230}]}})";
    auto def = parseReportDefinition(json, QStringLiteral("Grup.json"));
    ASSERT_TRUE(def.ok()) << def.message().toStdString();
    const QVector<QVariantList> rows = {{text("Fizik")},  {text("FİZİK")}, {text("fizik  ")}, {text("Fızık")}, {text("Fızık   ")},
                                        {QVariant()},      {QVariant()},    {QVariant(2.0)},   {QVariant(qint64(2))},
                                        {text("2")}};
    ReportDocument doc(def.take(), std::make_shared<TableRowSource>(QStringList{QStringLiteral("Bolum")}, rows));
    QStringList printed;
    for (const ReportBox &b : doc.page(0).boxes)
        printed << (b.x == 567 ? QStringLiteral("[") + b.text + QStringLiteral("]") : b.text);
    EXPECT_EQ(printed.join(QLatin1Char(' ')), text("[Fizik] 1 [FİZİK] 2 [fizik  ] 3 [Fızık] 4 5 [] 6 7 [2] 8 9 10"));
}
