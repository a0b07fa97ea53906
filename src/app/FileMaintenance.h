#pragma once

#include "base/FolderLock.h"
#include "base/Status.h"
#include "data/Database.h"
#include "services/DataStore.h"

#include <QString>

#include <functional>

namespace tezra::app {

// Compacts both databases, keeping each as it was before as its backup (ossyedek.db,
// dbsyedek.db). The main window's connections and data controls are taken down around the
// compaction and brought back afterwards, also after a failed step.
//
// At every moment each database's content is whole in at least one file, and no backup is
// removed before its replacement exists: a database is compacted into the temporary copy
// first, and only then does the old backup go, the database become the backup and the copy
// take the database's name. Both files are held for the program alone from the first
// compaction until the last rename, so that no other program writes into what becomes the
// backup.
class FileMaintenance {
public:
    using StatusWriter = std::function<void(const QString &)>;
    // Renames a file; false when it could not. Tests put a failing one in.
    using Rename = std::function<bool(const QString &from, const QString &to)>;

    // programLock is the running program's own shared lock of the folder (files::folderLock),
    // taken alone for the run and turned back into a shared one after it; without it the run
    // takes a lock of its own.
    FileMaintenance(DataStore &store, StatusWriter writeStatus, Rename rename = {}, FolderLock *programLock = nullptr);

    // Runs the whole command. On failure the message says which step failed and where each
    // database now is. While a database is missing under its own name (an earlier run did
    // not end) it refuses and says which files hold the data. While another program has the
    // folder open (it holds the folder lock) it refuses before anything changes.
    [[nodiscard]] Status run();

    // Connections of this program to the database files other than the main window's own.
    int foreignConnections() const;

private:
    Status compactOne(data::ExclusiveFile &file, const QString &database, const QString &backup);
    QString whereDatabasesAre() const;
    void pointControlsHome();
    void restore();

    DataStore &store_;
    StatusWriter writeStatus_;
    Rename rename_;
    FolderLock *programLock_;
};

} // namespace tezra::app
