#pragma once

// What the benchmarks share: figures printed with their limits, the peak memory, a quick
// random generator, and the table of benchmarks that main() runs.

#include "base/Status.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace tezra::bench {

// Prints a figure; a figure over its limit (a limit of 0 has none) marks the run failed.
void report(const char *what, double seconds, double limit);
// Prints the peak memory of the process and checks it against the limit.
void reportPeakMemory(long limitMb);
// The high-water mark of this process's memory since its start (VmHWM), in kilobytes: unlike
// ru_maxrss, it does not count the pages of the process it was forked from.
long ownPeakKb();
// Ends the run when s failed.
void check(const Status &s, const char *what);
// Marks the run failed (a pass that did not see every row, a wrong result).
void fail(const char *why);

// The least and the median of the timed runs, each printed with its label and limit.
inline void reportLeastAndMedian(std::vector<double> runs, const char *least, double leastLimit, const char *median,
                                 double medianLimit)
{
    if (runs.empty()) {
        fail("no timed run");
        return;
    }
    std::sort(runs.begin(), runs.end());
    report(least, runs.front(), leastLimit);
    report(median, runs[runs.size() / 2], medianLimit);
}

// Whether the temporary folder of a run could be made; the run is marked failed otherwise.
inline bool usable(const QTemporaryDir &dir)
{
    if (dir.isValid())
        return true;
    fail("no temporary folder");
    return false;
}

// A small, quick generator, so that making the values costs little beside storing them.
struct XorShift {
    quint64 state = 0x9E3779B97F4A7C15ull;
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int below(int n) { return int(((next() >> 32) * quint64(n)) >> 32); }
};

// One benchmark: its name on the command line, and the run over a number of rows (0 for
// its own default size).
struct Benchmark {
    const char *name;
    const char *summary;
    std::function<void(int rows)> run;
};

// Adds a benchmark to the table; use it from a static initialiser in each bench file:
//     static const bool registered = tezra::bench::add({"data", "...", runDataBench});
bool add(Benchmark b);

// A job: the part of a benchmark whose memory is measured, run in a fresh process of its own
// ("tezra_bench --job NAME FOLDER ARGS..."), so that its peak is its own and not that of the
// data made for it before. It prints its figures as any benchmark does; its peak memory (the
// high-water mark of the process, VmHWM) is kept in FOLDER when it ends.
struct Job {
    const char *name;
    std::function<void(const QStringList &args)> run;
};
bool addJob(Job job);
// Runs the job in a fresh tezra_bench process on the same core and waits for it; prints the
// peak memory of that process with its label and checks it against the limit (0: none).
// Returns the peak in MB, or -1 when the job could not run or failed.
long runJob(const char *job, const QStringList &args, const char *peakLabel, long peakLimitMb);
// A figure a job hands back to the benchmark that ran it, through a file in the job's folder.
inline void keepFigure(const QString &folder, const QString &key, double value)
{
    QFile f(QDir(folder).filePath(key + QStringLiteral(".figure")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(QByteArray::number(value, 'g', 17)) < 0)
        fail("a figure of the job was not kept");
}
// The figure kept by keepFigure; -1 when there is none.
inline double keptFigure(const QString &folder, const QString &key)
{
    QFile f(QDir(folder).filePath(key + QStringLiteral(".figure")));
    bool ok = false;
    const double v = f.open(QIODevice::ReadOnly) ? f.readAll().toDouble(&ok) : 0;
    return ok ? v : -1;
}
// The job's runner: what main() calls for "--job NAME ARGS..."; false when there is no such job.
bool runJobHere(const char *name, const QStringList &args);
// Whether a benchmark marked the run failed so far.
bool anyFailed();

} // namespace tezra::bench
