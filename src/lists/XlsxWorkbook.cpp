#include "lists/XlsxWorkbook.h"

#include "lists/WorkbookCheck.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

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

Result<std::unique_ptr<XlsxWorkbook>> XlsxWorkbook::create(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    // The library's own scratch files go beside the workbook, on the disk it is written to.
    QByteArray scratch = QFile::encodeName(QFileInfo(path).absolutePath());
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

bool XlsxWorkbook::step(int error)
{
    if (error != LXW_NO_ERROR && firstError_ == 0)
        firstError_ = error;
    return error == LXW_NO_ERROR;
}

Status XlsxWorkbook::close()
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
    Status written = error == LXW_NO_ERROR ? checkWrittenWorkbook(path_) : Status::failure(xlsxErrorText(error));
    if (!written)
        QFile::remove(path_);
    return written;
}

} // namespace tezra::lists
