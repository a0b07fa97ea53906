#include "base/ProgramLauncher.h"

#include "base/UserInterface.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace tezra {
namespace {

// How long the desktop's opener and LibreOffice's answers are waited for.
constexpr int openerWaitMs = 10000;
constexpr int spreadsheetLoadWaitMs = 30000;
constexpr int officeStartWaitMs = 20000;
// The MIME type of an .xlsx workbook, and LibreOffice's print preview command (its slot).
const QString workbookType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
const QString printPreviewMacro = QStringLiteral("macro:///Tools.Misc.DispatchSlot(5325)");

// Whether a local socket takes a connection: one left by an office that was killed does not.
bool answers(const QString &socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class ProcessLauncher final : public ProgramLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    ProgramAnswer run(const QString &program, const QStringList &arguments, int waitMs) override
    {
        ProgramAnswer answer;
        // Each argument goes as one of its own, so no character of a file name is read as an
        // option or by a shell.
        auto *process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        if (!process->waitForStarted(openerWaitMs)) {
            delete process;
            return answer;
        }
        answer.started = true;
        const QDeadlineTimer deadline(waitMs);
        while (!process->waitForFinished(25)) {
            if (process->state() == QProcess::NotRunning || deadline.hasExpired())
                break;
            ui().processEvents();
        }
        answer.output = process->readAllStandardOutput();
        if (process->state() == QProcess::NotRunning) {
            answer.finished = true;
            answer.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
            delete process;
        } else {
            // Still at work: it goes on by itself; its object goes once it ends, and is left,
            // not ended, when the program ends first.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
        return answer;
    }

    QString findProgram(const QString &name) override { return QStandardPaths::findExecutable(name); }

    bool officeListening(int waitMs) override
    {
        // LibreOffice's office listens on a pipe of the user's in the temporary folder,
        // OSL_PIPE_<uid>_SingleOfficeIPC_<hash of the installation>.
        const QStringList pattern{QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_*").arg(::getuid())};
        const QDeadlineTimer deadline(waitMs);
        for (;;) {
            for (const QString &folder : {QDir::tempPath(), QStringLiteral("/tmp")}) {
                for (const QString &name : QDir(folder).entryList(pattern, QDir::System | QDir::Files | QDir::Hidden)) {
                    if (answers(QDir(folder).filePath(name)))
                        return true;
                }
            }
            if (deadline.hasExpired())
                return false;
            ui().processEvents();
            QThread::msleep(50);
        }
    }
};

ProcessLauncher realLauncher;
ProgramLauncher *current = nullptr;

} // namespace

bool ProgramLauncher::openWithDesktop(const QString &file)
{
    const ProgramAnswer answer = run(QStringLiteral("xdg-open"), {file}, openerWaitMs);
    return answer.started && (!answer.finished || answer.exitCode == 0);
}

bool ProgramLauncher::showWorkbook(const QString &file)
{
    QString office = findProgram(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = findProgram(QStringLiteral("libreoffice"));
    bool calc = false;
    if (!office.isEmpty()) {
        // The desktop's program for the kind; without a desktop that can tell, LibreOffice
        // when it is there.
        const ProgramAnswer chosen =
            run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), workbookType},
                openerWaitMs);
        const QByteArray desktopFile = chosen.succeeded() ? chosen.output.trimmed() : QByteArray();
        calc = desktopFile.isEmpty() ? findProgram(QStringLiteral("xdg-open")).isEmpty()
                                     : desktopFile.toLower().startsWith("libreoffice");
    }
    if (calc) {
        const QStringList quiet{QStringLiteral("--norestore"), QStringLiteral("--nologo")};
        // The office first, so that the opening below is a request to it, answered once the
        // file is loaded.
        bool listening = officeListening(0);
        if (!listening && startDetached(office, quiet + QStringList{QStringLiteral("--nodefault")}, QString()))
            listening = officeListening(officeStartWaitMs);
        const ProgramAnswer opened = run(office, quiet + QStringList{QStringLiteral("-n"), file}, spreadsheetLoadWaitMs);
        if (opened.succeeded()) {
            if (listening)
                run(office, quiet + QStringList{printPreviewMacro}, openerWaitMs);
            return true;
        }
        if (opened.started && !opened.finished)
            return true; // still loading: it shows the document when it has it
    }
    return openWithDesktop(file);
}

ProgramLauncher &launcher()
{
    return current ? *current : realLauncher;
}

void setLauncher(ProgramLauncher *launcher)
{
    current = launcher;
}

} // namespace tezra
