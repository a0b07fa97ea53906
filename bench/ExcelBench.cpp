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
#include "lists/ExcelExport.h"
#include "lists/GuiPictureFile.h"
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
    ProgramAnswer run(const QString &, const QStringList &arguments, int) override
    {
        opened = arguments.value(0);
        return ProgramAnswer{true, true, 0, {}};
    }
    QString findProgram(const QString &) override { return QString(); }
    QString opened;
};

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
    fillMultiCourseResults(*services.store().multi(), QStringLiteral("1"), rows, 4, 20240000);
    services.state.multiCourseExamNo = QStringLiteral("1");
    services.state.examDateMulti = QStringLiteral("05.03.2026");
    for (int k = 1; k <= 30; ++k) {
        services.state.setCourse(k, {QStringLiteral("Ders %1").arg(k), 10 + k});
    }

    lists::ExcelExportOptions options;
    options.outputFolder = output.path();
    options.pictureToPng = &lists::pictureFileAsPng;
    std::printf("%d results rows, courses 1 to 24, with the logo\n", rows);
    std::vector<double> runs;
    for (int run = 1; run <= 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString path = lists::ExportAllCoursesToExcel(services, QStringLiteral("der_KPS"), options);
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
