// The multi-course question analysis on the largest exam the program meets ("tezra_bench
// analysis [SHEETS]"): a results table of SHEETS evaluated sheets (100,000 when not given),
// 30 courses, 250 questions, keys for 5 booklets. The analysis runs five times, from the
// emptying of Frekans to its commit; each run, the least and the median are printed, with the
// peak memory.
#include "analysis/AnalysisRun.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"

#include "Bench.h"
#include "BenchServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

constexpr int kRuns = 5;

// The results rows as the evaluation leaves them: booklets A to E, graded answers in upper
// case where correct and in lower case where wrong, blanks and invalid marks, distinct ranks.
void addResults(data::Database &db, int sheets)
{
    const QString table = data::resultsTableName(QStringLiteral("1"));
    check(data::CreateMultiCourseResultsTable(db, table), "results table");
    Result<std::unique_ptr<data::Recordset>> opened = db.openTable(table);
    check(opened.status(), "results table");
    data::Recordset &rs = **opened;
    const int booklet = rs.fieldPosition(QStringLiteral("E_KT"));
    const int answers = rs.fieldPosition(QStringLiteral("E_CEVSOS"));
    const int rank = rs.fieldPosition(QStringLiteral("der_KPS"));
    std::vector<int> ranks(static_cast<std::size_t>(sheets));
    std::iota(ranks.begin(), ranks.end(), 1);
    XorShift quick;
    for (std::size_t i = ranks.size(); i > 1; --i)
        std::swap(ranks[i - 1], ranks[std::size_t(quick.below(int(i)))]);
    check(db.beginTransaction(), "transaction");
    for (int s = 0; s < sheets; ++s) {
        QString graded(250, u' ');
        for (int i = 0; i < 250; ++i)
            graded[i] = QChar(u"ABCDEabcdeABCDEabcde *"[quick.below(22)]);
        check(rs.addNew(), "row");
        check(rs.setValue(booklet, QString(QChar(u'A' + quick.below(5)))), "E_KT");
        check(rs.setValue(answers, graded), "E_CEVSOS");
        check(rs.setValue(rank, ranks[std::size_t(s)]), "der_KPS");
        check(rs.update(), "row");
    }
    check(db.commit(), "commit");
}

void runAnalysisBench(int sheets)
{
    const bool defaultSize = sheets <= 0;
    if (defaultSize)
        sheets = 100000;
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return;
    BenchInterface interface;
    BenchServices services(dir.path(), ExamMode::Multi);
    if (!services.openOrFail())
        return;
    addResults(*services.store().multi(), sheets);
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
    }
    reportLeastAndMedian(seconds, "  least of five runs", defaultSize ? 1.0 : 0, "  median of five runs",
                         defaultSize ? 1.0 : 0);
    reportPeakMemory(300);
}

const bool registered = add({"analysis", "the multi-course question analysis of a large exam", runAnalysisBench});

} // namespace
