#include "lists/WorkbookCheck.h"

#include "lists/XlsxWorkbook.h"
#include "lists/XmlPartCheck.h"

#include <QFile>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace tezra::lists {

namespace {

// Little-endian fields of the archive's headers.
quint32 le16(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}
quint32 le32(const QByteArray &b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

Status damaged(const QString &what)
{
    return Status::failure(QStringLiteral("yazılan dosya eksik kaldı, disk dolu olabilir (%1)").arg(what));
}

// One part of the archive read to its end: its length, its checksum and its last bytes; an
// XML part also parsed as it comes (XmlPartCheck).
struct PartContent {
    PartContent(const QByteArray &name, const std::optional<SheetEnd> &end) : name(name)
    {
        if (name.endsWith(".xml") || name.endsWith(".rels"))
            xml = std::make_unique<XmlPartCheck>(name, end && end->part == name ? &*end : nullptr);
    }

    void add(const char *data, qsizetype n)
    {
        length += n;
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(data), z_size_t(n));
        if (xml) {
            xml->add(data, n);
            return;
        }
        // The last bytes, in place: only a picture's end chunk is looked at.
        const qsizetype kept = std::min<qsizetype>(n, tailBytes);
        std::memmove(tail.data(), tail.data() + kept, std::size_t(tailBytes - kept));
        std::memcpy(tail.data() + tailBytes - kept, data + n - kept, std::size_t(kept));
    }

    // Whether the part holds what its kind needs: a whole XML document, a PNG's end chunk.
    Status whole()
    {
        if (xml)
            return xml->finish();
        if (name.endsWith(".png")
            && (length < tailBytes || QByteArrayView(tail.data(), tailBytes) != QByteArrayView("IEND\xae\x42\x60\x82", 8)))
            return damaged(QString::fromUtf8(name));
        return Status::success();
    }

    static constexpr qsizetype tailBytes = 8;
    QByteArray name;
    std::unique_ptr<XmlPartCheck> xml;
    qint64 length = 0;
    uLong crc = crc32(0, nullptr, 0);
    std::array<char, tailBytes> tail{};
};

Status readPart(QFile &file, quint32 method, qint64 compressedSize, PartContent &content)
{
    constexpr qsizetype chunk = 1 << 16;
    if (method == 0) {
        for (qint64 left = compressedSize; left > 0;) {
            const QByteArray data = file.read(std::min<qint64>(left, chunk));
            if (data.isEmpty())
                return damaged(QStringLiteral("bir bölüm"));
            content.add(data.constData(), data.size());
            left -= data.size();
        }
        return Status::success();
    }
    if (method != 8)
        return damaged(QStringLiteral("bir bölüm"));
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return Status::failure(xlsxErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED));
    std::vector<char> out(chunk);
    int state = Z_OK;
    for (qint64 left = compressedSize; state == Z_OK;) {
        QByteArray data = file.read(std::min<qint64>(left, chunk));
        left -= data.size();
        z.next_in = reinterpret_cast<Bytef *>(data.data());
        z.avail_in = uInt(data.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            state = inflate(&z, Z_NO_FLUSH);
            content.add(out.data(), qsizetype(out.size() - z.avail_out));
        } while (state == Z_OK && z.avail_out == 0);
        // Output that filled its buffer just as the input ran out leaves inflate nothing to
        // do on the next call: it wants more input, which is no damage.
        if (state == Z_BUF_ERROR && z.avail_in == 0)
            state = Z_OK;
        if (state == Z_OK && data.isEmpty())
            state = Z_DATA_ERROR; // the compressed data end before their end mark
    }
    inflateEnd(&z);
    return state == Z_STREAM_END ? Status::success() : damaged(QStringLiteral("bir bölüm"));
}

} // namespace

// Reads the workbook back and checks that it is whole: an archive whose every part is there
// to its last byte with its checksum, each XML part well-formed to the end of its root element,
// each PNG picture with its end chunk, and the sheet that must end a given way ending so. A write of the library's scratch files that
// failed (a full disk) goes unnoticed by the library and leaves a part cut short inside an
// archive that is itself sound; this is where it shows.
Status checkWrittenWorkbook(const QString &path, const std::optional<SheetEnd> &sheetEnd)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(file.errorString());
    const qint64 size = file.size();
    const qint64 tailLength = std::min<qint64>(size, 22 + 0xFFFF);
    if (tailLength < 22 || !file.seek(size - tailLength))
        return damaged(QStringLiteral("dosya sonu"));
    const QByteArray tail = file.read(tailLength);
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || end + 22 > tail.size())
        return damaged(QStringLiteral("içindekiler"));
    const quint32 entries = le16(tail, end + 10);
    const qint64 directorySize = le32(tail, end + 12);
    const qint64 directoryOffset = le32(tail, end + 16);
    if (directoryOffset + directorySize > size - tailLength + end || !file.seek(directoryOffset))
        return damaged(QStringLiteral("içindekiler"));
    const QByteArray directory = file.read(directorySize);
    if (directory.size() != directorySize || entries == 0)
        return damaged(QStringLiteral("içindekiler"));

    bool sheetFound = !sheetEnd;
    qsizetype at = 0;
    for (quint32 i = 0; i < entries; ++i) {
        if (at + 46 > directory.size() || le32(directory, at) != 0x02014b50)
            return damaged(QStringLiteral("içindekiler"));
        const quint32 method = le16(directory, at + 10);
        const quint32 crc = le32(directory, at + 16);
        const qint64 compressed = le32(directory, at + 20);
        const qint64 length = le32(directory, at + 24);
        const qsizetype nameLength = le16(directory, at + 28);
        const qint64 local = le32(directory, at + 42);
        const QByteArray name = directory.mid(at + 46, nameLength);
        at += 46 + nameLength + le16(directory, at + 30) + le16(directory, at + 32);

        QByteArray header;
        if (file.seek(local))
            header = file.read(30);
        if (header.size() != 30 || le32(header, 0) != 0x04034b50
            || !file.seek(local + 30 + le16(header, 26) + le16(header, 28))
            || file.pos() + compressed > directoryOffset)
            return damaged(QString::fromUtf8(name));
        sheetFound = sheetFound || (sheetEnd && name == sheetEnd->part);
        PartContent content(name, sheetEnd);
        if (Status read = readPart(file, method, compressed, content); !read)
            return read;
        if (content.length != length || content.crc != crc)
            return damaged(QString::fromUtf8(name));
        if (Status whole = content.whole(); !whole)
            return whole;
    }
    return sheetFound ? Status::success() : damaged(QString::fromUtf8(sheetEnd->part));
}

} // namespace tezra::lists
