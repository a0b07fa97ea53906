// The lists ("tezra_bench lists [ROWS]", 100,000 results rows when not given; 1,000,000 is a
// national exam), in a program folder of its own with the shipped databases and the report
// definitions of the build. The results tables are written by a process of its own (this
// program started again with the folder in TEZRA_BENCH_LISTS_DATA), so that the peak memory
// printed is the lists' own:
//  - the button of "&1. Grup" (GYGKListe, by total rank) until its first page is painted in
//    the preview, five times over ROWS rows (limit 0.05 s up to 100,000 rows, 0.1 s above);
//  - its last page, with the averages, from the request until it is painted, five times
//    (limit 0.3 s up to 100,000 rows, 2 s above);
//  - the same first page by name (Turkish order, worked out once into row ids), once,
//    without a limit;
//  - the peak memory with the list open in the preview (limit 150 MB);
//  - a list of 10,000 rows written whole to PDF, five times (limit 5 s): GYGKListe (29 rows
//    a page) and TamListe4 (three lines a student, 7 rows a page, the most pages);
//  - the peak memory of the whole run (limit 300 MB).
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "reporting/GuiReportPainter.h"
#include "reporting/PagedRows.h"
#include "lists/ListData.h"
#include "lists/ListDocument.h"
#include "lists/ListViewerWindow.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"

#include "Bench.h"
#include "BenchServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

// Copies the files straight inside the build's reports folder (subfolders are not entered) into
// the reports folder of the given program folder. One copied file is enough for true. A missing or
// empty source folder yields no entries and so false, which ends the benchmark before anything is
// measured.
bool copyReports(const QString &folder)
{
    const QDir source(QDir(QStringLiteral(TEZRA_PROGRAM_DIR)).filePath(QStringLiteral("reports")));
    QDir(folder).mkpath(QStringLiteral("reports"));
    int copied = 0;
    for (const QString &f : source.entryList(QDir::Files))
        copied += QFile::copy(source.filePath(f), QDir(folder).filePath(QStringLiteral("reports/") + f)) ? 1 : 0;
    return copied > 0;
}

constexpr char DataFolderVariable[] = "TEZRA_BENCH_LISTS_DATA";

// The process that writes the results tables: exam 1 of `rows` rows, exam 2 of 10,000.
void makeResults(const QString &folder, int rows)
{
    const QDir dir(folder);
    check(data::createShippedDatabase(dir.filePath(files::multiDatabase), data::ShippedDatabase::Multi), "sinav.db");
    check(data::createShippedDatabase(dir.filePath(files::singleDatabase), data::ShippedDatabase::Single), "dbs.db");
    Result<std::unique_ptr<data::Database>> db = data::Database::open(dir.filePath(files::multiDatabase));
    check(db.status(), "sinav.db");
    fillMultiCourseResults(**db, QStringLiteral("1"), rows, 6, 2024000000);
    fillMultiCourseResults(**db, QStringLiteral("2"), 10000, 6, 2024000000);
}

void makeResultsApart(const QString &folder, int rows)
{
    QProcess maker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(DataFolderVariable), folder);
    maker.setProcessEnvironment(env);
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("lists"), QString::number(rows)});
    if (!maker.waitForFinished(-1) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0)
        fail("the results tables could not be made");
}

// Takes the times by value, so sorting leaves the caller's run order alone. The list must not be
// empty, because front() is read without a test. With five runs the median is element 2 of the
// sorted list.
void summary(std::vector<double> runs, double limit)
{
    std::sort(runs.begin(), runs.end());
    report("  fastest of five", runs.front(), limit);
    report("  median of five", runs[runs.size() / 2], limit);
}

void runListsBench(int rows)
{
    if (rows <= 0)
        rows = 100000;
    if (const QByteArray made = qgetenv(DataFolderVariable); !made.isEmpty()) {
        makeResults(QString::fromLocal8Bit(made), rows);
        return;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail("no temporary folder");
        return;
    }
    const QDir folder(dir.path());
    std::printf("(the results tables are written by a process of their own)\n");
    makeResultsApart(dir.path(), rows);
    if (!copyReports(dir.path())) {
        fail("no report definitions next to the benchmark (build the program folder first)");
        return;
    }
    BenchInterface interface;
    BenchServices services(dir.path(), ExamMode::Multi);
    if (!services.open()) {
        fail("the data store did not open");
        return;
    }
    services.state.multiCourseExamNo = QStringLiteral("1");
    services.state.institutionNameMulti = QStringLiteral("İSTANBUL TIP FAKÜLTESİ");
    services.state.examDateMulti = QStringLiteral("05.03.2026");
    for (int k = 1; k <= 30; ++k)
        services.state.setCourse(k, {QStringLiteral("Ders %1").arg(k), 10 + k});

    lists::ListRequest request;
    request.programFolder = dir.path();
    request.state = &services.state;
    request.order.ListSortIndex = QStringLiteral("der_KPS");
    request.order.ListSortCaption = QStringLiteral("Toplam Puan");
    request.logoOnLists = [] { return false; };
    request.fileDialog = &services.fileDialog();

    // The list's window, or nullptr with the run marked failed and the messages shown.
    const auto show = [&interface](const lists::ListRequest &r) {
        lists::ListViewerWindow *w = lists::ListViewerWindow::showList(lists::ListId::GYGKListe, r);
        if (!w)
            fail(qPrintable(interface.messages.join(QStringLiteral(" | "))));
        return w;
    };
    std::printf("GYGKListe of %d rows: from the button to the first page painted\n", rows);
    std::vector<double> runs;
    for (int run = 1; run <= 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        lists::ListViewerWindow *w = show(request);
        if (!w)
            return;
        const QPixmap shown = w->grab(); // paints the page shown, as the screen would
        const double seconds = timer.nsecsElapsed() / 1e9;
        runs.push_back(seconds);
        report(QStringLiteral("  run %1 (%2 pages)").arg(run).arg(w->pageCount()).toUtf8().constData(), seconds, 0);
        if (shown.isNull() || w->document().pagesLaidOut() > 2)
            fail("more than the first page was laid out");
        lists::ListViewerWindow::closeAll();
    }
    const bool large = rows > 100000;
    summary(runs, large ? 0.1 : 0.05);

    std::printf("GYGKListe of %d rows: its last page (with the averages), from the request until painted\n", rows);
    runs.clear();
    for (int run = 1; run <= 5; ++run) {
        lists::ListViewerWindow *w = show(request);
        if (!w)
            return;
        w->grab();
        QElapsedTimer timer;
        timer.start();
        w->showPage(w->pageCount() - 1);
        const QPixmap shown = w->grab();
        const double seconds = timer.nsecsElapsed() / 1e9;
        runs.push_back(seconds);
        report(QStringLiteral("  run %1 (page %2)").arg(run).arg(w->pageIndex() + 1).toUtf8().constData(), seconds, 0);
        if (shown.isNull() || w->pageIndex() != w->pageCount() - 1 || !w->document().status().ok())
            fail("the last page was not shown");
        if (run == 5)
            reportPeakMemory(150); // the list open in the preview, its last page shown
        lists::ListViewerWindow::closeAll();
    }
    summary(runs, large ? 2.0 : 0.3);

    {
        lists::ListRequest byName = request;
        byName.order.ListSortIndex = QStringLiteral("E_Adi");
        byName.order.ListSortCaption = QStringLiteral("Adı Soyadı");
        QElapsedTimer timer;
        timer.start();
        lists::ListViewerWindow *w = show(byName);
        if (!w)
            return;
        w->grab();
        const double first = timer.nsecsElapsed() / 1e9;
        timer.restart();
        w->showPage(w->pageCount() - 1);
        w->grab();
        const double last = timer.nsecsElapsed() / 1e9;
        std::printf("GYGKListe of %d rows by name (Turkish order): first page %.3f s, last page %.3f s\n", rows, first,
                    last);
        reportPeakMemory(300); // with the list by name open (the order is kept in memory, a key per row)
        lists::ListViewerWindow::closeAll();
    }

    {
        // Where the time of the first page goes, once.
        const lists::ListKind &kind = lists::listKind(lists::ListId::GYGKListe);
        QElapsedTimer t;
        t.start();
        Result<lists::ListData> data = lists::openListData(kind, dir.path(), QStringLiteral("1"), QStringLiteral("der_KPS"));
        check(data.status(), "the list's data");
        const double opened = t.nsecsElapsed() / 1e9;
        auto doc = lists::makeListDocument(kind, *data,
                                             lists::listTexts(kind, services.state, QStringLiteral("Toplam Puan")),
                                             dir.path(), [] { return false; });
        const double read = t.nsecsElapsed() / 1e9;
        (*doc)->pageCount();
        const double paginated = t.nsecsElapsed() / 1e9;
        (*doc)->page(0);
        const double laid = t.nsecsElapsed() / 1e9;
        const auto *pages = dynamic_cast<const reporting::PagedRows *>(&(*doc)->rows());
        std::printf("  open %.3f, rows counted %.3f, pages counted %.3f, first page laid out %.3f s (%d block(s) of "
                    "%d rows read)\n",
                    opened, read - opened, paginated - read, laid - paginated, pages ? pages->blocksRead() : -1,
                    reporting::PagedRows::BlockRows);
    }
    services.state.multiCourseExamNo = QStringLiteral("2");
    for (lists::ListId id : {lists::ListId::GYGKListe, lists::ListId::TamListe4}) {
        const lists::ListKind &kind = lists::listKind(id);
        std::printf("%s of 10,000 rows written whole to PDF\n", qPrintable(QString::fromUtf16(kind.definitionName)));
        runs.clear();
        for (int run = 1; run <= 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            Result<lists::ListData> data =
                lists::openListData(kind, dir.path(), QStringLiteral("2"), QStringLiteral("der_KPS"));
            check(data.status(), "the list's data");
            auto doc = lists::makeListDocument(kind, *data,
                                                 lists::listTexts(kind, services.state, QStringLiteral("Toplam Puan")),
                                                 dir.path(), [] { return false; });
            check(doc.status(), "the list's document");
            const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
            check(reporting::writeReportPdf(**doc, pdf), "the PDF");
            const double seconds = timer.nsecsElapsed() / 1e9;
            runs.push_back(seconds);
            report(QStringLiteral("  run %1 (%2 pages, %3 KB)")
                       .arg(run)
                       .arg((*doc)->pageCount())
                       .arg(QFile(pdf).size() / 1024)
                       .toUtf8()
                       .constData(),
                   seconds, 0);
        }
        summary(runs, 5.0);
    }
    reportPeakMemory(300);
}

// Initialising this constant is what registers the benchmark under the name given on the command
// line; its value is not read here.
const bool registered = add({"lists", "the lists: first page of a large list, a whole list to PDF", runListsBench});

} // namespace
