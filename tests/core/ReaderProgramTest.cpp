/*
 * Drives the click handler of the reader button against fake services and checks what it would
 * start, with which arguments and in which folder, and what the operator is told when nothing
 * starts. A fixture holds the scripted messages, the recording launcher and the fake services;
 * run() resets the traces of the previous click before it clicks, so one test can try several
 * commands in a row. Since the launcher merely records, no working reader program is needed; the
 * last test calls the real one with a path that is absent.
 */
#include "sheets/ReaderProgram.h"

#include "base/ProgramLauncher.h"
#include "support/FakeMainServices.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace tezra;

namespace {

const QString notFound = QStringLiteral("Optik Okuyucu Programı bulunamadı.");

class ReaderProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ok); }

    // Creates missing folders on the way, so relative may name a subfolder. A failed open is
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString makeExecutable(const QString &relative)
    {
        const QString path = QDir(app.programFolder()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return path;
    }

    void run(const QString &command)
    {
        app.readerCommand = command;
        // A leftover text, so that the empty status expected after a successful start shows that
        // the click cleared it.
        app.statusText = QStringLiteral("eski");
        ui.clear();
        launcher.started.clear();
        sheets::optik_Click(app);
    }

    test::ScriptedUserInterface ui;
    test::RecordingLauncher launcher;
    test::FakeMainServices app;
};

// The program folder comes before the PATH; arguments are split without a shell, so what a
// shell would read as a second command reaches the program as plain arguments.
TEST_F(ReaderProgram, TheProgramFolderComesFirstThenThePath)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(shell.isEmpty());
    const QString local = makeExecutable(QStringLiteral("sekoku.exe"));
    const struct {
        QString command;
        QString program;
        QStringList arguments;
    } cases[] = {
        {QStringLiteral("sekoku.exe"), local, {}},
        {QStringLiteral("sekoku.exe \"C:\\okuyucu dosyası.dat\" ; rm -rf x"), local,
         {QStringLiteral("C:\\okuyucu dosyası.dat"), QStringLiteral(";"), QStringLiteral("rm"), QStringLiteral("-rf"),
          QStringLiteral("x")}},
        {QStringLiteral("sh $HOME"), shell, {QStringLiteral("$HOME")}},
        {QStringLiteral("./sekoku.exe"), local, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        run(c.command);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
        ASSERT_EQ(launcher.started.size(), 1);
        EXPECT_EQ(launcher.started[0].program, c.program);
        EXPECT_EQ(launcher.started[0].arguments, c.arguments);
        EXPECT_EQ(launcher.started[0].workingFolder, app.programFolder());
        EXPECT_EQ(app.statusText, QString());
    }
    EXPECT_FALSE(app.locked) << "the command takes no lock";
}

TEST_F(ReaderProgram, AProgramThatCannotStartIsReported)
{
    // A name found nowhere, an empty command, blanks and a path below a missing folder end alike:
    // one message and no start attempt.
    for (const QString &command : {QStringLiteral("sekoku.exe"), QString(), QStringLiteral("   "),
                                   QStringLiteral("alt/sekoku.exe")}) {
        SCOPED_TRACE(command.toStdString());
        run(command);
        EXPECT_TRUE(launcher.started.isEmpty());
        EXPECT_EQ(ui.messages(), QStringList{notFound});
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_EQ(ui.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Tezra"));
    }
    // Found, but the system refuses to start it.
    makeExecutable(QStringLiteral("sekoku.exe"));
    launcher.starts = false;
    run(QStringLiteral("sekoku.exe"));
    // The attempt is recorded although it is refused, which tells this case apart from a program
    // that was not found.
    EXPECT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(ui.messages(), QStringList{notFound});
}

TEST(RealLauncher, AProgramThatIsNotThereDoesNotStart)
{
    EXPECT_FALSE(launcher().startDetached(QStringLiteral("/nonexistent/sekoku.exe"), {}, QDir::tempPath()));
}

} // namespace
