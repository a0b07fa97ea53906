#include "services/FileDialogClass.h"

#include "base/UserInterface.h"

namespace tezra {
namespace {

QString cleaned(QString path)
{
    path = path.trimmed();
    if (path.endsWith(QChar(0)))
        path.chop(1);
    return path;
}

} // namespace

QStringList clsDialog::fileTypes(const QString &filter, const QString &preferredFileType)
{
    if (filter.contains(u"xls"))
        return {QStringLiteral("Excel Dosyaları (*.xls)")};
    const QString data = QStringLiteral("Veri Dosyaları (*.dat)");
    const QString text = QStringLiteral("Metin Dosyaları (*.txt)");
    const QString all = QStringLiteral("Tüm Dosyalar (*)");
    if (preferredFileType == u"dat")
        return {data, text, all};
    return {text, data, all};
}

QString clsDialog::ShowOpen(const QString &title, const QString &initDir, const QString &filter, int)
{
    FileDialogRequest request;
    request.title = title;
    request.initialPath = initDir.isEmpty() ? FileName : initDir;
    request.filters = fileTypes(filter, PreferredFileType);
    const QString chosen = cleaned(ui().openFileName(request));
    if (!chosen.isEmpty())
        FileName = chosen;
    return chosen;
}

QString clsDialog::ShowSave(const QString &title, const QString &initDir, const QString &filter, const QString &defExt,
                            int)
{
    FileDialogRequest request;
    request.title = title;
    request.initialPath = initDir.isEmpty() ? FileName : initDir;
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString pattern = QString(parts.at(i + 1)).replace(u';', u' ');
        request.filters.append(description.contains(u'(') ? description : description + u" (" + pattern + u')');
    }
    request.defaultSuffix = defExt;
    const QString chosen = cleaned(ui().saveFileName(request));
    if (!chosen.isEmpty())
        FileName = chosen;
    return chosen;
}

} // namespace tezra
