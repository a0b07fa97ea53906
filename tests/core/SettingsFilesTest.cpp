#include "app/InstallationSettings.h"
#include "app/PasswordStore.h"
#include "base/SettingsFiles.h"
#include "services/GeneralSettings.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tezra;

namespace {

// Runs a reading of the program folder on a thread of its own and fails when it has not come
// back within two seconds. A reader stuck in a FIFO is then set free by opening the FIFO for
// writing and closing it again, so a regression fails the test instead of hanging the suite.
void expectReturnsAtOnce(const char *what, const QString &fifo, const std::function<void()> &read)
{
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << what << " waits on " << fifo.toStdString();
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    done.get();
}

class NotARegularFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app::InstallationSettings installation;
        installation.defaultPasswordHash = app::hashPassword(defaultPassword);
        installation.readerProgram = QStringLiteral("okuyucu");
        ASSERT_TRUE(app::writeInstallationSettings(folder(), installation).ok());
        ASSERT_TRUE(writeSettingsFile(folder(), QStringLiteral("Kurum"), {true, false, false, false, true}).ok());
        ASSERT_TRUE(app::writeStoredPassword(folder(), storedPassword).ok());
    }
    QString folder() const { return dir.path(); }
    // Puts a FIFO in the place of the file.
    QString fifoInPlaceOf(const QString &path)
    {
        QFile::remove(path);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    const QString defaultPassword = QStringLiteral("Kurulum-2024!");
    const QString storedPassword = QStringLiteral("Yeni-Şifre");
    QTemporaryDir dir;
};

TEST_F(NotARegularFile, AFifoAsSinavIniIsPassedOverAndLeftInPlace)
{
    const QString fifo = fifoInPlaceOf(settingsFilePath(folder()));
    expectReturnsAtOnce("the start's reading of sinav.ini", fifo, [&] {
        const GeneralSettings s = ReadGeneralSettings(folder());
        EXPECT_FALSE(s.logoOnLists);
        EXPECT_FALSE(s.halfPointThresholds);
    });
    expectReturnsAtOnce("the settings window's reading", fifo, [&] {
        const SettingsFile file = readSettingsFile(folder());
        EXPECT_FALSE(file.opened);
        EXPECT_TRUE(file.institutionName.isEmpty());
    });
    expectReturnsAtOnce("the new exam's institution", fifo,
                        [&] { EXPECT_TRUE(institutionNameFromSettings(folder()).isEmpty()); });
    // Not replaced by the default file: it is not the program's to remove.
    const QFileInfo info(fifo);
    EXPECT_TRUE(info.exists());
    EXPECT_FALSE(info.isFile());
}

TEST_F(NotARegularFile, AFifoAsSifreIniLeavesTheDefaultPasswordInForce)
{
    const QString fifo = fifoInPlaceOf(app::passwordFilePath(folder()));
    expectReturnsAtOnce("the login's reading of sifre.ini", fifo, [&] {
        EXPECT_FALSE(app::readStoredPassword(folder()).has_value());
        EXPECT_EQ(app::checkLoginPassword(folder(), defaultPassword), app::LoginCheck::Accepted);
        EXPECT_EQ(app::checkLoginPassword(folder(), storedPassword), app::LoginCheck::Refused);
    });
}

TEST_F(NotARegularFile, AFifoAsKurulumIniIsNoInstallation)
{
    QFile::remove(app::passwordFilePath(folder()));
    const QString fifo = fifoInPlaceOf(app::installationFilePath(folder()));
    expectReturnsAtOnce("the reading of kurulum.ini", fifo, [&] {
        EXPECT_EQ(app::readInstallationSettings(folder()).readerProgram, QStringLiteral("sekoku.exe"));
        EXPECT_EQ(app::checkLoginPassword(folder(), defaultPassword), app::LoginCheck::NotInstalled);
    });
}

TEST_F(NotARegularFile, OnlyRegularFilesAreRead)
{
    // A link to a regular file is read like the file; a folder, a FIFO or a device is not.
    const QString target = settingsFilePath(folder());
    const QString link = QDir(folder()).filePath(QStringLiteral("bag.ini"));
    ASSERT_TRUE(QFile::link(target, link));
    const std::optional<QString> viaLink = settingsfiles::readText(link);
    ASSERT_TRUE(viaLink.has_value());
    EXPECT_TRUE(viaLink->startsWith(QStringLiteral("Kurum\r\n")));

    EXPECT_FALSE(settingsfiles::readText(folder()).has_value());
    EXPECT_FALSE(settingsfiles::readText(QStringLiteral("/dev/zero")).has_value());
    EXPECT_FALSE(settingsfiles::readText(QDir(folder()).filePath(QStringLiteral("yok.ini"))).has_value());
    const QString fifo = fifoInPlaceOf(QDir(folder()).filePath(QStringLiteral("fifo.ini")));
    expectReturnsAtOnce("readText", fifo, [&] { EXPECT_FALSE(settingsfiles::readText(fifo).has_value()); });
}

} // namespace
