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
