// Writes the shipped databases of a program folder from the schema in data/.
#include "data/StoredTables.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace tezra::data;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tezra_makedb PROGRAM_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char16_t *name;
        ShippedDatabase kind;
    } files[] = {{u"sinav.db", ShippedDatabase::Multi},
                 {u"dbs.db", ShippedDatabase::Single},
                 {u"gecici.db", ShippedDatabase::Placeholder}};
    // Written under temporary names first, so an interrupted build never leaves a half file.
    for (const auto &f : files) {
        const QString target = folder.filePath(QString::fromUtf16(f.name));
        const QString temporary = target + QStringLiteral(".new");
        QFile::remove(temporary);
        if (tezra::Status s = createShippedDatabase(temporary, f.kind); !s) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(target), qPrintable(s.message()));
            QFile::remove(temporary);
            return 1;
        }
        QFile::remove(target);
        if (!QFile::rename(temporary, target)) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
