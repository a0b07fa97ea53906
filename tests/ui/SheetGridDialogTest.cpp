// The "Son Kontrol" grids: opened on the editor's position, read-only, and handing back the
// row current when they close.
#include "sheets/SheetGridDialog.h"

#include "data/Recordset.h"
#include "sheets/SheetTableModel.h"
#include "support/DataFixture.h"
#include "support/FakeMainServices.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tezra;
using namespace tezra::sheets;

namespace {

// Checks the sheet grid in both exam modes against rows written straight into the mode's table. A
// test fills the table, sets the shared position and runs the grid modally; a callback inspects
// and moves it while it is open, and the position it returns replaces the old one. A second run in
// the same test therefore starts where the first ended. Positions count from 0, while the
// navigator caption counts from 1.
class SheetGridDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ok); }

    void fill(ExamMode mode, int sheets)
    {
        data::Recordset *rs = app.store().osgecici(mode);
        ASSERT_TRUE(rs);
        // The booklet field has a different name in each mode's table; the other fields filled
        // here share theirs.
        const QString booklet = mode == ExamMode::Multi ? QStringLiteral("E_Kit") : QStringLiteral("E_Kt");
        // Counting from 1 makes the number 1000 + i, and the booklet letter cycles with i % 5:
        // sheet 1 gets B, sheet 4 gets E and sheet 5 wraps to A.
        for (int i = 1; i <= sheets; ++i)
            ASSERT_TRUE(test::addValues(*rs, {{QStringLiteral("E_Adi"), QStringLiteral("ÖĞRENCİ %1").arg(i)},
                                              {QStringLiteral("E_Grno"), QString::number(1000 + i)},
                                              {booklet, QString(QChar(u'A' + i % 5))},
                                              {QStringLiteral("E_CevSos"), QStringLiteral("ABCDE")}}));
    }
    // Opens the grid modally as "Tablo" does, on `position`, and runs `inside` once it shows;
    // `position` then holds the position the grid handed back.
    void runGrid(ExamMode mode, std::function<void(SheetGridDialog &)> inside)
    {
        bool ran = false;
        // Has to be queued before showModal, which blocks until the grid closes. The captured
        // locals stay valid because this function is still waiting in that call when the timer
        // fires.
        QTimer::singleShot(0, [&] {
            auto *grid = qobject_cast<SheetGridDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(grid);
            ran = true;
            inside(*grid);
            // The callback may already have closed the grid through its own button, as the
            // cmdClose case does.
            if (grid->isVisible())
                grid->close();
        });
        position = SheetGridDialog::showModal(app, mode, nullptr, position);
        // A failed assertion in the timer callback leaves only the callback, so this flag shows
        // whether the checks inside were reached.
        EXPECT_TRUE(ran);
    }

    test::ScriptedUserInterface ui;
    test::FakeMainServices app;
    QVariant position;
};

TEST_F(SheetGridDialogTest, OpensOnTheFifthSheetAndHandsBackTheRowItClosesOn)
{
    fill(ExamMode::Multi, 7);
    position = 4;
    runGrid(ExamMode::Multi, [](SheetGridDialog &g) {
        EXPECT_EQ(g.objectName(), QStringLiteral("FrmGrid"));
        EXPECT_TRUE(g.isMaximized());
        EXPECT_EQ(g.currentPosition(), 4);
        EXPECT_EQ(g.navigatorCaption(), QStringLiteral("Record: 5"));
        EXPECT_EQ(g.model()->text(4, 1), QStringLiteral("ÖĞRENCİ 5"));
        EXPECT_EQ(g.model()->text(4, 4), QStringLiteral("A")); // "Kitap": the booklet letter
        g.findChild<QPushButton *>(QStringLiteral("datPrimaryRS_next"))->click();
        EXPECT_EQ(g.navigatorCaption(), QStringLiteral("Record: 6"));
    });
    // Opened on 4 and moved one row on, so 5 comes back although the caption read 6.
    EXPECT_EQ(position, QVariant(5));
    EXPECT_TRUE(ui.shown.isEmpty());

    // "&Seç" after moving to the first row; the caption counts from 1.
    runGrid(ExamMode::Multi, [](SheetGridDialog &g) {
        // Carried over from the previous run, not set again.
        EXPECT_EQ(g.currentPosition(), 5);
        g.findChild<QPushButton *>(QStringLiteral("datPrimaryRS_first"))->click();
        EXPECT_EQ(g.navigatorCaption(), QStringLiteral("Record: 1"));
        g.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        EXPECT_FALSE(g.isVisible());
    });
    EXPECT_EQ(position, QVariant(0));
}

TEST_F(SheetGridDialogTest, ShowsTheSingleCourseColumnsReadOnly)
{
    fill(ExamMode::Single, 3);
    position = QVariant(); // empty: the first row
    runGrid(ExamMode::Single, [](SheetGridDialog &g) {
        EXPECT_EQ(g.objectName(), QStringLiteral("FrmGridD"));
        QStringList captions;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            captions.append(g.model()->headerData(c, Qt::Horizontal).toString());
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Ad Soyad"), QStringLiteral("Grup"), QStringLiteral("No"),
                                         QStringLiteral("Kit"), QStringLiteral("Test")}));
        EXPECT_EQ(g.currentPosition(), 0);
        // Row 2 is the third sheet, 1000 + 3. Column 1 holds the number here, whereas in the
        // multi-course grid it holds the name.
        EXPECT_EQ(g.model()->text(2, 1), QStringLiteral("1003"));
        const QModelIndex cell = g.model()->index(1, 0);
        EXPECT_FALSE(g.model()->flags(cell) & Qt::ItemIsEditable);
        EXPECT_FALSE(g.model()->setData(cell, QStringLiteral("X")));
        // Asks the view itself for an editor, so read-only is checked at the view as well as
        // through the model's flags and setData.
        g.grid()->edit(cell);
        EXPECT_FALSE(g.grid()->indexWidget(cell));
    });
    EXPECT_EQ(position, QVariant(0));
}

TEST_F(SheetGridDialogTest, PositionsThatNameNoRow)
{
    fill(ExamMode::Multi, 3);
    position = 9;
    // With three rows the last position is 2, so 9 is brought back to the last row; -1 below goes
    // to the first.
    runGrid(ExamMode::Multi, [](SheetGridDialog &g) { EXPECT_EQ(g.currentPosition(), 2); });
    EXPECT_EQ(position, QVariant(2));
    position = -1;
    runGrid(ExamMode::Multi, [](SheetGridDialog &g) { EXPECT_EQ(g.currentPosition(), 0); });

    // An empty table: nothing is current, and -1 is handed back.
    ASSERT_TRUE(app.store().osgecici(ExamMode::Single)->deleteAll().ok());
    // Even 0, valid in any filled table, names no row once the table is empty.
    position = 0;
    runGrid(ExamMode::Single, [](SheetGridDialog &g) {
        EXPECT_EQ(g.currentPosition(), -1);
        EXPECT_EQ(g.model()->rowCount(), 0);
    });
    EXPECT_EQ(position, QVariant(-1));
}

} // namespace
