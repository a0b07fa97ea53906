// The Excel export of courses 1 to 24 ("tezra_bench excel [ROWS]", 10,000 results rows when
// not given), headless, in a program folder of its own: a results table of that many rows
// with Turkish names and every course field filled, exported five times in rank order with
// the logo; the desktop's program is not started. Prints each run, the fastest and the
// median, and the peak memory of the whole run.
#include "base/ProgramLauncher.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "reports/ExcelExport.h"
#include "reports/GuiPictureFile.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"

#include "Bench.h"
#include "BenchServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

// Records the file it is asked to open and starts nothing.
class QuietLauncher final : public ProgramLauncher {
public:
    QuietLauncher() { setLauncher(this); }
    ~QuietLauncher() override { setLauncher(nullptr); }
    bool startDetached(const QString &, const QStringList &, const QString &) override { return true; }
    bool openWithDesktop(const QString &file) override
    {
        opened = file;
        return true;
    }
    QString opened;
};

void fillResults(data::Database &db, int rows)
{
    const QString table = data::resultsTableName(QStringLiteral("1"));
    check(data::CreateMultiCourseResultsTable(db, table), "results table");
    Result<std::unique_ptr<data::Recordset>> rs = db.openTable(table);
    check(rs.status(), "results table");
    static const char16_t *syllables[] = {u"Ay", u"şe", u"Öz", u"tü", u"rk", u"Çe", u"lik", u"Iş", u"ık", u"İl"};
    std::vector<int> positions;
    for (int k = 0; k < 24; ++k) {
        for (const char16_t *end : {u"D", u"Y", u"N"})
            positions.push_back((*rs)->fieldPosition(QStringLiteral("E_") + data::multiCourseStems()[k]
                                                     + QString::fromUtf16(end)));
    }
    const int number = (*rs)->fieldPosition(QStringLiteral("E_Grno"));
    const int name = (*rs)->fieldPosition(QStringLiteral("E_Adi"));
    const int total = (*rs)->fieldPosition(QStringLiteral("E_KPPUAN"));
    const int rank = (*rs)->fieldPosition(QStringLiteral("der_KPS"));
    XorShift quick;
    data::Transaction transaction(db);
    for (int i = 0; i < rows; ++i) {
        check((*rs)->addNew(), "addNew");
        QString n;
        for (int s = 0; s < 4; ++s)
            n += QString::fromUtf16(syllables[quick.below(10)]);
        check((*rs)->setValue(number, QString::number(20240000 + i)), "E_Grno");
        check((*rs)->setValue(name, n), "E_Adi");
        double sum = 0;
        for (size_t p = 0; p < positions.size(); ++p) {
            const double v = p % 3 == 2 ? quick.below(400) / 4.0 : quick.below(40);
            sum += p % 3 == 2 ? v : 0;
            check((*rs)->setValue(positions[p], v), "course field");
        }
        check((*rs)->setValue(total, sum), "E_KPPUAN");
        check((*rs)->setValue(rank, (i * 7919) % rows + 1), "der_KPS");
        check((*rs)->update(), "update");
    }
    check(transaction.commit(), "commit");
}

void runExcelBench(int rows)
{
    if (rows <= 0)
        rows = 10000;
    QTemporaryDir dir;
    QTemporaryDir output;
    if (!usable(output) || !makeProgramFolder(dir))
        return;
    const QDir folder(dir.path());
    QImage logo(300, 300, QImage::Format_RGB32);
    logo.fill(qRgb(20, 60, 160));
    logo.save(folder.filePath(QStringLiteral("logo.bmp")), "BMP");

    BenchInterface interface;
    QuietLauncher launcher;
    BenchServices services(dir.path(), ExamMode::Multi);
    if (!services.openOrFail())
        return;
    fillResults(*services.store().multi(), rows);
    services.state.multiCourseExamNo = QStringLiteral("1");
    services.state.examDateMulti = QStringLiteral("05.03.2026");
    for (int k = 1; k <= 30; ++k) {
        services.state.setCourse(k, {QStringLiteral("Ders %1").arg(k), 10 + k});
    }

    reports::ExcelExportOptions options;
    options.outputFolder = output.path();
    options.pictureToPng = &reports::pictureFileAsPng;
    std::printf("%d results rows, courses 1 to 24, with the logo\n", rows);
    std::vector<double> runs;
    for (int run = 1; run <= 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString path = reports::ExportAllCoursesToExcel(services, QStringLiteral("der_KPS"), options);
        const double seconds = timer.nsecsElapsed() / 1e9;
        runs.push_back(seconds);
        report(QStringLiteral("  export %1 (workbook of %2 KB)")
                   .arg(run)
                   .arg(QFileInfo(path).size() / 1024)
                   .toUtf8()
                   .constData(),
               seconds, 0);
        if (path.isEmpty() || launcher.opened != path || !interface.messages.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(interface.messages.join(QStringLiteral(" | "))));
            fail("the export came out wrong");
        }
        QFile::remove(path);
    }
    const double limit = rows == 10000 ? 2.0 : 0;
    reportLeastAndMedian(runs, "  fastest of five", limit, "  median of five", limit);
    reportPeakMemory(300);
}

const bool registered = add({"excel", "the Excel export of courses 1 to 24", runExcelBench});

} // namespace
