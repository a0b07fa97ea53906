/*
 * Checks how programs are started, waited for and chosen when a file is to be shown. The first two
 * tests start real processes: one puts small shell scripts ahead of everything else on PATH to
 * stand in for the desktop's opener, the other times real commands against the wait limit. The
 * third test uses a recording launcher, fed with the programs that exist and the answers they
 * give, and then compares which programs were run, started or handed the file.
 */
#include "base/ProgramLauncher.h"
#include "support/Printers.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::test;

namespace {

// PATH with a folder of our own first, for the test's life.
class ProgramsFirst {
public:
    // PATH is read in the initializer, before the body replaces it; the destructor puts that value
    // back, since the environment is shared by the whole process.
    explicit ProgramsFirst(const QString &folder) : saved_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ":" + saved_);
    }
    ~ProgramsFirst() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// The ASSERT_ macros return without a value, so this has to stay a void function.
void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    // Without the execute bit the script could not be started as a program.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

} // namespace

TEST(ProgramLauncherTest, TheDesktopsOpenerIsWaitedForAndItsRefusalTold)
{
    ScriptedUserInterface ui;
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // Declared after the folder, so it is destroyed first: PATH is restored before the folder is
    // deleted.
    const ProgramsFirst path(bin.path());
    const QString opener = QDir(bin.path()).filePath(QStringLiteral("xdg-open"));
    const QString seen = QDir(bin.path()).filePath(QStringLiteral("seen"));
    struct Case {
        const char *what;
        QByteArray script; // empty: no opener at all
        bool opened;
    };
    // xdg-open answers 3 when it finds no program for the file, 4 when the program failed.
    const QList<Case> cases{
        {"a program opened it", "echo \"$1\" > " + QFile::encodeName(seen) + "; exit 0", true},
        {"no program for the kind", "exit 3", false},
        {"the program failed", "exit 4", false},
        {"no opener", QByteArray(), false},
    };
    for (const Case &c : cases) {
        // Each case starts without the script of the one before, so a case with an empty script
        // leaves none in the folder.
        QFile::remove(opener);
        if (!c.script.isEmpty())
            writeScript(opener, c.script);
        EXPECT_EQ(launcher().openWithDesktop(QStringLiteral("/tmp/a b;$(x).xlsx")), c.opened) << c.what;
    }
    // Only the first case's script writes this file, so after the loop it still holds that case's
    // argument, with the newline echo adds.
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("/tmp/a b;$(x).xlsx\n")); // one argument, as it is
}

TEST(ProgramLauncherTest, AProgramStillRunningAfterTheWaitGoesOnAndTheWindowKeepsPainting)
{
    ScriptedUserInterface ui;
    QElapsedTimer timer;
    timer.start();
    const ProgramAnswer answer = launcher().run(QStringLiteral("sleep"), {QStringLiteral("1")}, 300);
    // The command needs 1000 ms and the wait is 300 ms, so a launcher that waited for the end
    // could not stay under 900.
    EXPECT_LT(timer.elapsed(), 900);
    EXPECT_TRUE(answer.started);
    EXPECT_FALSE(answer.finished);
    // At least four pumps within the 300 ms mean the wait is cut into short slices with events
    // handled between them.
    EXPECT_GT(ui.eventPumps, 3);

    // An exit code other than zero still counts as finished; success is judged from the code
    // apart.
    const ProgramAnswer done = launcher().run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo x; exit 7")}, 5000);
    EXPECT_TRUE(done.finished);
    EXPECT_EQ(done.exitCode, 7);
    EXPECT_EQ(done.output, QByteArray("x\n"));
    EXPECT_FALSE(launcher().run(QStringLiteral("/nonexistent/program"), {}, 1000).started);
}

TEST(ProgramLauncherTest, AWorkbookGoesToLibreOfficesPrintPreviewWhereCalcIsTheDesktopsProgram)
{
    const QString file = QStringLiteral("/tmp/Tezra-Tum-Dersler-abc123.xlsx");
    const QString office = QStringLiteral("/usr/bin/soffice");
    const QStringList quiet{QStringLiteral("--norestore"), QStringLiteral("--nologo")};
    const QStringList preview = quiet + QStringList{QStringLiteral("macro:///Tools.Misc.DispatchSlot(5325)")};
    // With -n the office makes a new document from the file instead of opening the file itself.
    const QStringList asTemplate = quiet + QStringList{QStringLiteral("-n"), file};
    struct Case {
        const char *what;
        bool officeThere;
        QByteArray desktopChoice; // what xdg-mime answers; empty: it answers nothing
        bool openerThere;
        int officeExit; // of the opening; 99: still loading after the wait
        // Arguments of each run of the office, in order: the preview macro comes after the
        // document is loaded.
        QList<QStringList> officeRuns;
        bool desktopOpener;
        bool running = false;       // the office runs already
        bool officeStarts = true;   // the office started takes requests
    };
    // Desktop answers come with and without a trailing newline, and both must be recognised. A
    // refusal (exit 1) drops the preview and falls back to the opener; an office still loading
    // gets neither.
    const QList<Case> cases{
        {"no LibreOffice", false, "libreoffice-calc.desktop\n", true, 0, {}, true},
        {"Calc is the desktop's program", true, "libreoffice-calc.desktop\n", true, 0, {asTemplate, preview}, false},
        {"another program is", true, "gnumeric.desktop\n", true, 0, {}, true},
        {"no desktop answer and no opener", true, "", false, 0, {asTemplate, preview}, false},
        {"no desktop answer but an opener", true, "", true, 0, {}, true},
        {"LibreOffice refuses the file", true, "libreoffice-calc.desktop", true, 1, {asTemplate}, true},
        {"LibreOffice still loading", true, "libreoffice-calc.desktop", true, 99, {asTemplate}, false},
        {"the office runs already", true, "libreoffice-calc.desktop", true, 0, {asTemplate, preview}, false, true},
        // The opening then started an office itself: no telling when it has the file.
        {"the office never takes requests", true, "libreoffice-calc.desktop", true, 0, {asTemplate}, false, false, false},
    };
    for (const Case &c : cases) {
        RecordingLauncher rec;
        rec.listening = c.running;
        rec.officeStarts = c.officeStarts;
        if (c.officeThere)
            rec.programs[QStringLiteral("soffice")] = office;
        if (c.openerThere)
            rec.programs[QStringLiteral("xdg-open")] = QStringLiteral("/usr/bin/xdg-open");
        if (!c.desktopChoice.isEmpty())
            rec.answers[QStringLiteral("xdg-mime")] = ProgramAnswer{true, true, 0, c.desktopChoice};
        rec.answers[office] = c.officeExit == 99 ? ProgramAnswer{true, false, -1, {}} : ProgramAnswer{true, true, c.officeExit, {}};

        // True in every case, even when the file ends with the desktop's opener or the office is
        // still loading.
        EXPECT_TRUE(rec.showWorkbook(file)) << c.what;

        QList<QStringList> officeRuns;
        // Runs of other programs are left out, so only the office's own are compared.
        for (const RecordingLauncher::Started &r : rec.ran) {
            if (r.program == office)
                officeRuns.append(r.arguments);
        }
        EXPECT_EQ(officeRuns, c.officeRuns) << c.what;
        // An office not yet running is started once, without a document, before the file is sent.
        // The waits show a check with 0 first, then one of up to 20000 after the start; an office
        // already running is not started again.
        if (!c.officeRuns.isEmpty() && !c.running) {
            ASSERT_EQ(rec.started.size(), 1) << c.what;
            EXPECT_EQ(rec.started[0].program, office);
            EXPECT_EQ(rec.started[0].arguments, quiet + QStringList{QStringLiteral("--nodefault")});
            EXPECT_EQ(rec.officeWaits, (QList<int>{0, 20000})) << c.what;
        } else {
            EXPECT_TRUE(rec.started.isEmpty()) << c.what;
        }
        EXPECT_EQ(rec.opened, c.desktopOpener ? QStringList{file} : QStringList()) << c.what;
    }
}
