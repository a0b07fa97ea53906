// A database file taken for the program alone, and its compaction.
#include "data/Database.h"
#include "data/DatabaseHelpers.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace tezra::data {

using detail::errorText;
using detail::heldByAnother;
using detail::unopenableFile;

// Takes over a connection that already holds the exclusive lock; take() makes the object only
// after the lock is had.
ExclusiveFile::ExclusiveFile(sqlite3 *db, QString path) : db_(db), path_(std::move(path)) {}

// Closing the connection is what lets go of the file: the lock lasts exactly as long as the
// object.
ExclusiveFile::~ExclusiveFile()
{
    sqlite3_close_v2(db_);
}

Result<std::unique_ptr<ExclusiveFile>> ExclusiveFile::take(const QString &path, bool *inUse)
{
    using R = Result<std::unique_ptr<ExclusiveFile>>;
    // Cleared first, so that after a failure a true value means a held file and not some other
    // reason.
    if (inUse)
        *inUse = false;
    if (const QString refused = unopenableFile(path); !refused.isEmpty())
        return R::failure(refused);
    if (Database::openConnectionCount(path) > 0) {
        if (inUse)
            *inUse = true;
        return R::failure(QStringLiteral("%1 kullanımda").arg(path));
    }
    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // Without the create flag, a file that has vanished since the check above makes the open fail
    // instead of coming back empty.
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // No waiting: a lock held by anyone else refuses at once. In exclusive locking mode the
    // lock that BEGIN EXCLUSIVE takes is kept after the transaction, until the connection
    // closes.
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 0);
        rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    // Reading the schema makes the engine look into the file, so one that is no database fails
    // here at the latest. The COMMIT is needed as well: VACUUM cannot run inside a transaction.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Read before the close, which ends the handle the message belongs to. A failed open
        // usually leaves a handle too, so it is closed on this path as well.
        const QString message = errorText(db);
        const bool busy = heldByAnother(rc);
        sqlite3_close_v2(db);
        if (busy) {
            if (inUse)
                *inUse = true;
            return R::failure(QStringLiteral("%1 başka bir program tarafından kullanılıyor").arg(path));
        }
        return R::failure(QStringLiteral("%1 açılamadı: %2").arg(path, message));
    }
    return std::unique_ptr<ExclusiveFile>(new ExclusiveFile(db, path));
}

Status ExclusiveFile::compactInto(const QString &target)
{
    // Without this check, the removal after a failure would delete a file that was there before
    // the call.
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("%1 zaten var").arg(target));
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray out = target.toUtf8();
        sqlite3_bind_text(stmt, 1, out.constData(), int(out.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    const QString message = errorText(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        // A failed run can leave a partly written copy behind.
        QFile::remove(target);
        return Status::failure(QStringLiteral("%1 sıkıştırılamadı: %2").arg(path_, message));
    }
    return Status::success();
}

} // namespace tezra::data
