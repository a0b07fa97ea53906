#pragma once

#include <QString>
#include <QStringList>

namespace tezra {

// Starts other programs (the optical reader's program, the desktop's program for a file).
// The real launcher starts the program itself, never through a shell, and does not wait for
// it; tests install one that records what would have been started.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts the program (a path) with its arguments in the working folder; false when it
    // could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder) = 0;
    // Opens a file with the program the desktop has for its kind (xdg-open FILE); false when
    // the opener could not be started.
    virtual bool openWithDesktop(const QString &file) = 0;
};

// The launcher in force: the real one unless a test has set another.
ProgramLauncher &launcher();
// nullptr puts the real launcher back.
void setLauncher(ProgramLauncher *launcher);

} // namespace tezra
