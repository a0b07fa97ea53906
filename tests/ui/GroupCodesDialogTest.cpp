// The group-code editor driven through its picture buttons.
#include "sheets/GroupCodesDialog.h"

#include "data/Recordset.h"
#include "sheets/QtRecordEditorPanel.h"
#include "support/DataFixture.h"
#include "support/FakeMainServices.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/GuiFonts.h"
#include "widgets/QtPictureButton.h"
#include "support/Printers.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::sheets;

namespace {

// Each test gets its own fake services and scripted answers, so the group table starts without
// rows from another test.
class GroupCodesDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ok); }

    // Presses a button the way the operator could. A fatal assertion in here ends this helper but
    // not the test that called it.
    void click(GroupCodesDialog &d, EditorAction action)
    {
        PictureButton *b = d.panel()->button(action);
        ASSERT_TRUE(b);
        // isHidden is used because most tests do not show the dialog, and isVisible would then be
        // false for every button. isHidden tells whether the button itself was hidden.
        ASSERT_FALSE(b->isHidden()) << "button " << int(action) << " is hidden";
        b->click();
    }
    // The stored rows, as "number|name", in table order.
    QStringList rows()
    {
        // Opens the database afresh, so the result is what has been stored and not what the editor
        // holds in its boxes.
        auto db = data::Database::open(app.store().filePath(files::multiDatabase));
        EXPECT_TRUE(db.ok());
        auto rs = (*db)->openTable(QStringLiteral("Gruplar"));
        EXPECT_TRUE(rs.ok());
        QStringList out;
        // Ends at the end of the table or at the first failed move, so a read error shows up as a
        // shorter list.
        for (Status s = (*rs)->moveFirst(); s.ok() && !(*rs)->eof(); s = (*rs)->moveNext())
            out.append((*rs)->value(QStringLiteral("E_Grno")).toString() + u'|' +
                       (*rs)->value(QStringLiteral("E_GrAd")).toString());
        return out;
    }
    // Needs the New button to be showing. It is hidden after moving to a row with First, so rows
    // are added before such a move.
    void add(GroupCodesDialog &d, const QString &number, const QString &name)
    {
        click(d, EditorAction::New);
        d.numberBox()->setText(number);
        d.nameBox()->setText(name);
        click(d, EditorAction::Save);
    }
    static bool visible(GroupCodesDialog &d, EditorAction a) { return !d.panel()->button(a)->isHidden(); }

    test::ScriptedUserInterface ui;
    test::FakeMainServices app;
};

TEST_F(GroupCodesDialogTest, CodesAreAddedFoundExactlyAndDeleted)
{
    GroupCodesDialog d(app, nullptr);
    ASSERT_TRUE(d.tableOpen());
    EXPECT_EQ(d.objectName(), QStringLiteral("frmGruplar"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Kod Girişi"));
    // With no row on screen there is nothing to save or delete, so both buttons stay hidden.
    EXPECT_FALSE(visible(d, EditorAction::Save));
    EXPECT_FALSE(visible(d, EditorAction::Delete));

    add(d, QStringLiteral("01"), QStringLiteral("Birinci şube"));
    // Codes are text: "01" and "1" are two rows, and treating them as numbers would make them one.
    // The small first letter of the name is kept too.
    add(d, QStringLiteral("1"), QStringLiteral("ikinci şube")); // stored as typed
    add(d, QStringLiteral("2'"), QStringLiteral("Üçüncü"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("01|Birinci şube"), QStringLiteral("1|ikinci şube"),
                                   QStringLiteral("2'|Üçüncü")}));
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_FALSE(visible(d, EditorAction::Save));
    EXPECT_TRUE(visible(d, EditorAction::New));

    // Only a name: refused, nothing changes.
    click(d, EditorAction::New);
    d.nameBox()->setText(QStringLiteral("Adsız"));
    click(d, EditorAction::Save);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Eksik bilgi girişi yaptınız")});
    // A refused save stays in new-record mode with the entry in place, so Clear comes before the
    // searches that follow.
    EXPECT_TRUE(d.editor().newRecordMode());
    click(d, EditorAction::Clear);
    // Drops the refusal just checked, so the next look at the messages sees the search alone.
    ui.clear();

    // "1" finds the row numbered 1, not "01".
    d.numberBox()->setText(QStringLiteral("1"));
    click(d, EditorAction::Search);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(d.nameBox()->text(), QStringLiteral("ikinci şube"));
    for (EditorAction a : {EditorAction::First, EditorAction::Save, EditorAction::Delete, EditorAction::Search,
                           EditorAction::New})
        EXPECT_TRUE(visible(d, a));
    // A quote is a character like any other.
    d.numberBox()->setText(QStringLiteral("2'"));
    click(d, EditorAction::Search);
    EXPECT_EQ(d.nameBox()->text(), QStringLiteral("Üçüncü"));
    d.numberBox()->setText(QStringLiteral("3"));
    click(d, EditorAction::Search);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Aradığınız Kayıt Bulunamadı")});
    // A search that finds nothing leaves the name of the row found before it on screen.
    EXPECT_EQ(d.nameBox()->text(), QStringLiteral("Üçüncü"));

    // Deleting the row found last (the one on screen); the last row gone, the new last shows.
    ui.clear();
    // Supplies the answer for one question. The failed search for "3" has not moved the current
    // row, so Delete removes "2'" and the list ends at "1".
    ui.answerQuestion(Answer::Ok);
    click(d, EditorAction::Delete);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Bu kayıt silinecek"));
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("01|Birinci şube"), QStringLiteral("1|ikinci şube")}));
    EXPECT_EQ(d.numberBox()->text(), QStringLiteral("1"));
    // Cancel keeps the row.
    click(d, EditorAction::Delete);
    EXPECT_EQ(rows().size(), 2);
}

// Covers saving over an existing row, Esc, and emptying the table through a second dialog.
TEST_F(GroupCodesDialogTest, EditingRewritesTheShownRowAndEscClosesNothing)
{
    GroupCodesDialog d(app, nullptr);
    add(d, QStringLiteral("10"), QStringLiteral("On"));
    add(d, QStringLiteral("20"), QStringLiteral("Yirmi"));
    click(d, EditorAction::First);
    // Moving to a row with First hides New and Search, whereas a row reached by Search keeps both.
    EXPECT_FALSE(visible(d, EditorAction::New));
    EXPECT_FALSE(visible(d, EditorAction::Search));
    d.nameBox()->setText(QStringLiteral("on bir"));
    click(d, EditorAction::Save);
    // Still two rows in the same order: Save changed the row shown and did not add one.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10|on bir"), QStringLiteral("20|Yirmi")}));

    d.show();
    d.nameBox()->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the checks can follow directly. A key the
    // box ignores goes on to its parents, which is how Esc could reach the dialog.
    QApplication::sendEvent(d.nameBox(), &esc);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.nameBox()->text(), QStringLiteral("on bir"));
    d.close();

    // Deleting the only row left of a fresh table empties the boxes.
    GroupCodesDialog again(app, nullptr);
    // Starts at row 20. The first Delete brings up row 10 as the new last one, and the second
    // removes that too, each with its own queued answer.
    click(again, EditorAction::Last);
    ui.answerQuestion(Answer::Ok);
    click(again, EditorAction::Delete);
    ui.answerQuestion(Answer::Ok);
    click(again, EditorAction::Delete);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(again.numberBox()->text(), QString());
    EXPECT_FALSE(visible(again, EditorAction::Delete));
}

} // namespace

TEST_F(GroupCodesDialogTest, WorksInTheProgramFolderWhateverTheCurrentFolder)
{
    // A file dialog may have left the current folder anywhere; the window addresses its
    // database by the program folder and leaves the current folder as it found it.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Read back instead of using elsewhere.path(), because the system may report the same folder
    // in another form, for instance with symbolic links resolved.
    const QString current = QDir::currentPath();
    {
        GroupCodesDialog d(app, nullptr);
        EXPECT_TRUE(d.tableOpen());
        EXPECT_EQ(d.font().family(), formFont(8.25).family());
        add(d, QStringLiteral("07"), QStringLiteral("Yedinci şube"));
        EXPECT_EQ(QDir::currentPath(), current);
    }
    // The dialog is gone by now, so the row is read from the database in the program folder with
    // no editor open on it.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("07|Yedinci şube")});
    // A database addressed by a relative path would have left its file in this folder.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The current folder belongs to the whole process, so it is put back for later tests and
    // before the temporary folder is deleted.
    ASSERT_TRUE(QDir::setCurrent(before));
}
