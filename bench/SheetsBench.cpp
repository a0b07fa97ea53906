// The reader file on the largest exam the program meets ("tezra_bench sheets [SHEETS]"):
// a multi-course reader file of SHEETS lines (100,000 when not given, 28 MB), each with a
// Turkish name, a number, a booklet and 250 answers;
//   1. import it into OSGECICI of a shipped sinav.db that already holds as many sheets (the
//      second import of an exam), in one transaction;
//   2. write it back through the atomic write;
// checks that the file came back byte for byte, and the peak memory of the run.
#include "base/Cp1254Codec.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "sheets/ReaderFile.h"

#include "Bench.h"
#include "BenchServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tezra;
using namespace tezra::bench;

namespace {

void runSheetsBench(int sheets)
{
    if (sheets <= 0)
        sheets = 100000;
    BenchInterface quiet;
    quiet.pumpEvents = false;
    setUserInterface(&quiet);
    QTemporaryDir dir;
    if (!usable(dir))
        return;
    const QString dbPath = QDir(dir.path()).filePath(QStringLiteral("sinav.db"));
    const QString filePath = QDir(dir.path()).filePath(QStringLiteral("oku.dat"));
    check(data::createShippedDatabase(dbPath, data::ShippedDatabase::Multi), "shipped database");
    Result<std::unique_ptr<data::Database>> opened = data::Database::open(dbPath);
    check(opened.status(), "open");
    std::unique_ptr<data::Database> db = opened.take();
    Result<std::unique_ptr<data::Recordset>> rs = db->openTable(QStringLiteral("OSGECICI"));
    check(rs.status(), "OSGECICI");
    data::Recordset &osgecici = **rs;

    QByteArray expected;
    {
        const QByteArray bytes = multiCourseReaderFile(sheets, " ABCDEabcde*");
        QFile f(filePath);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            fail("reader file not written");
            return;
        }
        std::printf("tezra_bench: multi-course reader file of %d sheets (%.1f MB), one core\n", sheets,
                    double(bytes.size()) / 1e6);
        // Only the digest is kept, so that the figure of memory is the operations' own.
        expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }
    // The table holds the sheets of a first import already.
    Result<int> first = sheets::ImportSheetsMulti(filePath, *db, osgecici);
    check(first.status(), "first import");

    QElapsedTimer timer;
    timer.start();
    Result<int> count = sheets::ImportSheetsMulti(filePath, *db, osgecici);
    report("import the reader file (empty and fill OSGECICI)", timer.nsecsElapsed() / 1e9, 1.0);
    check(count.status(), "import");
    if (count.ok() && *count != sheets)
        fail("the import did not add every sheet");

    timer.start();
    check(sheets::WriteBackSheetsMulti(filePath, osgecici), "write-back");
    report("write the reader file back (atomic, full-width lines)", timer.nsecsElapsed() / 1e9, 1.0);

    QFile back(filePath);
    QCryptographicHash written(QCryptographicHash::Sha256);
    if (!back.open(QIODevice::ReadOnly) || !written.addData(&back) || written.result() != expected)
        fail("the written file differs from the file read");
    setUserInterface(nullptr);
    reportPeakMemory(200);
}

const bool registered = add({"sheets", "the reader file: import and write-back of a large exam", runSheetsBench});

} // namespace
