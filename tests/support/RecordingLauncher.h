#pragma once

#include "base/ProgramLauncher.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tezra::test {

// A launcher that starts nothing: it records each program it was asked to start and each
// file it was asked to open, and answers with `starts` and `opens`. Installed for its
// lifetime.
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
    bool openWithDesktop(const QString &file) override
    {
        opened.append(file);
        return opens;
    }

    QList<Started> started;
    bool starts = true;
    QStringList opened;
    bool opens = true;
};

} // namespace tezra::test
