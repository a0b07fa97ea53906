#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

namespace tezra {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// What a file dialog demands of the name chosen in it before it closes.
enum class FileDialogFlag : unsigned {
    FolderMustExist = 0x1,  // a typed folder must exist; the file itself need not
    FileMustExist = 0x2,    // only a file that exists can be chosen (open dialogs)
    ConfirmOverwrite = 0x4, // choosing a file that exists asks before it is replaced (save dialogs)
};
Q_DECLARE_FLAGS(FileDialogFlags, FileDialogFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(FileDialogFlags)

struct FileDialogRequest {
    QString title;
    QString initialPath;  // a folder or a file; empty lets the dialog choose
    QStringList filters;  // "Veri Dosyaları (*.dat)", ...; the first is selected
    QString defaultSuffix; // save dialogs only: added to a name typed without one
    FileDialogFlags flags;
};

// Every message box, question, input box and file dialog of the program, and the ending of
// the program, go through this interface. The real one shows Qt dialogs; tests install one
// that answers from a script and records what was shown.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Text lines are separated by a carriage return, as the program's messages write them.
    virtual void message(const QString &text, MessageIcon icon = MessageIcon::None, const QString &title = QString()) = 0;
    virtual Answer question(const QString &text, Buttons buttons, MessageIcon icon = MessageIcon::None,
                            const QString &title = QString()) = 0;
    // The typed text, or nothing when the box was cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title = QString(),
                                         const QString &defaultText = QString()) = 0;
    // The chosen path, or an empty text when the dialog was cancelled.
    virtual QString openFileName(const FileDialogRequest &request) = 0;
    virtual QString saveFileName(const FileDialogRequest &request) = 0;
    // Ends the program at once: open transactions are rolled back, connections closed, and
    // nothing is saved. The real interface does not return; a test interface records the call
    // and returns, so callers return straight after it.
    virtual void endProgram(int exitCode = 0) = 0;

    // The mouse pointer of the long operations: the hourglass while busy, the normal pointer
    // after. Calls do not nest: one setBusy(false) restores the normal pointer.
    virtual void setBusy(bool busy) = 0;
    // Lets the event queue run once (repaints, the progress display), as the evaluations and
    // the analysis do once per sheet or row. Input to locked menus stays refused.
    virtual void processEvents() = 0;

    static QString applicationTitle() { return QStringLiteral("Tezra"); }
};

// The interface in force; set once by main() or by a test.
UserInterface &ui();
void setUserInterface(UserInterface *ui);

} // namespace tezra
