#pragma once

#include "app/ExamMode.h"
#include "app/GeneralSettings.h"
#include "app/Progress.h"

#include <QString>

namespace tezra::exams {
struct CurrentExamState;
}

namespace tezra::app {

class DataStore;

// What the frames, editors and commands of the other subsystems use of the main window.
class MainServices {
public:
    virtual ~MainServices() = default;

    // The mode whose menu item is checked.
    virtual ExamMode mode() const = 0;
    virtual void lockMainMenus() = 0;
    virtual void unlockMainMenus() = 0;
    virtual bool menusLocked() const = 0;
    // " Sınav no: " and the current mode's exam number, or " Sınav no girilmedi".
    virtual void updateCaption() = 0;
    // Writes the phase text into the status line and repaints it at once.
    virtual void setStatusText(const QString &text) = 0;
    virtual void repaintToolbar() = 0;
    // The sort choices of the two list menus (Combo2 and Combo6).
    virtual void setListSortChoices(const QString &multiCourse, const QString &singleCourse) = 0;

    virtual DataStore &store() = 0;
    virtual exams::CurrentExamState &examState() = 0;
    virtual const GeneralSettings &settings() const = 0;
    virtual QString programFolder() const = 0;

    // The progress display of the long operations: set progress().total and .count, then
    // start, show the percentage once per step and hide at the end.
    virtual ProgressState &progress()
    {
        static ProgressState unused;
        return unused;
    }
    virtual void startProgressDisplay() {}
    virtual void showProgressPercent() {}
    virtual void hideProgressDisplay() {}
};

} // namespace tezra::app
