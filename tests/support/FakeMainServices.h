#pragma once

#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tezra::test {

// The main window's services over a real data store in a temporary program folder that
// holds freshly made shipped databases. Records the calls that the frames and commands make.
class FakeMainServices : public MainServices {
public:
    FakeMainServices()
    {
        store_ = std::make_unique<DataStore>(folder.path());
        ok = program.ok && store_->open();
    }

    // Writes sinav.ini with the institution name as its first line and the five switches off.
    void writeSettingsFile(const QString &institution)
    {
        QFile f(folder.filePath(QStringLiteral("sinav.ini")));
        if (f.open(QIODevice::WriteOnly)) {
            const QString text = institution + QStringLiteral("\r\nLogo= 0 \r\nIsim= 0 \r\nYuz= 0 \r\nNet= 0 \r\nBucuk= 0 \r\n");
            f.write(text.toLatin1());
        }
    }

    ExamMode mode() const override { return currentMode; }
    void lockMainMenus() override
    {
        locked = true;
        calls.append(QStringLiteral("lock"));
    }
    void unlockMainMenus() override
    {
        locked = false;
        calls.append(QStringLiteral("unlock"));
    }
    bool menusLocked() const override { return locked; }
    void updateCaption() override
    {
        const QString &no = state.examNo(currentMode);
        caption = no.isEmpty() ? QStringLiteral(" Sınav no girilmedi") : QStringLiteral(" Sınav no: ") + no;
        calls.append(QStringLiteral("caption"));
    }
    void setStatusText(const QString &text) override { statusText = text; }
    void repaintToolbar() override { calls.append(QStringLiteral("toolbar")); }
    void setListSortChoices(const QString &multiCourse, const QString &singleCourse) override
    {
        sortChoiceMulti = multiCourse;
        sortChoiceSingle = singleCourse;
        calls.append(QStringLiteral("sort"));
    }
    DataStore &store() override { return *store_; }
    CurrentExamState &examState() override { return state; }
    const GeneralSettings &settings() const override { return generalSettings; }
    QString programFolder() const override { return folder.path(); }
    QString readerProgramCommand() const override { return readerCommand; }

    ProgressDisplay &progressDisplay() override { return progress; }
    void sabit_Click() override { calls.append(QStringLiteral("sabit")); }
    clsDialog &fileDialog() override { return dialog; }

    int count(const QString &call) const { return int(calls.count(call)); }

    ProgramFolder program;
    QTemporaryDir &folder = program.dir;
    bool ok = false;
    ExamMode currentMode = ExamMode::Multi;
    CurrentExamState state;
    GeneralSettings generalSettings;
    bool locked = false;
    QString caption = QStringLiteral(" Sınav no girilmedi");
    QString statusText;
    QString sortChoiceMulti;
    QString sortChoiceSingle;
    QStringList calls;
    clsDialog dialog;
    // The path of the reader file chosen last, as the main window holds it for the sheet
    // frame and the evaluations.
    QString readerFile;
    QString readerCommand = QStringLiteral("sekoku.exe");

    // Records the display's operations in calls ("progress start", "progress 42", "progress hide").
    class RecordingProgress final : public ProgressDisplay {
    public:
        explicit RecordingProgress(QStringList &calls) : calls_(calls) {}
        ProgressState &state() override { return state_; }
        void start() override { calls_.append(QStringLiteral("progress start")); }
        void showPercent() override
        {
            const auto digits = progressDigits(state_);
            if (digits)
                calls_.append(QStringLiteral("progress %1").arg(digits->tens * 10 + digits->units));
        }
        void hide() override { calls_.append(QStringLiteral("progress hide")); }

    private:
        QStringList &calls_;
        ProgressState state_;
    };
    RecordingProgress progress{calls};

private:
    std::unique_ptr<DataStore> store_;
};

} // namespace tezra::test
