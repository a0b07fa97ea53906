#include "sheets/ReaderFile.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "base/SettingsFiles.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "sheets/SheetLayout.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstring>

namespace tezra::sheets {
namespace {

// What the import of the single-course form does beyond the columns: a blank booklet column
// is booklet "A", and E_DERNO is written empty. That of "&Kontrol" in the multi-course mode
// skips the filler at the end of the file as the multi-course evaluation does.
struct Import {
    const SheetLayout &layout;
    bool singleCourse;
};
const Import kMulti{MultiCourseSheet, false};
const Import kSingle{SingleCourseSheet, true};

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

Result<int> importSheets(const QString &path, data::Database &db, data::Recordset &osgecici, const Import &import)
{
    BusyPointer busy;
    const SheetLayout &layout = import.layout;
    const std::array<int, 4> positions = sheetFieldPositions(osgecici, layout);
    for (std::size_t k = 0; k < layout.columns.size(); ++k) {
        if (positions[k] < 0)
            return storeFailure(path, layout.columns[k].fieldName() + QStringLiteral(" alanı yok"));
    }
    const int lessonNumber = import.singleCourse ? osgecici.fieldPosition(QStringLiteral("E_DERNO")) : -1;

    QFile file;
    if (!settingsfiles::openRegularFile(path, file))
        return readFailure(path);
    // The lines that begin in the filler at the end of the file (SheetLayout.h).
    std::optional<qint64> filler = file.size();
    if (!import.singleCourse)
        filler = trailingFillerStart(file);
    if (!filler || !file.seek(0))
        return readFailure(path);

    // The table is emptied and filled in one transaction: a file that cannot be read to its
    // end, a row that cannot be stored or a program that ends midway leave it as it was.
    data::Transaction transaction(db);
    if (!transaction.active())
        return storeFailure(path, db.lastError());
    if (Status s = osgecici.deleteAll(); !s)
        return storeFailure(path, s.message());

    LineReader reader(file, layout.lineChars());
    QByteArray line;
    int count = 0;
    while (reader.next(line)) {
        if (!isSheetLine(line, reader.lastUnended(), LineUse::Import, layout))
            continue;
        if (reader.lineStart() >= *filler && !isTrailingFillerSheet(line, layout))
            continue;
        Status s = osgecici.addNew();
        for (std::size_t k = 0; s && k < layout.columns.size(); ++k) {
            // A column the line ends before is an empty text, not a missing value.
            const QByteArrayView bytes = layout.columns[k].of(line);
            QString value = bytes.isEmpty() ? QStringLiteral("") : cp1254::decode(bytes.toByteArray());
            if (k == 2 && import.singleCourse && value == u" ")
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
    // A commit that fails is rolled back by the transaction object on the way out.
    if (Status s = transaction.commit(); !s)
        return storeFailure(path, s.message());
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

Status writeBack(const QString &path, data::Recordset &osgecici, const SheetLayout &layout)
{
    BusyPointer busy;
    const std::array<int, 4> positions = sheetFieldPositions(osgecici, layout);

    auto failure = [&path](const QString &why) {
        return Status::failure(why + LineBreak + QStringLiteral("Düzeltmeler kaybolmadı; diskte yer olduğunu ve ")
                               + shownPath(path) + QStringLiteral(" dosyasının yazılabildiğini denetleyip tekrar deneyin."));
    };

    const auto unreadable = [&failure, &path] {
        return failure(shownPath(path) + QStringLiteral(" dosyasına yazılacak kayıtlar okunamadı."));
    };
    const qsizetype lineBytes = layout.lineBytes();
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
    return writeBack(path, osgecici, MultiCourseSheet);
}

Status WriteBackSheetsSingle(const QString &path, data::Recordset &osgecici)
{
    return writeBack(path, osgecici, SingleCourseSheet);
}

} // namespace tezra::sheets
