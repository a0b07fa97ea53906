// Measures the long operations on exams of the largest size the program meets. Run by hand,
// built in Release:
//
//     tezra_bench [NAME] [ROWS]
//
// Without a name every benchmark runs, each with its own default size. It pins itself to
// one core, works in temporary folders and prints each figure with its limit; it exits with
// 1 when a figure misses its limit or a pass came out wrong.
#include "Bench.h"

#include <QApplication>
#include <QFile>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace tezra::bench {

namespace {

bool failed = false;

std::vector<Benchmark> &table()
{
    static std::vector<Benchmark> benchmarks;
    return benchmarks;
}

std::vector<Job> &jobs()
{
    static std::vector<Job> all;
    return all;
}

} // namespace

bool add(Benchmark b)
{
    table().push_back(std::move(b));
    return true;
}

bool addJob(Job job)
{
    jobs().push_back(std::move(job));
    return true;
}

bool anyFailed()
{
    return failed;
}

long ownPeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

namespace {

// Where a job keeps its peak: its folder (the first argument), under the job's name.
QString peakKey(const char *job)
{
    return QStringLiteral("peak-") + QString::fromLatin1(job);
}

double figureOfJob(const char *job, const QStringList &args)
{
    return keptFigure(args.value(0), peakKey(job));
}

} // namespace

bool runJobHere(const char *name, const QStringList &args)
{
    for (const Job &j : jobs()) {
        if (std::strcmp(j.name, name) == 0) {
            j.run(args);
            keepFigure(args.value(0), peakKey(name), double(ownPeakKb()));
            return true;
        }
    }
    return false;
}

long runJob(const char *job, const QStringList &args, const char *peakLabel, long peakLimitMb)
{
    std::fflush(stdout);
    std::vector<std::string> words{"/proc/self/exe", "--job", job};
    for (const QString &a : args)
        words.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
        fail("the job could not be started");
        return -1;
    }
    int status = 0;
    // Exit status 1: a figure of the job missed its limit, which it told; anything else: it failed.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        fail("the job failed");
        return -1;
    }
    if (WEXITSTATUS(status) == 1)
        failed = true;
    // The job's own peak, which it keeps at its end (ownPeakKb): the ru_maxrss that wait4 gives
    // would also count the memory of this process, whose pages the spawned one shares until
    // its exec.
    const long peak = figureOfJob(job, args) / 1024;
    const bool ok = peakLimitMb <= 0 || peak <= peakLimitMb;
    if (!ok)
        failed = true;
    if (peakLimitMb > 0)
        std::printf("%-58s %8ld MB  (limit %ld MB) %s\n", peakLabel, peak, peakLimitMb, ok ? "ok" : "OVER");
    else
        std::printf("%-58s %8ld MB\n", peakLabel, peak);
    std::fflush(stdout);
    return peak;
}

void report(const char *what, double seconds, double limit)
{
    const bool ok = limit <= 0 || seconds <= limit;
    if (!ok)
        failed = true;
    if (limit > 0)
        std::printf("%-58s %8.3f s  (limit %.2f s) %s\n", what, seconds, limit, ok ? "ok" : "OVER");
    else
        std::printf("%-58s %8.3f s\n", what, seconds);
    std::fflush(stdout);
}

void reportPeakMemory(long limitMb)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peak = usage.ru_maxrss / 1024; // kilobytes on Linux
    const bool ok = peak < limitMb;
    if (!ok)
        failed = true;
    std::printf("%-58s %8ld MB  (limit %ld MB) %s\n", "peak memory (ru_maxrss)", peak, limitMb, ok ? "ok" : "OVER");
}

void check(const Status &s, const char *what)
{
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(s.message()));
        std::exit(1);
    }
}

void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    failed = true;
}

} // namespace tezra::bench

int main(int argc, char **argv)
{
    using namespace tezra::bench;
    // The GUI benchmarks need a platform; none of them shows a window.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--job") == 0) {
        QStringList args;
        for (int i = 3; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        if (!runJobHere(argv[2], args)) {
            std::fprintf(stderr, "no job named %s\n", argv[2]);
            return 2;
        }
        std::fflush(stdout);
        return failed ? 1 : 0;
    }
    const char *name = argc > 1 && std::atoi(argv[1]) == 0 ? argv[1] : nullptr;
    const char *rowsArg = name ? (argc > 2 ? argv[2] : nullptr) : (argc > 1 ? argv[1] : nullptr);
    const int rows = rowsArg ? std::atoi(rowsArg) : 0;

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    bool ran = false;
    for (const Benchmark &b : table()) {
        if (name && std::strcmp(name, b.name) != 0)
            continue;
        std::printf("== %s: %s\n", b.name, b.summary);
        b.run(rows);
        ran = true;
    }
    if (!ran) {
        std::fprintf(stderr, "no benchmark named %s; there are:", name);
        for (const Benchmark &b : table())
            std::fprintf(stderr, " %s", b.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    return failed ? 1 : 0;
}
