#pragma once

#include "data/StoredTables.h"
#include "services/DataStore.h"

#include <QTemporaryDir>

namespace tezra::test {

// A temporary program folder holding freshly made shipped databases, as the build writes
// them: sinav.db, dbs.db and gecici.db.
class ProgramFolder {
public:
    ProgramFolder()
    {
        ok = dir.isValid()
             && data::createShippedDatabase(path(files::multiDatabase), data::ShippedDatabase::Multi).ok()
             && data::createShippedDatabase(path(files::singleDatabase), data::ShippedDatabase::Single).ok()
             && data::createShippedDatabase(path(files::placeholderDatabase), data::ShippedDatabase::Placeholder)
                    .ok();
    }
    QString folder() const { return dir.path(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    bool ok = false;
};

} // namespace tezra::test
