#include "sheets/ReaderFile.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "base/SettingsFiles.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstring>

namespace tezra::sheets {
namespace {

// One column of a reader line: the field of OSGECICI it goes into and its width.
struct Column {
    const char16_t *field;
    int width;
};

struct Layout {
    std::array<Column, 4> columns; // name, number, booklet, answers, in the order of the line
    bool blankBookletIsA;          // single-course: a blank booklet column is booklet "A"
    bool emptyLessonNumber;        // single-course: E_DERNO is written empty
};

const Layout kMulti{{{{u"E_Adi", 20}, {u"E_Grno", 10}, {u"E_Kit", 1}, {u"E_CevSos", 250}}}, false, false};
const Layout kSingle{{{{u"E_Adi", 20}, {u"E_Grno", 11}, {u"E_Kt", 1}, {u"E_CevSos", 100}}}, true, true};

int lineWidth(const Layout &layout)
{
    int width = 0;
    for (const Column &c : layout.columns)
        width += c.width;
    return width;
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The hourglass for as long as the import or the write-back runs, on every way out.
class BusyPointer {
public:
    BusyPointer() { ui().setBusy(true); }
    ~BusyPointer() { ui().setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Reads a file line by line in blocks. A line ends at CR LF, at a CR or an LF alone, or at
// the end of the file; the break itself is not part of the line. Only the first maxLine bytes
// of a line are kept, so that a file without line breaks is never held whole in memory.
class LineReader {
public:
    LineReader(QFile &file, qsizetype maxLine) : file_(file), maxLine_(maxLine) {}

    // The next line, or false at the end of the file or on a read error (see failed()).
    bool next(QByteArray &line)
    {
        for (;;) {
            const qsizetype n = buffer_.size();
            qsizetype i = pos_;
            for (; i < n; ++i) {
                const char c = buffer_.at(i);
                if (c != '\r' && c != '\n')
                    continue;
                if (c == '\r' && i + 1 == n && !atEnd_)
                    break; // its LF may start the next block
                line = buffer_.mid(pos_, std::min(i - pos_, maxLine_));
                pos_ = i + 1;
                if (c == '\r' && pos_ < n && buffer_.at(pos_) == '\n')
                    ++pos_;
                return true;
            }
            if (atEnd_) {
                if (pos_ >= buffer_.size())
                    return false;
                line = buffer_.mid(pos_, maxLine_);
                pos_ = buffer_.size();
                return true;
            }
            if (i == n && n - pos_ > maxLine_)
                buffer_.truncate(pos_ + maxLine_); // no break yet: the rest of the line is not kept
            if (!fill())
                return false;
        }
    }
    bool failed() const { return failed_; }
    // After next(): the line given was the last of the file.
    bool atEnd() const { return atEnd_ && pos_ >= buffer_.size(); }

private:
    bool fill()
    {
        buffer_.remove(0, pos_);
        pos_ = 0;
        const qsizetype kept = buffer_.size();
        buffer_.resize(kept + kBlock);
        const qint64 got = file_.read(buffer_.data() + kept, kBlock);
        if (got < 0) {
            failed_ = true;
            return false;
        }
        buffer_.resize(kept + qsizetype(got));
        if (got == 0 || file_.atEnd())
            atEnd_ = true;
        return true;
    }

    static constexpr qsizetype kBlock = 1 << 20;
    QFile &file_;
    const qsizetype maxLine_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

Status readFailure(const QString &path)
{
    return Status::failure(shownPath(path) + QStringLiteral(" dosyası okunamadı.") + LineBreak
                           + QStringLiteral("Dosyayı kullanan başka bir program varsa kapatıp tekrar deneyin."));
}

Status storeFailure(const QString &path, const QString &why)
{
    return Status::failure(shownPath(path) + QStringLiteral(" dosyasındaki kayıtlar aktarılamadı (") + why
                           + QStringLiteral(").") + LineBreak
                           + QStringLiteral("Okunan kayıtlar değiştirilmedi. Tekrar deneyin."));
}

Result<int> importSheets(const QString &path, data::Database &db, data::Recordset &osgecici, const Layout &layout)
{
    BusyPointer busy;
    std::array<int, 4> positions{};
    for (std::size_t k = 0; k < layout.columns.size(); ++k) {
        positions[k] = osgecici.fieldPosition(QString::fromUtf16(layout.columns[k].field));
        if (positions[k] < 0)
            return storeFailure(path, QString::fromUtf16(layout.columns[k].field) + QStringLiteral(" alanı yok"));
    }
    const int lessonNumber = layout.emptyLessonNumber ? osgecici.fieldPosition(QStringLiteral("E_DERNO")) : -1;

    QFile file;
    if (!settingsfiles::openRegularFile(path, file))
        return readFailure(path);

    // The table is emptied and filled in one transaction: a file that cannot be read to its
    // end, a row that cannot be stored or a program that ends midway leave it as it was.
    data::Transaction transaction(db);
    if (!transaction.active())
        return storeFailure(path, db.lastError());
    if (Status s = osgecici.deleteAll(); !s)
        return storeFailure(path, s.message());

    LineReader reader(file, lineWidth(layout));
    QByteArray line;
    int count = 0;
    while (reader.next(line)) {
        if (line.isEmpty())
            continue; // a line without any character holds no sheet
        if (reader.atEnd() && line == QByteArrayView("\x1a"))
            break; // the end-of-file mark the reader's program writes after the last line
        Status s = osgecici.addNew();
        qsizetype from = 0;
        for (std::size_t k = 0; s && k < layout.columns.size(); ++k) {
            const int width = layout.columns[k].width;
            QString value = from < line.size() ? cp1254::decode(line.mid(from, width)) : QStringLiteral("");
            from += width;
            if (k == 2 && layout.blankBookletIsA && value == u" ")
                value = QStringLiteral("A");
            s = osgecici.setValue(positions[k], value);
        }
        if (s && lessonNumber >= 0)
            s = osgecici.setValue(lessonNumber, QStringLiteral(""));
        if (s)
            s = osgecici.update();
        if (!s) {
            osgecici.cancelUpdate();
            return storeFailure(path, s.message());
        }
        ++count;
    }
    if (reader.failed())
        return readFailure(path);
    if (Status s = transaction.commit(); !s) {
        if (db.inTransaction())
            db.rollback().ignore();
        return storeFailure(path, s.message());
    }
    return count;
}

// Writes the text cut to its width and filled up with blanks, as code page 1254 bytes, at
// `at`; returns the position after it.
char *putField(char *at, const QString &text, int width)
{
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = chars[i].unicode();
        // Plain ASCII is its own byte; the rest goes through the code page.
        const int b = u < 0x80 ? int(u) : cp1254::encodeChar(chars[i]);
        *at++ = b < 0 ? '?' : char(b);
    }
    std::memset(at, ' ', std::size_t(width - n));
    return at + (width - n);
}

Status writeBack(const QString &path, data::Recordset &osgecici, const Layout &layout)
{
    BusyPointer busy;
    std::array<int, 4> positions{};
    for (std::size_t k = 0; k < layout.columns.size(); ++k)
        positions[k] = osgecici.fieldPosition(QString::fromUtf16(layout.columns[k].field));

    auto failure = [&path](const QString &why) {
        return Status::failure(why + LineBreak + QStringLiteral("Düzeltmeler kaybolmadı; diskte yer olduğunu ve ")
                               + shownPath(path) + QStringLiteral(" dosyasının yazılabildiğini denetleyip tekrar deneyin."));
    };

    const auto unreadable = [&failure, &path] {
        return failure(shownPath(path) + QStringLiteral(" dosyasına yazılacak kayıtlar okunamadı."));
    };
    const qsizetype lineBytes = lineWidth(layout) + 2;
    // A table whose rows cannot be listed is not an empty one: the file would lose every
    // sheet, so the failure is told and the file is left as it was.
    const Result<int> rows = osgecici.countRows();
    if (!rows)
        return unreadable();
    QByteArray out;
    out.reserve(qsizetype(rows.value()) * lineBytes);
    // A move or a read that fails ends the walk past the last row: the file would lose the
    // rows after it, so the failure is told and the file is left as it was. The first move
    // fails on an empty table too, which gives an empty file.
    Status s = osgecici.moveFirst();
    if (!s && rows.value() == 0)
        s = Status::success();
    for (; s && !osgecici.eof(); s = osgecici.moveNext()) {
        const qsizetype start = out.size();
        out.resize(start + lineBytes);
        char *at = out.data() + start;
        for (std::size_t k = 0; k < layout.columns.size(); ++k) {
            QString value;
            if (positions[k] >= 0) {
                Result<QVariant> read = osgecici.read(positions[k]);
                if (!read)
                    return unreadable();
                value = read->toString();
            }
            at = putField(at, value, layout.columns[k].width);
        }
        *at++ = '\r';
        *at = '\n';
    }
    if (!s)
        return unreadable();
    if (Status written = settingsfiles::writeAtomically(path, out); !written)
        return failure(written.message());
    return Status::success();
}

} // namespace

Result<int> ImportSheetsMulti(const QString &path, data::Database &db, data::Recordset &osgecici)
{
    return importSheets(path, db, osgecici, kMulti);
}

Status ImportSheetsSingle(const QString &path, data::Database &db, data::Recordset &osgecici)
{
    return importSheets(path, db, osgecici, kSingle).status();
}

Status WriteBackSheetsMulti(const QString &path, data::Recordset &osgecici)
{
    return writeBack(path, osgecici, kMulti);
}

Status WriteBackSheetsSingle(const QString &path, data::Recordset &osgecici)
{
    return writeBack(path, osgecici, kSingle);
}

} // namespace tezra::sheets
