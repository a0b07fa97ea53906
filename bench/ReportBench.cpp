// The reports on the largest data the program meets ("tezra_bench report [ROWS]"):
//  - the question analysis Frekans of 250 questions x 5 booklets (1,250 rows): from opening
//    the table to the first page painted on a screen-sized image, and the whole PDF;
//  - the course-group list GYGKListe over a results table of ROWS sheets (100,000 when not
//    given): the first page on screen, and the whole PDF of 10,000 sheets, its rows read a
//    page at a time (PagedRows) as the lists read them.
// Each figure is measured five times; the least and the median are printed, with the peak
// memory. The definitions are read from the program folder the build made beside the bench.
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "reporting/GuiReportPainter.h"
#include "data/OrderedRows.h"
#include "reporting/PagedRows.h"
#include "reporting/RecordsetRows.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportLoader.h"
#include "services/DataStore.h"

#include "Bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tezra;
using namespace tezra::bench;
using namespace tezra::reporting;

namespace {

constexpr int kRuns = 5;

// Found from the place of the running executable, in the folder tezra beside it, and not from a
// path fixed at build time. Both the early test in runReportBench and the loading in openReport go
// through here, so they look in the same place.
QString definitionsFolder()
{
    return reportsFolder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tezra")));
}

// Writes 1,250 rows, booklet by booklet and question by question, in a single transaction instead
// of one for each row. The recordset reference is valid only as long as the opened result that
// owns it.
void fillFrekans(data::Database &db)
{
    Result<std::unique_ptr<data::Recordset>> opened = db.openTable(QStringLiteral("Frekans"));
    check(opened.status(), "Frekans");
    data::Recordset &rs = **opened;
    XorShift quick;
    check(db.beginTransaction(), "transaction");
    for (int b = 0; b < 5; ++b) {
        for (int q = 1; q <= 250; ++q) {
            check(rs.addNew(), "row");
            check(rs.setValue(QStringLiteral("Kitap"), QString(QChar(u'A' + b))), "Kitap");
            // Ten questions to a course: 1 to 10 give "Ders 01", 241 to 250 give "Ders 25". The
            // two-digit padding makes the text order of the names the same as their number order.
            check(rs.setValue(QStringLiteral("sozelsayisal"), QStringLiteral("Ders %1").arg((q - 1) / 10 + 1, 2, 10, QLatin1Char('0'))),
                  "sozelsayisal");
            check(rs.setValue(QStringLiteral("soruno"), q), "soruno");
            check(rs.setValue(QStringLiteral("dogru"), QString(QChar(u"ABCDEFX"[quick.below(7)]))), "dogru");
            // Splits 20,000 answers over seven counts. Each of the first six takes at most half of
            // what is left and the last takes the rest, so the counts add up to 20,000 and none is
            // negative. If the first draw is 8,000, its share is 40.0, 12,000 are left and the
            // second can be 6,000 at most.
            int left = 20000;
            const char *counts[] = {"a", "B", "C", "D", "E", "bos", "gecersiz"};
            const char *shares[] = {"yuzdeA", "yuzdeB", "yuzdeC", "yuzdeD", "yuzdeE", "yuzdeBos", "yuzdeG"};
            for (int k = 0; k < 7; ++k) {
                const int n = k == 6 ? left : quick.below(left / 2 + 1);
                left -= n;
                check(rs.setValue(QString::fromLatin1(counts[k]), n), "count");
                check(rs.setValue(QString::fromLatin1(shares[k]), 100.0 * n / 20000), "share");
            }
            // Zorluk runs from 0.00 to 0.99 and Ayirici from -1.00 to 0.99, so negative values are
            // printed too.
            check(rs.setValue(QStringLiteral("Zorluk"), quick.below(100) / 100.0), "Zorluk");
            check(rs.setValue(QStringLiteral("Ayirici"), (quick.below(200) - 100) / 100.0), "Ayirici");
            check(rs.update(), "row");
        }
    }
    check(db.commit(), "commit");
}

// Creates the table before opening it, then adds one row per sheet in one transaction. The field
// positions are looked up once ahead of the loop, which spares a search by name for each value of
// up to 100,000 rows or more.
void fillResults(data::Database &db, const QString &table, int sheets)
{
    check(data::CreateMultiCourseResultsTable(db, table), "results table");
    Result<std::unique_ptr<data::Recordset>> opened = db.openTable(table);
    check(opened.status(), "results table");
    data::Recordset &rs = **opened;
    QList<int> scores;
    // Two fields, ending in D and N, for each of the first six stems. Other course fields are not
    // set here.
    for (const QString &stem : data::multiCourseStems().mid(0, 6)) {
        scores << rs.fieldPosition(QStringLiteral("E_") + stem + QLatin1Char('D'))
               << rs.fieldPosition(QStringLiteral("E_") + stem + QLatin1Char('N'));
    }
    const int number = rs.fieldPosition(QStringLiteral("E_Grno"));
    const int name = rs.fieldPosition(QStringLiteral("E_Adi"));
    const int total = rs.fieldPosition(QStringLiteral("E_KPPUAN"));
    const int rank = rs.fieldPosition(QStringLiteral("der_KPS"));
    XorShift quick;
    check(db.beginTransaction(), "transaction");
    for (int s = 0; s < sheets; ++s) {
        check(rs.addNew(), "row");
        // Padded with zeros to ten digits: the first sheet gets 0000000001.
        check(rs.setValue(number, QStringLiteral("%1").arg(s + 1, 10, 10, QLatin1Char('0'))), "E_Grno");
        check(rs.setValue(name, QStringLiteral("ÖĞRENCİ ŞÜKRÜ %1").arg(quick.below(100000))), "E_Adi");
        for (int f : scores)
            check(rs.setValue(f, quick.below(4000) / 100.0), "score");
        // Drawn on its own, from 0.00 to 499.99; it is not the sum of the scores above.
        check(rs.setValue(total, quick.below(50000) / 100.0), "E_KPPUAN");
        // The rank starts again at 1 after 32,000, so it is not unique: sheets 0 and 32000 both
        // get 1. With 100,000 sheets, ranks 1 to 4,000 occur four times and the others three
        // times.
        check(rs.setValue(rank, s % 32000 + 1), "der_KPS");
        check(rs.update(), "row");
    }
    check(db.commit(), "commit");
}

// A document and the connection it reads its rows through.
struct OpenedReport {
    std::unique_ptr<data::Database> db;
    std::unique_ptr<ReportDocument> doc;
    ReportDocument *operator->() const { return doc.get(); }
    ReportDocument &operator*() const { return *doc; }
};

// Opens the table in the index's order and makes the document, as a viewer does on its own
// connection: the rows the definition names read whole (the question analysis), or a page at
// a time (the lists).
OpenedReport openReport(const QString &databasePath, const QString &table, const QString &index,
                        const QString &definition, bool pageByPage = false)
{
    OpenedReport out;
    Result<std::unique_ptr<data::Database>> db = data::Database::open(databasePath);
    check(db.status(), "database");
    out.db = db.take();
    Result<ReportDefinition> def = loadReportDefinition(definitionsFolder(), definition);
    check(def.status(), "definition");
    std::shared_ptr<const RowSource> rows;
    if (pageByPage) {
        Result<std::unique_ptr<data::OrderedRows>> ordered =
            data::OrderedRows::open(*out.db, table, index, def->fieldNames());
        check(ordered.status(), "rows");
        rows = std::make_shared<PagedRows>(ordered.take());
    } else {
        Result<std::unique_ptr<data::Recordset>> rs = out.db->openTable(table);
        check(rs.status(), "table");
        check((*rs)->setIndex(index), "index");
        Result<std::shared_ptr<RecordsetRows>> read = RecordsetRows::read(**rs, def->fieldNames());
        check(read.status(), "rows");
        rows = read.take();
    }
    out.doc = std::make_unique<ReportDocument>(def.take(), std::move(rows));
    auto &doc = out.doc;
    doc->setText(QStringLiteral("Text7"), QStringLiteral("ÇUKUROVA ÜNİVERSİTESİ"));
    doc->setText(QStringLiteral("Text19"), QStringLiteral("ÇUKUROVA ÜNİVERSİTESİ"));
    doc->setText(QStringLiteral("Text14"), QStringLiteral("12.06.2026 Tarihinde yapılan 1 numaralı Sınav"));
    doc->setText(QStringLiteral("Text23"), QStringLiteral("12.06.2026 Tarihinde yapılan 1 numaralı sınav"));
    return out;
}

// The first page as the preview shows it: laid out and painted at the width of a screen.
void paintFirstPage(ReportDocument &doc)
{
    // The height follows the page's proportions, cut to whole pixels: a page of 210 by 297 units
    // becomes 1200 by 1697. The painter is declared after the image and so ends before the image
    // is destroyed.
    const int width = 1200;
    const int height = width * doc.pageHeight() / doc.pageWidth();
    QImage screen(width, height, QImage::Format_RGB32);
    QPainter painter(&screen);
    paintReportPage(painter, doc.page(0), doc.pageWidth(), doc.pageHeight(), QRectF(0, 0, width, height));
}

// Times the whole step, kRuns times, with nothing kept between runs except what the step itself
// stores. A step that opens its report therefore pays for the connection, the reading and the
// document each time. The same limit goes to the least and to the median.
void measure(const char *what, double limit, const std::function<void()> &step)
{
    std::vector<double> seconds;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        timer.start();
        step();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::printf("%s\n", what);
    reportLeastAndMedian(seconds, "  least of five runs", limit, "  median of five runs", limit);
}

void runReportBench(int sheets)
{
    const bool defaultSize = sheets <= 0;
    if (defaultSize)
        sheets = 100000;
    if (!QFileInfo(QDir(definitionsFolder()).filePath(QStringLiteral("Frekans.json"))).isFile()) {
        fail("no report definitions in the program folder beside the bench");
        return;
    }
    QTemporaryDir dir;
    if (!usable(dir))
        return;
    const QString path = QDir(dir.path()).filePath(files::multiDatabase);
    check(data::createShippedDatabase(path, data::ShippedDatabase::Multi), "sinav.db");
    {
        Result<std::unique_ptr<data::Database>> db = data::Database::open(path);
        check(db.status(), "database");
        data::UpgradeExamDatabase(**db); // the start-up upgrade adds the indices to Frekans
        fillFrekans(**db);
        fillResults(**db, QStringLiteral("oss1"), sheets);
        fillResults(**db, QStringLiteral("oss2"), std::min(sheets, 10000));
    }
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("rapor.pdf"));

    int pages = 0;
    measure("Frekans, 250 questions x 5 booklets: first page on screen", 0.3, [&] {
        auto doc = openReport(path, QStringLiteral("Frekans"), QStringLiteral("Kitap"), QStringLiteral("Frekans"));
        paintFirstPage(*doc);
        pages = doc->pageCount();
    });
    measure("Frekans, 250 questions x 5 booklets: the whole PDF", 3.0, [&] {
        auto doc = openReport(path, QStringLiteral("Frekans"), QStringLiteral("Kitap"), QStringLiteral("Frekans"));
        check(writeReportPdf(*doc, pdf), "PDF");
    });
    std::printf("  (%d pages)\n", pages);

    const QByteArray first = QStringLiteral("GYGKListe, %1 sheets: first page on screen").arg(sheets).toUtf8();
    measure(first.constData(), defaultSize ? 0.05 : 0, [&] {
        auto doc = openReport(path, QStringLiteral("oss1"), QStringLiteral("der_KPS"), QStringLiteral("GYGKListe"), true);
        paintFirstPage(*doc);
        pages = doc->pageCount();
    });
    std::printf("  (%d pages)\n", pages);
    const QByteArray whole = QStringLiteral("GYGKListe, %1 sheets: the whole PDF").arg(std::min(sheets, 10000)).toUtf8();
    measure(whole.constData(), 5.0, [&] {
        auto doc = openReport(path, QStringLiteral("oss2"), QStringLiteral("der_KPS"), QStringLiteral("GYGKListe"), true);
        check(writeReportPdf(*doc, pdf), "PDF");
        pages = doc->pageCount();
    });
    std::printf("  (%d pages, %lld bytes)\n", pages, QFileInfo(pdf).size());
    reportPeakMemory(300);
}

const bool registered = add({"report", "the report layer: the question analysis and a long list, on screen and as PDF",
                             runReportBench});

} // namespace
