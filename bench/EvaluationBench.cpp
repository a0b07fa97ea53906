// The multi-course evaluation on the largest exam the program meets ("tezra_bench evalmulti
// [SHEETS]"): 30 courses, 250 questions, keys for 5 booklets, a reader file of SHEETS sheets
// (100,000 when not given) and, first, of 10,000. Each size is evaluated from the reader file
// to the ranked results table twice: the first evaluation of the exam (the table is created)
// and a second one (the table and OSGECICI hold the rows of the first). For comparison the
// bare import of the same file into OSGECICI, and the peak memory of the run.
#include "base/Cp1254Codec.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/MultiCourseEvaluation.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "sheets/ReaderFile.h"

#include "Bench.h"
#include "BenchServices.h"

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
QByteArray readerFile(int sheets, std::mt19937 &rng)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(sheets) * 283);
    XorShift quick;
    for (int s = 0; s < sheets; ++s) {
        QString line = randomName(rng).leftJustified(20, u' ');
        line += QString::number(20240000 + s).leftJustified(10, u' ');
        line += QChar(u'A' + quick.below(5));
        for (int i = 0; i < 250; ++i)
            line += QChar(u"ABCDEABCDEABCDE *"[quick.below(17)]);
        bytes += cp1254::encode(line) + "\r\n";
    }
    return bytes;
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

void runSize(int sheets, double limit)
{
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return;
    const QDir folder(dir.path());
    std::mt19937 rng(1919);
    const QString path = folder.filePath(QStringLiteral("okuyucu.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(readerFile(sheets, rng)) < 0) {
            fail("reader file not written");
            return;
        }
    }
    BenchInterface interface;
    setUserInterface(&interface);
    interface.file = path;
    BenchServices services(dir.path(), ExamMode::Multi);
    if (!services.openOrFail())
        return;
    addExam(services.store());
    services.state.multiCourseExamNo = QStringLiteral("1");

    std::printf("%d sheets, 30 courses, 250 questions, 5 booklets\n", sheets);
    QElapsedTimer timer;
    for (const char *pass : {"first evaluation (results table created)", "second evaluation (tables refilled)"}) {
        services.lockMainMenus();
        services.progress.shown = 0;
        timer.start();
        QString readerFilePath;
        evaluation::EvaluateMultiCourseExam(services, readerFilePath);
        const double seconds = timer.nsecsElapsed() / 1e9;
        report(QStringLiteral("  %1").arg(QString::fromLatin1(pass)).toUtf8().constData(), seconds, limit);
        std::printf("%-58s %8ld\n", "    progress repaints", services.progress.shown);
        // Not timed: every sheet has its ranked row.
        Result<std::unique_ptr<data::Recordset>> results =
            services.store().multi()->openTable(data::resultsTableName(QStringLiteral("1")));
        int ranked = 0;
        if (results) {
            for (Status s = (*results)->moveFirst(); !(*results)->eof(); s = (*results)->moveNext())
                ranked += (*results)->value(QStringLiteral("der_KPS")).isNull() ? 0 : 1;
        }
        if (ranked != sheets || !interface.messages.isEmpty() || services.menusLocked()
            || services.status != QStringLiteral("Değerlendirme işlemi tamamlandı. ")) {
            std::fprintf(stderr, "%d of %d rows ranked; %s\n", ranked, sheets,
                         qPrintable(interface.messages.join(QStringLiteral(" | "))));
            fail("the evaluation came out wrong");
        }
    }

    // The bare import of the same file, for comparison.
    {
        data::Database &db = *services.store().multi();
        timer.start();
        Result<int> imported = sheets::ImportSheetsMulti(path, db, *services.store().osgecici(ExamMode::Multi));
        report("  bare import of the file into OSGECICI (for comparison)", timer.nsecsElapsed() / 1e9, 0);
        if (!imported || imported.value() != sheets)
            fail("the import came out wrong");
    }
    setUserInterface(nullptr);
}

void runEvaluationBench(int sheets)
{
    runSize(10000, 0.25);
    runSize(sheets > 0 ? sheets : 100000, sheets > 0 ? 0 : 2.2);
    reportPeakMemory(300);
}

const bool registered = add({"evalmulti", "the multi-course evaluation of a large exam", runEvaluationBench});

} // namespace
