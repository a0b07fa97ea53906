#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

// Small text files of the program folder (sinav.ini, sifre.ini, kurulum.ini): code page
// 1254 on disk, lines ended by CR LF.
namespace tezra::settingsfiles {

// The lines of a text: each ends at CR LF, at a CR or LF alone, or at the end of the text;
// a break at the very end opens no further line, so "a\r\n" is one line and "" none.
QStringList splitLines(const QString &text);

// Opens a regular file for reading; false (the file left closed) when it cannot be opened
// or is not a regular file: a FIFO, a device or a folder of that name is never waited for.
bool openRegularFile(const QString &path, QFile &file);

// What an open file's status says of its content: its size and the time of its last change,
// to the nanosecond. Another program writing into the file changes it; nothing, when the
// file is not open or its status cannot be had.
struct FileStamp {
    qint64 size = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};
std::optional<FileStamp> fileStamp(const QFile &file);

// The whole file decoded, or nothing when it cannot be opened or read or is not a regular
// file (a FIFO, a device or a folder of that name is never waited for). At most maxBytes are
// read (a file of the program folder is small; a huge one is not ours).
std::optional<QString> readText(const QString &path, qint64 maxBytes = 1 << 20);

// Writes the bytes into a temporary file beside the target and renames it over the target,
// so a write that fails half-way leaves the old file as it was.
Status writeAtomically(const QString &path, const QByteArray &bytes);

// The lines joined, each ended by CR LF, in code page 1254; nothing when a character has no
// byte in the code page.
std::optional<QByteArray> encodeLines(const QStringList &lines);

} // namespace tezra::settingsfiles
