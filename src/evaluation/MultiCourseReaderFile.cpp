#include "evaluation/MultiCourseReaderFile.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "base/SettingsFiles.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/GradingRules.h"
#include "services/LongRun.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tezra::evaluation {

namespace {

// A CR or an LF inside the 281 bytes of a sheet: the line there is of another length than
// 281 characters, as "&Kontrol" would read it (each of them ends a line there).
bool holdsLineEnd(const char *bytes, qsizetype size)
{
    return std::memchr(bytes, '\r', std::size_t(size)) || std::memchr(bytes, '\n', std::size_t(size));
}

// A whole record: 281 bytes without a line end, then CR LF.
bool isWholeRecord(const char *record)
{
    const int sheet = MultiCourseRecords::SheetBytes;
    return record[sheet] == '\r' && record[sheet + 1] == '\n' && !holdsLineEnd(record, sheet);
}

bool onlyLineEnds(const char *bytes, qsizetype size)
{
    return std::all_of(bytes, bytes + size, [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; });
}

// Bytes that hold no sheet: an end-of-file mark, blanks, tabs, line ends, NUL.
bool noSheet(const char *bytes, qsizetype size)
{
    return std::all_of(bytes, bytes + size, [](char c) {
        return c == '\r' || c == '\n' || c == '\x1a' || c == ' ' || c == '\t' || c == '\0';
    });
}

QString wrongLine(const QString &path, qsizetype line)
{
    return QStringLiteral("%1 isimli dosyanın %2. satırı 281 karakter değil.").arg(path, QString::number(line)) +
           LineBreak + QStringLiteral("Dosyayı önce \"Kontrol\" ile açıp kaydedin, sonra tekrar değerlendirin.");
}

} // namespace

Result<MultiCourseRecords> MultiCourseRecords::read(const QString &path)
{
    QFile file;
    QByteArray bytes;
    bool ok = settingsfiles::openRegularFile(path, file); // a FIFO or a device is never waited for
    if (ok && file.size() > RecordBytes) {
        // The first record first: a file of another kind, however large, is refused there
        // before the whole of it is read into memory.
        bytes = file.read(RecordBytes);
        ok = bytes.size() == RecordBytes;
        if (ok && !isWholeRecord(bytes.constData()))
            return Result<MultiCourseRecords>::failure(wrongLine(path, 1));
    }
    if (ok) {
        bytes += file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok)
        return Result<MultiCourseRecords>::failure(messages::fileUnreadable(path));
    return fromBytes(std::move(bytes), path);
}

Result<MultiCourseRecords> MultiCourseRecords::fromBytes(QByteArray bytes, const QString &path)
{
    MultiCourseRecords r;
    r.bytes_ = std::move(bytes);
    const char *data = r.bytes_.constData();
    const qsizetype size = r.bytes_.size();
    const qsizetype complete = size / RecordBytes;
    r.sheets_.reserve(std::size_t(complete + 1));
    auto take = [&](qsizetype offset) {
        // A read beyond the last record gives NUL characters; such a record is no sheet.
        const int nameAndNumber = Layout.name().width + Layout.number().width;
        if (!std::all_of(data + offset, data + offset + nameAndNumber, [](char c) { return c == '\0'; }))
            r.sheets_.push_back(offset);
    };
    for (qsizetype n = 0; n < complete; ++n) {
        const qsizetype offset = n * RecordBytes;
        const char *record = data + offset;
        if (!isWholeRecord(record))
            return Result<MultiCourseRecords>::failure(wrongLine(path, n + 1));
        take(offset);
    }
    const qsizetype tailOffset = complete * RecordBytes;
    const qsizetype tail = size - tailOffset;
    if (tail > 0) {
        const char *rest = data + tailOffset;
        if (tail >= SheetBytes && !holdsLineEnd(rest, SheetBytes) && onlyLineEnds(rest + SheetBytes, tail - SheetBytes))
            take(tailOffset); // the last record without its CR LF
        else if (!noSheet(rest, tail))
            return Result<MultiCourseRecords>::failure(wrongLine(path, complete + 1));
    }
    r.reads_ = int(std::min<qsizetype>(complete + 1, std::numeric_limits<int>::max()));
    return r;
}

QString MultiCourseRecords::field(int sheet, const sheets::SheetColumn &column) const
{
    const qsizetype start = sheets_[std::size_t(sheet)] + column.offset;
    return cp1254::decode(QByteArray::fromRawData(bytes_.constData() + start, column.width));
}

} // namespace tezra::evaluation
