/*
 * Reads and writes the installation's own settings as key and value lines, and decides a login
 * from them. Reading starts from the struct's defaults and overwrites what the file gives, so it
 * has no failure to report. Writing checks both values before it touches the file. The login check
 * turns to these settings only when no stored user password can be read.
 */
#include "app/InstallationSettings.h"

#include "app/PasswordStore.h"
#include "base/SettingsFiles.h"

#include <QDir>

namespace tezra::app {
namespace {

const QString fileName = QStringLiteral("kurulum.ini");
const QString defaultPasswordKey = QStringLiteral("VarsayilanSifre");
const QString readerKey = QStringLiteral("OptikOkuyucu");

} // namespace

QString installationFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(fileName);
}

InstallationSettings readInstallationSettings(const QString &programFolder)
{
    InstallationSettings settings;
    const std::optional<QString> text = settingsfiles::readText(installationFilePath(programFolder));
    if (!text)
        return settings;
    for (const QString &line : settingsfiles::splitLines(*text)) {
        // The first equals sign splits the line, so a reader command may hold more of them:
        // "OptikOkuyucu=a.exe /x=1" gives the value "a.exe /x=1".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // With a key given twice the later value wins, except that an empty reader value changes
        // nothing.
        if (key == defaultPasswordKey)
            settings.defaultPasswordHash = value;
        else if (key == readerKey && !value.isEmpty())
            settings.readerProgram = value;
    }
    return settings;
}

Status writeInstallationSettings(const QString &programFolder, const InstallationSettings &settings)
{
    if (!settings.defaultPasswordHash.isEmpty() && !isPasswordHash(settings.defaultPasswordHash))
        return Status::failure(QStringLiteral("Varsayılan şifre geçerli bir biçimde değil."));
    const QString reader = settings.readerProgram.trimmed();
    // Trimming has already dropped line ends at the edges. One left inside would split the command
    // over two lines when the file is read back.
    if (reader.contains(u'\r') || reader.contains(u'\n'))
        return Status::failure(QStringLiteral("Optik okuyucu komutu satır sonu içeremez."));
    const std::optional<QByteArray> bytes = settingsfiles::encodeLines(
        {defaultPasswordKey + u'=' + settings.defaultPasswordHash, readerKey + u'=' + reader});
    if (!bytes)
        return Status::failure(QStringLiteral("Optik okuyucu komutunda Türkçe kod sayfasında bulunmayan bir karakter var."));
    return settingsfiles::writeAtomically(installationFilePath(programFolder), *bytes);
}

LoginCheck checkLoginPassword(const QString &programFolder, const QString &typed)
{
    if (typed.isEmpty())
        return LoginCheck::Refused;
    if (const std::optional<QString> stored = readStoredPassword(programFolder)) {
        // A readable stored password settles the attempt here: the default password no longer
        // opens the program, even when the typed one does not match.
        return canStorePassword(typed) && verifyPassword(typed, *stored) ? LoginCheck::Accepted
                                                                         : LoginCheck::Refused;
    }
    const InstallationSettings installation = readInstallationSettings(programFolder);
    if (!isPasswordHash(installation.defaultPasswordHash))
        return LoginCheck::NotInstalled;
    return verifyPassword(typed, installation.defaultPasswordHash) ? LoginCheck::Accepted : LoginCheck::Refused;
}

} // namespace tezra::app
