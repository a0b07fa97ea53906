// tezra_setup: records the installation settings (kurulum.ini) of a program folder.
//
//   tezra_setup PROGRAM_FOLDER [--password PW] [--reader COMMAND]
//
// The default password opens the program while no password of its own has been set in the
// login dialog; it is stored only as a salted hash. It comes from --password, else from the
// environment variable TEZRA_PASSWORD, else it is asked for: twice, without echo, on a
// terminal, or as one line of standard input otherwise. An empty answer keeps the password
// already recorded. The reader command stays as recorded unless --reader is given.

#include "app/InstallationSettings.h"
#include "app/PasswordStore.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

using namespace tezra;

namespace {

// Terminal settings as askHidden found them; restoreTerminal puts them back only while echoOff is
// 1, so the two are read as a pair.
termios savedTerminal;
// Shared with the signal handler, hence volatile sig_atomic_t: 1 from the moment echo is switched
// off until restoreTerminal has run.
volatile std::sig_atomic_t echoOff = 0;

// Called both from askHidden and from onSignal. Clearing the flag makes a second call do nothing.
void restoreTerminal()
{
    if (echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
    }
}

// Gives the terminal its echo back before the process dies; otherwise the user's shell would be
// left not showing what is typed.
extern "C" void onSignal(int sig)
{
    restoreTerminal();
    // With the default action back in place, raising the signal again ends the process by that
    // signal, so the caller sees an interruption and not an ordinary exit.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void say(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// Returns the exit code 1, so that main can report and leave in one statement.
int fail(const QString &text)
{
    say(QStringLiteral("tezra_setup: ") + text + u'\n');
    return 1;
}

// One line of standard input without its line break; nothing at end of input.
std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Input with Windows line ends leaves a carriage return after getline, which would otherwise
    // become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

// Prompts on standard error and reads one line with echo off. If the terminal settings cannot be
// read or changed, the line is still read, with echo as it was. Empty optional at end of input.
std::optional<QString> askHidden(const QString &prompt)
{
    say(prompt);
    if (tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // The line break the user types is still shown, so the next message starts on a new line.
        quiet.c_lflag |= ECHONL;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0)
            echoOff = 1;
    }
    std::optional<QString> answer = readLine();
    // Must be taken before restoreTerminal, which clears the flag.
    const bool hadEcho = !echoOff;
    restoreTerminal();
    if (hadEcho || !answer)
        say(QStringLiteral("\n"));
    return answer;
}

void usage()
{
    say(QStringLiteral("Kullanım: tezra_setup PROGRAM_KLASÖRÜ [--password ŞİFRE] [--reader KOMUT]\n"
                       "Şifre verilmezse TEZRA_PASSWORD ortam değişkeninden alınır ya da sorulur.\n"));
}

} // namespace

int main(int argc, char **argv)
{
    QString folder;
    std::optional<QString> password;
    std::optional<QString> reader;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Accepts both spellings: "--password=abc" yields "abc", the text from position 11 on,
        // while "--password abc" takes the next argument and advances i past it, so the loop does
        // not see it again. Nothing is returned when no argument follows; "--password=" returns an
        // empty string, which counts as given.
        const auto value = [&](const QString &option) -> std::optional<QString> {
            if (arg.startsWith(option + u'='))
                return arg.mid(option.size() + 1);
            if (i + 1 >= argc)
                return std::nullopt;
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            usage();
            return 0;
        }
        if (arg == QStringLiteral("--password") || arg.startsWith(QStringLiteral("--password="))) {
            password = value(QStringLiteral("--password"));
            if (!password)
                return fail(QStringLiteral("--password bir değer bekliyor."));
        } else if (arg == QStringLiteral("--reader") || arg.startsWith(QStringLiteral("--reader="))) {
            reader = value(QStringLiteral("--reader"));
            if (!reader)
                return fail(QStringLiteral("--reader bir değer bekliyor."));
        } else if (arg.startsWith(u'-')) {
            usage();
            return fail(QStringLiteral("bilinmeyen seçenek: ") + arg);
        } else if (folder.isEmpty()) {
            folder = arg;
        } else {
            usage();
            return fail(QStringLiteral("birden fazla program klasörü verildi."));
        }
    }
    if (folder.isEmpty()) {
        usage();
        return fail(QStringLiteral("program klasörü verilmedi."));
    }
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("program klasörü bulunamadı: ") + folder);
    folder = QDir(folder).absolutePath();

    if (!password) {
        const QString fromEnvironment = qEnvironmentVariable("TEZRA_PASSWORD");
        // An empty variable counts as unset, so the password is still asked for.
        if (!fromEnvironment.isEmpty())
            password = fromEnvironment;
    }
    if (!password) {
        if (isatty(STDIN_FILENO)) {
            const std::optional<QString> first = askHidden(QStringLiteral("Varsayılan şifre: "));
            if (!first)
                return fail(QStringLiteral("şifre okunamadı."));
            if (!first->isEmpty()) {
                const std::optional<QString> second = askHidden(QStringLiteral("Tekrar: "));
                if (!second || *second != *first)
                    return fail(QStringLiteral("şifreler uyuşmuyor; hiçbir şey yazılmadı."));
            }
            // The empty first answer is passed on without a repeat; below it means that the
            // recorded password stays.
            password = *first;
        } else {
            // End of input counts as an empty line here, whereas at the terminal prompt it is an
            // error.
            password = readLine().value_or(QString());
        }
    }

    // Starts from the recorded settings, so a value not given in this run is written back as it
    // was read.
    app::InstallationSettings settings = app::readInstallationSettings(folder);
    if (password->isEmpty()) {
        // Keeping the old password needs one to keep: without a valid recorded hash, an empty
        // answer is refused.
        if (!app::isPasswordHash(settings.defaultPasswordHash))
            return fail(QStringLiteral("varsayılan şifre verilmedi ve kayıtlı bir şifre yok. "
                                       "--password ile, TEZRA_PASSWORD ile ya da sorulduğunda bir şifre girin."));
    } else {
        if (!app::canUseAsDefaultPassword(*password))
            return fail(QStringLiteral("varsayılan şifre 1 ile %1 karakter arasında olmalı ve denetim karakteri "
                                       "içermemelidir.")
                            .arg(app::kMaxDefaultPasswordLength));
        settings.defaultPasswordHash = app::hashPassword(*password);
    }
    if (reader) {
        // A command of blanks only is refused; any other is stored exactly as given, untrimmed.
        if (reader->trimmed().isEmpty())
            return fail(QStringLiteral("optik okuyucu komutu boş olamaz."));
        settings.readerProgram = *reader;
    }
    // The only write, after every check has passed, so a refusal above leaves the recorded
    // settings untouched.
    if (Status s = app::writeInstallationSettings(folder, settings); !s)
        return fail(s.message());
    if (password->isEmpty())
        say(QStringLiteral("Kayıtlı varsayılan şifre korundu.\n"));
    say(QStringLiteral("Kurulum ayarları yazıldı: ") + QDir::toNativeSeparators(app::installationFilePath(folder)) +
        u'\n');
    return 0;
}
