#pragma once

#include "base/UserInterface.h"

#include <QString>
#include <QStringList>

namespace tezra {

// The kinds of file the program asks the operator for. Each kind decides the file types a
// dialog offers and the extension a saved name receives.
enum class FileKind {
    ReaderData,    // the reader's file of sheets: .dat or .txt
    NamesWorkbook, // the workbook of student names: .xls
    Pdf,           // a report saved as PDF: .pdf
    Workbook,      // a spreadsheet export: .xlsx
};

// The file dialog class of the main window. One instance lives for the whole run, so each
// dialog starts from the path chosen in the one before, whichever command that was.
class clsDialog {
public:
    // Shows the open-file dialog for a kind of file. An empty initial folder stands for the
    // path chosen last. By default a typed folder must exist and the file need not: the
    // callers report a missing file themselves. Returns the chosen path, trimmed, or an
    // empty text on cancel (which leaves FileName as it was).
    QString ShowOpen(const QString &title, const QString &initDir, FileKind kind,
                     FileDialogFlags flags = FileDialogFlag::FolderMustExist);
    // The matching save dialog: a name typed without an extension receives the kind's, and
    // by default choosing a file that exists asks before it is replaced.
    QString ShowSave(const QString &title, const QString &initDir, FileKind kind,
                     FileDialogFlags flags = FileDialogFlag::FolderMustExist | FileDialogFlag::ConfirmOverwrite);

    // The file types offered for a kind, in order; the first is selected when the dialog
    // opens. Reader data offer their two types and all files, PreferredFileType first.
    static QStringList fileTypes(FileKind kind, const QString &preferredFileType);
    // The extension, without its dot, that a saved file of the kind receives.
    static QString defaultExtension(FileKind kind, const QString &preferredFileType);

    QString FileName;
    QString PreferredFileType = QStringLiteral("dat");

private:
    FileDialogRequest request(const QString &title, const QString &initDir, FileKind kind, FileDialogFlags flags) const;
    QString remembered(QString chosen);
};

} // namespace tezra
