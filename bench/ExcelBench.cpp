// The Excel export of courses 1 to 24 ("tezra_bench excel [ROWS]", 10,000 results rows when
// not given), headless, in a program folder of its own: a results table of that many rows
// with Turkish names and every course field filled, exported in rank order with the logo; the
// desktop's program is not started.
//
// At 10,000 rows it times five rounds, each an export and then a bare writer of the same
// cells with the same library (the values read beforehand, no read-back), and prints the
// fastest and the median of each and their ratio. At any size it then measures the peak
// memory of the export alone: the data made here, the export run in a process of its own
// (this program again, told the folder through TEZRA_BENCH_EXCEL_JOB), whose peak is
// printed beside that of the same process before the export.
#include "base/ProgramLauncher.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/ResultsTable.h"
#include "data/StoredTables.h"
#include "lists/ExcelExport.h"
#include "lists/GuiPictureFile.h"
#include "lists/WorkbookCheck.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"

#include "Bench.h"
#include "BenchServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

const char *const jobVariable = "TEZRA_BENCH_EXCEL_JOB";
const QString examNo = QStringLiteral("1");
const QString sortIndex = QStringLiteral("der_KPS");
constexpr long peakLimitMb = 120;
constexpr double ratioLimit = 1.3;

// This process's own peak: the ru_maxrss of a process QProcess forks and execs would count
// the memory of the bench that made the data as the job's.
long peakMb()
{
    return ownPeakKb() / 1024;
}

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
    bool officeListening(int) override { return false; }
    QString opened;
};

void setUpExam(CurrentExamState &state)
{
    state.multiCourseExamNo = examNo;
    state.examDateMulti = QStringLiteral("05.03.2026");
    for (int k = 1; k <= 30; ++k)
        state.setCourse(k, {QStringLiteral("Ders %1").arg(k), 10 + k});
}

// One export: the path of its workbook; the run is marked failed when it came out wrong.
QString exportOnce(BenchServices &services, BenchInterface &interface, QuietLauncher &launcher,
                   const QString &outputFolder)
{
    lists::ExcelExportOptions options;
    options.outputFolder = outputFolder;
    options.pictureToPng = &lists::pictureFileAsPng;
    const QString path = lists::ExportAllCoursesToExcel(services, sortIndex, options);
    if (path.isEmpty() || launcher.opened != path || !interface.messages.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(interface.messages.join(QStringLiteral(" | "))));
        fail("the export came out wrong");
    }
    return path;
}

// The cells of the data rows, read once before the bare writer is timed: per row the number,
// the name, the 72 course figures and the total, in rank order.
struct Cells {
    std::vector<QByteArray> numbers, names;
    std::vector<double> figures; // 73 a row: the course figures, then the total
};

Cells readCells(data::Database &db)
{
    namespace results = data::results;
    Cells cells;
    Result<std::unique_ptr<data::Recordset>> rs = db.openTable(data::resultsTableName(examNo));
    check(rs.status(), "results table");
    check((*rs)->setIndex(sortIndex), "index");
    std::vector<int> positions{(*rs)->fieldPosition(results::number), (*rs)->fieldPosition(results::name)};
    for (int k = 1; k <= 24; ++k) {
        for (results::CourseFigure f : {results::CourseFigure::Correct, results::CourseFigure::Wrong,
                                        results::CourseFigure::Score})
            positions.push_back((*rs)->fieldPosition(results::multi::courseField(k, f)));
    }
    positions.push_back((*rs)->fieldPosition(results::multi::total));
    Result<data::FieldColumns> read = (*rs)->readColumns(positions);
    check(read.status(), "cells");
    for (int r = 0; r < read->rows; ++r) {
        cells.numbers.push_back(read->columns[0].texts[std::size_t(r)].toUtf8());
        cells.names.push_back(read->columns[1].texts[std::size_t(r)].toUtf8());
        for (std::size_t c = 2; c < positions.size(); ++c)
            cells.figures.push_back(read->columns[c].numbers[std::size_t(r)]);
    }
    return cells;
}

// The same sheet written straight with libxlsxwriter: formats, widths, page, header block,
// data rows, averages formulas; no reading, no check.
double bareWriter(const Cells &cells, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray file = QFile::encodeName(path);
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sayfa 1");
    const auto format = [&](bool rule, bool rotated, bool decimals) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 6);
        if (rule) {
            format_set_left(f, LXW_BORDER_THIN);
            format_set_left_color(f, LXW_COLOR_BLACK);
        }
        if (rotated)
            format_set_rotation(f, 90);
        if (decimals)
            format_set_num_format(f, "0.00");
        return f;
    };
    lxw_format *plain = format(false, false, false), *rule = format(true, false, false);
    lxw_format *average = format(false, true, true), *averageRule = format(true, true, true);
    const auto cellFormat = [&](int column) { return column >= 4 && (column - 4) % 3 == 0 ? rule : plain; };
    worksheet_set_margins(ws, 35 / 72.0, 25 / 72.0, 40 / 72.0, 35 / 72.0);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_set_column(ws, 0, 0, 1.57, nullptr);
    worksheet_set_column(ws, 1, 1, 5.71, nullptr);
    worksheet_set_column(ws, 2, 2, 10.86, nullptr);
    worksheet_set_column(ws, 3, 74, 1.43, nullptr);
    worksheet_set_column(ws, 75, 75, 2.86, nullptr);
    for (int row = 0; row < 8; ++row) {
        for (int column = 1; column <= 76; ++column) {
            if (row == 7 && column >= 4)
                worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column - 1), "D", cellFormat(column));
            else
                worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(column - 1), plain);
        }
    }
    const std::size_t rows = cells.names.size();
    std::vector<double> sums(72);
    for (std::size_t r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(8 + r);
        worksheet_write_number(ws, row, 0, double(r + 1), plain);
        worksheet_write_string(ws, row, 1, cells.numbers[r].constData(), plain);
        worksheet_write_string(ws, row, 2, cells.names[r].constData(), plain);
        for (int c = 0; c < 73; ++c) {
            const double v = cells.figures[r * 73 + std::size_t(c)];
            worksheet_write_number(ws, row, lxw_col_t(3 + c), v, cellFormat(4 + c));
            if (c < 72)
                sums[std::size_t(c)] += v;
        }
    }
    const lxw_row_t averagesRow = lxw_row_t(8 + rows);
    worksheet_set_row(ws, averagesRow, 30, nullptr);
    worksheet_write_string(ws, averagesRow, 1, "Ortalamalar", plain);
    const std::array<QString, 81> letters = lists::ColumnLetters();
    for (int column = 4; column < 76; ++column) {
        const QByteArray formula = (QStringLiteral("=SUM(") + letters[column] + QStringLiteral("9:") + letters[column]
                                    + QString::number(averagesRow) + QStringLiteral(")/") + QString::number(rows))
                                       .toUtf8();
        worksheet_write_formula_num(ws, averagesRow, lxw_col_t(column - 1), formula.constData(),
                                    (column - 4) % 3 == 0 ? averageRule : average, sums[std::size_t(column - 4)] / double(rows));
    }
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_print_scale(ws, 77);
    if (workbook_close(wb) != LXW_NO_ERROR)
        fail("the bare writer failed");
    return timer.nsecsElapsed() / 1e9;
}

// The export alone, in this process started for it: prints "peak BEFORE AFTER" in MB.
void runJob(const QString &folder)
{
    BenchInterface interface;
    QuietLauncher launcher;
    BenchServices services(folder, ExamMode::Multi);
    if (!services.openOrFail())
        return;
    setUpExam(services.state);
    const long before = peakMb();
    const QString path = exportOnce(services, interface, launcher, QDir(folder).filePath(QStringLiteral("out")));
    std::printf("peak %ld %ld %lld\n", before, peakMb(), static_cast<long long>(QFileInfo(path).size()));
}

void runExcelBench(int rows)
{
    if (const QByteArray job = qgetenv(jobVariable); !job.isEmpty()) {
        runJob(QString::fromLocal8Bit(job));
        return;
    }
    if (rows <= 0)
        rows = 10000;
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return;
    const QDir folder(dir.path());
    if (!folder.mkpath(QStringLiteral("out")))
        return fail("no output folder");
    const QString output = folder.filePath(QStringLiteral("out"));
    QImage logo(300, 300, QImage::Format_RGB32);
    logo.fill(qRgb(20, 60, 160));
    logo.save(folder.filePath(QStringLiteral("logo.bmp")), "BMP");

    BenchInterface interface;
    QuietLauncher launcher;
    {
        BenchServices services(dir.path(), ExamMode::Multi);
        if (!services.openOrFail())
            return;
        fillMultiCourseResults(*services.store().multi(), examNo, rows, 4, 20240000);
        setUpExam(services.state);
        std::printf("%d results rows, courses 1 to 24, with the logo\n", rows);

        if (rows == 10000) {
            const Cells cells = readCells(*services.store().multi());
            std::vector<double> exports, bare, checks;
            for (int round = 1; round <= 5; ++round) {
                QElapsedTimer timer;
                timer.start();
                const QString path = exportOnce(services, interface, launcher, output);
                exports.push_back(timer.nsecsElapsed() / 1e9);
                timer.restart();
                check(lists::checkWrittenWorkbook(path, lists::SheetEnd{"xl/worksheets/sheet1.xml", rows + 9,
                                                                        QStringLiteral("Ortalamalar")}),
                      "the check of the workbook");
                checks.push_back(timer.nsecsElapsed() / 1e9);
                QFile::remove(path);
                const QString barePath = QDir(output).filePath(QStringLiteral("bare.xlsx"));
                bare.push_back(bareWriter(cells, barePath));
                QFile::remove(barePath);
                std::printf("  round %d: export %.3f s (its check of the workbook read back %.3f s), bare writer %.3f s\n",
                            round, exports.back(), checks.back(), bare.back());
            }
            reportLeastAndMedian(exports, "  export: fastest of five", 0, "  export: median of five", 0);
            reportLeastAndMedian(bare, "  bare writer: fastest of five", 0, "  bare writer: median of five", 0);
            std::sort(exports.begin(), exports.end());
            std::sort(bare.begin(), bare.end());
            for (const auto &[what, ratio] : {std::pair{"  export / bare writer, fastest", exports[0] / bare[0]},
                                              std::pair{"  export / bare writer, median", exports[2] / bare[2]}}) {
                const bool ok = ratio <= ratioLimit;
                std::printf("%-58s %8.2f    (limit %.2f) %s\n", what, ratio, ratioLimit, ok ? "ok" : "OVER");
                if (!ok)
                    fail("the export is slower than its limit");
            }
        }
    }

    // The export's own peak, in a process of its own over the data made above.
    QProcess job;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(jobVariable), dir.path());
    job.setProcessEnvironment(environment);
    job.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    job.start(QCoreApplication::applicationFilePath(), {QStringLiteral("excel")});
    if (!job.waitForFinished(-1) || job.exitCode() != 0)
        return fail("the export process failed");
    const double seconds = timer.nsecsElapsed() / 1e9;
    long before = 0, after = 0;
    long long size = 0;
    const QByteArray answer = job.readAllStandardOutput();
    const qsizetype at = answer.indexOf("peak ");
    if (at < 0 || std::sscanf(answer.constData() + at, "peak %ld %ld %lld", &before, &after, &size) != 3)
        return fail("the export process gave no figures");
    std::printf("  export in a process of its own: %.3f s with its start, workbook of %lld KB\n", seconds, size / 1024);
    std::printf("%-58s %8ld MB\n", "  its peak memory before the export", before);
    const bool ok = after <= peakLimitMb;
    std::printf("%-58s %8ld MB  (limit %ld MB) %s\n", "  its peak memory with the export (VmHWM)", after, peakLimitMb,
                ok ? "ok" : "OVER");
    if (!ok)
        fail("the export needs more memory than its limit");
}

const bool registered = add({"excel", "the Excel export of courses 1 to 24", runExcelBench});

} // namespace
