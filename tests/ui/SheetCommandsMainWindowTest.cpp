// "&Kontrol" and "&Grup Bilgi Girişi" reached from the main window's menus and toolbar.
#include "app/MainWindow.h"

#include "exams/ExamSelectorFrame.h"
#include "sheets/GroupCodesDialog.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/SheetEditorFrame.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/QtPictureButton.h"
#include "support/Printers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tezra;

namespace {

// Drives two sheet commands of a real main window, one through its toolbar handler and then its
// menu action, the other through its action alone. SetUp loads the window over the fixture's
// program folder, replaces the login step with one that succeeds, and activates the window before
// each test. File choices come from the scripted interface, and the checks follow frame visibility
// together with the menu lock.
class SheetCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.ok);
        w = std::make_unique<app::MainWindow>(program.folder());
        ASSERT_TRUE(w->Form_Load());
        w->setLoginStep([] { return true; });
        w->show();
        w->firstActivation();
        w->selectorFrame()->hide();
        ui.clear();
    }
    QAction *action(const char *name) { return w->findChild<QAction *>(QString::fromLatin1(name)); }

    test::ScriptedUserInterface ui;
    test::ProgramFolder program;
    std::unique_ptr<app::MainWindow> w;
};

TEST_F(SheetCommandsTest, KontrolShowsTheFrameUntilItsExitAndReturnsToSelectedPosition)
{
    const QString path = program.path(QStringLiteral("okuma.dat"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BIR                 1         A\r\nIKI                 2         B\r\n");
    }
    ui.answerFile(path);
    w->Toolbar1_ButtonClick(QStringLiteral("kontrol"));
    sheets::SheetEditorFrame *frame = w->sheetFrame();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(w->menusLocked());
    // The box keeps the file's blank padding: the name column is 20 characters wide, so BIR is
    // followed by 17 blanks.
    EXPECT_EQ(frame->txtFi(0)->text(), QStringLiteral("BIR                 "));

    // The main window's activation while the frame shows, after the grid handed back the
    // second sheet.
    frame->setReturnPosition(1);
    // The return position counts from 0, so 1 picks the IKI line.
    frame->Form_Activate();
    EXPECT_EQ(frame->txtFi(0)->text(), QStringLiteral("IKI                 "));

    frame->panel()->button(sheets::EditorAction::Exit)->click();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(w->menusLocked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Sınav no girilmedi"));

    // Cancelled from the menu.
    action("kontrol")->trigger();
    // The single queued file answer went to the first import, so this choice has none.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(w->menusLocked());
}

TEST_F(SheetCommandsTest, GrupGirOpensTheGroupCodesModally)
{
    QString opened;
    // Queued before the trigger because the modal dialog blocks that call; the timer fires in the
    // dialog's event loop and has to close it, or trigger() would not return.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        opened = modal->objectName();
        EXPECT_FALSE(w->menusLocked());
        modal->close();
    });
    action("grupgir")->trigger();
    EXPECT_EQ(opened, QStringLiteral("frmGruplar"));
}

} // namespace
