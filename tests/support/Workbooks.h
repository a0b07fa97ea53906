#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace tezra::test {

// Names workbooks are made at test time with Debian's python3-xlwt; tests that need one are
// skipped where it is missing.
inline bool haveXlwt()
{
    static const bool have = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                               {QStringLiteral("-c"), QStringLiteral("import xlwt")}) == 0;
    return have;
}

// Writes an .xls with a first worksheet of the given rows (a Python list of lists; None for
// no cell, numbers given as numbers) and a second worksheet that must never be read.
inline bool writeWorkbook(const QString &path, const QString &rowsLiteral)
{
    const QString script = QStringLiteral(
                               "import sys, xlwt\n"
                               "wb = xlwt.Workbook(encoding='utf-8')\n"
                               "ws = wb.add_sheet('Ogrenciler')\n"
                               "for r, row in enumerate(%1):\n"
                               "    for c, v in enumerate(row):\n"
                               "        if v is not None: ws.write(r, c, v)\n"
                               "wb.add_sheet('Ikinci').write(1, 0, 'baska')\n"
                               "wb.save(sys.argv[1])\n")
                               .arg(rowsLiteral);
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}) == 0;
}

// Puts the built workbook reader program into a test's program folder, as the build puts it
// next to the program. TEZRA_PROGRAM_DIR, the build's program folder, is defined for the test
// targets that depend on tezra_xlsread (see CMakeLists.txt).
inline bool installWorkbookReader(const QString &programFolder)
{
    const QString built = QStringLiteral(TEZRA_PROGRAM_DIR "/tezra_xlsread");
    const QString installed = QDir(programFolder).filePath(QStringLiteral("tezra_xlsread"));
    return QFile::exists(installed) || QFile::link(built, installed);
}

} // namespace tezra::test
