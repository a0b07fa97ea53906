// The names workbook read by the evaluation ("tezra_bench names [ROWS]"): a workbook of ROWS
// students (65,535 when not given, the most a worksheet holds after its heading row) made
// with python3-xlwt, read five times by the reader program of the program folder, each read
// a process of its own; the least and the median time. Skipped where python3-xlwt is missing.
#include "evaluation/NamesWorkbook.h"

#include "Bench.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tezra;
using namespace tezra::bench;

namespace {

void runNamesWorkbookBench(int rows)
{
    if (rows <= 0 || rows > 65535)
        rows = 65535;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("isimler.xls"));
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "wb = xlwt.Workbook(encoding='utf-8')\n"
        "ws = wb.add_sheet('Ogrenciler')\n"
        "ws.write(0, 0, 'No'); ws.write(0, 1, 'Ad'); ws.write(0, 2, 'Soyad')\n"
        "for r in range(1, int(sys.argv[2]) + 1):\n"
        "    ws.write(r, 0, 20240000 + r); ws.write(r, 1, 'Öğrenci %d' % r); ws.write(r, 2, 'Şahin Çağlar')\n"
        "wb.save(sys.argv[1])\n");
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path, QString::number(rows)}) != 0) {
        std::printf("names workbook: skipped, python3-xlwt is missing\n");
        return;
    }
    std::printf("names workbook of %d students\n", rows);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        Result<std::vector<evaluation::NameRow>> read = evaluation::readNamesWorkbook(path, QStringLiteral(TEZRA_PROGRAM_DIR));
        times.push_back(timer.nsecsElapsed() / 1e9);
        if (!read || read->size() != std::size_t(rows))
            fail("the workbook came out wrong");
    }
    reportLeastAndMedian(times, "  read by the reader program, least of 5", 0,
                         "  read by the reader program, median of 5", rows == 65535 ? 2.0 : 0);
}

const bool registered = add({"names", "the names workbook read by its reader program", runNamesWorkbookBench});

} // namespace
