// Order, positioning, searching and editing of recordsets, and the Turkish text rules.
#include "base/TurkishText.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace tezra;
using namespace tezra::data;
using tezra::test::addValues;
using tezra::test::columnTexts;

namespace {

using F = FieldDef;

// Each test starts with an empty table t in a database of its own and with rs open on it. No index
// is selected at first, so the rows come in the order they were added until a test calls setIndex.
// Ad, Puan and GrupPuan give one index on text, one on numbers and one on both.
class RecordsetTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        db = create();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use db and rs
        // without checking them again.
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(u"t"_qs, {F::text(u"Ad"_qs, 20), F::integer(u"No"_qs), F::single(u"Puan"_qs),
                                              F::text(u"Grup"_qs, 3)})
                        .ok());
        ASSERT_TRUE(db->createIndex(u"t"_qs, IndexDef{u"Ad"_qs, {u"Ad"_qs}}).ok());
        ASSERT_TRUE(db->createIndex(u"t"_qs, IndexDef{u"Puan"_qs, {u"Puan"_qs}}).ok());
        // The only index with two fields. It is what lets the tests seek by a leading part of a
        // key.
        ASSERT_TRUE(db->createIndex(u"t"_qs, IndexDef{u"GrupPuan"_qs, {u"Grup"_qs, u"Puan"_qs}}).ok());
        rs = table(*db, u"t"_qs);
        ASSERT_TRUE(rs);
    }

    // Adds rows of (name, score); No counts the rows in the order they were added.
    void add(const QList<std::pair<QString, QVariant>> &rows, const QString &group = u"1"_qs)
    {
        // The ASSERT leaves only this helper: the test is marked as failed but goes on with fewer
        // rows. No is taken from ++added, so it tells rows with equal names apart.
        for (const auto &[name, score] : rows)
            ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, name}, {u"No"_qs, ++added}, {u"Puan"_qs, score}, {u"Grup"_qs, group}}));
    }
    // The score stays Null, so these rows are for tests that look at names and order only.
    void addNames(const QStringList &names)
    {
        for (const QString &n : names)
            add({{n, QVariant()}});
    }
    // The No values in the recordset's present order. They show the order even where names repeat.
    QStringList numbers() { return columnTexts(*rs, u"No"_qs); }
    // Gives an empty string when there is no current row, because value() then returns an invalid
    // QVariant. An empty result alone therefore does not tell a row with an empty name from no
    // row.
    QString currentName() { return rs->value(u"Ad"_qs).toString(); }

    // Declared before rs so that it is destroyed after it: members go in reverse order, and the
    // recordset must not outlive its database.
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
    // Runs on through deleteAll, so rows added later in a test do not start again at 1.
    int added = 0;
};

// ---------------------------------------------------------------------------------------
// Turkish text

TEST_F(RecordsetTest, TextOrderIsTurkishAndIgnoresCaseWithTiesInTheOrderAdded)
{
    // The alphabet a b c ç d e f g ğ h ı i j k l m n o ö p r s ş t u ü v y z, capitals with
    // their small letters; I goes with ı and İ with i.
    const QStringList sorted{u"Abla"_qs, u"ağaç"_qs,  u"Ayşe"_qs,   u"AYŞE"_qs, u"ayşe"_qs, u"Bora"_qs,
                             u"Cem"_qs,  u"Çağrı"_qs, u"çiçek"_qs,  u"Deniz"_qs, u"Gül"_qs, u"Güneş"_qs,
                             u"Ğ"_qs,    u"Hale"_qs,  u"ılgın"_qs,  u"Irmak"_qs, u"IŞIK"_qs, u"İlker"_qs,
                             u"inci"_qs, u"İpek"_qs,  u"Oya"_qs,    u"Ömer"_qs,  u"öykü"_qs, u"Sevgi"_qs,
                             u"Şule"_qs, u"şükrü"_qs, u"Tuna"_qs,   u"Ufuk"_qs,  u"Ümit"_qs, u"Zeynep"_qs};
    // Ayşe, AYŞE and ayşe are equal: they must come in the order they were added.
    QStringList shuffled = sorted;
    // The fixed seed gives the same shuffle on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 rng(7);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    // The shuffle may put the three equal names in any order, and then the expected list would be
    // wrong. They are taken out and put back at rising places (3, 10, 20 among the 27 other
    // names), so Ayşe is added before AYŞE and AYŞE before ayşe.
    shuffled.removeAll(u"Ayşe"_qs);
    shuffled.removeAll(u"AYŞE"_qs);
    shuffled.removeAll(u"ayşe"_qs);
    shuffled.insert(3, u"Ayşe"_qs);
    shuffled.insert(10, u"AYŞE"_qs);
    shuffled.insert(20, u"ayşe"_qs);
    addNames(shuffled);
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), sorted);

    // The comparison is also checked without a database. Only the sign of the result counts for
    // the unequal pairs.
    EXPECT_LT(text::compareTurkish(u"ı", u"i"), 0);
    EXPECT_LT(text::compareTurkish(u"Cz", u"Ça"), 0) << "ç is a letter of its own after c";
    // Together with the line before, this puts ç after every c and before d: Cz, Ça, Çz, Da.
    EXPECT_LT(text::compareTurkish(u"Çz", u"Da"), 0);
    // A text that begins another comes before it.
    EXPECT_LT(text::compareTurkish(u"ab", u"abc"), 0);
    EXPECT_LT(text::compareTurkish(u"10", u"9"), 0) << "texts compare character by character";
    EXPECT_LT(text::compareTurkish(u"Ali Can", u"Alican"), 0) << "a blank comes before letters";
    // Two rules at once: blanks at the end do not count, and i pairs with İ.
    EXPECT_EQ(text::compareTurkish(u"Ali  ", u"ALİ"), 0);
}

// Each pair is tried in three ways that must agree: a seek through the index, a find on the field,
// and equalTurkish on the bare texts.
TEST_F(RecordsetTest, TextEqualityIgnoresCaseTheTurkishWayAndTrailingBlanks)
{
    const struct {
        const char16_t *stored;
        const char16_t *sought;
        bool found;
    } cases[] = {
        {u"1234      ", u"1234", true}, {u"1234", u"1234   ", true}, {u"AYŞE", u"ayşe", true},
        {u"ayşe", u"AYŞE", true},       {u"I", u"ı", true},           {u"İ", u"i", true},
        {u"i", u"ı", false},            {u"I", u"i", false},          {u"Ayse", u"Ayşe", false},
        {u" 12", u"12", false},         {u"", u"", true},             {u"   ", u"", true},
    };
    for (const auto &c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        const QString sought = QString::fromUtf16(c.sought);
        SCOPED_TRACE("stored '" + stored.toStdString() + "' sought '" + sought.toStdString() + "'");
        ASSERT_TRUE(rs->deleteAll().ok());
        add({{u"Önce"_qs, 1}});
        // Grup is three characters wide, so it gets only the first three of the stored text. No is
        // set to 2 by hand, since the fixture's counter runs on from case to case.
        ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, stored}, {u"No"_qs, 2}, {u"Grup"_qs, stored.left(3)}}));
        add({{u"Sonra"_qs, 3}});
        ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
        ASSERT_TRUE(rs->seek({sought}).ok());
        EXPECT_EQ(!rs->noMatch(), c.found) << "seek";
        if (c.found) {
            EXPECT_EQ(rs->value(u"No"_qs).toInt(), 2);
        }
        // findFirst searches from the first row on, so it does not matter where the seek left the
        // recordset, even when that was no row at all.
        ASSERT_TRUE(rs->findFirst(u"Ad"_qs, sought).ok());
        EXPECT_EQ(!rs->noMatch(), c.found) << "find";
        if (c.found) {
            EXPECT_EQ(rs->value(u"No"_qs).toInt(), 2);
        }
        EXPECT_EQ(text::equalTurkish(stored, sought), c.found);
    }
}

// ---------------------------------------------------------------------------------------
// Order and position

TEST_F(RecordsetTest, NumbersOrderAscendingWithEmptyValuesFirstAndTiesInTheOrderAdded)
{
    // Ties are placed on purpose: c and h are empty, d and f are zeros of either sign, and a, e
    // and j are all 2.5. By score this gives c h, then i (-1e6), b (-1), d f, a e j and g (100),
    // each group in the order added.
    add({{u"a"_qs, 2.5}, {u"b"_qs, -1}, {u"c"_qs, QVariant()}, {u"d"_qs, 0}, {u"e"_qs, 2.5}, {u"f"_qs, -0.0},
         {u"g"_qs, 100}, {u"h"_qs, QVariant()}, {u"i"_qs, -1e6}, {u"j"_qs, 2.5}});
    ASSERT_TRUE(rs->setIndex(u"Puan"_qs).ok());
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs),
              (QStringList{u"c"_qs, u"h"_qs, u"i"_qs, u"b"_qs, u"d"_qs, u"f"_qs, u"a"_qs, u"e"_qs, u"j"_qs, u"g"_qs}));
    ASSERT_TRUE(rs->seek({0}).ok());
    EXPECT_EQ(currentName(), u"d"_qs) << "0 and -0 are one value";
    ASSERT_TRUE(rs->seek({2.5}).ok());
    EXPECT_EQ(currentName(), u"a"_qs) << "the first of equal keys";

    // Two fields: text first, then the number; a seek on the first field alone.
    ASSERT_TRUE(rs->deleteAll().ok());
    // Case does not count in the text part of the key either, so B and b are one group. The order
    // is group a with y, then group b by score: w (1), z (2), x (3).
    add({{u"x"_qs, 3}}, u"B"_qs);
    add({{u"y"_qs, 1}}, u"a"_qs);
    add({{u"z"_qs, 2}}, u"b"_qs);
    add({{u"w"_qs, 1}}, u"B"_qs);
    ASSERT_TRUE(rs->setIndex(u"GrupPuan"_qs).ok());
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), (QStringList{u"y"_qs, u"w"_qs, u"z"_qs, u"x"_qs}));
    // With only the first of the two fields given, the seek stops at the first row of the group,
    // here the one with the lowest score.
    ASSERT_TRUE(rs->seek({u"b"_qs}).ok());
    EXPECT_EQ(currentName(), u"w"_qs);
    ASSERT_TRUE(rs->seek({u"b"_qs, 3}).ok());
    EXPECT_EQ(currentName(), u"x"_qs);
    // The group exists but holds no score of 5. That is a successful seek without a match, while
    // the call with three values below is refused with a failed status.
    ASSERT_TRUE(rs->seek({u"b"_qs, 5}).ok());
    EXPECT_TRUE(rs->noMatch());
    EXPECT_FALSE(rs->seek({u"b"_qs, 1, 2}).ok()) << "more values than the index has fields";
}

TEST_F(RecordsetTest, MovingThroughRowsSetsTheBeginningAndEndFlags)
{
    // An empty table is at its beginning and its end at once. Moves, edit and delete fail there
    // instead of doing nothing in silence.
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof() && rs->eof());
    EXPECT_FALSE(rs->moveFirst().ok());
    EXPECT_FALSE(rs->moveNext().ok());
    EXPECT_FALSE(rs->movePrevious().ok());
    EXPECT_FALSE(rs->edit().ok());
    EXPECT_FALSE(rs->deleteCurrent().ok());

    addNames({u"Cem"_qs, u"Ali"_qs, u"Efe"_qs});
    EXPECT_EQ(rs->recordCount(), 3);
    // The same walk is made without an index and by name, so the flags cannot depend on where the
    // order comes from.
    for (const QString &index : {QString(), u"Ad"_qs}) {
        SCOPED_TRACE(index.toStdString());
        ASSERT_TRUE(rs->setIndex(index).ok());
        const QStringList order = index.isEmpty() ? QStringList{u"Cem"_qs, u"Ali"_qs, u"Efe"_qs}
                                                  : QStringList{u"Ali"_qs, u"Cem"_qs, u"Efe"_qs};
        ASSERT_TRUE(rs->moveFirst().ok());
        EXPECT_FALSE(rs->bof() || rs->eof());
        EXPECT_EQ(currentName(), order[0]);
        ASSERT_TRUE(rs->moveNext().ok());
        EXPECT_EQ(currentName(), order[1]);
        ASSERT_TRUE(rs->moveNext().ok());
        EXPECT_EQ(currentName(), order[2]);
        EXPECT_FALSE(rs->eof());
        // The step from the last row to the end succeeds and sets eof; only a further step fails.
        // Loops of the form "until eof, then moveNext" depend on this.
        ASSERT_TRUE(rs->moveNext().ok());
        EXPECT_TRUE(rs->eof());
        EXPECT_FALSE(rs->hasCurrent());
        EXPECT_FALSE(rs->value(u"Ad"_qs).isValid());
        EXPECT_FALSE(rs->moveNext().ok()) << "nothing after the end";
        // The end is a place of its own just after the last row, so one step back from it gives
        // the last row and not the one before it.
        ASSERT_TRUE(rs->movePrevious().ok());
        EXPECT_EQ(currentName(), order[2]);
        ASSERT_TRUE(rs->moveLast().ok());
        EXPECT_EQ(currentName(), order[2]);
        ASSERT_TRUE(rs->movePrevious().ok());
        ASSERT_TRUE(rs->movePrevious().ok());
        EXPECT_EQ(currentName(), order[0]);
        EXPECT_FALSE(rs->bof());
        // The beginning mirrors the end: stepping off the first row succeeds and sets bof, and
        // moveNext from there gives the first row again.
        ASSERT_TRUE(rs->movePrevious().ok());
        EXPECT_TRUE(rs->bof());
        EXPECT_FALSE(rs->movePrevious().ok()) << "nothing before the beginning";
        ASSERT_TRUE(rs->moveNext().ok());
        EXPECT_EQ(currentName(), order[0]);
    }
}

TEST_F(RecordsetTest, SeekWithoutAMatchSetsTheFlag)
{
    addNames({u"Ali"_qs, u"Cem"_qs});
    // Seeking without an index is an error in the call and shows in the status. A key that is not
    // there gives an ok status and sets noMatch.
    EXPECT_FALSE(rs->seek({u"Ali"_qs}).ok()) << "no index selected";
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    // "Ce" and "Cemal" check that a key must match as a whole, neither as a prefix nor as an
    // extension of a stored name. A key longer than the 20 characters of the field and an empty
    // key simply find nothing; they are no errors.
    const struct {
        QVariant key;
        bool found;
    } cases[] = {{u"Cem"_qs, true}, {u"Bora"_qs, false}, {u"Ce"_qs, false}, {u"Cemal"_qs, false},
                 {u"çok uzun bir ad yirmi harfi geçer"_qs, false}, {QVariant(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        ASSERT_TRUE(rs->seek({c.key}).ok());
        EXPECT_EQ(rs->noMatch(), !c.found);
        // A seek that finds nothing also gives up the current row, so callers must look at noMatch
        // before they read values.
        EXPECT_EQ(rs->hasCurrent(), c.found);
        ASSERT_TRUE(rs->moveFirst().ok());
        EXPECT_FALSE(rs->noMatch()) << "a move clears the flag";
    }
}

TEST_F(RecordsetTest, FindSearchesForwardInTheRecordsetsOrder)
{
    // Rows 1, 3 and 5 hold the same name in three spellings, with other names between them.
    add({{u"Ali"_qs, 1}, {u"Cem"_qs, 2}, {u"ali"_qs, 3}, {u"Efe"_qs, 4}, {u"ALİ"_qs, 5}});
    ASSERT_TRUE(rs->findFirst(u"Ad"_qs, u"ALI"_qs).ok());
    EXPECT_TRUE(rs->noMatch()) << "ALI is not Ali: I is the capital of ı";
    ASSERT_TRUE(rs->findFirst(u"Ad"_qs, u"ali"_qs).ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 1);
    ASSERT_TRUE(rs->findNext(u"Ad"_qs, u"ali"_qs).ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 3);
    ASSERT_TRUE(rs->findNext(u"Ad"_qs, u"ali"_qs).ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 5);
    ASSERT_TRUE(rs->findNext(u"Ad"_qs, u"ali"_qs).ok());
    EXPECT_TRUE(rs->noMatch());
    ASSERT_TRUE(rs->findFirst(u"Puan"_qs, 4).ok());
    EXPECT_EQ(currentName(), u"Efe"_qs);
    // Unlike a value that is not found, a field that does not exist gives a failed status.
    EXPECT_FALSE(rs->findFirst(u"Soyad"_qs, 1).ok()) << "a missing field";

    // By score the last row is ALİ (5), which itself matches. findNext still reports no match,
    // because it starts after the current row.
    ASSERT_TRUE(rs->setIndex(u"Puan"_qs).ok());
    ASSERT_TRUE(rs->moveLast().ok());
    ASSERT_TRUE(rs->findNext(u"Ad"_qs, u"ali"_qs).ok());
    EXPECT_TRUE(rs->noMatch()) << "forward from the last row";
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    // The field searched need not belong to the index; the index only sets the direction. By name
    // the rows run 1, 3, 5, Cem, Efe, so from the row with score 3 the next "ali" is row 5.
    ASSERT_TRUE(rs->findFirst(u"Puan"_qs, 3).ok());
    ASSERT_TRUE(rs->findNext(u"Ad"_qs, u"ali"_qs).ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 5) << "the equal names come in the order added";
}

TEST_F(RecordsetTest, FindLoopsThatChangeTheRowsTheyFindSeeEachRowOnce)
{
    // More rows than a recordset reads at once, every third one in group 2.
    Transaction adding(*db);
    // SQLite would commit each insert on its own without the surrounding transaction, which is
    // slow for 6000 rows.
    for (int i = 0; i < 6000; ++i)
        add({{QStringLiteral("Ad%1").arg(i), i}}, i % 3 == 0 ? u"2"_qs : u"1"_qs);
    ASSERT_TRUE(adding.commit().ok());
    // Runs a whole find loop and calls onFound between finding a row and searching on. It returns
    // the No of each row found, in order. A find that fails ends the loop too, and then shows as a
    // list that is too short.
    const auto loop = [&](const std::function<void()> &onFound) {
        Transaction t(*db);
        QList<int> found;
        for (Status s = rs->findFirst(u"Grup"_qs, u"2"_qs); s.ok() && !rs->noMatch();
             s = rs->findNext(u"Grup"_qs, u"2"_qs)) {
            // Read before onFound, since the callback may delete the row and its values would be
            // gone.
            found.append(rs->value(u"No"_qs).toInt());
            onFound();
        }
        EXPECT_TRUE(t.commit().ok());
        return found;
    };
    QList<int> expected;
    // Row i has No i + 1, so group 2 is made of the numbers 1, 4, 7 up to 5998, which is 2000
    // rows.
    for (int i = 0; i < 6000; i += 3)
        expected.append(i + 1);

    // Editing the found row's field so that it no longer matches, then going on.
    EXPECT_EQ(loop([&] {
                  ASSERT_TRUE(rs->edit().ok());
                  ASSERT_TRUE(rs->setValue(u"Grup"_qs, u"3"_qs).ok());
                  ASSERT_TRUE(rs->update().ok());
              }),
              expected);
    EXPECT_TRUE(loop([] {}).isEmpty()) << "the edits are seen";
    // Deleting each found row.
    ASSERT_TRUE(db->execute(u"UPDATE t SET Grup = '2' WHERE Grup = '3'"_qs).ok());
    // findNext has to go on from the place of the deleted row, without skipping the row after it
    // and without starting over.
    EXPECT_EQ(loop([&] { ASSERT_TRUE(rs->deleteCurrent().ok()); }), expected);
    EXPECT_EQ(rs->recordCount(), 4000);
    EXPECT_TRUE(loop([] {}).isEmpty());
}

TEST_F(RecordsetTest, AbsolutePositionCountsFromZeroAndCanBeSet)
{
    addNames({u"Cem"_qs, u"Ali"_qs, u"Efe"_qs, u"Bora"_qs});
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    // Selecting an index puts the recordset on the first row of the new order.
    EXPECT_EQ(rs->absolutePosition(), 0);
    ASSERT_TRUE(rs->setAbsolutePosition(2).ok());
    EXPECT_EQ(currentName(), u"Cem"_qs);
    EXPECT_EQ(rs->absolutePosition(), 2);
    // Positions run from 0 to 3 for four rows, so the row count itself is already out of range.
    EXPECT_FALSE(rs->setAbsolutePosition(4).ok());
    EXPECT_FALSE(rs->setAbsolutePosition(-1).ok());
    ASSERT_TRUE(rs->moveLast().ok());
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(rs->absolutePosition(), -1) << "no current row";
    ASSERT_TRUE(rs->setAbsolutePosition(1).ok());
    ASSERT_TRUE(rs->deleteCurrent().ok()); // Bora
    EXPECT_EQ(rs->absolutePosition(), -1);
    // By name the rows were Ali, Bora, Cem, Efe. With Bora gone, Cem moves up from position 2 to
    // 1.
    ASSERT_TRUE(rs->setAbsolutePosition(1).ok());
    EXPECT_EQ(currentName(), u"Cem"_qs) << "positions count the rows that are left";
    EXPECT_EQ(rs->absolutePosition(), 1);
    // Back in the order added, the rows left are Cem, Ali, Efe, so position 2 is Efe.
    ASSERT_TRUE(rs->setIndex(QString()).ok());
    ASSERT_TRUE(rs->setAbsolutePosition(2).ok());
    EXPECT_EQ(currentName(), u"Efe"_qs);
}

// ---------------------------------------------------------------------------------------
// Editing

TEST_F(RecordsetTest, AddEditAndStoreRows)
{
    // The new row lives apart from the table until update() stores it. Meanwhile value() reads
    // from it, and fields not yet set are invalid.
    ASSERT_TRUE(rs->addNew().ok());
    EXPECT_TRUE(rs->editing());
    // Field names are matched without regard to case: "ad" sets Ad.
    ASSERT_TRUE(rs->setValue(u"ad"_qs, u"Cem"_qs).ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Cem"_qs) << "the row being added";
    EXPECT_FALSE(rs->value(u"No"_qs).isValid());
    ASSERT_TRUE(rs->update().ok());
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_FALSE(rs->update().ok()) << "nothing to store";
    EXPECT_FALSE(rs->setValue(u"Ad"_qs, u"x"_qs).ok()) << "not editing";

    // Storing a new row does not make it the current one, so the test moves to it before editing.
    ASSERT_TRUE(rs->moveFirst().ok());
    ASSERT_TRUE(rs->edit().ok());
    ASSERT_TRUE(rs->setValue(u"Ad"_qs, u"Ali"_qs).ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Ali"_qs);
    // Throws away the values set since edit(), so value() shows the stored row again.
    rs->cancelUpdate();
    EXPECT_EQ(currentName(), u"Cem"_qs) << "a cancelled edit stores nothing";
    ASSERT_TRUE(rs->edit().ok());
    ASSERT_TRUE(rs->setValue(u"No"_qs, 5).ok());
    ASSERT_TRUE(rs->update().ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 5);
    EXPECT_EQ(currentName(), u"Cem"_qs) << "fields not set keep their values";
    ASSERT_TRUE(rs->edit().ok());
    ASSERT_TRUE(rs->moveFirst().ok());
    EXPECT_FALSE(rs->editing()) << "a move leaves the edit without storing it";

    // Another recordset of the same connection sees the stored values at its next move.
    auto other = table(*db, u"t"_qs);
    ASSERT_TRUE(other->moveFirst().ok());
    EXPECT_EQ(other->value(u"No"_qs).toInt(), 5);
    ASSERT_TRUE(rs->edit().ok());
    ASSERT_TRUE(rs->setValue(u"Puan"_qs, 7.5).ok());
    ASSERT_TRUE(rs->update().ok());
    add({{u"Efe"_qs, 1}});
    ASSERT_TRUE(other->moveFirst().ok());
    EXPECT_EQ(other->value(u"Puan"_qs).toDouble(), 7.5);
    EXPECT_EQ(other->recordCount(), 2);
    // The last row stored is the added Efe, not the row edited just before it. Adding left the
    // current row alone, so this call is the way to reach a new row.
    ASSERT_TRUE(rs->moveToLastModified().ok());
    EXPECT_EQ(currentName(), u"Efe"_qs);
}

TEST_F(RecordsetTest, RowsAddedOrChangedWithAnIndexSelectedTakeTheirPlace)
{
    add({{u"Cem"_qs, 2}, {u"Ali"_qs, 1}, {u"Efe"_qs, 3}});
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    ASSERT_TRUE(rs->seek({u"Cem"_qs}).ok());
    // Bora sorts ahead of Cem, so the current row slides from position 1 to 2 while it stays
    // current. The recordset has to hold on to the row and not to its number. "cem" equals Cem and
    // was added later, so it comes directly after it.
    add({{u"Bora"_qs, 4}, {u"Zeki"_qs, 5}, {u"cem"_qs, 6}});
    EXPECT_EQ(currentName(), u"Cem"_qs) << "adding keeps the current row";
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(currentName(), u"cem"_qs);
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs),
              (QStringList{u"Ali"_qs, u"Bora"_qs, u"Cem"_qs, u"cem"_qs, u"Efe"_qs, u"Zeki"_qs}));

    // A changed key moves the row; it stays the current row.
    ASSERT_TRUE(rs->seek({u"Bora"_qs}).ok());
    ASSERT_TRUE(rs->edit().ok());
    ASSERT_TRUE(rs->setValue(u"Ad"_qs, u"Ümit"_qs).ok());
    ASSERT_TRUE(rs->update().ok());
    EXPECT_EQ(currentName(), u"Ümit"_qs);
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(currentName(), u"Zeki"_qs);
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs),
              (QStringList{u"Ali"_qs, u"Cem"_qs, u"cem"_qs, u"Efe"_qs, u"Ümit"_qs, u"Zeki"_qs}));

    // A row moved among equal keys keeps the place of the order it was added in.
    ASSERT_TRUE(rs->seek({u"Zeki"_qs}).ok());
    ASSERT_TRUE(rs->edit().ok());
    ASSERT_TRUE(rs->setValue(u"Ad"_qs, u"CEM"_qs).ok());
    ASSERT_TRUE(rs->update().ok());
    ASSERT_TRUE(rs->seek({u"cem"_qs}).ok());
    QStringList cems;
    // eof is tested first because there is no name to compare after the last row. The status of
    // moveNext can be dropped, since eof and the name decide when the loop ends.
    for (; !rs->eof() && text::equalTurkish(currentName(), u"cem"); rs->moveNext().ignore())
        cems.append(rs->value(u"No"_qs).toString());
    EXPECT_EQ(cems, (QStringList{u"1"_qs, u"5"_qs, u"6"_qs})) << "rows 1 (Cem), 5 (CEM, was Zeki) and 6 (cem)";
}

TEST_F(RecordsetTest, DeletingTheCurrentRowAndWalkingOn)
{
    add({{u"Ali"_qs, 1}, {u"Bora"_qs, 2}, {u"Cem"_qs, 3}, {u"Efe"_qs, 4}});
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    ASSERT_TRUE(rs->seek({u"Bora"_qs}).ok());
    ASSERT_TRUE(rs->deleteCurrent().ok());
    EXPECT_FALSE(rs->hasCurrent());
    EXPECT_FALSE(rs->value(u"Ad"_qs).isValid());
    EXPECT_FALSE(rs->deleteCurrent().ok()) << "the row is gone";
    EXPECT_FALSE(rs->edit().ok());
    EXPECT_EQ(rs->recordCount(), 3);
    // The deleted row leaves a gap that still counts as a place: moveNext gives the row after it
    // and movePrevious the row before it.
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(currentName(), u"Cem"_qs);
    ASSERT_TRUE(rs->deleteCurrent().ok());
    // Bora and Cem are both gone now, so the step back has to pass over two gaps to reach Ali.
    ASSERT_TRUE(rs->movePrevious().ok());
    EXPECT_EQ(currentName(), u"Ali"_qs);

    // Emptying row by row, as the evaluation and the analysis do.
    add({{u"Gül"_qs, 5}, {u"Ada"_qs, 6}});
    // Ali and Efe are left from above and two rows are added, so four deletions are due. Each one
    // happens on the current row, and moveNext then goes on from the gap.
    int deleted = 0;
    for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext()) {
        ASSERT_TRUE(rs->deleteCurrent().ok());
        ++deleted;
    }
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof() && rs->eof());
    // A recordset opened afresh reads the table itself, which shows that the rows were really
    // deleted and not just dropped from the order rs holds.
    auto other = table(*db, u"t"_qs);
    EXPECT_EQ(other->recordCount(), 0);
}

TEST_F(RecordsetTest, LongWalksAndManyDeletionsKeepEveryRowInPlace)
{
    // Enough rows that values are read in blocks and the deleted rows are cleared away.
    ASSERT_TRUE(db->beginTransaction().ok());
    const int n = 6000;
    // The names count down from Ad06000, so the order by name is the reverse of the order added;
    // the leading zeros make text order equal number order. 7919 and 6000 share no factor, so (i *
    // 7919) % 6000 gives each score from 0 to 5999 exactly once, for example 1919 for i = 1.
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, QStringLiteral("Ad%1").arg(n - i, 5, 10, QChar(u'0'))}, {u"No"_qs, i % 30000},
                                    {u"Puan"_qs, double((i * 7919) % n)}}));
    ASSERT_TRUE(db->commit().ok());
    ASSERT_TRUE(rs->setIndex(u"Puan"_qs).ok());
    int seen = 0;
    // Below the smallest score, 0. As no score repeats, each row must be strictly greater than the
    // one before, which would also expose a row read twice.
    double last = -1;
    for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext()) {
        const double p = rs->value(u"Puan"_qs).toDouble();
        EXPECT_GT(p, last);
        last = p;
        ++seen;
    }
    EXPECT_EQ(seen, n);
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    seen = 0;
    for (Status s = rs->moveLast(); !rs->bof(); s = rs->movePrevious()) {
        ++seen;
        // Walking backwards by name, the first row seen is the highest name and the 6000th the
        // lowest. Checking just these two, with the count, is enough to catch a walk that starts
        // or stops at the wrong end.
        if (seen == 1 || seen == n) {
            EXPECT_EQ(currentName(), seen == 1 ? u"Ad06000"_qs : u"Ad00001"_qs);
        }
    }
    EXPECT_EQ(seen, n);

    // Every second row deleted, then positions and walks over what is left.
    ASSERT_TRUE(db->beginTransaction().ok());
    // Deletes Ad00001, Ad00003 and so on, so the even names are left. An even name m then stands
    // at position m / 2 - 1: Ad00002 at 0, Ad04000 at 1999 and Ad06000 at 2999.
    int k = 0;
    for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext()) {
        if (k++ % 2 == 0) {
            ASSERT_TRUE(rs->deleteCurrent().ok());
        }
    }
    ASSERT_TRUE(db->commit().ok());
    EXPECT_EQ(rs->recordCount(), n / 2);
    ASSERT_TRUE(rs->setAbsolutePosition(0).ok());
    EXPECT_EQ(currentName(), u"Ad00002"_qs);
    ASSERT_TRUE(rs->setAbsolutePosition(n / 2 - 1).ok());
    EXPECT_EQ(currentName(), u"Ad06000"_qs);
    EXPECT_EQ(rs->absolutePosition(), n / 2 - 1);
    ASSERT_TRUE(rs->seek({u"Ad00003"_qs}).ok());
    EXPECT_TRUE(rs->noMatch());
    ASSERT_TRUE(rs->seek({u"Ad04000"_qs}).ok());
    EXPECT_EQ(rs->absolutePosition(), 1999);
    // Compares the order rs has kept through 3000 deletions with one read anew from the table.
    auto other = table(*db, u"t"_qs);
    ASSERT_TRUE(other->setIndex(u"Ad"_qs).ok());
    EXPECT_EQ(columnTexts(*other, u"Ad"_qs), columnTexts(*rs, u"Ad"_qs));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reading fields of every row in one go

namespace {

// The fields of every row as a walk from the first row to the last reads them, in the form
// readColumns gives them.
FieldColumns walkColumns(Recordset &rs, const std::vector<int> &positions)
{
    // Builds the expected result the slow way, one value() at a time, so that it does not share
    // the path of readColumns. Columns follow the positions asked for, repeats included.
    FieldColumns out;
    for (int p : positions) {
        FieldColumn c;
        c.position = p;
        c.text = rs.definition().fields.at(p).type == FieldType::Text;
        out.columns.push_back(c);
    }
    // A walk that fails just ends early. The row count is then too small, which expectSameColumns
    // reports.
    for (Status s = rs.moveFirst(); s.ok() && !rs.eof(); s = rs.moveNext()) {
        ++out.rows;
        for (FieldColumn &c : out.columns) {
            const QVariant v = rs.value(c.position);
            // A text column marks an empty field with a null QString, while an empty text is a
            // QString that is not null. Number columns have no such value, so they hold 0.0 and
            // say in present whether the field was filled. Either way there is one entry per row.
            if (c.text) {
                c.texts.push_back(v.isNull() ? QString() : v.toString());
            } else {
                c.present.push_back(!v.isNull());
                c.numbers.push_back(v.isNull() ? 0.0 : v.toDouble());
            }
        }
    }
    return out;
}

// The ASSERTs on rows and columns come first because the loop uses one index for both lists.
// SCOPED_TRACE adds the field's name to each message.
void expectSameColumns(const FieldColumns &read, const FieldColumns &walked, const TableDef &def)
{
    ASSERT_EQ(read.rows, walked.rows);
    ASSERT_EQ(read.columns.size(), walked.columns.size());
    for (std::size_t c = 0; c < read.columns.size(); ++c) {
        const FieldColumn &r = read.columns[c];
        const FieldColumn &w = walked.columns[c];
        SCOPED_TRACE(def.fields.at(w.position).name.toStdString());
        EXPECT_EQ(r.position, w.position);
        EXPECT_EQ(r.text, w.text);
        EXPECT_EQ(r.texts.size(), w.texts.size());
        EXPECT_EQ(r.numbers.size(), w.numbers.size());
        // The sizes were only EXPECTed to be equal, so the loop keeps within both lists.
        for (std::size_t i = 0; i < w.texts.size() && i < r.texts.size(); ++i) {
            ASSERT_EQ(r.texts[i], w.texts[i]) << "row " << i;
            // Qt treats a null and an empty QString as equal, so the comparison above would not
            // notice an empty field that came back as an empty text.
            ASSERT_EQ(r.texts[i].isNull(), w.texts[i].isNull()) << "row " << i;
        }
        EXPECT_EQ(r.present, w.present);
        EXPECT_EQ(r.numbers, w.numbers);
    }
}

} // namespace

TEST_F(RecordsetTest, ReadColumnsGivesTheRowsAndOrderOfAWalkUnderEveryIndexOfTheResultsTable)
{
    const QString name = resultsTableName(u"9"_qs);
    ASSERT_TRUE(CreateMultiCourseResultsTable(*db, name).ok());
    auto results = table(*db, name);
    ASSERT_TRUE(results);
    const TableDef &def = results->definition();
    // Without indexes the loop below would only test the order in which the rows were added.
    ASSERT_FALSE(def.indexes.isEmpty());

    // Few distinct values, so that many rows have equal keys; letters of every case, with
    // the Turkish pairs ı/I and i/İ, blanks, empty texts and empty fields.
    const QStringList texts{u"ışık"_qs, u"IŞIK"_qs, u"Işık "_qs, u"İlker"_qs, u"ilker"_qs, u"Çağla"_qs,
                            u"çağla"_qs, u"Öz"_qs,  u"öz"_qs,    u"Şule"_qs,  u"ümit"_qs,  u""_qs,
                            u"   "_qs,  u"1234"_qs, u"1234  "_qs, u"99"_qs,  u"Ğ"_qs,      u"zeki"_qs};
    std::mt19937 rng(20261226u);
    // Gives a number from 0 to n - 1 straight from the generator. The output of mt19937 is fixed
    // by the C++ standard, so the same rows are made with any library.
    const auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
    ASSERT_TRUE(db->beginTransaction().ok());
    for (int row = 0; row < 400; ++row) {
        ASSERT_TRUE(results->addNew().ok());
        for (int p = 0; p < def.fields.size(); ++p) {
            const FieldDef &f = def.fields.at(p);
            // About one field in six stays Null, in text and number fields alike.
            if (below(6) == 0)
                continue; // left empty
            // Texts are cut to the width of the field. Whole numbers run from -3 to 3. The others
            // go from -1 to 1 in quarters, which binary floating point holds exactly, so comparing
            // with == is fair even for fields of single precision.
            QVariant v;
            if (f.type == FieldType::Text)
                v = texts.at(below(int(texts.size()))).left(f.size);
            else if (f.type == FieldType::Integer || f.type == FieldType::Long)
                v = below(7) - 3;
            else
                v = (below(9) - 4) / 4.0;
            ASSERT_TRUE(results->setValue(p, v).ok()) << f.name.toStdString();
        }
        ASSERT_TRUE(results->update().ok());
    }
    ASSERT_TRUE(db->commit().ok());

    std::vector<int> all;
    for (int p = 0; p < def.fields.size(); ++p)
        all.push_back(p);
    // Rows deleted through the recordset stay in its order as gaps; another connection's
    // changes after the order was read are seen by the next read.
    ASSERT_TRUE(results->setIndex(u"E_Adi"_qs).ok());
    // Deletes at positions 5, 15 and 25, each counted after the deletions before it.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(results->setAbsolutePosition(10 * k + 5).ok());
        ASSERT_TRUE(results->deleteCurrent().ok());
    }
    // A second connection to the same file. The transaction of db was committed above, which
    // matters because SQLite lets only one connection write at a time.
    sqlite3 *other = test::otherProgram(path(u"test.db"_qs));
    const QString otherSql =
        u"DELETE FROM %1 WHERE rowid=7; UPDATE %1 SET E_Adi='aaa' WHERE rowid=8; INSERT INTO %1 (E_Adi) VALUES ('İlker')"_qs
            .arg(quoted(name));
    ASSERT_EQ(sqlite3_exec(other, otherSql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The empty name stands for no index, that is, the order in which the rows were added.
    QStringList orders{QString()};
    for (const IndexDef &index : def.indexes)
        orders.append(index.name);
    for (const QString &index : orders) {
        SCOPED_TRACE("index '" + index.toStdString() + "'");
        ASSERT_TRUE(results->setIndex(index).ok());
        Result<FieldColumns> read = results->readColumns(all);
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        EXPECT_TRUE(results->eof()) << "the read ends after the last row";
        // The count comes from a recordset opened just now, so it includes the other connection's
        // deletion and insertion whatever results had read before.
        EXPECT_EQ(read->rows, table(*db, name)->recordCount());
        // walkColumns starts with moveFirst, so it does not matter that the read left the
        // recordset at its end.
        expectSameColumns(*read, walkColumns(*results, all), def);
    }

    // A few fields, one named twice, in an order of their own.
    const std::vector<int> some{results->fieldPosition(u"der_KPS"_qs), results->fieldPosition(u"E_Adi"_qs),
                                results->fieldPosition(u"E_KPPUAN"_qs), results->fieldPosition(u"E_Adi"_qs)};
    ASSERT_TRUE(results->setIndex(u"E_Adi"_qs).ok());
    Result<FieldColumns> read = results->readColumns(some);
    ASSERT_TRUE(read.ok());
    expectSameColumns(*read, walkColumns(*results, some), def);

    // The number of fields is one past the last valid position.
    EXPECT_FALSE(results->readColumns({int(def.fields.size())}).ok()) << "a field the table lacks";
    EXPECT_FALSE(results->readColumns({-1}).ok());
}

TEST_F(RecordsetTest, ReadColumnsOfAnEmptyTableOrOfNoFields)
{
    // Positions 0 and 2 are Ad, a text, and Puan, a number. Even without rows the result holds one
    // column for each field asked for, so callers can index the columns without checking rows
    // first.
    Result<FieldColumns> none = rs->readColumns({0, 2});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->rows, 0);
    ASSERT_EQ(none->columns.size(), 2u);
    EXPECT_TRUE(none->columns[0].texts.empty());
    EXPECT_TRUE(none->columns[1].numbers.empty());

    add({{u"b"_qs, 1.5}, {u"a"_qs, QVariant()}});
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    // Asking for no fields still walks the rows and counts them.
    Result<FieldColumns> counted = rs->readColumns({});
    ASSERT_TRUE(counted.ok());
    EXPECT_EQ(counted->rows, 2);
    EXPECT_TRUE(counted->columns.empty());
}

// ---------------------------------------------------------------------------------------
// A model of the rules

// Random adds, edits, deletes, seeks and walks with a fixed seed, each checked against a
// sorted vector: the order of the index (Turkish, without case, equal keys in the order
// added), the row that is current after each step, and the values a walk reads. A second
// recordset on the table, which keeps its own order and values, must see every change at its
// next walk.
TEST_F(RecordsetTest, RandomStepsAgreeWithASortedModel)
{
    // One row as the table should hold it. no doubles as the row's identity and as the
    // tie-breaker, since it grows with each add and is never changed.
    struct Row {
        QByteArray key;
        int no = 0;
        QString name;
        int score = 0;
    };
    std::vector<Row> model; // sorted by key, then by the order added
    // Turns a name into bytes whose plain order is the Turkish order without case. The model
    // relies on the library for this, so the test checks places and movement; the alphabet itself
    // is checked against a written list in
    // TextOrderIsTurkishAndIgnoresCaseWithTiesInTheOrderAdded.
    const auto keyOf = [](const QString &name) {
        QByteArray key;
        text::appendTextKey(key, name);
        return key;
    };
    const auto sortModel = [&] {
        std::stable_sort(model.begin(), model.end(), [](const Row &a, const Row &b) {
            return a.key != b.key ? a.key < b.key : a.no < b.no;
        });
    };
    // The row's index in the sorted model, which is the absolute position the recordset should
    // give for it.
    const auto placeOf = [&](int no) {
        return std::find_if(model.begin(), model.end(), [no](const Row &r) { return r.no == no; }) - model.begin();
    };
    const QStringList names{u"Ayşe"_qs, u"AYŞE"_qs, u"ayşe"_qs, u"Çağrı"_qs, u"çiçek"_qs, u"Ilgın"_qs, u"ılık"_qs,
                            u"İpek"_qs, u"inci"_qs, u"Öykü"_qs, u"Şule"_qs, u"şeker"_qs, u"Ümit"_qs, u"Ğ"_qs,
                            u"Deniz"_qs, u"Gül"_qs};
    auto other = table(*db, u"t"_qs);
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    ASSERT_TRUE(other->setIndex(u"Ad"_qs).ok());
    // Walks the whole recordset and compares number, name and score with the model. The walk moves
    // the current row to an end, so each step that needs a current row sets it anew.
    const auto walkMatches = [&](Recordset &r, bool backwards) -> testing::AssertionResult {
        std::vector<std::pair<int, QString>> seen;
        for (Status s = backwards ? r.moveLast() : r.moveFirst(); s.ok() && !(backwards ? r.bof() : r.eof());
             s = backwards ? r.movePrevious() : r.moveNext())
            seen.emplace_back(r.value(u"No"_qs).toInt(), r.value(u"Ad"_qs).toString() + u'/' + r.value(u"Puan"_qs).toString());
        // A backward walk is turned round so that both directions are compared with the same list.
        if (backwards)
            std::reverse(seen.begin(), seen.end());
        std::vector<std::pair<int, QString>> expected;
        for (const Row &row : model)
            expected.emplace_back(row.no, row.name + u'/' + QString::number(row.score));
        // recordCount is checked as well, since a walk could be right while the count is not.
        if (seen != expected || r.recordCount() != int(model.size()))
            return testing::AssertionFailure() << "the walk differs from the model (" << seen.size() << " rows, "
                                               << expected.size() << " expected)";
        return testing::AssertionSuccess();
    };

    std::mt19937 random(20240611);
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Of ten kinds, 0 to 3 add, 4 and 5 edit, 6 deletes, 7 seeks, and 8 and 9 walk forwards
        // and backwards. An empty model allows only an add. Adds are four times as likely as
        // deletes, so the table grows to about 180 rows over the 600 steps.
        const int kind = model.empty() ? 0 : pick(10);
        if (kind <= 3) {
            Row row{QByteArray(), ++added, names.at(pick(int(names.size()))), pick(100)};
            row.key = keyOf(row.name);
            ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, row.name}, {u"No"_qs, row.no}, {u"Puan"_qs, row.score}}));
            model.push_back(row);
            sortModel();
            // Needed because adding does not move the current row. The new row's position then
            // shows whether it was put in the right place among equal names.
            ASSERT_TRUE(rs->moveToLastModified().ok());
            EXPECT_EQ(rs->absolutePosition(), int(placeOf(row.no)));
        } else if (kind <= 5) {
            const int at = pick(int(model.size()));
            ASSERT_TRUE(rs->setAbsolutePosition(at).ok());
            Row &row = model[std::size_t(at)];
            ASSERT_EQ(rs->value(u"No"_qs).toInt(), row.no);
            ASSERT_TRUE(rs->edit().ok());
            // Half of the edits change the name, so the row may move; the others change just the
            // score, and the row must stay where it is.
            if (pick(2)) {
                row.name = names.at(pick(int(names.size())));
                row.key = keyOf(row.name);
                ASSERT_TRUE(rs->setValue(u"Ad"_qs, row.name).ok());
            }
            row.score = pick(100);
            ASSERT_TRUE(rs->setValue(u"Puan"_qs, row.score).ok());
            ASSERT_TRUE(rs->update().ok());
            // row refers to a slot of the vector, and sorting may put another row into that slot.
            // The number is copied first so that the right row is looked up afterwards.
            const int no = row.no;
            sortModel();
            EXPECT_EQ(rs->value(u"No"_qs).toInt(), no) << "the edited row stays current";
            EXPECT_EQ(rs->absolutePosition(), int(placeOf(no)));
        } else if (kind == 6) {
            const int at = pick(int(model.size()));
            ASSERT_TRUE(rs->setAbsolutePosition(at).ok());
            ASSERT_TRUE(rs->deleteCurrent().ok());
            model.erase(model.begin() + at);
            // After the erase, the model's index at holds the row that followed the deleted one.
            // If the last row was deleted there is none, and the move must arrive at the end.
            const Status next = rs->moveNext();
            if (std::size_t(at) < model.size()) {
                ASSERT_TRUE(next.ok());
                EXPECT_EQ(rs->value(u"No"_qs).toInt(), model[std::size_t(at)].no) << "the row after the deleted one";
            } else {
                EXPECT_TRUE(rs->eof());
            }
        } else if (kind == 7) {
            const QString name = names.at(pick(int(names.size())));
            ASSERT_TRUE(rs->seek({name}).ok());
            // The model is sorted by key and then by number, so the first equal key is also the
            // one added first, which is the row a seek has to give.
            const auto first = std::find_if(model.begin(), model.end(), [&](const Row &r) { return r.key == keyOf(name); });
            ASSERT_EQ(rs->noMatch(), first == model.end()) << name.toStdString();
            if (first != model.end()) {
                EXPECT_EQ(rs->value(u"No"_qs).toInt(), first->no);
            }
        } else {
            ASSERT_TRUE(walkMatches(*rs, kind == 9));
        }
        // Every fifth step the second recordset walks too, so several changes made through rs may
        // have piled up since its last look. The direction alternates: step 0 forwards, 5
        // backwards, 10 forwards.
        if (step % 5 == 0) {
            ASSERT_TRUE(walkMatches(*other, step % 2 == 1));
        }
    }
    EXPECT_TRUE(walkMatches(*other, false));
}

// ---------------------------------------------------------------------------------------
// The order in memory

namespace {

TEST_F(RecordsetTest, OrdersWithAndWithoutAnIndexAfterDeletionsAndIndexChanges)
{
    // Names that begin one another and Turkish case variants, empty names, and enough rows
    // deleted that the order is compacted between the walks.
    const QStringList names{u"A"_qs, u"AB"_qs, u"ab"_qs, u""_qs, u"ABC"_qs, u"ı"_qs, u"I"_qs, u"i"_qs, u"İ"_qs, u"a "_qs};
    ASSERT_TRUE(db->beginTransaction().ok());
    // Row i gets No i + 1, so everything about a row follows from its number: the name is number
    // (No - 1) % 10 in the list, the score is (No - 1) % 7, and even numbers are in group 1, odd
    // ones in group 10.
    for (int i = 0; i < 300; ++i)
        add({{names.at(i % names.size()), i % 7}}, i % 2 ? u"1"_qs : u"10"_qs);
    ASSERT_TRUE(db->commit().ok());
    // Works out the expected order from the numbers alone, without asking the database. kept picks
    // the rows that should still be there.
    const auto expectedNumbers = [&](const std::function<bool(int)> &kept, const QString &index) {
        std::vector<int> nos;
        for (int no = 1; no <= 300; ++no) {
            if (kept(no))
                nos.push_back(no);
        }
        // For GrupPuan the first byte ranks group 1 ("0", even numbers) before group 10 ("1", odd
        // numbers) and the second is the score. Without an index the key stays empty and all rows
        // tie.
        const auto key = [&](int no) {
            QByteArray k;
            if (index == u"Ad"_qs)
                text::appendTextKey(k, names.at((no - 1) % names.size()));
            else if (index == u"GrupPuan"_qs)
                k = QByteArray(no % 2 ? "1" : "0") + char((no - 1) % 7);
            return k;
        };
        // The numbers start in rising order and the sort is stable, so equal keys stay in the
        // order added.
        std::stable_sort(nos.begin(), nos.end(), [&](int a, int b) { return key(a) < key(b); });
        QStringList out;
        for (int no : nos)
            out << QString::number(no);
        return out;
    };
    const auto all = [](int) { return true; };
    // Deleted: every row whose number is not a multiple of 3 (200 of 300).
    const auto left = [](int no) { return no % 3 == 0; };

    for (const QString &index : {u""_qs, u"Ad"_qs, u"GrupPuan"_qs}) {
        SCOPED_TRACE(index.toStdString());
        ASSERT_TRUE(rs->setIndex(index).ok());
        EXPECT_EQ(numbers(), expectedNumbers(all, index));
    }
    ASSERT_TRUE(db->beginTransaction().ok());
    // GrupPuan is still selected from the loop above, so the rows are deleted in that order. The
    // walks that follow check the other orders as well, which must leave out the same rows.
    for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext()) {
        if (rs->value(u"No"_qs).toInt() % 3 != 0) {
            ASSERT_TRUE(rs->deleteCurrent().ok());
        }
    }
    ASSERT_TRUE(db->commit().ok());
    EXPECT_EQ(numbers(), expectedNumbers(left, u"GrupPuan"_qs));
    // A group that begins another is not a match for it.
    ASSERT_TRUE(rs->seek({u"1"_qs, 6}).ok());
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(u"Grup"_qs).toString(), u"1"_qs);
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 42); // the first row left of group 1 with score 6
    for (const QString &index : {u"Ad"_qs, u""_qs}) {
        SCOPED_TRACE(index.toStdString());
        ASSERT_TRUE(rs->setIndex(index).ok());
        EXPECT_EQ(numbers(), expectedNumbers(left, index));
    }
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    ASSERT_TRUE(rs->seek({u"I"_qs}).ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"ı"_qs) << "ı and I are one letter, added first as ı";
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 6);
    // The empty name went to rows 4, 14, 24 and so on, and 24 is the first of them that is a
    // multiple of 3.
    ASSERT_TRUE(rs->seek({u""_qs}).ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 24) << "the empty name first";
}

TEST_F(RecordsetTest, AnOrderThatCannotBeReadLeavesNoCurrentRowUntilItIsReadAgain)
{
    add({{u"Ali"_qs, 1}, {u"Veli"_qs, 2}});
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    ASSERT_TRUE(rs->moveNext().ok());
    // Renaming the table takes it away under the open recordset, so the next move cannot read the
    // order. The recordset then looks like one on an empty table, but the move reports the
    // failure.
    ASSERT_TRUE(db->execute(u"ALTER TABLE t RENAME TO t2"_qs).ok());
    EXPECT_FALSE(rs->moveFirst().ok());
    EXPECT_FALSE(rs->hasCurrent());
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePosition(), -1);
    ASSERT_TRUE(db->execute(u"ALTER TABLE t2 RENAME TO t"_qs).ok());
    // The old place on Veli is lost with the failed read. Once the table is back, moveNext reads
    // the order again and starts at its first row, Ali.
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(currentName(), u"Ali"_qs);
    EXPECT_EQ(numbers(), (QStringList{u"1"_qs, u"2"_qs}));
}

} // namespace
