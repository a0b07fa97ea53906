#include "app/FileMaintenance.h"

#include "base/KeyCodes.h"

#include "data/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

namespace tezra::app {
namespace {

int ownConnections(DataStore &store, const QString &file)
{
    int n = 0;
    if (file == files::multiDatabase && store.multi() && store.multi()->isOpen())
        ++n;
    if (file == files::singleDatabase && store.single() && store.single()->isOpen())
        ++n;
    for (DataControl *control : store.dataControls()) {
        if (control->isOpen() && control->databaseName() == file)
            ++n;
    }
    return n;
}

} // namespace

FileMaintenance::FileMaintenance(DataStore &store, StatusWriter writeStatus, Rename rename, FolderLock *programLock)
    : store_(store), writeStatus_(std::move(writeStatus)), rename_(std::move(rename)), programLock_(programLock)
{
    if (!rename_)
        rename_ = [](const QString &from, const QString &to) { return QFile::rename(from, to); };
}

int FileMaintenance::foreignConnections() const
{
    int n = 0;
    for (const QString &file : {files::multiDatabase, files::singleDatabase})
        n += data::Database::openConnectionCount(store_.filePath(file)) - ownConnections(store_, file);
    return n;
}

QString FileMaintenance::whereDatabasesAre() const
{
    const auto exists = [this](const QString &name) { return QFileInfo::exists(store_.filePath(name)); };
    QStringList lines;
    const auto describe = [&](const QString &label, const QString &database, const QString &backup) {
        if (exists(database)) {
            lines.append(label + u": " + database);
            return;
        }
        QStringList holders;
        if (exists(files::temporaryCopy))
            holders.append(files::temporaryCopy + QStringLiteral(" (sıkıştırılmış kopya)"));
        if (exists(backup))
            holders.append(backup + QStringLiteral(" (yedek)"));
        lines.append(label + u": " + (holders.isEmpty() ? QStringLiteral("bulunamadı") : holders.join(u", ")));
    };
    describe(QStringLiteral("Tıp Fakültesi veritabanı"), files::multiDatabase, files::multiBackup);
    describe(QStringLiteral("Yüksekokul veritabanı"), files::singleDatabase, files::singleBackup);
    return lines.join(LineBreak);
}

void FileMaintenance::pointControlsHome()
{
    for (DataControl *control : store_.dataControls()) {
        control->returnHome();
        control->refresh().ignore();
    }
}

void FileMaintenance::restore()
{
    if (!store_.multi() || !store_.single())
        store_.reopenConnections().ignore();
    pointControlsHome();
}

Status FileMaintenance::compactOne(data::ExclusiveFile &file, const QString &database, const QString &backup)
{
    const QString db = store_.filePath(database);
    const QString bak = store_.filePath(backup);
    const QString tmp = store_.filePath(files::temporaryCopy);
    // The compacted copy is made first; until it exists the old backup stays as it is.
    if (Status s = file.compactInto(tmp); !s)
        return Status::failure(database + QStringLiteral(" sıkıştırılamadı (") + s.message() + u')');
    // The database and its copy both hold the whole content from here on: the old backup
    // can go, the database becomes the backup, and the copy takes the database's name.
    if (QFileInfo::exists(bak) && !QFile::remove(bak))
        return Status::failure(backup + QStringLiteral(" silinemedi"));
    if (!rename_(db, bak))
        return Status::failure(database + QStringLiteral(" yedeğe alınamadı"));
    if (!rename_(tmp, db))
        return Status::failure(files::temporaryCopy + QStringLiteral(" dosyasının adı ") + database +
                               QStringLiteral(" olarak değiştirilemedi"));
    return Status::success();
}

Status FileMaintenance::run()
{
    const QString refused = QStringLiteral("Dosya düzenleme şu an yapılamaz.") + LineBreak;
    if (foreignConnections() > 0) {
        return Status::failure(refused + QStringLiteral("Veritabanlarını kullanan başka bir pencere açık. Lütfen açık "
                                                        "pencereleri kapatıp tekrar deneyin."));
    }
    // Another Tezra on this folder may hold the databases open without any lock on them, and
    // would go on working in what becomes the backup: the folder is needed alone.
    std::optional<FolderLock> ownLock;
    FolderLock *folderLock = programLock_;
    if (!folderLock || folderLock->state() == FolderLock::State::None)
        folderLock = &ownLock.emplace(store_.filePath(files::folderLock));
    if (Status s = folderLock->lockAlone(); !s) {
        if (s.isBusy()) {
            return Status::failure(refused + QStringLiteral("Program klasörünü başka bir Tezra programı kullanıyor. "
                                                            "Lütfen o programı kapatıp tekrar deneyin."));
        }
        return Status::failure(refused + s.message());
    }
    // Held alone until the run ends, whichever way; the program's own lock is shared again
    // afterwards.
    const auto shareAgain = qScopeGuard([folderLock, own = folderLock != programLock_] {
        if (own)
            folderLock->unlock();
        else
            folderLock->lockShared().ignore();
    });
    // After a run that did not end, a database may live only in the copy and the backup;
    // touching them then could lose it.
    for (const QString &name : {files::multiDatabase, files::singleDatabase}) {
        if (!QFileInfo::exists(store_.filePath(name))) {
            return Status::failure(refused + name +
                                   QStringLiteral(" bulunamadı; önceki dosya düzenleme yarım kalmış. Veriler şu "
                                                  "dosyalarda:") +
                                   LineBreak + whereDatabasesAre());
        }
    }
    // The files held for the program alone, from before the first compaction until the last
    // rename; they are let go before the connections open again.
    std::unique_ptr<data::ExclusiveFile> held[2];
    const auto release = [&held] {
        for (auto &h : held)
            h.reset();
    };
    const auto fail = [&](const QString &step) {
        release();
        restore();
        return Status::failure(QStringLiteral("Dosya düzenleme tamamlanamadı: ") + step + u'.' + LineBreak +
                               whereDatabasesAre());
    };

    // The data controls stand on the placeholder database while the files are compacted.
    for (DataControl *control : store_.dataControls()) {
        control->setDatabaseName(files::placeholderDatabase);
        if (Status s = control->refresh(); !s)
            return fail(files::placeholderDatabase + QStringLiteral(" açılamadı (") + s.message() + u')');
    }
    writeStatus_(QStringLiteral("Dosya Düzenleme işlemi yapılıyor..."));

    // Both databases are in place, so a temporary copy is what an interrupted run left.
    if (const QString tmp = store_.filePath(files::temporaryCopy); QFileInfo::exists(tmp) && !QFile::remove(tmp))
        return fail(files::temporaryCopy + QStringLiteral(" silinemedi"));

    store_.closeConnections();
    // Both files are taken before anything changes, so that another program using one of
    // them stops the run while every file is still as it was.
    const QString names[2] = {files::multiDatabase, files::singleDatabase};
    for (int i = 0; i < 2; ++i) {
        bool inUse = false;
        Result<std::unique_ptr<data::ExclusiveFile>> taken = data::ExclusiveFile::take(store_.filePath(names[i]), &inUse);
        if (!taken) {
            if (!inUse)
                return fail(names[i] + QStringLiteral(" açılamadı (") + taken.message() + u')');
            release();
            restore();
            return Status::failure(refused + QStringLiteral("Veritabanlarını başka bir program kullanıyor (") + names[i] +
                                   QStringLiteral("). Lütfen o programı kapatıp tekrar deneyin."));
        }
        held[i] = taken.take();
    }
    if (Status s = compactOne(*held[0], files::multiDatabase, files::multiBackup); !s)
        return fail(s.message());
    if (Status s = compactOne(*held[1], files::singleDatabase, files::singleBackup); !s)
        return fail(s.message());
    release();

    if (Status s = store_.reopenConnections(); !s)
        return fail(QStringLiteral("veritabanları yeniden açılamadı (") + s.message() + u')');
    pointControlsHome();
    writeStatus_(QStringLiteral("Dosya Düzenleme işlemi tamamlandı."));
    return Status::success();
}

} // namespace tezra::app
