#pragma once

#include "base/Status.h"

#include <QString>

namespace tezra::app {

// kurulum.ini in the program folder: what belongs to the installation rather than to the
// user, written by the set-up command. Code page 1254, CR LF, one "key=value" line each:
//   VarsayilanSifre=<stored form of the default password>
//   OptikOkuyucu=<command that starts the reader's program>
// Unknown lines are ignored.
struct InstallationSettings {
    QString defaultPasswordHash; // empty: no default password set
    QString readerProgram = QStringLiteral("sekoku.exe");
};

QString installationFilePath(const QString &programFolder);

// The settings of the file; a missing file, or a missing or empty line, gives the default.
InstallationSettings readInstallationSettings(const QString &programFolder);
// Creates or replaces kurulum.ini.
Status writeInstallationSettings(const QString &programFolder, const InstallationSettings &settings);

// The outcome of a login attempt.
enum class LoginCheck {
    Accepted,
    Refused,
    NotInstalled, // neither sifre.ini nor a default password: the set-up has not been run
};

// With a readable sifre.ini the typed password must be one it can hold and match its stored
// form; without one it must match the installation's default password. An empty typed
// password is always refused.
LoginCheck checkLoginPassword(const QString &programFolder, const QString &typed);

} // namespace tezra::app
