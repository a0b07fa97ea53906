#include "base/FolderLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tezra {
namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FolderLock::FolderLock(QString path) : path_(std::move(path)) {}

FolderLock::~FolderLock()
{
    unlock();
}

Status FolderLock::open()
{
    if (fd_ >= 0)
        return Status::success();
    const QByteArray name = QFile::encodeName(path_);
    // Never waits on a FIFO or device of that name, and takes nothing but a regular file.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0)
        return Status::failure(path_ + QStringLiteral(" açılamadı (") + systemError(errno) + u')');
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::failure(path_ + QStringLiteral(" bir dosya değil"));
    }
    fd_ = fd;
    return Status::success();
}

bool FolderLock::set(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET; // the whole file; l_pid stays 0, as open-file-description locks need
    return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

Status FolderLock::lockShared(int waitMs)
{
    if (Status s = open(); !s)
        return s;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (set(F_RDLCK)) {
            state_ = State::Shared;
            return Status::success();
        }
        if (errno != EAGAIN && errno != EACCES)
            return Status::failure(path_ + QStringLiteral(" kilitlenemedi (") + systemError(errno) + u')');
        if (deadline.hasExpired())
            return Status::busy(path_ + QStringLiteral(" başka bir program tarafından kilitli"));
        QThread::msleep(50);
    }
}

Status FolderLock::lockAlone()
{
    if (Status s = open(); !s)
        return s;
    if (set(F_WRLCK)) {
        state_ = State::Alone;
        return Status::success();
    }
    if (errno == EAGAIN || errno == EACCES)
        return Status::busy(path_ + QStringLiteral(" başka bir program tarafından kullanılıyor"));
    return Status::failure(path_ + QStringLiteral(" kilitlenemedi (") + systemError(errno) + u')');
}

void FolderLock::unlock()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = State::None;
}

} // namespace tezra
