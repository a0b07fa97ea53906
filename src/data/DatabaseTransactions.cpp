// Transactions: the write lock taken at their beginning, their commit and rollback, and the
// transaction object that rolls back at the end of its scope.
#include "data/Database.h"
#include "data/DatabaseHelpers.h"
#include "data/DatabaseInternals.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tezra::data {

using detail::Connection;
using detail::closed;
using detail::heldByAnother;

namespace {

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("%1 veritabanına yazılamıyor; dosya ya da bulunduğu klasör salt okunur olabilir (%2)")
        .arg(path, why);
}

// Whether the rollback journal of a database can be made beside it: a folder that cannot be
// written keeps every write of a transaction from being stored. The folder's permission is
// asked of the system (for the program's effective user, a read-only mount included), which
// neither makes nor removes a file on every transaction. Empty when it can.
QString journalRefused(const QString &databaseFile)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(databaseFile).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

Status Database::beginTransaction()
{
    Connection &c = *d_;
    if (!c.db)
        return closed();
    if (Status s = c.writable(); !s)
        return s;
    // The write lock is taken now, and a database that cannot be written (a read-only file, a
    // read-only mount, a folder where the journal cannot be made) fails here, before anything
    // of the operation has run, rather than at each of its writes.
    c.takingWriteLock = true;
    const int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    c.takingWriteLock = false;
    if (rc != SQLITE_OK) {
        const QString message = c.lastError();
        if (heldByAnother(rc))
            return Status::busy(message);
        return Status::failure(cannotWrite(c.path, message));
    }
    if (sqlite3_db_readonly(c.db, "main") == 1) {
        c.rollbackNow();
        return Status::failure(cannotWrite(c.path, QStringLiteral("dosya salt okunur açıldı")));
    }
    if (const QString refused = journalRefused(c.canonicalPath); !refused.isEmpty()) {
        c.rollbackNow();
        return Status::failure(cannotWrite(c.path, refused));
    }
    c.lockHad(true);
    c.writeTransaction = true;
    ++c.transactionSerial;
    c.forgetDeferredIndexes();
    c.checkExternal();
    return Status::success();
}

Status Database::commit()
{
    Connection &c = *d_;
    if (!c.db)
        return closed();
    if (Status s = c.writable(); !s) {
        // The engine rolled the transaction back; the caller's commit ends it.
        c.writeTransaction = false;
        c.transactionLost = false;
        return s;
    }
    const auto ended = [&c] {
        if (sqlite3_get_autocommit(c.db)) {
            c.writeTransaction = false;
            c.transactionLost = false;
        }
    };
    if (Status s = c.restoreDeferredIndexes(); !s) {
        // Without its indexes the transaction must not be stored at all.
        c.rollbackNow();
        ended();
        return s;
    }
    c.takingWriteLock = true;
    const int rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    c.takingWriteLock = false;
    if (rc != SQLITE_OK) {
        const Status s = Status::failure(c.lastError());
        ended();
        return s;
    }
    ended();
    return Status::success();
}

Status Database::rollback()
{
    Connection &c = *d_;
    if (!c.db)
        return closed();
    if (c.transactionLost || (c.writeTransaction && sqlite3_get_autocommit(c.db))) {
        // Nothing of it is left to put back.
        c.writeTransaction = false;
        c.transactionLost = false;
        return Status::success();
    }
    c.rollingBack = true;
    const int rc = sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    c.rollingBack = false;
    if (rc != SQLITE_OK)
        return Status::failure(c.lastError());
    c.writeTransaction = false;
    return Status::success();
}

bool Database::inTransaction() const
{
    const Connection &c = *d_;
    return c.db && (c.transactionLost || (!sqlite3_get_autocommit(c.db) && !c.readScope));
}

Transaction::Transaction(Database &db) : db_(db)
{
    active_ = db_.beginTransaction().ok();
}

Transaction::~Transaction()
{
    if (active_ && db_.isOpen() && db_.inTransaction())
        db_.rollback().ignore();
}

Status Transaction::commit()
{
    if (!active_)
        return Status::failure(QStringLiteral("işlem başlatılamamıştı"));
    const Status s = db_.commit();
    // A commit that failed with the transaction still open (the file busy) leaves it to the
    // object, which rolls it back at the end of its scope; otherwise every later write of the
    // connection would land in it and be lost when the connection closes.
    active_ = !s.ok() && db_.inTransaction();
    return s;
}

} // namespace tezra::data
