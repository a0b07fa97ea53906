#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tezra {

// Runs an activation handler when a window becomes active again after another window of
// the program had the focus: the operator came back from the main window or from another
// editor. Coming back from one of the program's modal windows (a message, a question, a
// grid) or from another program does not count; callers that open a modal window act on
// its outcome themselves when it closes.
class ReturnWatcher : public QObject {
    Q_OBJECT
public:
    ReturnWatcher(QWidget *window, std::function<void()> onReturn);

    // Forgets a departure seen so far (the window's own first showing, say).
    void reset() { left_ = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    std::function<void()> onReturn_;
    bool hadFocus_ = false;
    bool left_ = false;
};

} // namespace tezra
