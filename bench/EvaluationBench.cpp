// The multi-course evaluation on the largest exam the program meets ("tezra_bench evalmulti
// [SHEETS]"): 30 courses, 250 questions, keys for 5 booklets, a reader file of SHEETS sheets
// (100,000 when not given) and, first, of 10,000. Each size is evaluated from the reader file
// to the ranked results table twice, through the evaluation command as the main window runs
// it: the first evaluation of the exam (the table is created) and a second one (the table and
// OSGECICI hold the rows of the first). The exam and its file are made first; the evaluations
// run in a fresh process of their own, whose peak memory is the figure. For comparison the
// bare import of the same file into OSGECICI ("&Kontrol"), in a process of its own too.
#include "base/Cp1254Codec.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationCommand.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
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

#include <cstdio>
#include <random>

using namespace tezra;
using namespace tezra::bench;

namespace {

// Answers the file dialog with the reader file and lets the event queue run as the real one.
QString randomName(std::mt19937 &rng)
{
    static const char16_t *syllables[] = {u"Ay", u"şe", u"Öz", u"tü", u"rk", u"Çe", u"lik", u"Iş", u"ık", u"İl",
                                          u"ker", u"Ğü", u"ven", u"Ün", u"al", u"Şa", u"hin", u"ka", u"ya", u"Do"};
    std::uniform_int_distribution<int> pick(0, int(std::size(syllables)) - 1);
    QString name;
    for (int i = 0; i < 5; ++i)
        name += QString::fromUtf16(syllables[pick(rng)]) + (i == 1 ? u" " : u"");
    return name.left(20);
}

// The reader file of `sheets` sheets: answers mostly A to E, some blanks and invalid marks.
// Written in parts, so that the file is never held whole.
bool writeReaderFile(const QString &path, int sheets)
{
    std::mt19937 rng(1919);
    XorShift quick;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (int done = 0; done < sheets;) {
        QByteArray bytes;
        const int part = std::min(10000, sheets - done);
        bytes.reserve(qsizetype(part) * 283);
        for (int s = done; s < done + part; ++s) {
            QString line = randomName(rng).leftJustified(20, u' ');
            line += QString::number(20240000 + s).leftJustified(10, u' ');
            line += QChar(u'A' + quick.below(5));
            for (int i = 0; i < 250; ++i)
                line += QChar(u"ABCDEABCDEABCDE *"[quick.below(17)]);
            bytes += cp1254::encode(line) + "\r\n";
        }
        if (f.write(bytes) != bytes.size())
            return false;
        done += part;
    }
    return true;
}

// Exam 1: 30 courses, 25 of 8 questions and 5 of 10 (250), threshold rule on, dy 4; keys of
// the five booklets with single and double codes, X and cancelled questions.
void addExam(DataStore &store)
{
    data::Recordset *sabit = store.sabit(ExamMode::Multi);
    check(sabit->addNew(), "sabit");
    check(sabit->setValue(QStringLiteral("S_NO"), QStringLiteral("1")), "S_NO");
    check(sabit->setValue(QStringLiteral("B"), 1), "B");
    check(sabit->setValue(QStringLiteral("dy"), QStringLiteral("4")), "dy");
    for (int k = 1; k <= 30; ++k)
        check(sabit->setValue(QStringLiteral("Munit%1ss").arg(k), k <= 25 ? 8 : 10), "count");
    check(sabit->update(), "sabit");
    data::Recordset *cevap = store.cevap(ExamMode::Multi);
    XorShift quick;
    check(cevap->addNew(), "Cevap");
    check(cevap->setValue(QStringLiteral("S_NO"), QStringLiteral("1")), "S_NO");
    for (int b = 0; b < 5; ++b) {
        QString key;
        for (int i = 0; i < 250; ++i)
            key += QChar(u"ABCDEABCDEABCDEFJOX "[quick.below(20)]);
        check(cevap->setValue(QStringLiteral("sozel_") + QChar(u'a' + b), key), "key");
    }
    check(cevap->update(), "Cevap");
}

// The job: both evaluations through the command, timed.
void evaluationJob(const QStringList &args)
{
    const QString folder = args.value(0);
    const double limit = args.value(1).toDouble();
    BenchInterface interface;
    interface.file = QDir(folder).filePath(QStringLiteral("okuyucu.dat"));
    BenchServices services(folder, ExamMode::Multi);
    if (!services.openOrFail())
        return;
    services.state.multiCourseExamNo = QStringLiteral("1");
    QElapsedTimer timer;
    for (const char *pass : {"first", "again"}) {
        services.progress.shown = 0;
        timer.start();
        QString readerFilePath;
        evaluation::degerlendirme_Click(services, readerFilePath);
        const double seconds = timer.nsecsElapsed() / 1e9;
        keepFigure(folder, QString::fromLatin1(pass), seconds);
        report(qstrcmp(pass, "first") == 0 ? "  first evaluation (results table created)"
                                           : "  second evaluation (tables refilled)",
               seconds, limit);
        std::printf("%-58s %8ld\n", "    progress repaints", services.progress.shown);
        if (!interface.messages.isEmpty() || services.menusLocked()
            || services.status != QStringLiteral("Değerlendirme işlemi tamamlandı. ")) {
            std::fprintf(stderr, "%s\n", qPrintable(interface.messages.join(QStringLiteral(" | "))));
            fail("the evaluation came out wrong");
        }
    }
}

// The job: the import of "&Kontrol" alone.
void importJob(const QStringList &args)
{
    const QString folder = args.value(0);
    BenchInterface quiet;
    quiet.pumpEvents = false;
    BenchServices services(folder, ExamMode::Multi);
    if (!services.openOrFail())
        return;
    QElapsedTimer timer;
    timer.start();
    Result<int> imported = sheets::ImportSheetsMulti(QDir(folder).filePath(QStringLiteral("okuyucu.dat")),
                                                     *services.store().multi(), *services.store().osgecici(ExamMode::Multi));
    const double seconds = timer.nsecsElapsed() / 1e9;
    keepFigure(folder, QStringLiteral("import"), seconds);
    report("  \"&Kontrol\" import of the file into OSGECICI", seconds, 0);
    if (!imported)
        fail("the import came out wrong");
    else
        keepFigure(folder, QStringLiteral("imported"), *imported);
}

void runSize(int sheets, double limit)
{
    QTemporaryDir dir;
    if (!usable(dir) || !prepareMultiCourseExam(dir.path(), sheets))
        return;
    std::printf("%d sheets, 30 courses, 250 questions, 5 booklets\n", sheets);
    runJob(multiEvaluationJob, {dir.path(), QString::number(limit)}, "  peak memory of the evaluations", 300);
    multiCourseResultsRanked(dir.path(), sheets);
    runJob(multiImportJob, {dir.path()}, "  peak memory of the import", 300);
    if (keptFigure(dir.path(), QStringLiteral("imported")) != sheets)
        fail("the import did not add every sheet");
}

void runEvaluationBench(int sheets)
{
    runSize(10000, 0.25);
    runSize(sheets > 0 ? sheets : 100000, sheets > 0 ? 0 : 2.2);
}

} // namespace

bool tezra::bench::prepareMultiCourseExam(const QString &folder, int sheets)
{
    makeShippedDatabases(QDir(folder));
    if (!writeReaderFile(QDir(folder).filePath(QStringLiteral("okuyucu.dat")), sheets)) {
        fail("reader file not written");
        return false;
    }
    BenchInterface interface;
    BenchServices services(folder, ExamMode::Multi);
    if (!services.openOrFail())
        return false;
    addExam(services.store());
    return true;
}

bool tezra::bench::multiCourseResultsRanked(const QString &folder, int sheets)
{
    BenchInterface interface;
    BenchServices services(folder, ExamMode::Multi);
    if (!services.openOrFail())
        return false;
    Result<std::unique_ptr<data::Recordset>> results =
        services.store().multi()->openTable(data::resultsTableName(QStringLiteral("1")));
    int ranked = 0;
    if (results) {
        (*results)->setWholeTableReads(true);
        const int rank = (*results)->fieldPosition(QStringLiteral("der_KPS"));
        for (Status s = (*results)->moveFirst(); s && !(*results)->eof(); s = (*results)->moveNext())
            ranked += (*results)->value(rank).isNull() ? 0 : 1;
    }
    if (ranked != sheets) {
        std::fprintf(stderr, "%d of %d rows ranked\n", ranked, sheets);
        fail("the evaluation came out wrong");
        return false;
    }
    return true;
}

namespace {

const bool registered = add({"evalmulti", "the multi-course evaluation of a large exam", runEvaluationBench})
                        && addJob({multiEvaluationJob, evaluationJob}) && addJob({multiImportJob, importJob});

} // namespace
