#include "base/SettingsFiles.h"

#include "base/Cp1254Codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tezra::settingsfiles {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::optional<FileStamp> fileStamp(const QFile &file)
{
    struct stat st {};
    if (!file.isOpen() || ::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

bool openRegularFile(const QString &path, QFile &file)
{
    // Opened without waiting and checked on the open handle, so that a FIFO or a device put
    // in the file's place can neither block the open nor the read, nor be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QString> readText(const QString &path, qint64 maxBytes)
{
    QFile file;
    if (!openRegularFile(path, file))
        return std::nullopt;
    const QByteArray bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return cp1254::decode(bytes);
}

Status writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    // Unbuffered, so that a write the disk takes only in part (disk full, a size limit) is
    // seen here: a buffered flush would lose the rest without a word.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(shown + QStringLiteral(" dosyası yazılmak üzere açılamadı."));
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return Status::failure(shown + QStringLiteral(" dosyasına yazılamadı."));
    }
    if (!file.commit())
        return Status::failure(shown + QStringLiteral(" dosyası kaydedilemedi."));
    return Status::success();
}

std::optional<QByteArray> encodeLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    bool lossless = true;
    QByteArray bytes = cp1254::encode(text, &lossless);
    if (!lossless)
        return std::nullopt;
    return bytes;
}

} // namespace tezra::settingsfiles
