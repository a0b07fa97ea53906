#pragma once

#include "services/DataStore.h"
#include "support/FakeMainServices.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tezra::test {

// Both databases of a program folder made read-only for as long as the object lives, as on a
// read-only mount: the files are marked immutable (which holds even for root, who may write
// any file otherwise) and the store's connections opened again, so that they find the files
// read-only. made() is false where the file system has no such mark; the files are then as
// they were. The end puts back the files and the connections.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(FakeMainServices &services) : services_(services)
    {
        services_.store().closeConnections();
        made_ = true;
        for (const QString &name : {files::multiDatabase, files::singleDatabase})
            made_ = setImmutable(QDir(services_.programFolder()).filePath(name), true) && made_;
        if (!made_)
            undo();
        (void)services_.store().reopenConnections();
    }
    ~ReadOnlyDatabase()
    {
        if (!made_)
            return;
        services_.store().closeConnections();
        undo();
        (void)services_.store().reopenConnections();
    }
    ReadOnlyDatabase(const ReadOnlyDatabase &) = delete;
    ReadOnlyDatabase &operator=(const ReadOnlyDatabase &) = delete;

    bool made() const { return made_; }

private:
    void undo()
    {
        for (const QString &name : {files::multiDatabase, files::singleDatabase})
            setImmutable(QDir(services_.programFolder()).filePath(name), false);
    }

    static bool setImmutable(const QString &path, bool on)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    FakeMainServices &services_;
    bool made_ = false;
};

} // namespace tezra::test
