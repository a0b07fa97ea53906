// The multi-course question analysis on the largest exam the program meets ("tezra_bench
// analysis [SHEETS]"): a results table of SHEETS evaluated sheets (100,000 when not given;
// 1,000,000 is a national exam), 30 courses, 250 questions, keys for 5 booklets. The results
// table is written by a process of its own (this program started again with the folder in
// TEZRA_BENCH_ANALYSIS_DATA), so that the peak memory printed is the analysis's own. The
// analysis runs five times, from the emptying of Frekans to its commit; between its runs, the
// same count made straight on the engine's C interface (one pass over the three fields,
// counting over the answer bytes, the groups and the percentages) runs as the reference, so
// that both are measured in the same minute. Each run, the least and the median of both, their
// ratio and the peak memory are printed.
#include "analysis/AnalysisRun.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"

#include "Bench.h"
#include "BenchServices.h"

#include "data/ResultsTable.h"
#include "data/RowWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

constexpr int kRuns = 5;

// Where the results table is written when this program runs to make it.
const char *const DataFolderVariable = "TEZRA_BENCH_ANALYSIS_DATA";

// The results rows as the evaluation leaves them: booklets A to E, graded answers in upper
// case where correct and in lower case where wrong, blanks and invalid marks, distinct ranks.
void addResults(data::Database &db, int sheets)
{
    const QString table = data::resultsTableName(QStringLiteral("1"));
    check(data::CreateMultiCourseResultsTable(db, table), "results table");
    Result<std::unique_ptr<data::RowWriter>> opened =
        data::RowWriter::open(db, table, {data::results::booklet, data::results::answers, data::results::multi::totalRank});
    check(opened.status(), "results table");
    data::RowWriter &writer = **opened;
    std::vector<int> ranks(static_cast<std::size_t>(sheets));
    std::iota(ranks.begin(), ranks.end(), 1);
    XorShift quick;
    for (std::size_t i = ranks.size(); i > 1; --i)
        std::swap(ranks[i - 1], ranks[std::size_t(quick.below(int(i)))]);
    check(db.beginTransaction(), "transaction");
    QString graded(250, u' ');
    for (int s = 0; s < sheets; ++s) {
        for (int i = 0; i < 250; ++i)
            graded[i] = QChar(u"ABCDEabcdeABCDEabcde *"[quick.below(22)]);
        writer.setText(0, QString(QChar(u'A' + quick.below(5))));
        writer.setText(1, graded);
        writer.setInteger(2, ranks[std::size_t(s)]);
        check(writer.addRow(), "row");
    }
    check(db.commit(), "commit");
}

// Writes the results into the multi-course database of the folder, in a process of its own.
void makeResultsApart(const QString &folder, int sheets)
{
    QProcess maker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(DataFolderVariable), folder);
    maker.setProcessEnvironment(env);
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("analysis"), QString::number(sheets)});
    if (!maker.waitForFinished(-1) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0)
        fail("the results table could not be made");
}

// The reference: the same counts straight on the engine, over bytes, into fixed arrays.
double engineOnlyPass(const QString &file, const std::array<QString, 5> &keys, int positions)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("reference: no database");
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT E_KT, E_CEVSOS, der_KPS FROM oss1 ORDER BY rowid", -1, &stmt, nullptr);
    struct Ranked {
        double rank;
        std::uint32_t bits;
    };
    std::array<std::vector<std::array<std::int64_t, 7>>, 5> counts;
    std::array<std::vector<Ranked>, 5> ranked;
    std::array<std::array<char, 256>, 5> key{};
    for (int b = 0; b < 5; ++b) {
        counts[std::size_t(b)].assign(std::size_t(positions), {});
        for (int p = 0; p < positions && p < keys[std::size_t(b)].size(); ++p)
            key[std::size_t(b)][std::size_t(p)] = char(keys[std::size_t(b)][p].unicode());
    }
    std::array<signed char, 256> mark;
    mark.fill(-1);
    for (int o = 0; o < 5; ++o)
        mark[std::size_t('A' + o)] = mark[std::size_t('a' + o)] = static_cast<signed char>(o);
    mark[' '] = 5;
    mark['*'] = 6;
    const int words = (positions + 63) / 64;
    std::vector<std::uint64_t> bits;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *booklet = sqlite3_column_text(stmt, 0);
        const int b = booklet ? booklet[0] - 'A' : -1;
        if (b < 0 || b > 4)
            continue;
        const auto *a = sqlite3_column_text(stmt, 1);
        const int n = std::min(sqlite3_column_bytes(stmt, 1), positions);
        auto *c = counts[std::size_t(b)].data();
        const std::uint32_t at = std::uint32_t(bits.size());
        bits.resize(bits.size() + std::size_t(words), 0);
        const char *k = key[std::size_t(b)].data();
        for (int p = 0; p < n; ++p) {
            const int m = mark[a[p]];
            if (m >= 0)
                ++c[p][std::size_t(m)];
            const char upper = char(a[p] >= 'a' && a[p] <= 'z' ? a[p] - 32 : a[p]);
            if (k[p] != ' ' && k[p] != 0 && upper == k[p])
                bits[at + std::size_t(p / 64)] |= std::uint64_t(1) << (p % 64);
        }
        ranked[std::size_t(b)].push_back({sqlite3_column_double(stmt, 2), at});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    double sum = 0;
    for (int b = 0; b < 5; ++b) {
        std::vector<Ranked> &r = ranked[std::size_t(b)];
        std::stable_sort(r.begin(), r.end(), [](const Ranked &x, const Ranked &y) { return x.rank < y.rank; });
        const std::size_t g = r.size() * 27 / 100;
        std::vector<std::int64_t> top(static_cast<std::size_t>(positions)), bottom(static_cast<std::size_t>(positions));
        for (std::size_t i = 0; i < r.size(); ++i) {
            std::vector<std::int64_t> *group = i < g ? &top : i >= r.size() - g ? &bottom : nullptr;
            if (!group)
                continue;
            for (int w = 0; w < words; ++w) {
                for (std::uint64_t word = bits[r[i].bits + std::size_t(w)]; word != 0; word &= word - 1)
                    ++(*group)[std::size_t(w * 64 + std::countr_zero(word))];
            }
        }
        for (int p = 0; p < positions; ++p) {
            const auto &c = counts[std::size_t(b)][std::size_t(p)];
            const double students = double(r.size());
            const double answered = std::max(1.0, students - double(c[5]));
            for (int o = 0; o < 5; ++o)
                sum += double(c[std::size_t(o)]) / answered * 100.0;
            sum += double(c[5]) / students * 100.0 + double(c[6]) / students * 100.0;
            sum += g ? double(top[std::size_t(p)] + bottom[std::size_t(p)]) / double(2 * g) : 0.0;
        }
    }
    if (!(sum > 0))
        fail("reference: nothing counted");
    return timer.nsecsElapsed() / 1e9;
}

void runAnalysisBench(int sheets)
{
    const bool defaultSize = sheets <= 0;
    if (defaultSize)
        sheets = 100000;
    if (const QByteArray folder = qgetenv(DataFolderVariable); !folder.isEmpty()) {
        Result<std::unique_ptr<data::Database>> db =
            data::Database::open(QDir(QString::fromLocal8Bit(folder)).filePath(files::multiDatabase));
        check(db.status(), "sinav.db");
        addResults(**db, sheets);
        std::exit(0);
    }
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return;
    makeResultsApart(dir.path(), sheets);
    BenchInterface interface;
    BenchServices services(dir.path(), ExamMode::Multi);
    if (!services.openOrFail())
        return;
    CurrentExamState &state = services.state;
    state.multiCourseExamNo = QStringLiteral("1");
    XorShift quick;
    for (int k = 1; k <= 30; ++k)
        state.setCourse(k, {QStringLiteral("Ders %1").arg(k), k <= 25 ? 8 : 10});
    for (QString &key : state.answerKeysMulti) {
        key.clear();
        for (int i = 0; i < 250; ++i)
            key += QChar(u"ABCDEABCDEABCDEFJOX "[quick.below(20)]);
    }

    std::printf("%d evaluated sheets, 30 courses, 250 questions, 5 booklets\n", sheets);
    std::vector<double> seconds;
    std::vector<double> reference;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        services.lockMainMenus();
        services.progress.shown = 0;
        timer.start();
        const bool succeeded = analysis::AnalyzeItemsMultiCourse(services);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        services.unlockMainMenus();
        report(QStringLiteral("  multi-course analysis, run %1").arg(run + 1).toUtf8().constData(), seconds.back(), 0);
        // Not timed: one row per booklet and question, every student counted once per row.
        Result<std::unique_ptr<data::Recordset>> frekans = services.store().multi()->openTable(QStringLiteral("Frekans"));
        int rows = 0;
        bool counted = true;
        if (frekans) {
            for (Status s = (*frekans)->moveFirst(); s.ok() && !(*frekans)->eof(); s = (*frekans)->moveNext()) {
                ++rows;
                int sum = 0;
                for (const char *f : {"a", "B", "C", "D", "E", "bos", "gecersiz"})
                    sum += (*frekans)->value(QString::fromLatin1(f)).toInt();
                counted = counted && sum > 0;
            }
        }
        if (!succeeded || rows != 1250 || !counted || !interface.messages.isEmpty()) {
            std::fprintf(stderr, "%d rows; %s\n", rows, qPrintable(interface.messages.join(QStringLiteral(" | "))));
            fail("the analysis came out wrong");
        }
        reference.push_back(engineOnlyPass(QDir(dir.path()).filePath(files::multiDatabase), state.answerKeysMulti, 250));
        report("  reference: the count straight on the engine", reference.back(), 0);
    }
    const bool million = sheets >= 1000000;
    // The limits: 0.22 s for 100,000 sheets, 2.2 s for 1,000,000; none for other sizes.
    const double limit = defaultSize || sheets == 100000 ? 0.22 : million ? 2.2 : 0;
    reportLeastAndMedian(seconds, "  least of five runs", limit, "  median of five runs", limit);
    reportLeastAndMedian(reference, "  reference: least of five", 0, "  reference: median of five", 0);
    std::sort(seconds.begin(), seconds.end());
    std::sort(reference.begin(), reference.end());
    std::printf("%-58s %8.2f\n", "  analysis / reference (medians)", seconds[kRuns / 2] / reference[kRuns / 2]);
    reportPeakMemory(300);
}

const bool registered = add({"analysis", "the multi-course question analysis of a large exam", runAnalysisBench});

} // namespace
