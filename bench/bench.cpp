// Measures the data layer on exams of the largest size the program meets. Run by hand:
//
//     tezra_bench [ROWS]
//
// Build it in Release. It pins itself to one core, works in a temporary folder and prints
// each figure with its limit.
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

using namespace tezra;
using namespace tezra::data;

namespace {

// Fills one results table in a temporary database and times five passes over the data layer:
// storing, walking, ranking, seeking and emptying. Each pass opens a recordset of its own on the
// shared database, and the walk, the ranking and the emptying work on the rows stored by the first
// pass, so their order matters. A failed data call ends the run at once through check, while a
// missed limit only sets a flag, so that the remaining figures are still printed and main returns
// 1 at the end.
long peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

// Once set it stays set. Row counts that do not match are printed to stderr and leave it alone.
bool failed = false;

void report(const char *what, double seconds, double limit)
{
    // A limit of 0 or less means the figure is only shown. The unrounded value is compared: 2.5004
    // s against 2.5 prints as 2.500 and still counts as over.
    const bool ok = limit <= 0 || seconds <= limit;
    if (!ok)
        failed = true;
    if (limit > 0)
        std::printf("%-58s %8.3f s  (limit %.2f s) %s\n", what, seconds, limit, ok ? "ok" : "OVER");
    else
        std::printf("%-58s %8.3f s\n", what, seconds);
    // Output to a pipe or file is buffered, so the flush brings each figure out as soon as its
    // pass ends.
    std::fflush(stdout);
}

void check(const Status &s, const char *what)
{
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(s.message()));
        std::exit(1);
    }
}

// Names that exercise the Turkish order: capitals and small letters, dotted and dotless i.
QString randomName(std::mt19937 &rng)
{
    static const char16_t *syllables[] = {u"Ay", u"şe", u"Öz", u"tü", u"rk", u"Çe", u"lik", u"Iş", u"ık", u"İl",
                                          u"ker", u"Ğü", u"ven", u"Ün", u"al", u"Şa", u"hin", u"ka", u"ya", u"Do",
                                          u"ğan", u"ıl", u"dı", u"rım", u"Er", u"dem", u"Ko", u"ç", u"Bü", u"lent"};
    // Both bounds are inclusive, hence the size less one: 30 syllables give 0 to 29.
    std::uniform_int_distribution<int> pick(0, int(std::size(syllables)) - 1);
    std::uniform_int_distribution<int> count(3, 6);
    QString name;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        // With 3 to 6 syllables n / 2 is at least 1, so no name begins with the space: 3 split as
        // 1 and 2, 6 as 3 and 3.
        if (i == n / 2)
            name += u' ';
        name += QString::fromUtf16(syllables[pick(rng)]);
    }
    // Six syllables of four letters and the space would make 25 characters, so long names are cut.
    return name.left(20);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The limits below do not scale with this count. Text that is not a number gives 0, and then
    // no row is stored.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        std::fprintf(stderr, "could not pin to one core; figures may differ\n");

    // Declared before the database, so it is destroyed after it: the database is closed before its
    // folder is removed.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sinav.db"));
    check(createShippedDatabase(path, ShippedDatabase::Multi), "shipped database");
    Result<std::unique_ptr<Database>> opened = Database::open(path);
    check(opened.status(), "open");
    std::unique_ptr<Database> db = opened.take();
    const QString table = resultsTableName(QStringLiteral("1"));
    check(CreateMultiCourseResultsTable(*db, table), "results table");

    std::printf("tezra_bench: %d multi-course results rows, one core\n", rows);

    // The fixed seed repeats the same data from run to run. All passes draw from this one
    // generator, so an extra draw anywhere changes every value after it.
    std::mt19937 rng(1919);
    std::uniform_real_distribution<double> score(0, 120);
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> letter(0, 4);
    QList<QString> answers;
    // Built before the timer starts, since 250 draws for each of 100,000 rows would weigh on the
    // store figure. Rows share the 64 strings in turn: row 70 takes string 6.
    for (int i = 0; i < 64; ++i) {
        QString a;
        for (int k = 0; k < 250; ++k)
            a += QChar(u"ABCDEabcde "[std::uniform_int_distribution<int>(0, 10)(rng)]);
        answers.append(a);
    }
    const QList<FieldDef> &fields = multiCourseResultsFields();

    QElapsedTimer timer;
    // 1. Store every row with all its fields in one transaction.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check(db->beginTransaction(), "begin");
        for (int r = 0; r < rows; ++r) {
            check((*rs)->addNew(), "addNew");
            for (const FieldDef &f : fields) {
                QVariant v;
                if (f.type == FieldType::Text) {
                    if (f.name == u"s_no")
                        v = QStringLiteral("1");
                    else if (f.name == u"E_Adi")
                        v = randomName(rng);
                    else if (f.name == u"E_Grno")
                        v = QString::number(20240000 + r);
                    else if (f.name == u"E_CEVSOS")
                        v = answers.at(r % answers.size());
                    else
                        v = QString(QChar(u'A' + letter(rng)));
                } else if (f.name.endsWith(u"PUAN") || f.name.startsWith(u"der_")) {
                    // The scores, among them E_KPPUAN, which the ranking pass sorts by. der_KPS
                    // gets a random value here too, until that pass overwrites it.
                    v = score(rng);
                } else {
                    v = count(rng);
                }
                check((*rs)->setValue(f.name, v), "setValue");
            }
            check((*rs)->update(), "update");
        }
        check(db->commit(), "commit");
        report("store rows (114 fields, 10 indexes, one transaction)", timer.nsecsElapsed() / 1e9, 2.5);
        std::printf("%-58s %8.1f MB\n", "  database file", QFileInfo(path).size() / 1048576.0);
    }

    // 2. Walk the rows in two index orders, reading a few fields of each.
    for (const QString &index : {QStringLiteral("E_Adi"), QStringLiteral("E_KPPUAN")}) {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check((*rs)->setIndex(index), "setIndex");
        int seen = 0;
        double sum = 0;
        for (Status s = (*rs)->moveFirst(); !(*rs)->eof(); s = (*rs)->moveNext()) {
            sum += (*rs)->value(QStringLiteral("E_KPPUAN")).toDouble();
            // Adds one for a row with a name, and one more if its number is empty. The total
            // equals the row count when both are filled: a missing name lowers it, a missing
            // number raises it.
            seen += (*rs)->value(QStringLiteral("E_Adi")).toString().size() > 0;
            seen += (*rs)->value(QStringLiteral("E_Grno")).toString().size() > 0 ? 0 : 1;
        }
        const QByteArray what = QStringLiteral("walk in %1 order (index selection included)").arg(index).toUtf8();
        report(what.constData(), timer.nsecsElapsed() / 1e9, 0.5);
        if (seen != rows)
            std::fprintf(stderr, "walk saw %d rows\n", seen);
    }

    // 3. The ranking pass of the evaluation: from the highest score down, write the rank.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check(db->beginTransaction(), "begin");
        check((*rs)->setIndex(QStringLiteral("E_KPPUAN")), "setIndex");
        int rank = 0;
        // The index ascends, so the last row has the highest score. Writing der_KPS leaves the
        // E_KPPUAN key alone, so the walk keeps its place. Equal scores get different ranks: 90,
        // 70, 70 become 1, 2, 3.
        for (Status s = (*rs)->moveLast(); !(*rs)->bof(); s = (*rs)->movePrevious()) {
            check((*rs)->edit(), "edit");
            check((*rs)->setValue(QStringLiteral("der_KPS"), ++rank), "setValue");
            check((*rs)->update(), "update");
        }
        check(db->commit(), "commit");
        report("ranking pass (E_KPPUAN from the last row, der_KPS)", timer.nsecsElapsed() / 1e9, 0);
        if (rank != rows)
            std::fprintf(stderr, "ranking saw %d rows\n", rank);
    }

    // 4. Seeks on the exam definitions by exam number.
    {
        Result<std::unique_ptr<Recordset>> sabit = db->openTable(QStringLiteral("sabit"));
        check(sabit.status(), "open sabit");
        const int exams = 400;
        check(db->beginTransaction(), "begin");
        for (int i = 1; i <= exams; ++i) {
            check((*sabit)->addNew(), "addNew");
            check((*sabit)->setValue(QStringLiteral("S_NO"), QString::number(i)), "S_NO");
            check((*sabit)->setValue(QStringLiteral("TARIH"), QStringLiteral("01.02.2024")), "TARIH");
            check((*sabit)->setValue(QStringLiteral("der_adi"), QStringLiteral("Tıp Fakültesi")), "der_adi");
            check((*sabit)->update(), "update");
        }
        check(db->commit(), "commit");
        check((*sabit)->setIndex(QStringLiteral("S_NO")), "setIndex");
        // Numbers 401 to 420 lie beyond the exams added here, so about one seek in 21 tries the
        // path without a match.
        std::uniform_int_distribution<int> exam(1, exams + 20);
        int found = 0;
        // Started after the inserts and the index selection, so that the seeks alone are timed.
        timer.start();
        for (int i = 0; i < 10000; ++i) {
            check((*sabit)->seek({QString::number(exam(rng))}), "seek");
            // A field is read only after a match, as a failed seek leaves no row to read from.
            if (!(*sabit)->noMatch())
                found += (*sabit)->value(QStringLiteral("TARIH")).toString().size() > 0;
        }
        report("10,000 seeks on sabit by exam number (400 exams)", timer.nsecsElapsed() / 1e9, 0.1);
        if (found == 0)
            std::fprintf(stderr, "seeks found nothing\n");
    }

    // 5. Emptying the results table row by row, as the evaluation does before it refills it.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check(db->beginTransaction(), "begin");
        int deleted = 0;
        // Relies on the position staying at the deleted row until moveNext. If the delete itself
        // moved on, every second row would be skipped, and the comparison below would show it.
        for (Status s = (*rs)->moveFirst(); !(*rs)->eof(); s = (*rs)->moveNext()) {
            check((*rs)->deleteCurrent(), "delete");
            ++deleted;
        }
        check(db->commit(), "commit");
        report("empty the table row by row (one transaction)", timer.nsecsElapsed() / 1e9, 0);
        if (deleted != rows || (*rs)->recordCount() != 0)
            std::fprintf(stderr, "emptying deleted %d rows, %d left\n", deleted, (*rs)->recordCount());
    }

    // The system keeps the highest value since the process began, so reading it last covers all
    // five passes.
    const long peak = peakMemoryMb();
    // Unlike the time limits this one is exclusive: 299 passes, 300 does not.
    const bool memoryOk = peak < 300;
    if (!memoryOk)
        failed = true;
    std::printf("%-58s %8ld MB  (limit 300 MB) %s\n", "peak memory (ru_maxrss)", peak, memoryOk ? "ok" : "OVER");
    return failed ? 1 : 0;
}
