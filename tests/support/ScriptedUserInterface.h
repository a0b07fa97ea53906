#pragma once

#include "app/UserInterface.h"

#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace tezra::test {

// A user interface that answers from a script and records everything that was shown.
class ScriptedUserInterface : public app::UserInterface {
public:
    struct Shown {
        enum Kind { Message, Question, Input, OpenFile, SaveFile } kind;
        QString text;   // message, question or prompt text; the dialog title for file dialogs
        QString title;
        app::MessageIcon icon = app::MessageIcon::None;
        app::Buttons buttons = app::Buttons::Ok;
        app::FileDialogRequest request;
    };

    ScriptedUserInterface() { app::setUserInterface(this); }
    ~ScriptedUserInterface() override { app::setUserInterface(nullptr); }

    // Script: answers are used in the order given; a question without a scripted answer gets
    // Cancel, an input box nothing (cancelled), a file dialog an empty path.
    void answerQuestion(app::Answer a) { questions.push_back(a); }
    void answerInput(std::optional<QString> text) { inputs.push_back({text.has_value(), text.value_or(QString())}); }
    void answerFile(QString path) { files.push_back(std::move(path)); }

    void message(const QString &text, app::MessageIcon icon, const QString &title) override
    {
        shown.append({Shown::Message, text, title.isEmpty() ? applicationTitle() : title, icon, app::Buttons::Ok, {}});
    }
    app::Answer question(const QString &text, app::Buttons buttons, app::MessageIcon icon, const QString &title) override
    {
        shown.append({Shown::Question, text, title.isEmpty() ? applicationTitle() : title, icon, buttons, {}});
        if (questions.empty())
            return app::Answer::Cancel;
        const app::Answer a = questions.front();
        questions.pop_front();
        return a;
    }
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &) override
    {
        shown.append({Shown::Input, prompt, title.isEmpty() ? applicationTitle() : title, app::MessageIcon::None,
                      app::Buttons::OkCancel, {}});
        if (inputs.empty())
            return std::nullopt;
        const auto [given, text] = inputs.front();
        inputs.pop_front();
        if (!given)
            return std::nullopt;
        return text;
    }
    QString openFileName(const app::FileDialogRequest &request) override { return file(Shown::OpenFile, request); }
    QString saveFileName(const app::FileDialogRequest &request) override { return file(Shown::SaveFile, request); }
    void endProgram(int exitCode) override
    {
        ended = true;
        this->exitCode = exitCode;
    }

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

private:
    QString file(Shown::Kind kind, const app::FileDialogRequest &request)
    {
        shown.append({kind, request.title, request.title, app::MessageIcon::None, app::Buttons::Ok, request});
        if (files.empty())
            return QString();
        QString f = files.front();
        files.pop_front();
        return f;
    }

    std::deque<app::Answer> questions;
    std::deque<std::pair<bool, QString>> inputs; // (answered, text)
    std::deque<QString> files;
};

} // namespace tezra::test
