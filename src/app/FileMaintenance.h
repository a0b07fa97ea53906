#pragma once

#include "base/Status.h"
#include "services/DataStore.h"

#include <QString>

#include <functional>

namespace tezra::app {

// Compacts both databases, keeping each as it was before as its backup (ossyedek.db,
// dbsyedek.db). The main window's connections and data controls are taken down around the
// compaction and brought back afterwards, also after a failed step.
class FileMaintenance {
public:
    using StatusWriter = std::function<void(const QString &)>;

    FileMaintenance(DataStore &store, StatusWriter writeStatus);

    // Runs the whole command. On failure the message says which step failed and where each
    // database now is; no database is deleted or overwritten without its backup in place.
    [[nodiscard]] Status run();

    // Connections of this program to the database files other than the main window's own.
    int foreignConnections() const;

private:
    Status compactOne(const QString &database, const QString &backup, const QString &label);
    QString whereDatabasesAre() const;
    void pointControlsHome();
    void restore();

    DataStore &store_;
    StatusWriter writeStatus_;
};

} // namespace tezra::app
