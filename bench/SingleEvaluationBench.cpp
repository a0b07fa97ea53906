// The single-course evaluation on a reader file of the largest size ("tezra_bench evalsingle
// [SHEETS]", 100,000 sheets when not given), headless, in a program folder of its own:
//   1. a bare import of the file into OSGECICI (read, cut, store, one transaction), for
//      comparison;
//   2. "&Değerlendirme" on a new exam: the results table created, the file imported, every
//      sheet graded, one results row per sheet with its ranks, committed;
//   3. the same once more, as a second evaluation that empties the table first;
// and the peak memory of 2. and 3., which run in a fresh process of their own once the exam
// and its file are made. The event queue runs once per step as in the program.
#include "base/Cp1254Codec.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationCommand.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/GradingRules.h"
#include "evaluation/SingleCourseEvaluation.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/LongRun.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "sheets/ReaderFile.h"

#include "Bench.h"
#include "BenchServices.h"
#include "EvaluationJobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

// Answers the evaluation's name box with "DBS" and its question with OK; lets the event
// queue run as the real interface does.
// A reader file of `sheets` lines: Turkish names, group numbers of 40 groups, the five
// booklets, answers of A to E with blanks and invalid marks. Written in parts, so that the
// file is never held whole.
bool writeReaderFile(const QString &path, int sheets)
{
    static const char16_t *syllables[] = {u"Ay", u"şe", u"Öz", u"tü", u"rk", u"Çe", u"lik", u"Iş", u"ık", u"İl",
                                          u"ker", u"Ğü", u"ven", u"Ün", u"al", u"Şa", u"hin", u"ka", u"ya", u"Do"};
    XorShift quick;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (int done = 0; done < sheets;) {
        const int part = std::min(10000, sheets - done);
        QString text;
        text.reserve(qsizetype(part) * 134);
        for (int i = 0; i < part; ++i) {
            QString name;
            for (int k = 0; k < 4; ++k)
                name += QString::fromUtf16(syllables[quick.below(int(std::size(syllables)))]);
            text += name.leftJustified(20, u' ', true);
            text += QString::number(quick.below(40) + 1).leftJustified(11, u' ');
            text += QChar(u'A' + quick.below(5));
            for (int k = 0; k < 100; ++k)
                text += QChar(u"ABCDEABCDE *"[quick.below(12)]);
            text += QStringLiteral("\r\n");
        }
        const QByteArray bytes = cp1254::encode(text);
        if (f.write(bytes) != bytes.size())
            return false;
        done += part;
    }
    return true;
}

// The job: the evaluation command twice, on a new exam and again.
void evaluationJob(const QStringList &args)
{
    const QString folder = args.value(0);
    const double limit = args.value(1).toDouble();
    BenchInterface headless;
    headless.answer = Answer::Ok;
    headless.typed = QStringLiteral("DBS");
    BenchServices services(folder, ExamMode::Single);
    if (!services.openOrFail("program folder not opened"))
        return;
    services.examState().singleCourseExamNo = QStringLiteral("1");
    QElapsedTimer timer;
    for (const char *pass : {"first", "again"}) {
        const long pumpsBefore = headless.pumps;
        services.progress.shown = 0;
        timer.start();
        QString readerFilePath;
        evaluation::degerlendirme_Click(services, readerFilePath);
        const double seconds = timer.nsecsElapsed() / 1e9;
        keepFigure(folder, QString::fromLatin1(pass), seconds);
        report(qstrcmp(pass, "first") == 0 ? "evaluation of a new exam (command to committed ranks)"
                                           : "evaluation again (table emptied and refilled)",
               seconds, limit);
        std::printf("%-58s %8ld / %ld\n", "  event pumps / progress repaints", headless.pumps - pumpsBefore,
                    services.progress.shown);
        if (!headless.messages.isEmpty()) {
            fail(qPrintable(headless.messages.join(QStringLiteral(" | "))));
            return;
        }
        if (services.status != QStringLiteral("Değerlendirme işlemi tamamlandı. "))
            fail("the evaluation did not complete");
    }
}

// The job: the import of the single-course form ("&Kontrol") alone.
void importJob(const QStringList &args)
{
    const QString folder = args.value(0);
    BenchInterface quiet;
    quiet.pumpEvents = false;
    BenchServices services(folder, ExamMode::Single);
    if (!services.openOrFail())
        return;
    QElapsedTimer timer;
    timer.start();
    const Status imported = sheets::ImportSheetsSingle(QDir(folder).filePath(QStringLiteral("DBS.dat")),
                                                       *services.store().single(), *services.store().osgecici(ExamMode::Single));
    const double seconds = timer.nsecsElapsed() / 1e9;
    keepFigure(folder, QStringLiteral("import"), seconds);
    report("\"&Kontrol\" import of the file into OSGECICI", seconds, 0);
    if (!imported)
        fail("the import came out wrong");
}

// For comparison, in the benchmark's own process: the bare import (read, cut, store, commit),
// and the grading and ranking alone, in memory.
void compareBareSteps(BenchServices &services, const QString &folder)
{
    data::Database &db = *services.store().single();
    QElapsedTimer timer;
    timer.start();
    Result<evaluation::SingleCourseFile> file =
        evaluation::readSingleCourseFile(QDir(folder).filePath(QStringLiteral("DBS.dat")));
    check(file.status(), "read");
    const double read = timer.nsecsElapsed() / 1e9;
    check(db.beginTransaction(), "begin");
    check(evaluation::storeSingleCourseSheets(db, *services.store().osgecici(ExamMode::Single), file->sheets), "store");
    check(db.commit(), "commit");
    report("bare import into OSGECICI (read, cut, store, commit)", timer.nsecsElapsed() / 1e9, 0);
    std::printf("%-58s %8.3f s\n", "  of which reading and cutting the file", read);

    data::Recordset &cevap = *services.store().cevap(ExamMode::Single);
    cevap.setIndex(QStringLiteral("S_No")).ignore();
    cevap.seek({QStringLiteral("1")}).ignore();
    timer.start();
    const evaluation::BookletKeys keys(cevap, 100);
    std::array<std::vector<evaluation::PreparedCode>, 5> prepared;
    for (std::size_t b = 0; b < prepared.size(); ++b)
        prepared[b] = evaluation::prepareKey(keys.keys[b], 100);
    std::vector<float> scores;
    std::vector<QString> groups;
    scores.reserve(file->sheets.size());
    groups.reserve(file->sheets.size());
    for (const evaluation::SingleCourseSheet &s : file->sheets) {
        const evaluation::SingleCourseGrade g =
            evaluation::gradeSingleCourseSheet(prepared[evaluation::BookletKeys::index(s.booklet)], s.answers);
        scores.push_back(float(g.correct - g.wrong / 4.0));
        groups.push_back(s.number);
    }
    const double graded = timer.nsecsElapsed() / 1e9;
    const std::vector<int> overall = evaluation::ranksByTotal(scores);
    const std::vector<int> inGroup = evaluation::groupRanks(groups, overall);
    std::printf("%-58s %8.3f s\n", "grading alone, in memory", graded);
    std::printf("%-58s %8.3f s\n", "overall and group ranks alone, in memory", timer.nsecsElapsed() / 1e9 - graded);
}

void runSingleEvaluationBench(int sheets)
{
    if (sheets <= 0)
        sheets = 100000;
    QTemporaryDir dir;
    if (!usable(dir) || !prepareSingleCourseExam(dir.path(), sheets))
        return;
    std::printf("tezra_bench: %d single-course sheets, one core, headless\n", sheets);
    {
        BenchInterface quiet;
        BenchServices services(dir.path(), ExamMode::Single);
        if (!services.openOrFail("program folder not opened"))
            return;
        compareBareSteps(services, dir.path());
    }
    runJob(singleEvaluationJob, {dir.path(), QStringLiteral("1.5")}, "peak memory of the evaluations", 300);
    singleCourseResultsRanked(dir.path(), sheets);
}

} // namespace

bool tezra::bench::prepareSingleCourseExam(const QString &folder, int sheets)
{
    makeShippedDatabases(QDir(folder));
    if (!writeReaderFile(QDir(folder).filePath(QStringLiteral("DBS.dat")), sheets)) {
        fail("reader file not written");
        return false;
    }
    BenchInterface quiet;
    BenchServices services(folder, ExamMode::Single);
    if (!services.openOrFail("program folder not opened"))
        return false;
    // Exam 1: one wrong in four cancels a right one, coefficient 1,25, keys with two-option
    // codes, X and cancelled questions.
    data::Recordset &sabit = *services.store().sabit(ExamMode::Single);
    check(sabit.addNew(), "sabit");
    check(sabit.setValue(QStringLiteral("S_NO"), QStringLiteral("1")), "S_NO");
    check(sabit.setValue(QStringLiteral("dy"), QStringLiteral("4")), "dy");
    check(sabit.setValue(QStringLiteral("SOZ_SAP"), QStringLiteral("1,25")), "SOZ_SAP");
    check(sabit.update(), "sabit");
    data::Recordset &cevap = *services.store().cevap(ExamMode::Single);
    check(cevap.addNew(), "Cevap");
    check(cevap.setValue(QStringLiteral("S_NO"), QStringLiteral("1")), "S_NO");
    XorShift quick;
    for (const char16_t *field : {u"sozel_a", u"sozel_b", u"sozel_c", u"sozel_d", u"sozel_e"}) {
        QString key;
        for (int k = 0; k < 100; ++k)
            key += QChar(u"ABCDEABCDEFJOX "[quick.below(15)]);
        check(cevap.setValue(QString::fromUtf16(field), key), "key");
    }
    check(cevap.update(), "Cevap");
    return true;
}

bool tezra::bench::singleCourseResultsRanked(const QString &folder, int sheets)
{
    // The ranks are a permutation of 1..N, and every row is there.
    BenchInterface quiet;
    BenchServices services(folder, ExamMode::Single);
    if (!services.openOrFail("program folder not opened"))
        return false;
    Result<std::unique_ptr<data::Recordset>> results =
        services.store().single()->openTable(data::resultsTableName(QStringLiteral("1")));
    check(results.status(), "results");
    (*results)->setWholeTableReads(true);
    if ((*results)->recordCount() != sheets) {
        fail("not one results row per sheet");
        return false;
    }
    const int rank = (*results)->fieldPosition(QStringLiteral("der_sos"));
    std::vector<bool> seen(std::size_t(sheets) + 1);
    for (Status s = (*results)->moveFirst(); s.ok() && !(*results)->eof(); s = (*results)->moveNext()) {
        const int r = (*results)->value(rank).toInt();
        if (r < 1 || r > sheets || seen[std::size_t(r)]) {
            fail("overall ranks are not 1 to N");
            return false;
        }
        seen[std::size_t(r)] = true;
    }
    return true;
}

namespace {

const bool registered = add({"evalsingle", "single-course evaluation of a large reader file", runSingleEvaluationBench})
                        && addJob({singleEvaluationJob, evaluationJob}) && addJob({singleImportJob, importJob});

} // namespace
