#pragma once

#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace tezra::test {

// A folder of its own on a small memory filesystem, made for the test and gone after it;
// not there where the test may not mount one (it needs root).
class SmallFolder {
public:
    SmallFolder(const QString &path, int megabytes) : path_(path)
    {
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
        mounted_ = ::mount("tezra-test", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFolder()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallFolder(const SmallFolder &) = delete;
    SmallFolder &operator=(const SmallFolder &) = delete;
    bool mounted() const { return mounted_; }

private:
    QString path_;
    bool mounted_ = false;
};

} // namespace tezra::test
