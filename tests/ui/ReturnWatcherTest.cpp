// The activation that runs when the operator comes back to a window from another window of
// the program, and not when a message of the program closes.
#include "widgets/QtReturnWatcher.h"

#include "support/Printers.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void activate(QWidget &w)
{
    w.show();
    w.raise();
    w.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&w, 1000);
    Q_UNUSED(active); // the test looks at the window itself
}

TEST(ReturnWatcherTest, RunsOnReturnFromAnotherWindowOnly)
{
    QWidget editor;
    editor.resize(200, 100);
    int returns = 0;
    tezra::ReturnWatcher watcher(&editor, [&] { ++returns; });
    activate(editor);
    if (!editor.isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_EQ(returns, 0);

    // A modal dialog of the program, like a message box, opened and closed.
    QDialog message(&editor);
    QTimer::singleShot(50, &message, &QDialog::accept);
    message.exec();
    activate(editor);
    EXPECT_EQ(returns, 0);

    // Another window of the program, then back.
    QWidget other;
    other.resize(200, 100);
    activate(other);
    activate(editor);
    EXPECT_EQ(returns, 1);
}

} // namespace
