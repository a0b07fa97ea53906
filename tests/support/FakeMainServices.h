#pragma once

#include "app/DataStore.h"
#include "app/MainServices.h"
#include "data/StoredTables.h"
#include "exams/CurrentExamState.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tezra::test {

// The main window's services over a real data store in a temporary program folder that
// holds freshly made shipped databases. Records the calls that the frames and commands make.
class FakeMainServices : public app::MainServices {
public:
    FakeMainServices()
    {
        store_ = std::make_unique<app::DataStore>(folder.path());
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
    app::DataStore &store() override { return *store_; }
    exams::CurrentExamState &examState() override { return state; }
    const app::GeneralSettings &settings() const override { return generalSettings; }
    QString programFolder() const override { return folder.path(); }

    int count(const QString &call) const { return int(calls.count(call)); }

    ProgramFolder program;
    QTemporaryDir &folder = program.dir;
    bool ok = false;
    ExamMode currentMode = ExamMode::Multi;
    exams::CurrentExamState state;
    app::GeneralSettings generalSettings;
    bool locked = false;
    QString caption = QStringLiteral(" Sınav no girilmedi");
    QString statusText;
    QString sortChoiceMulti;
    QString sortChoiceSingle;
    QStringList calls;

private:
    std::unique_ptr<app::DataStore> store_;
};

} // namespace tezra::test
