#pragma once

#include <QString>
#include <QStringList>

namespace tezra {

// The open-file dialog class of the main window. One instance lives for the whole run, so
// each dialog starts from the path chosen in the one before, whichever command that was.
class clsDialog {
public:
    // Shows the open-file dialog. Only one thing of the filter counts: a filter containing
    // "xls" offers Excel workbooks, any other the data-file types. An empty initial folder
    // stands for the path chosen last. Returns the chosen path, trimmed, or an empty text on
    // cancel (which leaves FileName as it was).
    QString ShowOpen(const QString &title, const QString &initDir, const QString &filter, int flags = 2048);
    // The matching save dialog; its filter is given in the "description|pattern|" form.
    QString ShowSave(const QString &title, const QString &initDir, const QString &filter, const QString &defExt,
                     int flags = 0);

    // The list of file types offered for a caller's filter, in order.
    static QStringList fileTypes(const QString &filter, const QString &preferredFileType);

    QString FileName;
    QString PreferredFileType = QStringLiteral("dat");
};

} // namespace tezra
