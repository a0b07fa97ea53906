#pragma once

#include "base/ExamMode.h"
#include "services/GeneralSettings.h"

#include <QString>
#include <QVariant>

namespace tezra {

struct CurrentExamState;
class DataStore;
class clsDialog;
class ProgressDisplay;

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
    virtual CurrentExamState &examState() = 0;
    virtual const GeneralSettings &settings() const = 0;
    virtual QString programFolder() const = 0;
    // The command line that starts the optical reader's program (an installation setting).
    virtual QString readerProgramCommand() const = 0;

    virtual ProgressDisplay &progressDisplay() = 0;
    // The command "&Sabit bilgiler": opens the constants editor of the current mode's exam.
    virtual void sabit_Click() = 0;

    // The open-file dialog object of the whole run (FileDialog), made on first use.
    virtual clsDialog &fileDialog() = 0;
};

} // namespace tezra
