#include "reports/XlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace tezra::reports {

QString xlsxErrorText(int error)
{
    return QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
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
    if (error != LXW_NO_ERROR) {
        QFile::remove(path_);
        return Status::failure(xlsxErrorText(error));
    }
    return Status::success();
}

} // namespace tezra::reports
