// The order a recordset keeps in memory ("tezra_bench order [ROWS]", 1,000,000 rows when not
// given): the heap it takes per row and the time to build it, in table order and under an
// index of a text field, each in a fresh process of its own; and the start-up job
// ("tezra_bench --job order-startup FOLDER"): the peak of a process that opens the data store
// of a program folder as the program does at start-up, with OSGECICI opened a third time as
// a window's data control does.
#include "Bench.h"
#include "BenchServices.h"
#include "services/DataControl.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

using namespace tezra;
using namespace tezra::bench;

namespace {

const char *const kOrderJob = "order-build";
const char *const kStartupJob = "order-startup";

QString tablePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("order.db"));
}

// A table of `rows` rows: a number of 10 digits as text in scattered order, a name and a score.
void makeTable(const QString &folder, int rows)
{
    Result<std::unique_ptr<data::Database>> db = data::Database::create(tablePath(folder));
    check(db.status(), "order.db");
    using F = data::FieldDef;
    check((*db)->createTable(QStringLiteral("t"), {F::text(QStringLiteral("No"), 10), F::text(QStringLiteral("Ad"), 20),
                                                    F::single(QStringLiteral("Puan"))}),
          "table");
    check((*db)->createIndex(QStringLiteral("t"), data::IndexDef{QStringLiteral("No"), {QStringLiteral("No")}}), "index");
    Result<std::unique_ptr<data::Recordset>> rs = (*db)->openTable(QStringLiteral("t"));
    check(rs.status(), "table");
    XorShift random;
    data::Transaction transaction(**db);
    for (int i = 0; i < rows; ++i) {
        check((*rs)->addNew(), "addNew");
        check((*rs)->setValue(0, QString::number(2024000000LL + (qint64(i) * 7919) % rows)), "No");
        check((*rs)->setValue(1, QStringLiteral("AYŞE YILMAZ")), "Ad");
        check((*rs)->setValue(2, double(random.below(400)) / 4), "Puan");
        check((*rs)->update(), "update");
    }
    check(transaction.commit(), "commit");
}

// The heap in use, the large blocks the allocator maps apart included.
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// "order-build FOLDER INDEX ROWS": opens the table, builds its order (under INDEX, "-" for
// table order) three times and prints the least time and the heap the order holds per row.
void orderJob(const QStringList &args)
{
    const QString index = args.value(1) == QStringLiteral("-") ? QString() : args.value(1);
    const double rows = args.value(2).toDouble();
    Result<std::unique_ptr<data::Database>> db = data::Database::open(tablePath(args.value(0)));
    check(db.status(), "order.db");
    double least = -1;
    double bytes = 0;
    for (int run = 0; run < 3; ++run) {
        malloc_trim(0);
        const std::size_t before = heapInUse();
        QElapsedTimer timer;
        timer.start();
        auto rs = std::make_unique<data::Recordset>(db->get(), (*db)->tableDef(QStringLiteral("t")).take());
        check(index.isEmpty() ? rs->moveFirst() : rs->setIndex(index), "order");
        const double seconds = timer.nsecsElapsed() / 1e9;
        least = least < 0 ? seconds : std::min(least, seconds);
        bytes = double(heapInUse() - before) / rows;
        if (rs->recordCount() != int(rows))
            fail("the order lacks rows");
    }
    std::printf("  %-22s %8.3f s to build, %6.1f bytes a row\n", index.isEmpty() ? "table order" : "index of a text field",
                least, bytes);
}

// "order-startup FOLDER": the data store opened as the program opens it.
void startupJob(const QStringList &args)
{
    BenchInterface ui;
    BenchServices services(args.value(0), ExamMode::Multi);
    if (!services.openOrFail())
        return;
    DataControl window(args.value(0), files::multiDatabase, QStringLiteral("OSGECICI"));
    check(window.refresh(), "OSGECICI");
    std::printf("  OSGECICI rows: %d\n", services.store().osgecici(ExamMode::Multi)->recordCount());
}

void runOrderBench(int rows)
{
    if (rows <= 0)
        rows = 1000000;
    QTemporaryDir dir;
    if (!usable(dir))
        return;
    makeTable(dir.path(), rows);
    std::printf("the order of %d rows\n", rows);
    for (const char *index : {"-", "No"})
        runJob(kOrderJob, {dir.path(), QString::fromLatin1(index), QString::number(rows)}, "    peak memory", 0);
}

const bool registered = add({"order", "the order a recordset keeps of a large table", runOrderBench})
                        && addJob({kOrderJob, orderJob}) && addJob({kStartupJob, startupJob});

} // namespace
