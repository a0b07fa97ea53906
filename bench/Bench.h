#pragma once

// What the benchmarks share: figures printed with their limits, the peak memory, a quick
// random generator, and the table of benchmarks that main() runs.

#include "base/Status.h"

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

} // namespace tezra::bench
