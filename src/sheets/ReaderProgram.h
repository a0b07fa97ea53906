#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

// The program and arguments of a command line, split as a command line is (blanks separate,
// double quotes group) but without a shell: no variables, redirections or second commands.
struct ProgramCommand {
    QString program; // the path that is started
    QStringList arguments;
};

// The reader's program of the installation (kurulum.ini "OptikOkuyucu=", "sekoku.exe" by
// default). A bare name is looked up in the program folder, then on the PATH; a name with a
// folder in it stands relative to the program folder. Nothing when no executable file is
// found or the command is empty.
std::optional<ProgramCommand> resolveReaderCommand(const QString &command, const QString &programFolder);

// "&Optik Okuyucu": empties the status line and starts the reader's program without waiting
// for it, in the program folder; "Optik Okuyucu Programı bulunamadı." when it cannot start.
// It takes no menu lock.
void optik_Click(MainServices &services);

} // namespace tezra::sheets
