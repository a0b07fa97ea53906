/*
 * Builds requests for the open and save dialogs, hands them to the user interface and tidies the
 * path that comes back. ShowOpen and ShowSave share one route: request() fills the title, start
 * path and filters, ui() shows the dialog, and remembered() cleans the answer and keeps it in
 * FileName. That field carries over between calls, so a later request with an empty folder starts
 * from it. PreferredFileType matters for reader data alone.
 */
#include "services/FileDialogClass.h"

namespace tezra {

QStringList clsDialog::fileTypes(FileKind kind, const QString &preferredFileType)
{
    switch (kind) {
    case FileKind::ReaderData: {
        const QString data = QStringLiteral("Veri Dosyaları (*.dat)");
        const QString text = QStringLiteral("Metin Dosyaları (*.txt)");
        const QString all = QStringLiteral("Tüm Dosyalar (*)");
        // The comparison is exact, so "DAT" or an empty preference puts the text type first.
        if (preferredFileType == u"dat")
            return {data, text, all};
        return {text, data, all};
    }
    case FileKind::NamesWorkbook:
        return {QStringLiteral("Excel Dosyaları (*.xls)")};
    case FileKind::Pdf:
        return {QStringLiteral("PDF Dosyaları (*.pdf)")};
    case FileKind::Workbook:
        return {QStringLiteral("Excel Çalışma Kitapları (*.xlsx)")};
    }
    // Every listed kind has returned by now; a value outside the enumeration offers no types.
    return {};
}

QString clsDialog::defaultExtension(FileKind kind, const QString &preferredFileType)
{
    switch (kind) {
    case FileKind::ReaderData:
        return preferredFileType == u"dat" ? QStringLiteral("dat") : QStringLiteral("txt");
    case FileKind::NamesWorkbook:
        return QStringLiteral("xls");
    case FileKind::Pdf:
        return QStringLiteral("pdf");
    case FileKind::Workbook:
        return QStringLiteral("xlsx");
    }
    return QString();
}

FileDialogRequest clsDialog::request(const QString &title, const QString &initDir, FileKind kind,
                                     FileDialogFlags flags) const
{
    FileDialogRequest r;
    r.title = title;
    r.initialPath = initDir.isEmpty() ? FileName : initDir;
    r.filters = fileTypes(kind, PreferredFileType);
    r.flags = flags;
    return r;
}

// The chosen path without blanks at its ends and without a trailing null character; a path
// that is left is remembered for the next dialog.
QString clsDialog::remembered(QString chosen)
{
    chosen = chosen.trimmed();
    // trimmed() does not count a null character as a blank, so it needs its own step. A text of
    // one null becomes empty here and leaves FileName unchanged.
    if (chosen.endsWith(QChar(0)))
        chosen.chop(1);
    if (!chosen.isEmpty())
        FileName = chosen;
    return chosen;
}

QString clsDialog::ShowOpen(const QString &title, const QString &initDir, FileKind kind, FileDialogFlags flags)
{
    return remembered(ui().openFileName(request(title, initDir, kind, flags)));
}

QString clsDialog::ShowSave(const QString &title, const QString &initDir, FileKind kind, FileDialogFlags flags)
{
    FileDialogRequest r = request(title, initDir, kind, flags);
    r.defaultSuffix = defaultExtension(kind, PreferredFileType);
    return remembered(ui().saveFileName(r));
}

} // namespace tezra
