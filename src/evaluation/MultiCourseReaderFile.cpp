#include "evaluation/MultiCourseReaderFile.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "base/SettingsFiles.h"
#include "evaluation/EvaluationMessages.h"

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

// A read beyond the last record gives NUL characters; such a record is no sheet.
bool isSheet(const char *record)
{
    return !sheets::hasNulNameAndNumber(QByteArrayView(record, MultiCourseRecords::SheetBytes), MultiCourseRecords::Layout);
}

QString wrongLine(const QString &path, qint64 line)
{
    return QStringLiteral("%1 isimli dosyanın %2. satırı 281 karakter değil.").arg(path, QString::number(line)) +
           LineBreak + QStringLiteral("Dosyayı önce \"Kontrol\" ile açıp kaydedin, sonra tekrar değerlendirin.");
}

// About a megabyte of whole records a read.
constexpr qsizetype kBlockRecords = (1 << 20) / MultiCourseRecords::RecordBytes;

} // namespace

MultiCourseRecords::MultiCourseRecords(MultiCourseRecords &&) noexcept = default;
MultiCourseRecords &MultiCourseRecords::operator=(MultiCourseRecords &&) noexcept = default;
MultiCourseRecords::~MultiCourseRecords() = default;

Result<MultiCourseRecords> MultiCourseRecords::read(const QString &path)
{
    MultiCourseRecords r;
    r.file_ = std::make_unique<QFile>();
    if (!settingsfiles::openRegularFile(path, *r.file_)) // a FIFO or a device is never waited for
        return Result<MultiCourseRecords>::failure(messages::fileUnreadable(path));
    Pass pass = r.pass();
    while (pass.next()) {
    }
    if (pass.unreadable_)
        return Result<MultiCourseRecords>::failure(messages::fileUnreadable(path));
    if (pass.failed_)
        return Result<MultiCourseRecords>::failure(wrongLine(path, pass.complete_ + 1));
    r.sheets_ = pass.sheets_;
    r.reads_ = int(std::min<qint64>(pass.complete_ + 1, std::numeric_limits<int>::max()));
    return r;
}

MultiCourseRecords::Pass MultiCourseRecords::pass()
{
    return Pass(*file_);
}

MultiCourseRecords::Pass::Pass(QFile &file) : file_(file)
{
    if (!file_.seek(0)) {
        failed_ = unreadable_ = true;
        atEnd_ = tailRead_ = true;
    }
}

bool MultiCourseRecords::Pass::refill()
{
    // The bytes of a record begun in the block before stay in front.
    block_.remove(0, at_);
    at_ = 0;
    const qsizetype kept = block_.size();
    const qsizetype want = kBlockRecords * RecordBytes;
    block_.resize(kept + want);
    qsizetype got = 0;
    while (got < want) {
        const qint64 n = file_.read(block_.data() + kept + got, want - got);
        if (n < 0) {
            block_.resize(kept + got);
            failed_ = unreadable_ = true;
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            break;
        }
        got += qsizetype(n);
    }
    block_.resize(kept + got);
    return true;
}

bool MultiCourseRecords::Pass::refuse()
{
    failed_ = true;
    record_ = nullptr;
    return false;
}

bool MultiCourseRecords::Pass::next()
{
    if (failed_)
        return false;
    for (;;) {
        if (block_.size() - at_ >= RecordBytes) {
            const char *record = block_.constData() + at_;
            if (!isWholeRecord(record))
                return refuse();
            at_ += RecordBytes;
            ++complete_;
            if (!isSheet(record))
                continue;
            record_ = record;
            ++sheets_;
            return true;
        }
        if (!atEnd_) {
            if (!refill())
                return false;
            continue;
        }
        if (tailRead_)
            return false;
        tailRead_ = true;
        // Fewer bytes than a record after the last one: the last record without its CR LF, or
        // filler, or bytes that begin a line of another length.
        const char *rest = block_.constData() + at_;
        const qsizetype tail = block_.size() - at_;
        if (tail >= SheetBytes && !holdsLineEnd(rest, SheetBytes) && onlyLineEnds(rest + SheetBytes, tail - SheetBytes)) {
            if (!isSheet(rest))
                return false;
            record_ = rest;
            ++sheets_;
            return true;
        }
        if (!sheets::isFiller(QByteArrayView(rest, tail)))
            return refuse();
        return false;
    }
}

QString MultiCourseRecords::Pass::field(const sheets::SheetColumn &column) const
{
    return cp1254::decode(QByteArray::fromRawData(record_ + column.offset, column.width));
}

} // namespace tezra::evaluation
