// The evaluations and the imports at a national exam's size ("tezra_bench million [SHEETS]",
// 1,000,000 sheets when not given): in each mode the evaluation of SHEETS sheets (first and
// again) against 11 times that of 100,000 sheets measured in the same run, and its peak
// memory; the "&Kontrol" import of the same file and its peak memory. Every exam and file is
// made first; each evaluation and import runs in a fresh process of its own (Bench.h), whose
// peak is the figure, through the same command as the main window.
#include "Bench.h"
#include "EvaluationJobs.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdio>

using namespace tezra;
using namespace tezra::bench;

namespace {

constexpr long kPeakLimitMb = 300;
constexpr double kGrowthLimit = 11; // times the time of 100,000 sheets

struct Mode {
    const char *title;
    bool (*prepare)(const QString &, int);
    bool (*ranked)(const QString &, int);
    const char *evaluation;
    const char *import;
    double limit100k;
};

void runMode(const Mode &mode, int sheets)
{
    std::printf("%s\n", mode.title);
    double first100k = -1, again100k = -1;
    {
        QTemporaryDir dir;
        if (!usable(dir) || !mode.prepare(dir.path(), 100000))
            return;
        std::printf("  100,000 sheets\n");
        runJob(mode.evaluation, {dir.path(), QString::number(mode.limit100k)}, "    peak memory of the evaluations", kPeakLimitMb);
        first100k = keptFigure(dir.path(), QStringLiteral("first"));
        again100k = keptFigure(dir.path(), QStringLiteral("again"));
    }
    QTemporaryDir dir;
    if (!usable(dir) || !mode.prepare(dir.path(), sheets))
        return;
    std::printf("  %d sheets\n", sheets);
    runJob(mode.evaluation, {dir.path(), QStringLiteral("0")}, "    peak memory of the evaluations", kPeakLimitMb);
    const double first = keptFigure(dir.path(), QStringLiteral("first"));
    const double again = keptFigure(dir.path(), QStringLiteral("again"));
    if (first < 0 || again < 0 || first100k <= 0 || again100k <= 0) {
        fail("an evaluation gave no time");
        return;
    }
    const double scale = sheets / 100000.0 * kGrowthLimit / 10;
    report("    first evaluation, against 11 times 100,000 sheets' (per 10 times the sheets)", first, first100k * scale);
    report("    evaluation again, against 11 times 100,000 sheets'", again, again100k * scale);
    std::printf("%-58s %8.2f / %.2f\n", "    growth of first / again (times 100,000 sheets')", first / first100k,
                again / again100k);
    mode.ranked(dir.path(), sheets);
    runJob(mode.import, {dir.path()}, "    peak memory of the \"&Kontrol\" import", kPeakLimitMb);
}

void runMillionBench(int sheets)
{
    if (sheets <= 0)
        sheets = 1000000;
    runMode({"multi-course, 30 courses, 250 questions, 5 booklets", prepareMultiCourseExam, multiCourseResultsRanked,
             multiEvaluationJob, multiImportJob, 2.2},
            sheets);
    runMode({"single-course, 100 questions, 5 booklets, 40 groups", prepareSingleCourseExam, singleCourseResultsRanked,
             singleEvaluationJob, singleImportJob, 1.5},
            sheets);
}

const bool registered =
    add({"million", "the evaluations and imports of 1,000,000 sheets, each in a process of its own", runMillionBench});

} // namespace
