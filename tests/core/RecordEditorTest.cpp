// The record-editor pattern without widgets: moves, saves, deletes and searches on a real
// table, with the messages scripted.
#include "sheets/RecordEditor.h"

#include "data/Recordset.h"
#include "support/DataFixture.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <sqlite3.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::sheets;
using tezra::test::addValues;
using tezra::test::columnTexts;
using Shown = tezra::test::ScriptedUserInterface::Shown;

namespace {

// Works on a real table whose four text columns hold one answer sheet per row. The recordset is
// shared by the tests and the editors they make, so a move in an editor is visible through rs and
// the other way round.
class RecordEditorTest : public tezra::test::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(QStringLiteral("OSGECICI"),
                                    {data::FieldDef::text(QStringLiteral("E_Adi"), 20),
                                     data::FieldDef::text(QStringLiteral("E_Grno"), 10),
                                     data::FieldDef::text(QStringLiteral("E_Kit"), 1),
                                     data::FieldDef::text(QStringLiteral("E_CevSos"), 250)})
                        .ok());
        rs = table(*db, QStringLiteral("OSGECICI"));
        ASSERT_TRUE(rs);
    }
    void addSheet(const QString &name, const QString &number, const QString &booklet = QStringLiteral("A"),
                  const QString &answers = QString())
    {
        ASSERT_TRUE(addValues(*rs, {{QStringLiteral("E_Adi"), name},
                                    {QStringLiteral("E_Grno"), number},
                                    {QStringLiteral("E_Kit"), booklet},
                                    {QStringLiteral("E_CevSos"), answers}}));
    }
    // Puts the recordset on its first row but loads nothing into the boxes; tests that need the
    // row on screen call showRecord() or a move. On an empty table moveFirst() fails, and that is
    // ignored so that the same helper serves the tests without rows.
    RecordEditor multiEditor()
    {
        RecordEditor e(multiCourseSheetLayout());
        e.setRecordset(rs.get(), db.get());
        rs->moveFirst().ignore();
        return e;
    }
    QStringList names() { return columnTexts(*rs, QStringLiteral("E_Adi")); }
    // The names as stored, read through a recordset of their own.
    QStringList storedNames()
    {
        auto other = table(*db, QStringLiteral("OSGECICI"));
        return other ? columnTexts(*other, QStringLiteral("E_Adi")) : QStringList();
    }

    test::ScriptedUserInterface ui;
    std::unique_ptr<data::Database> db;
    // Declared after db, so it is destroyed before the database it reads from.
    std::unique_ptr<data::Recordset> rs;
};

TEST_F(RecordEditorTest, ButtonPatterns)
{
    // move, new, search, save, delete
    EXPECT_EQ(buttonPattern(ButtonPattern::Cleared), (EditorButtons{true, true, true, false, false}));
    EXPECT_EQ(buttonPattern(ButtonPattern::Shown), (EditorButtons{true, true, true, true, true}));
    EXPECT_EQ(buttonPattern(ButtonPattern::Moved), (EditorButtons{true, false, false, true, true}));
    EXPECT_EQ(buttonPattern(ButtonPattern::New), (EditorButtons{false, false, false, true, false}));
}

TEST_F(RecordEditorTest, MovesOnAnEmptyTableWarnAndChangeNothing)
{
    RecordEditor e = multiEditor();
    // Typed text and the pattern of a new record are set first, since a move that wrongly loaded
    // or cleared something would change them.
    e.boxes[0] = QStringLiteral("TYPED");
    e.buttons = buttonPattern(ButtonPattern::New);
    for (EditorAction a : {EditorAction::First, EditorAction::Previous, EditorAction::Next, EditorAction::Last})
        e.run(a);
    ASSERT_EQ(ui.shown.size(), 4);
    for (const Shown &s : ui.shown) {
        EXPECT_EQ(s.text, QStringLiteral("Dosyada Kayıt Bulunmamaktadır"));
        EXPECT_EQ(s.icon, MessageIcon::Warning);
    }
    EXPECT_EQ(e.boxes[0], QStringLiteral("TYPED"));
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::New));
}

TEST_F(RecordEditorTest, PagingToBothEndsKeepsTheBoxesAtTheEndMessages)
{
    addSheet(QStringLiteral("BİR"), QStringLiteral("1"));
    addSheet(QStringLiteral("İKİ"), QStringLiteral("2"));
    RecordEditor e = multiEditor();
    e.showRecord();
    e.moveNext();
    EXPECT_EQ(e.boxes[0], QStringLiteral("İKİ"));
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::Moved));
    // An edit that is not saved: if the end message reloaded the row, the box would go back to
    // İKİ.
    e.boxes[0] = QStringLiteral("DEĞİŞTİ");
    e.moveNext();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Dosyadaki Son Kayıt")});
    EXPECT_EQ(ui.shown.last().icon, MessageIcon::None);
    EXPECT_EQ(e.boxes[0], QStringLiteral("DEĞİŞTİ"));
    // The recordset has not run past its last row, so a save or delete after the message still has
    // a current row.
    EXPECT_EQ(rs->value(QStringLiteral("E_Adi")).toString(), QStringLiteral("İKİ"));
    e.moveFirst();
    e.movePrevious();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("Dosyadaki İlk Kayıt"));
    EXPECT_EQ(e.boxes[0], QStringLiteral("BİR"));
    EXPECT_EQ(e.currentPosition(), 0);
}

TEST_F(RecordEditorTest, AnEndMessageOverEmptyBoxesShowsTheRowThatSilWouldDelete)
{
    addSheet(QStringLiteral("BİR"), QStringLiteral("1"));
    RecordEditor e = multiEditor();
    // Empty boxes while BİR is still the current row. The end message does not move, but a delete
    // would hit that row, so it has to be put on screen.
    e.clearFields();
    e.movePrevious();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Dosyadaki İlk Kayıt")});
    EXPECT_EQ(e.boxes[0], QStringLiteral("BİR"));
    EXPECT_TRUE(e.showsCurrentRow());
}

TEST_F(RecordEditorTest, SaveFillsTheBoxesAndStoresAFullAnswerString)
{
    RecordEditor e = multiEditor();
    e.beginNew();
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::New));
    // Five characters in the first row of answers. Saving pads a row to 50 characters and joins
    // the rows to the 250 of E_CevSos, so ABCDE ends up followed by 245 blanks.
    e.boxes[box::firstAnswerRow] = QStringLiteral("ABCDE");
    e.save();
    // Refused for the missing name and number, yet the booklet and the empty rows are filled.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Eksik bilgi girişi yaptınız")});
    EXPECT_EQ(e.boxes[box::booklet], QStringLiteral("A"));
    EXPECT_EQ(e.boxes[box::firstAnswerRow + 1], QString(50, u' '));
    // The refused save leaves a partly filled row unpadded; padding to 50 comes with the save that
    // succeeds.
    EXPECT_EQ(e.boxes[box::firstAnswerRow], QStringLiteral("ABCDE"));
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(e.newRecordMode());

    e.boxes[box::name] = QStringLiteral("YENİ");
    e.boxes[box::number] = QStringLiteral("77");
    e.save();
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_FALSE(e.newRecordMode());
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::Cleared));
    EXPECT_EQ(e.boxes[box::firstAnswerRow], QStringLiteral("ABCDE").leftJustified(50));
    ASSERT_TRUE(rs->hasCurrent());
    EXPECT_EQ(rs->value(QStringLiteral("E_CevSos")).toString(), QStringLiteral("ABCDE").leftJustified(250));
    EXPECT_EQ(rs->value(QStringLiteral("E_Kit")).toString(), QStringLiteral("A"));
}

TEST_F(RecordEditorTest, SaveOutsideANewRecordOnAnEmptyTableStoresNothing)
{
    RecordEditor e = multiEditor();
    e.boxes[box::name] = QStringLiteral("AD");
    e.boxes[box::number] = QStringLiteral("1");
    // Not a new record, so the save would have to change a current row, and there is none. The
    // name and number are filled to get past the check for missing entries.
    e.buttons = buttonPattern(ButtonPattern::Shown);
    e.save();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Dosyada Kayıt Bulunmamaktadır")});
    EXPECT_EQ(ui.shown.last().icon, MessageIcon::Warning);
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::Shown));
}

TEST_F(RecordEditorTest, NameSearchContinuesWithItsTextAndStartsAnewAfterNotFound)
{
    addSheet(QStringLiteral("AYDIN ALİ"), QStringLiteral("1"));
    addSheet(QStringLiteral("BORA CAN"), QStringLiteral("2"));
    addSheet(QStringLiteral("aydın ayşe"), QStringLiteral("3"));
    RecordEditor e = multiEditor();
    e.showRecord();
    e.moveNext(); // BORA CAN
    e.boxes[box::name] = QStringLiteral("AYDIN");
    // The current row is 1 and the match is row 0, so a new search begins at the first row and
    // does not merely go on from the current one.
    e.searchName();
    EXPECT_EQ(e.currentPosition(), 0);
    e.boxes[box::name] = QStringLiteral("BORA"); // not read while the search runs
    // Goes on after row 0 with the kept text AYDIN, passes BORA CAN and stops at row 2, where
    // small letters match under the Turkish rules.
    e.searchName();
    EXPECT_EQ(e.currentPosition(), 2);
    EXPECT_EQ(e.boxes[box::name], QStringLiteral("aydın ayşe"));
    e.searchName();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Aradığınız Kayıt Bulunamadı")});
    EXPECT_FALSE(e.searchRunning());
    // The sheet on screen stays the current one.
    EXPECT_EQ(e.currentPosition(), 2);
    e.searchName(); // anew, with the box: the whole name shown last
    EXPECT_EQ(e.currentPosition(), 2);
    EXPECT_TRUE(e.searchRunning());
}

TEST_F(RecordEditorTest, NameSearchSeesTheEditorsOwnChangesAndDeletions)
{
    // Rows 0 to 5 become ÇİFT 0, TEK 1, ÇİFT 2, TEK 3, ÇİFT 4, TEK 5.
    for (int i = 0; i < 6; ++i)
        addSheet(i % 2 ? QStringLiteral("TEK %1").arg(i) : QStringLiteral("ÇİFT %1").arg(i), QString::number(i));
    RecordEditor e = multiEditor();
    e.showRecord();
    e.boxes[box::name] = QStringLiteral("çift");
    e.searchName(); // the first search reads the names
    EXPECT_EQ(e.currentPosition(), 0);
    // Delete ÇİFT 0 and TEK 1, rename TEK 3, add a sheet: the positions shift.
    ui.answerQuestion(Answer::Ok);
    // After the delete the next sheet is shown, so the second remove() takes TEK 1 without a move.
    e.remove();
    ui.answerQuestion(Answer::Ok);
    e.remove();
    EXPECT_EQ(e.boxes[box::name], QStringLiteral("ÇİFT 2"));
    e.moveNext();
    e.boxes[box::name] = QStringLiteral("ÇİFT 3");
    e.save();
    e.beginNew();
    e.boxes[box::name] = QStringLiteral("ÇİFT 6");
    e.boxes[box::number] = QStringLiteral("6");
    e.save();
    // The table now holds ÇİFT 2, ÇİFT 3, ÇİFT 4, TEK 5, ÇİFT 6; with positions kept unchanged
    // from the first search, the old ones would point two rows too far.
    e.clearFields();
    e.boxes[box::name] = QStringLiteral("Çift");
    QStringList found;
    for (int i = 0; i < 5; ++i) {
        e.searchName();
        if (!e.searchRunning())
            break;
        found.append(e.boxes[box::name]);
        // The box and the current row must name the same sheet, which fails if a position found is
        // not adjusted for the deletions.
        EXPECT_EQ(rs->value(QStringLiteral("E_Adi")).toString(), e.boxes[box::name]);
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("ÇİFT 2"), QStringLiteral("ÇİFT 3"), QStringLiteral("ÇİFT 4"),
                                  QStringLiteral("ÇİFT 6")}));
}

TEST_F(RecordEditorTest, NameSearchTakesEveryCharacterLiterally)
{
    addSheet(QStringLiteral("O'NEIL"), QStringLiteral("1"));
    addSheet(QStringLiteral("A*B"), QStringLiteral("2"));
    addSheet(QStringLiteral("AXB"), QStringLiteral("3"));
    RecordEditor e = multiEditor();
    e.showRecord();
    // Text paired with the row expected, -1 for no match. An apostrophe would end a quoted SQL
    // text, ? as a wildcard would match A*B and AXB, and % in a LIKE pattern would match each row.
    for (const auto &[text, found] : {std::pair{QStringLiteral("O'N"), 0}, {QStringLiteral("A*"), 1},
                                      {QStringLiteral("A?B"), -1}, {QStringLiteral("%"), -1}}) {
        // Ends the search of the previous text; while one runs, searchName() goes on with its own
        // text and does not read the box.
        e.clearFields();
        e.boxes[box::name] = text;
        ui.clear();
        e.searchName();
        if (found >= 0)
            EXPECT_EQ(e.currentPosition(), found) << text.toStdString();
        else
            EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Aradığınız Kayıt Bulunamadı")}) << text.toStdString();
    }
}

TEST_F(RecordEditorTest, SearchWithAnEmptyBoxDoesNothingAndOnAnEmptyTableClears)
{
    RecordEditor e = multiEditor();
    // The box is empty, and that takes precedence over the empty table: no message appears
    // although there are no rows.
    e.searchName();
    EXPECT_TRUE(ui.shown.isEmpty());
    e.boxes[box::name] = QStringLiteral("X");
    e.buttons = buttonPattern(ButtonPattern::Shown);
    e.searchName();
    // The search has a wording of its own here, with small letters and no icon, unlike the warning
    // given by moves and saves; the comparison is exact.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Dosyada kayıt bulunmamaktadır")});
    EXPECT_EQ(ui.shown.last().icon, MessageIcon::None);
    EXPECT_EQ(e.boxes[box::name], QString());
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::Cleared));
}

TEST_F(RecordEditorTest, DeleteAsksWithTheNoticeGivenAndShowsTheNextSheet)
{
    addSheet(QStringLiteral("BİR"), QStringLiteral("1"));
    addSheet(QStringLiteral("İKİ"), QStringLiteral("2"));
    addSheet(QStringLiteral("ÜÇ"), QStringLiteral("3"));
    RecordEditor e = multiEditor();
    e.showRecord();
    // The notice is put before the question as it stands, its \r included. With no answer
    // scripted, the question counts as cancelled and the row stays.
    e.remove(QStringLiteral("Ön söz\r")); // Cancel
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Ön söz\rBu kayıt silinecek"));
    EXPECT_EQ(ui.shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(rs->recordCount(), 3);

    ui.answerQuestion(Answer::Ok);
    e.remove();
    EXPECT_EQ(ui.shown[1].text, QStringLiteral("Bu kayıt silinecek"));
    EXPECT_EQ(e.boxes[box::name], QStringLiteral("İKİ"));
    e.moveLast();
    ui.answerQuestion(Answer::Ok);
    // ÜÇ is the last row, so no next sheet is left and the one before it is shown.
    e.remove();
    EXPECT_EQ(e.boxes[box::name], QStringLiteral("İKİ"));
    ui.answerQuestion(Answer::Ok);
    e.remove();
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(e.boxes[box::name], QString());
    EXPECT_EQ(e.buttons, buttonPattern(ButtonPattern::Cleared));
}

TEST_F(RecordEditorTest, ShowingAPositionEndsTheNewRecordState)
{
    addSheet(QStringLiteral("BİR"), QStringLiteral("1"));
    addSheet(QStringLiteral("İKİ"), QStringLiteral("2"));
    RecordEditor e = multiEditor();
    e.beginNew();
    e.showPosition(1);
    EXPECT_FALSE(e.newRecordMode());
    EXPECT_EQ(e.boxes[box::name], QStringLiteral("İKİ"));
    // Stores İKİ over itself. Had the new record state survived, a third row would appear.
    e.save();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("BİR"), QStringLiteral("İKİ")}));
    // A position that names no row: the multi-course frame stays, the single-course form goes
    // to the last row; an empty value is the first row.
    e.showPosition(QVariant());
    EXPECT_EQ(e.currentPosition(), 0);
    e.showPosition(7);
    EXPECT_EQ(e.currentPosition(), 0);
    RecordEditor single(singleCourseSheetLayout());
    single.setRecordset(rs.get());
    single.showPosition(-1);
    EXPECT_EQ(single.currentPosition(), 1);
}

// Another program holds the file with an exclusive lock while the operator saves: the save
// waits one busy timeout at most, says the database is in use, and keeps what was typed in the
// boxes; the stored rows stay as they were.
TEST_F(RecordEditorTest, SaveBehindAnotherProgramsLockSaysTheDatabaseIsInUse)
{
    // A new record takes the path that adds a row, the shown record the one that changes it; both
    // have to behave alike behind the lock.
    for (const bool newRecord : {false, true}) {
        SCOPED_TRACE(newRecord ? "a new record" : "the shown record");
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM OSGECICI")).ok());
        addSheet(QStringLiteral("BİR"), QStringLiteral("1"));
        addSheet(QStringLiteral("İKİ"), QStringLiteral("2"));
        ui.shown.clear();
        RecordEditor e = multiEditor();
        e.showRecord();
        if (newRecord) {
            e.beginNew();
            // Without a number the save would be refused for missing entries and not for the lock.
            e.boxes[box::number] = QStringLiteral("3");
        }
        e.boxes[box::name] = QStringLiteral("DEĞİŞTİ");

        sqlite3 *other = test::otherProgram(path(QStringLiteral("test.db")));
        // It has changed the file before it holds it, so that this program's rows are stale.
        ASSERT_EQ(sqlite3_exec(other, "UPDATE OSGECICI SET E_Kit='B'", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        QElapsedTimer timer;
        timer.start();
        e.save();
        const qint64 waited = timer.elapsed();
        // Releases the lock before storedNames() reads through this program's own connection. The
        // change of E_Kit was committed earlier and stays.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        // Two waits in a row would take about 6 s, so 4.5 s separates one from two and leaves
        // slack for a slow machine.
        EXPECT_LT(waited, 4500) << "one busy timeout of 3 s at most";
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_EQ(ui.shown.first().text, messages::databaseInUse());
        EXPECT_EQ(ui.shown.first().icon, MessageIcon::Warning);
        EXPECT_EQ(e.boxes[box::name], QStringLiteral("DEĞİŞTİ"));
        // The mode has to survive the failure, or the repeated save would turn a new record into a
        // change of the current row.
        EXPECT_EQ(e.newRecordMode(), newRecord);
        EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("BİR"), QStringLiteral("İKİ")}));

        // Once the lock is gone the same boxes save.
        ui.shown.clear();
        e.save();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
        EXPECT_TRUE(storedNames().contains(QStringLiteral("DEĞİŞTİ")));
    }
}

} // namespace
