#pragma once

#include "base/UserInterface.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace tezra::test {

// A user interface that answers from a script and records everything that was shown.
class ScriptedUserInterface : public UserInterface {
public:
    struct Shown {
        enum Kind { Message, Question, Input, OpenFile, SaveFile } kind;
        QString text;   // message, question or prompt text; the dialog title for file dialogs
        QString title;
        MessageIcon icon = MessageIcon::None;
        Buttons buttons = Buttons::Ok;
        FileDialogRequest request;
    };

    ScriptedUserInterface() { setUserInterface(this); }
    ~ScriptedUserInterface() override { setUserInterface(nullptr); }

    // Script: answers are used in the order given; a question without a scripted answer gets
    // Cancel, an input box nothing (cancelled), a file dialog an empty path.
    void answerQuestion(Answer a) { questions.push_back(a); }
    void answerInput(std::optional<QString> text) { inputs.push_back({text.has_value(), text.value_or(QString())}); }
    void answerFile(QString path) { files.push_back(std::move(path)); }

    void message(const QString &text, MessageIcon icon, const QString &title) override
    {
        shown.append({Shown::Message, text, title.isEmpty() ? applicationTitle() : title, icon, Buttons::Ok, {}});
    }
    Answer question(const QString &text, Buttons buttons, MessageIcon icon, const QString &title) override
    {
        shown.append({Shown::Question, text, title.isEmpty() ? applicationTitle() : title, icon, buttons, {}});
        if (questions.empty())
            return Answer::Cancel;
        const Answer a = questions.front();
        questions.pop_front();
        return a;
    }
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &) override
    {
        shown.append({Shown::Input, prompt, title.isEmpty() ? applicationTitle() : title, MessageIcon::None,
                      Buttons::OkCancel, {}});
        if (inputs.empty())
            return std::nullopt;
        const auto [given, text] = inputs.front();
        inputs.pop_front();
        if (!given)
            return std::nullopt;
        return text;
    }
    QString openFileName(const FileDialogRequest &request) override { return file(Shown::OpenFile, request); }
    QString saveFileName(const FileDialogRequest &request) override { return file(Shown::SaveFile, request); }
    void endProgram(int exitCode) override
    {
        ended = true;
        this->exitCode = exitCode;
    }

    void setBusy(bool busy) override { this->busy = busy; }
    void processEvents() override
    {
        ++eventPumps;
        if (onEvents)
            onEvents();
    }
    // Run at every pump of the event queue: what another program does while a run goes on.
    std::function<void()> onEvents;

    // The texts of the messages shown, in order.
    QStringList messages() const
    {
        QStringList out;
        for (const Shown &s : shown) {
            if (s.kind == Shown::Message)
                out.append(s.text);
        }
        return out;
    }
    void clear() { shown.clear(); }

    QList<Shown> shown;
    bool ended = false;
    int exitCode = 0;
    bool busy = false;
    int eventPumps = 0;

private:
    QString file(Shown::Kind kind, const FileDialogRequest &request)
    {
        shown.append({kind, request.title, request.title, MessageIcon::None, Buttons::Ok, request});
        if (files.empty())
            return QString();
        QString f = files.front();
        files.pop_front();
        return f;
    }

    std::deque<Answer> questions;
    std::deque<std::pair<bool, QString>> inputs; // (answered, text)
    std::deque<QString> files;
};

} // namespace tezra::test
