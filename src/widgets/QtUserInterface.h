/*
 * Declares the dialog-based interface, whose calls wait for the operator where an answer is asked
 * and whose own state is a busy flag.
 */
#pragma once

#include "base/UserInterface.h"

class QWidget;

namespace tezra {

// The user interface of the real program: Qt dialogs with Turkish buttons.
class QtUserInterface : public UserInterface {
public:
    void message(const QString &text, MessageIcon icon, const QString &title) override;
    Answer question(const QString &text, Buttons buttons, MessageIcon icon, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    [[noreturn]] void endProgram(int exitCode) override;
    void setBusy(bool busy) override;
    void processEvents() override;

private:
    // True while this object holds one wait cursor on Qt's override stack, so repeated calls do
    // not add a second.
    bool busy_ = false;
};

} // namespace tezra
