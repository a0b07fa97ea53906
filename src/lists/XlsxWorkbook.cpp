#include "lists/XlsxWorkbook.h"

#include "lists/WorkbookCheck.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstring>

namespace tezra::lists {

bool pngPixelSize(const QByteArray &png, int &width, int &height)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return false;
    const auto byte = [&](int i) { return quint32(quint8(png[i])); };
    const auto be32 = [&](int i) { return (byte(i) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) | byte(i + 3); };
    width = int(be32(16));
    height = int(be32(20));
    return width > 0 && height > 0;
}

QString xlsxErrorText(int error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("bellek yetmedi");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("dosya oluşturulamadı");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("ara dosya oluşturulamadı");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("ara dosya okunamadı");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("dosyaya yazılamadı, disk dolu olabilir");
    default:
        return QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
    }
}

XlsxWorkbook::XlsxWorkbook(lxw_workbook *workbook, QString path) : workbook_(workbook), path_(std::move(path)) {}

Result<std::unique_ptr<XlsxWorkbook>> XlsxWorkbook::create(const QString &path, const QString &scratchFolder)
{
    const QByteArray file = QFile::encodeName(path);
    // The library's own scratch files go on the disk the workbook is written to.
    QByteArray scratch = QFile::encodeName(scratchFolder.isEmpty() ? QFileInfo(path).absolutePath() : scratchFolder);
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    // Each row goes to the scratch file once the next one starts, so memory stays flat
    // however many rows the sheet has.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return Result<std::unique_ptr<XlsxWorkbook>>::failure(xlsxErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED));
    return std::unique_ptr<XlsxWorkbook>(new XlsxWorkbook(workbook, path));
}

XlsxWorkbook::~XlsxWorkbook()
{
    // Given up: the library has not opened the file yet, so freeing it writes nothing.
    if (workbook_)
        lxw_workbook_free(workbook_);
}

lxw_worksheet *XlsxWorkbook::addWorksheet(const QString &name)
{
    if (!workbook_)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    if (!step(workbook_validate_sheet_name(workbook_, utf8.constData())))
        return nullptr;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook_, utf8.constData());
    if (!sheet)
        step(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return sheet;
}

lxw_format *XlsxWorkbook::addFormat()
{
    lxw_format *format = workbook_ ? workbook_add_format(workbook_) : nullptr;
    if (!format)
        step(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return format;
}

namespace {

// Whether a UTF-16 text holds a character XML 1.0 cannot hold, beyond the control characters
// the library escapes itself.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text with every character XML cannot hold in its escape form _xHHHH_, as UTF-8.
QByteArray xmlSafeUtf8(QStringView text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++i];
        } else if ((c.unicode() < 0x20 && c.unicode() != 0) || isXmlChar(c.unicode())) {
            safe += c; // control characters but NUL are the library's to escape
        } else {
            safe += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')
                    + QStringLiteral("_");
        }
    }
    return safe.toUtf8();
}

// Whether UTF-8 bytes can go to the library as they are: plain ASCII without NUL.
bool plainAscii(std::string_view utf8)
{
    for (char c : utf8) {
        if (c == 0 || (static_cast<unsigned char>(c) & 0x80))
            return false;
    }
    return true;
}

} // namespace

int XlsxWorkbook::writeText(lxw_worksheet *sheet, int row, int column, QStringView text, lxw_format *format)
{
    const QByteArray utf8 = xmlSafeUtf8(text);
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), format);
}

int XlsxWorkbook::writeText(lxw_worksheet *sheet, int row, int column, std::string_view utf8, lxw_format *format)
{
    if (plainAscii(utf8)) {
        text_.resize(qsizetype(utf8.size()));
        std::memcpy(text_.data(), utf8.data(), utf8.size());
        return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text_.constData(), format);
    }
    return writeText(sheet, row, column, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), format);
}

bool XlsxWorkbook::step(int error)
{
    if (error != LXW_NO_ERROR && firstError_ == 0)
        firstError_ = error;
    return error == LXW_NO_ERROR;
}

Status XlsxWorkbook::close(const std::optional<SheetEnd> &end)
{
    if (!workbook_)
        return Status::failure(xlsxErrorText(LXW_ERROR_NULL_PARAMETER_IGNORED));
    if (firstError_ != 0) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        QFile::remove(path_);
        return Status::failure(xlsxErrorText(firstError_));
    }
    // workbook_close frees the workbook whatever its outcome.
    const lxw_error error = workbook_close(workbook_);
    workbook_ = nullptr;
    Status written = error == LXW_NO_ERROR ? checkWrittenWorkbook(path_, end) : Status::failure(xlsxErrorText(error));
    if (!written)
        QFile::remove(path_);
    return written;
}

} // namespace tezra::lists
