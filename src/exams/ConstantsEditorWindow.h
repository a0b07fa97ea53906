#pragma once

#include "base/UserInterface.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QPushButton;

namespace tezra {
class MainServices;
class ReturnWatcher;
} // namespace tezra
namespace tezra::data {
class Database;
class Recordset;
} // namespace tezra::data

namespace tezra::exams {

struct ActivationResult;

// What the two constants editors share: a modeless window of the main window with its own
// connection to the mode's database over table sabit, the activation that runs at the
// first showing and each time the operator comes back from another window of the program,
// Esc for the cancel button, Enter for the default button, and the menu lock released
// however the window closes.
class ConstantsEditorWindow : public QWidget {
    Q_OBJECT
public:
    ~ConstantsEditorWindow() override;

    // Loads the current exam's row into the boxes, or creates the row.
    virtual void Form_Activate() = 0;

protected:
    ConstantsEditorWindow(MainServices &services, QWidget *owner, const QString &databaseFile);

    // The one window of its kind that is open, or nothing.
    template <typename Window>
    static QPointer<Window> &openOne()
    {
        static QPointer<Window> window;
        return window;
    }
    // Creates the one window of its kind when none is open, then brings it to the front.
    template <typename Window>
    static void showOne(MainServices &services, QWidget *owner)
    {
        QPointer<Window> &window = openOne<Window>();
        if (!window)
            window = new Window(services, owner);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // A button of the window, its place and width in twips (every button is 495 high).
    QPushButton *addButton(const QString &name, const QString &text, int leftTwips, int topTwips, int widthTwips);

    // The button that Enter presses while it is enabled, and the one that Esc presses.
    void setKeyButtons(QPushButton *defaultButton, QPushButton *cancelButton);
    // The window's recordset over sabit, or nothing when its connection could not be opened.
    data::Recordset *table() const { return sabit_.get(); }
    // The record navigator "Data1"; moving it changes nothing that the window shows or saves.
    QWidget *createNavigator(int leftTwips, int topTwips, int widthTwips);
    // A message of this window; coming back from it is not a return from another window.
    void showMessage(const QString &text, MessageIcon icon);
    // Takes what an activation did: when the database refused the exam's new row, says so with
    // the engine's reason and remembers it, so that "Kay&det" adds the row first.
    void activated(const ActivationResult &result);
    // Before a save: adds the exam's row when the last activation could not. False, after
    // saying why, when the database still refuses it.
    bool rowReadyForSave(const QString &examNo);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    MainServices &services_;

private:
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<data::Recordset> sabit_;
    QPushButton *defaultButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    bool shownOnce_ = false;
    ReturnWatcher *returns_ = nullptr;
    bool closed_ = false;
    bool rowRefused_ = false;
};

} // namespace tezra::exams
