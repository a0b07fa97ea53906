#pragma once

// The program as the benchmarks run it: a user interface that answers from fields and never
// shows a window, a progress display that counts, and the main window's services over a real
// data store in a temporary program folder.

#include "base/UserInterface.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/GeneralSettings.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tezra::bench {

class BenchInterface final : public UserInterface {
public:
    BenchInterface() { setUserInterface(this); }
    ~BenchInterface() override { setUserInterface(nullptr); }

    void message(const QString &text, MessageIcon, const QString &) override { messages.append(text); }
    Answer question(const QString &, Buttons, MessageIcon, const QString &) override { return answer; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return typed; }
    QString openFileName(const FileDialogRequest &) override { return file; }
    QString saveFileName(const FileDialogRequest &) override { return QString(); }
    void endProgram(int) override {}
    void setBusy(bool) override {}
    void processEvents() override
    {
        ++pumps;
        if (pumpEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    // What the dialogs answer.
    QString file;
    std::optional<QString> typed;
    Answer answer = Answer::Cancel;
    // Whether a pump lets the real event queue run (as the program's does).
    bool pumpEvents = true;

    QStringList messages;
    long pumps = 0;
};

class CountingProgress final : public ProgressDisplay {
public:
    ProgressState &state() override { return state_; }
    void start() override {}
    void showPercent() override { ++shown; }
    void hide() override {}
    long shown = 0;

private:
    ProgressState state_;
};

class BenchServices final : public MainServices {
public:
    BenchServices(const QString &folder, ExamMode mode) : folder_(folder), mode_(mode), store_(folder) {}
    bool open() { return store_.open(); }

    ExamMode mode() const override { return mode_; }
    void lockMainMenus() override { locked_ = true; }
    void unlockMainMenus() override { locked_ = false; }
    bool menusLocked() const override { return locked_; }
    void updateCaption() override {}
    void setStatusText(const QString &text) override { status = text; }
    void repaintToolbar() override {}
    void setListSortChoices(const QString &, const QString &) override {}
    DataStore &store() override { return store_; }
    CurrentExamState &examState() override { return state; }
    const GeneralSettings &settings() const override { return generalSettings; }
    QString programFolder() const override { return folder_; }
    QString readerProgramCommand() const override { return QString(); }
    ProgressDisplay &progressDisplay() override { return progress; }
    void sabit_Click() override {}
    clsDialog &fileDialog() override { return dialog_; }
    QString &readerFilePath() override { return readerFile_; }
    QString &deletePromptPrefix() override { return prefix_; }
    QVariant &selectedPosition() override { return position_; }

    CurrentExamState state;
    GeneralSettings generalSettings;
    CountingProgress progress;
    QString status;

private:
    QString folder_;
    ExamMode mode_;
    DataStore store_;
    clsDialog dialog_;
    QString readerFile_;
    QString prefix_;
    QVariant position_;
    bool locked_ = false;
};

} // namespace tezra::bench
