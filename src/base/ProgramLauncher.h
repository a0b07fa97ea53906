#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tezra {

// What a program run to its answer gave: whether it could be started, whether it ended
// within the time it was given (a program still running then keeps running on its own), its
// exit code (0 for success; -1 for a crash) and what it wrote on its standard output.
struct ProgramAnswer {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;

    bool succeeded() const { return started && finished && exitCode == 0; }
};

// Starts other programs (the optical reader's program, the desktop's programs for a file).
// The real launcher starts each program itself, never through a shell; tests install one that
// records what would have been started and answers as told.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts the program (a path) with its arguments in the working folder and does not wait
    // for it; false when it could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder) = 0;
    // Starts the program and waits for it to end, at most waitMs milliseconds, the user
    // interface kept painting meanwhile (UserInterface::processEvents).
    virtual ProgramAnswer run(const QString &program, const QStringList &arguments, int waitMs) = 0;
    // The path of a program found on PATH; empty when there is none.
    virtual QString findProgram(const QString &name) = 0;
    // Whether a LibreOffice office of this user takes requests (its pipe is there), waiting up
    // to waitMs for it, the user interface kept painting.
    virtual bool officeListening(int waitMs) = 0;

    // Opens a file with the program the desktop has for its kind (xdg-open FILE) and waits for
    // the opener's answer, at most 10 seconds: false when the opener is missing or answers
    // that it found no program for the file; an opener still at work after the wait counts as
    // having opened it.
    bool openWithDesktop(const QString &file);

    // Shows a workbook to the user. Where the desktop's spreadsheet program is LibreOffice
    // Calc, as a new, unsaved document made from the file (the file as a template) in the
    // print preview: the office is started without a window if it is not running and waited
    // for until it takes requests (else a request sent too early starts a second office), the
    // file opened (LibreOffice answers once it has loaded it) and its own Tools library's
    // DispatchSlot macro then turns the print preview on. When LibreOffice has not loaded the
    // file within its wait (a very large workbook), the document stays in the normal view.
    // Elsewhere, or when LibreOffice refuses, openWithDesktop. False when nothing could show it.
    bool showWorkbook(const QString &file);
};

// The launcher in force: the real one unless a test has set another.
ProgramLauncher &launcher();
// nullptr puts the real launcher back.
void setLauncher(ProgramLauncher *launcher);

} // namespace tezra
