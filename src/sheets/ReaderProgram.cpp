/*
 * Finds and starts the external reader program named by a configured command line. The command is
 * split into a program and its arguments, the program is looked up relative to the program folder
 * or on the search path, and the click handler launches the result detached. A command that cannot
 * be resolved and a start that fails end in the same message.
 */
#include "sheets/ReaderProgram.h"

#include "base/ProgramLauncher.h"
#include "base/UserInterface.h"
#include "services/MainServices.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tezra::sheets {
namespace {

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // Directories usually carry the execute permission too, so that test alone would accept a
    // folder.
    return info.isFile() && info.isExecutable();
}

} // namespace

std::optional<ProgramCommand> resolveReaderCommand(const QString &command, const QString &programFolder)
{
    // Double quotes keep blanks together: "my reader" -x gives the program my reader and the one
    // argument -x.
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    ProgramCommand resolved;
    const QString name = words.takeFirst();
    resolved.arguments = words;
    const QDir folder(programFolder);
    // A name with a slash is a path and is not searched for elsewhere: bin/reader under /opt/exam
    // becomes /opt/exam/bin/reader, while an absolute path stays as it is.
    if (name.contains(u'/')) {
        resolved.program = QDir::cleanPath(folder.absoluteFilePath(name));
        if (!isExecutableFile(resolved.program))
            return std::nullopt;
        return resolved;
    }
    // For a bare name, a copy in the program folder wins over one on the search path.
    if (const QString local = folder.absoluteFilePath(name); isExecutableFile(local)) {
        resolved.program = local;
        return resolved;
    }
    resolved.program = QStandardPaths::findExecutable(name);
    if (resolved.program.isEmpty())
        return std::nullopt;
    return resolved;
}

void optik_Click(MainServices &services)
{
    services.setStatusText(QString());
    const QString folder = services.programFolder();
    const std::optional<ProgramCommand> command = resolveReaderCommand(services.readerProgramCommand(), folder);
    // The launch is tried only when a command was resolved, so the empty optional is never
    // dereferenced.
    if (!command || !launcher().startDetached(command->program, command->arguments, folder))
        ui().message(QStringLiteral("Optik Okuyucu Programı bulunamadı."));
}

} // namespace tezra::sheets
