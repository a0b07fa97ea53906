#include "app/FileMaintenance.h"

#include "base/KeyCodes.h"

#include "data/Database.h"

#include <QFile>
#include <QFileInfo>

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

FileMaintenance::FileMaintenance(DataStore &store, StatusWriter writeStatus)
    : store_(store), writeStatus_(std::move(writeStatus))
{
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

Status FileMaintenance::compactOne(const QString &database, const QString &backup, const QString &label)
{
    const QString db = store_.filePath(database);
    const QString bak = store_.filePath(backup);
    const QString tmp = store_.filePath(files::temporaryCopy);
    if (Status s = data::Database::compact(db, bak); !s)
        return Status::failure(label + QStringLiteral(" sıkıştırılamadı (") + s.message() + u')');
    // The compacted copy takes a temporary name, the database becomes the backup, and the
    // copy takes the database's name: at every moment the whole content is in some file.
    if (!QFile::rename(bak, tmp))
        return Status::failure(backup + QStringLiteral(" dosyasının adı değiştirilemedi"));
    if (!QFile::rename(db, bak))
        return Status::failure(database + QStringLiteral(" yedeğe alınamadı"));
    if (!QFile::rename(tmp, db))
        return Status::failure(files::temporaryCopy + QStringLiteral(" dosyasının adı ") + database +
                               QStringLiteral(" olarak değiştirilemedi"));
    return Status::success();
}

Status FileMaintenance::run()
{
    if (foreignConnections() > 0) {
        return Status::failure(QStringLiteral("Dosya düzenleme şu an yapılamaz.") + LineBreak +
                               QStringLiteral("Veritabanlarını kullanan başka bir pencere açık. Lütfen açık pencereleri "
                                              "kapatıp tekrar deneyin."));
    }
    const auto fail = [this](const QString &step) {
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

    for (const QString &name : {files::temporaryCopy, files::multiBackup, files::singleBackup}) {
        const QString path = store_.filePath(name);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return fail(name + QStringLiteral(" silinemedi"));
    }

    store_.closeConnections();
    if (Status s = compactOne(files::multiDatabase, files::multiBackup, files::multiDatabase); !s)
        return fail(s.message());
    if (Status s = compactOne(files::singleDatabase, files::singleBackup, files::singleDatabase); !s)
        return fail(s.message());

    if (Status s = store_.reopenConnections(); !s)
        return fail(QStringLiteral("veritabanları yeniden açılamadı (") + s.message() + u')');
    pointControlsHome();
    writeStatus_(QStringLiteral("Dosya Düzenleme işlemi tamamlandı."));
    return Status::success();
}

} // namespace tezra::app
