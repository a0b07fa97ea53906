/*
 * Runs a separate reader program on an Excel workbook, collects what it writes to standard output
 * and turns that into student rows. Control passes from readNamesWorkbookInWindow through
 * readNamesWorkbook to runWorkbookReader, which sets the process limits, polls until the program
 * ends or is stopped, and sorts the outcome into a WorkbookReadEnd. The bytes reach ReplyParser
 * after a normal exit with code 0, and they are still checked in full there. The two outer
 * functions turn any other outcome into a message for the operator.
 */
#include "evaluation/NamesWorkbook.h"

#include "base/KeyCodes.h"
#include "base/TurkishText.h"
#include "base/UserInterface.h"
#include "evaluation/NamesWorkbookReply.h"
#include "sheets/SheetLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include <sys/resource.h>

namespace tezra::evaluation {

namespace {

namespace reply = workbookreply;

// How long the wait for the reader lasts between two calls of the caller's WhileReading.
constexpr qint64 waitSliceMs = 50;

// A whole number loses its decimal point, so 1234.0 gives "1234" and can match a student number
// typed as text. Below 1e15 a double holds whole numbers exactly and the cast to qlonglong cannot
// overflow. Anything else keeps up to 15 significant digits: 2.5 gives "2.5", and 1e15 itself
// gives "1e+15".
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

// Walks the reader's reply; every read checks that the bytes are there.
class ReplyParser {
public:
    // The parser keeps a reference, so the byte array must outlive it.
    explicit ReplyParser(const QByteArray &bytes) : bytes_(bytes) {}

    // The rows of a complete, well-formed reply, or nothing.
    std::optional<std::vector<NameRow>> rows()
    {
        if (bytes_.size() < reply::magicSize ||
            std::memcmp(bytes_.constData(), reply::magic, std::size_t(reply::magicSize)) != 0)
            return std::nullopt;
        pos_ = reply::magicSize;
        std::vector<NameRow> out;
        for (;;) {
            char tag = 0;
            if (!byte(tag))
                return std::nullopt;
            // The end tag counts only if nothing follows its number and that number equals the
            // rows parsed, which catches a reply that lost or gained rows. A magic followed by 'Z'
            // and four zero bytes is well-formed and gives an empty list, not a failure.
            if (tag == reply::endTag) {
                quint32 count = 0;
                if (!u32(count) || pos_ != bytes_.size() || count != out.size())
                    return std::nullopt;
                return out;
            }
            // Checked before the row is parsed, so row 65,537 is refused and a runaway reply
            // cannot grow the list further.
            if (tag != reply::rowTag || out.size() >= reply::maxSheetRows)
                return std::nullopt;
            std::array<QString, reply::columns> cells;
            for (QString &cell : cells) {
                if (!this->cell(cell))
                    return std::nullopt;
            }
            out.push_back({cells[0], workbookName(cells[1], cells[2])});
        }
    }

private:
    bool byte(char &c)
    {
        if (pos_ >= bytes_.size())
            return false;
        c = bytes_.at(pos_++);
        return true;
    }
    // Puts the number together byte by byte, lowest first, whatever the byte order of the machine:
    // 01 02 00 00 gives 1 + 2 * 256 = 513. With fewer than four bytes left it fails and leaves
    // pos_ where it was.
    bool u32(quint32 &v)
    {
        if (bytes_.size() - pos_ < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(bytes_.at(pos_ + i))) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool cell(QString &text)
    {
        char tag = 0;
        if (!byte(tag))
            return false;
        switch (tag) {
        case reply::emptyCell:
            text.clear();
            return true;
        case reply::intCell: {
            quint32 v = 0;
            if (!u32(v))
                return false;
            // The cast brings back the sign: FF FF FF FF is -1, not 4294967295.
            text = QString::number(qint32(v));
            return true;
        }
        case reply::doubleCell: {
            quint32 low = 0, high = 0;
            if (!u32(low) || !u32(high))
                return false;
            // The low half comes first in the reply. The bits are copied into the double, not
            // converted as a number.
            const quint64 bits = (quint64(high) << 32) | low;
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            text = numberText(d);
            return true;
        }
        case reply::textCell: {
            quint32 n = 0;
            // The length is checked against the bytes left before anything is sliced; pos_ never
            // passes the end, so the difference cannot be negative.
            if (!u32(n) || n > reply::maxTextBytes || quint64(bytes_.size() - pos_) < n)
                return false;
            // Stateless makes a character cut off at the end of the cell an error instead of a
            // state kept for more input. The decoding happens on the assignment to text, so
            // hasError() has to be asked after it.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = utf8.decode(QByteArrayView(bytes_).sliced(pos_, n));
            pos_ += n;
            return !utf8.hasError();
        }
        default:
            return false;
        }
    }

    const QByteArray &bytes_;
    qsizetype pos_ = 0;
};

} // namespace

// The blank between the parts is added even when one is empty: "AB" with an empty second part
// gives "AB " with a trailing blank, and two empty parts give a single blank.
QString workbookName(const QString &firstPart, const QString &secondPart)
{
    // Cut to the width of a sheet's name, so a name from the workbook fits where a read one does.
    const QString joined = text::trimBlanks(firstPart) + u' ' + text::trimBlanks(secondPart);
    return joined.left(sheets::MultiCourseSheet.name().width);
}

WorkbookRead runWorkbookReader(const QString &readerProgram, const QString &path, const WorkbookReadLimits &limits,
                               const WhileReading &whileReading)
{
    WorkbookRead read;
    QProcess process;
    process.setProgram(readerProgram);
    process.setArguments({path});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: system calls only.
    const rlim_t memory = rlim_t(limits.memoryBytes);
    // Rounded up to whole seconds, since RLIMIT_CPU counts in seconds: 20000 ms gives 20, 20001 ms
    // gives 21. This bounds processor time; the clock below bounds elapsed time, which also covers
    // a reader that merely waits.
    const rlim_t seconds = rlim_t((limits.milliseconds + 999) / 1000);
    process.setChildProcessModifier([memory, seconds] {
        const struct rlimit as{memory, memory};
        const struct rlimit cpu{seconds, seconds};
        const struct rlimit core{0, 0};
        if constexpr (workbookReaderMemoryLimited)
            ::setrlimit(RLIMIT_AS, &as);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_CORE, &core);
    });
    QElapsedTimer clock;
    clock.start();
    process.start(QIODevice::ReadOnly);
    // On failure read.end is still NotStarted, its initial value.
    if (!process.waitForStarted(limits.milliseconds)) {
        process.kill();
        process.waitForFinished(-1);
        return read;
    }

    QByteArray bytes;
    // Waiting after the kill reaps the child, so no process is left behind when the caller gets
    // its answer.
    const auto stopped = [&](WorkbookReadEnd end) {
        process.kill();
        process.waitForFinished(-1);
        read.end = end;
        return read;
    };
    for (;;) {
        bytes += process.readAllStandardOutput();
        if (bytes.size() > limits.replyBytes)
            return stopped(WorkbookReadEnd::TooLarge);
        if (process.state() == QProcess::NotRunning)
            break;
        // left is positive once past the check, which matters because a negative timeout would
        // make waitForReadyRead wait without limit. Its result is not needed: the next round reads
        // what came and looks at the state.
        const qint64 left = limits.milliseconds - clock.elapsed();
        if (left <= 0)
            return stopped(WorkbookReadEnd::TimedOut);
        // The time the caller's events take counts against the limit as well.
        process.waitForReadyRead(int(std::min(left, waitSliceMs)));
        if (whileReading)
            whileReading();
    }
    bytes += process.readAllStandardOutput();
    if (bytes.size() > limits.replyBytes) {
        read.end = WorkbookReadEnd::TooLarge;
        return read;
    }

    // Asked before the exit code, which means something only after a normal exit.
    if (process.exitStatus() != QProcess::NormalExit) {
        read.end = WorkbookReadEnd::Crashed;
        return read;
    }
    if (process.exitCode() != 0) {
        read.end = process.exitCode() == reply::exitOutOfRange ? WorkbookReadEnd::OutOfRange : WorkbookReadEnd::Refused;
        return read;
    }
    std::optional<std::vector<NameRow>> rows = ReplyParser(bytes).rows();
    if (!rows) {
        read.end = WorkbookReadEnd::Malformed;
        return read;
    }
    read.end = WorkbookReadEnd::Read;
    read.rows = std::move(*rows);
    return read;
}

Result<std::vector<NameRow>> readNamesWorkbook(const QString &path, const QString &programFolder,
                                               const WhileReading &whileReading)
{
    const QString program = QDir(programFolder).filePath(workbookReaderProgram);
    WorkbookRead read = runWorkbookReader(program, path, WorkbookReadLimits(), whileReading);
    // A reader that did not start points to the installation, not the workbook, so it gets a
    // message of its own; the remaining failures share the one about the file.
    if (read.end == WorkbookReadEnd::NotStarted)
        return Result<std::vector<NameRow>>::failure(
            QStringLiteral("Excel dosyalarını okuyan %1 programı başlatılamadı.").arg(program) + LineBreak +
            QStringLiteral("Programı yeniden kurup tekrar değerlendirin."));
    if (read.end != WorkbookReadEnd::Read)
        return Result<std::vector<NameRow>>::failure(
            QStringLiteral("%1 dosyası okunamadı.").arg(path) + LineBreak +
            QStringLiteral("Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."));
    return std::move(read.rows);
}

Result<std::vector<NameRow>> readNamesWorkbookInWindow(const QString &path, const QString &programFolder)
{
    ui().setBusy(true);
    Result<std::vector<NameRow>> rows = readNamesWorkbook(path, programFolder, [] { ui().processEvents(); });
    ui().setBusy(false); // the message that follows a refusal is not shown under the busy pointer
    return rows;
}

} // namespace tezra::evaluation
