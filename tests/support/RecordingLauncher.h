#pragma once

#include "base/ProgramLauncher.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tezra::test {

// A launcher that starts nothing: it records each program it was asked to start and answers
// with `starts`. Installed for its lifetime.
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

    QList<Started> started;
    bool starts = true;
};

} // namespace tezra::test
