#pragma once

#include "base/ProgramLauncher.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tezra::test {

// A launcher that starts nothing: it records each program it was asked to start or run and
// each file the desktop's opener was asked to open, and answers as told: `starts` for a
// program started, `opens` for the opener (xdg-open), `answers` for any other program run,
// `programs` for the programs found on PATH (none unless told), `listening` and `officeStarts`
// for LibreOffice's office. Installed for its lifetime.
class RecordingLauncher : public ProgramLauncher {
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    RecordingLauncher() { setLauncher(this); }
    ~RecordingLauncher() override { setLauncher(nullptr); }

    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        started.append({program, arguments, workingFolder});
        return starts;
    }
    ProgramAnswer run(const QString &program, const QStringList &arguments, int waitMs) override
    {
        ran.append({program, arguments, QString()});
        waits.append(waitMs);
        if (program == QStringLiteral("xdg-open")) {
            opened.append(arguments.value(0));
            return ProgramAnswer{true, true, opens ? 0 : 4, {}};
        }
        return answers.value(program, ProgramAnswer{});
    }
    QString findProgram(const QString &name) override { return programs.value(name); }
    bool officeListening(int waitMs) override
    {
        officeWaits.append(waitMs);
        return listening || (!started.isEmpty() && officeStarts);
    }

    QList<Started> started;
    bool starts = true;
    QList<Started> ran;
    QList<int> waits;
    QStringList opened;
    bool opens = true;
    QHash<QString, ProgramAnswer> answers;
    QHash<QString, QString> programs;
    // LibreOffice's office: whether it runs before, whether it starts when started.
    bool listening = false;
    bool officeStarts = true;
    QList<int> officeWaits;
};

} // namespace tezra::test
