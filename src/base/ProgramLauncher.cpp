#include "base/ProgramLauncher.h"

#include <QProcess>

namespace tezra {
namespace {

class ProcessLauncher final : public ProgramLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
    bool openWithDesktop(const QString &file) override
    {
        // The file goes as one argument of its own, so no character of its name is read as
        // an option or by a shell.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {file});
    }
};

ProcessLauncher realLauncher;
ProgramLauncher *current = nullptr;

} // namespace

ProgramLauncher &launcher()
{
    return current ? *current : realLauncher;
}

void setLauncher(ProgramLauncher *launcher)
{
    current = launcher;
}

} // namespace tezra
