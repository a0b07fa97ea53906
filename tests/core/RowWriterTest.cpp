// The row writer of the long runs: fields chosen by name, the value checks of the recordsets,
// the first refusal kept, the indexes of a bulk write, and what recordsets see afterwards.
#include "data/RowWriter.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/Printers.h"

#include <sqlite3.h>

#include <cmath>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::data;
using tezra::test::addValues;
using tezra::test::columnTexts;
using tezra::test::indexNames;

namespace {

using F = FieldDef;

// Gives each test a fresh table Sonuc with one field of each of five types and two indexes, one of
// them over two fields.
class RowWriterTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        // The override replaces the base's SetUp, so that one has to be called by hand, before
        // create().
        DataFixture::SetUp();
        db = create();
        ASSERT_TRUE(db);
        // The order of the fields matters: storedRows() and the column numbers expected below
        // follow it. The limit of 5 characters for Ad is what the text cases test.
        ASSERT_TRUE(db->createTable(QStringLiteral("Sonuc"), {F::text(QStringLiteral("Ad"), 5), F::integer(QStringLiteral("Sayi")),
                                                              F::longInteger(QStringLiteral("Uzun")), F::single(QStringLiteral("Puan")),
                                                              F::real(QStringLiteral("Oran"))})
                        .ok());
        ASSERT_TRUE(db->createIndex(QStringLiteral("Sonuc"), IndexDef{QStringLiteral("Ad"), {QStringLiteral("Ad")}}).ok());
        ASSERT_TRUE(
            db->createIndex(QStringLiteral("Sonuc"), IndexDef{QStringLiteral("Puan"), {QStringLiteral("Puan"), QStringLiteral("Sayi")}})
                .ok());
    }
    // Opens a writer on Sonuc, asking for it in lower case so that the table too is found without
    // case. A failure is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The caller then gets a null pointer and has to test for it.
    std::unique_ptr<RowWriter> writer(const QStringList &fields)
    {
        Result<std::unique_ptr<RowWriter>> w = RowWriter::open(*db, QStringLiteral("sonuc"), fields);
        EXPECT_TRUE(w.ok()) << w.message().toStdString();
        return w.ok() ? w.take() : nullptr;
    }
    // Every stored row as "Ad|Sayi|Uzun|Puan|Oran", in table order, read by the engine.
    QStringList storedRows()
    {
        // This reads the file by its path, apart from db, so it sees what was committed. quote()
        // keeps apart what would otherwise look the same: NULL from an empty text, and the number
        // 9 from the text '9'.
        return test::otherProgramRows(
            path(QStringLiteral("test.db")),
            "SELECT quote(Ad), quote(Sayi), quote(Uzun), quote(Puan), quote(Oran) FROM Sonuc ORDER BY rowid");
    }
    std::unique_ptr<Database> db;
};

TEST_F(RowWriterTest, FieldsAreFoundWithoutCaseAndAMissingFieldIsLeftOut)
{
    // Columns are numbered in the order they are asked for, and a missing field leaves no gap:
    // PUAN is 0, ad is 1 and Sayi, after the missing E_YOK, is 2.
    auto w = writer({QStringLiteral("PUAN"), QStringLiteral("ad"), QStringLiteral("E_YOK"), QStringLiteral("Sayi")});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tableName(), QStringLiteral("Sonuc"));
    EXPECT_EQ(w->columnCount(), 3);
    EXPECT_EQ(w->column(QStringLiteral("puan")), 0);
    EXPECT_EQ(w->column(QStringLiteral("AD")), 1);
    EXPECT_EQ(w->column(QStringLiteral("Sayi")), 2);
    EXPECT_EQ(w->column(QStringLiteral("E_YOK")), -1);
    EXPECT_EQ(w->column(QStringLiteral("Oran")), -1) << "a field of the table that was not chosen";
    EXPECT_EQ(w->missingFields(), QStringList{QStringLiteral("E_YOK")});
    EXPECT_EQ(w->field(0).name, QStringLiteral("Puan")) << "the stored spelling";

    w->setNumber(w->column(QStringLiteral("puan")), 12.5);
    w->setText(w->column(QStringLiteral("ad")), QStringLiteral("Ayşe"));
    // Setting column -1 does nothing, so a caller can fill a field that some tables lack without
    // testing for it first.
    w->setText(w->column(QStringLiteral("E_YOK")), QStringLiteral("skipped, no refusal"));
    ASSERT_TRUE(w->addRow().ok());
    // A column not set in a row is stored as null, also when it was set in the row before.
    w->setInteger(2, 7);
    ASSERT_TRUE(w->addRow().ok());
    // A column set twice keeps the last value.
    w->setText(1, QStringLiteral("Ayşe"));
    w->setNull(1);
    // A text that is a number is converted for a number field: "9" is stored as 9, and below "2.5"
    // replaces the 1.5 set before it.
    w->setText(2, QStringLiteral("9"));
    w->setNumber(0, 1.5);
    w->setText(0, QStringLiteral("2.5"));
    ASSERT_TRUE(w->addRow().ok()) << w->status().message().toStdString();
    EXPECT_FALSE(w->refused());
    EXPECT_EQ(w->rowsWritten(), 3);
    // The stored rows follow the table's order, not that of the writer's columns. Uzun and Oran
    // were not chosen and are NULL in all three rows.
    EXPECT_EQ(storedRows(), (QStringList{QStringLiteral("'Ayşe'|NULL|NULL|12.5|NULL"), QStringLiteral("NULL|7|NULL|NULL|NULL"),
                                         QStringLiteral("NULL|9|NULL|2.5|NULL")}));

    // A missing table is an error, unlike a missing field.
    EXPECT_FALSE(RowWriter::open(*db, QStringLiteral("YokTablo")).ok());
    EXPECT_FALSE(RowWriter::open(*db, QStringLiteral("Sonuc"), {QStringLiteral("Ad"), QStringLiteral("AD")}).ok())
        << "one field twice";
    // Without a list of fields the writer takes them all, in the order of the table.
    Result<std::unique_ptr<RowWriter>> all = RowWriter::open(*db, QStringLiteral("SONUC"));
    ASSERT_TRUE(all.ok());
    EXPECT_EQ((*all)->columnCount(), 5);
    EXPECT_EQ((*all)->column(QStringLiteral("oran")), 4);
}

// Each value goes to the writer and, on a fresh row, to a recordset: both accept or refuse it
// alike and store the same thing.
TEST_F(RowWriterTest, ValuesAreCheckedAndStoredAsARecordsetStoresThem)
{
    // Tells which of the writer's setters a case goes through, as each takes another type and
    // converts it in its own way.
    enum class Set { Text, Number, Integer, Variant };
    // Whole-number fields round half to even, so 2.5 gives 2 and 3.5 gives 4. The range is tested
    // after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and does not. A Single
    // passes through float, so 0.1 is stored as 0.100000001490116, and 1e39 is beyond what a float
    // holds. A null QString is stored as an empty text, while a null QVariant is stored as NULL.
    const struct {
        const char *what;
        const char *field;
        Set set;
        QVariant value;
        bool fits;
        const char *stored; // as the engine quotes it
    } cases[] = {
        {"text that fills its field", "Ad", Set::Text, QStringLiteral("ÇĞİÖŞ"), true, "'ÇĞİÖŞ'"},
        {"text one longer than its field", "Ad", Set::Text, QStringLiteral("ABCDEF"), false, nullptr},
        {"an empty text stays a text", "Ad", Set::Text, QStringLiteral(""), true, "''"},
        {"letters of two, three and four bytes", "Ad", Set::Text, QStringLiteral("ğ€\U0001F600ı"), true, "'ğ€\U0001F600ı'"},
        {"a null text", "Ad", Set::Variant, QVariant(QString()), true, "''"},
        {"a number into a text field", "Ad", Set::Number, 2.5, true, "'2.5'"},
        {"a whole number into a text field", "Ad", Set::Integer, 12345, true, "'12345'"},
        {"a whole number too long for the text field", "Ad", Set::Integer, 123456, false, nullptr},
        {"integer at its upper end", "Sayi", Set::Integer, 32767, true, "32767"},
        {"integer one above", "Sayi", Set::Integer, 32768, false, nullptr},
        {"integer at its lower end", "Sayi", Set::Number, -32768.0, true, "-32768"},
        {"integer rounded, half to even", "Sayi", Set::Number, 2.5, true, "2"},
        {"integer rounded up", "Sayi", Set::Number, 3.5, true, "4"},
        {"integer rounding into range", "Sayi", Set::Number, 32767.4, true, "32767"},
        {"integer rounding out of range", "Sayi", Set::Number, 32767.5, false, nullptr},
        {"a text that is a number", "Sayi", Set::Text, QStringLiteral(" 42 "), true, "42"},
        {"a text that is no number", "Sayi", Set::Text, QStringLiteral("4x"), false, nullptr},
        {"not a number", "Sayi", Set::Number, std::nan(""), false, nullptr},
        {"long above 16 bits", "Uzun", Set::Integer, 100000, true, "100000"},
        {"long one above its range", "Uzun", Set::Integer, qlonglong(2147483648LL), false, nullptr},
        {"long at its lower end", "Uzun", Set::Integer, qlonglong(-2147483648LL), true, "-2147483648"},
        {"single rounded through float", "Puan", Set::Number, 0.1, true, "1.00000001490116119384e-01"},
        {"single beyond float", "Puan", Set::Number, 1e39, false, nullptr},
        {"single from an integer", "Puan", Set::Integer, 3, true, "3.0"},
        {"infinity", "Puan", Set::Number, INFINITY, false, nullptr},
        {"double kept whole", "Oran", Set::Number, 0.1, true, "0.1"},
        {"minus zero is zero", "Oran", Set::Number, -0.0, true, "0.0"},
        {"a variant text into a number field", "Oran", Set::Variant, QStringLiteral("1.25"), true, "1.25"},
        {"a null variant", "Oran", Set::Variant, QVariant(), true, "NULL"},
    };
    // One recordset serves all cases, although the rows are deleted beneath it before each of
    // them.
    auto rs = table(*db, QStringLiteral("Sonuc"));
    ASSERT_TRUE(rs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves the table empty, so that the rows counted below are those of this case alone.
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM Sonuc")).ok());
        const QString field = QString::fromLatin1(c.field);
        // With a single field chosen, its column is 0 in every case.
        auto w = writer({field});
        ASSERT_TRUE(w);
        switch (c.set) {
        case Set::Text: w->setText(0, c.value.toString()); break;
        case Set::Number: w->setNumber(0, c.value.toDouble()); break;
        case Set::Integer: w->setInteger(0, c.value.toLongLong()); break;
        case Set::Variant: w->setValue(0, c.value); break;
        }
        // The setters return nothing, so a value that does not fit shows up here, when the row is
        // added.
        const Status added = w->addRow();
        EXPECT_EQ(added.ok(), c.fits) << added.message().toStdString();
        EXPECT_EQ(w->refused(), !c.fits);

        ASSERT_TRUE(rs->addNew().ok());
        // The recordset refuses the value at once, in setValue, where the writer waits until
        // addRow.
        const Status set = rs->setValue(field, c.set == Set::Text ? QVariant(c.value.toString()) : c.value);
        EXPECT_EQ(set.ok(), c.fits) << "the recordset decides alike";
        if (!c.fits) {
            // Drops the new row that was begun, so that it is neither stored nor still pending
            // when the next case calls addNew.
            rs->cancelUpdate();
            EXPECT_TRUE(storedRows().isEmpty());
            ASSERT_TRUE(w->refusal());
            EXPECT_EQ(w->refusal()->field, field);
            EXPECT_EQ(w->refusal()->message, set.message()) << "the same words as the recordset's";
            continue;
        }
        ASSERT_TRUE(rs->update().ok());
        const QStringList rows = storedRows();
        // The writer's row was added first and therefore comes first in the order of rowid.
        ASSERT_EQ(rows.size(), 2);
        // The position of the field in the table, which is also its position in a row of
        // storedRows().
        const int column = int(QStringList{u"Ad"_qs, u"Sayi"_qs, u"Uzun"_qs, u"Puan"_qs, u"Oran"_qs}.indexOf(field));
        EXPECT_EQ(rows.at(0).split(u'|').at(column), QString::fromUtf8(c.stored));
        EXPECT_EQ(rows.at(1), rows.at(0)) << "the writer's row and the recordset's";
    }
}

TEST_F(RowWriterTest, TheFirstRefusalIsKeptAndNoLaterRowIsWritten)
{
    // Made with plain SQL to get a NOT NULL column. The engine tests that rule when the row is
    // inserted, so the setters cannot notice it.
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE Zorunlu (Ad TEXT, No INTEGER NOT NULL)")).ok());
    Result<std::unique_ptr<RowWriter>> opened = RowWriter::open(*db, QStringLiteral("Zorunlu"));
    ASSERT_TRUE(opened.ok());
    RowWriter &w = **opened;
    w.setText(0, QStringLiteral("BİR"));
    w.setInteger(1, 1);
    ASSERT_TRUE(w.addRow().ok());
    // The engine refuses the row: no field of its own, the engine's message.
    w.setText(0, QStringLiteral("İKİ"));
    // No was not set for this row, so it goes in as null and the engine refuses it.
    const Status refused = w.addRow();
    EXPECT_FALSE(refused.ok());
    ASSERT_TRUE(w.refusal());
    EXPECT_TRUE(w.refusal()->field.isEmpty());
    EXPECT_TRUE(w.refusal()->message.contains(QStringLiteral("NOT NULL"))) << w.refusal()->message.toStdString();
    // status() goes on giving the refusal that addRow returned.
    EXPECT_EQ(w.status().message(), refused.message());
    // Later rows, fitting or not, are not written, and the first refusal stays.
    w.setText(0, QStringLiteral("ÜÇ"));
    // This row would fit. It is refused because of the earlier one, so a long run can go on
    // calling addRow and look at the outcome at the end.
    w.setInteger(1, 3);
    EXPECT_FALSE(w.addRow().ok());
    w.setNumber(1, 1e12);
    EXPECT_FALSE(w.addRow().ok());
    EXPECT_TRUE(w.refusal()->message.contains(QStringLiteral("NOT NULL")));
    // Counts the rows that were stored, not the calls of addRow.
    EXPECT_EQ(w.rowsWritten(), 1);
    auto rs = table(*db, QStringLiteral("Zorunlu"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnTexts(*rs, QStringLiteral("Ad")), QStringList{QStringLiteral("BİR")});

    // A refused value: its field and the value as given, and the row it was in is not written.
    auto v = writer({QStringLiteral("Ad"), QStringLiteral("Sayi")});
    ASSERT_TRUE(v);
    v->setText(0, QStringLiteral("Ali"));
    // 40000 is above 32767, the upper end of the field.
    v->setInteger(1, 40000);
    v->setText(0, QStringLiteral("Veli")); // after the refusal, ignored
    EXPECT_FALSE(v->addRow().ok());
    ASSERT_TRUE(v->refusal());
    EXPECT_EQ(v->refusal()->field, QStringLiteral("Sayi"));
    // The value is kept as it was given, so a message can show what did not fit.
    EXPECT_EQ(v->refusal()->value.toLongLong(), 40000);
    EXPECT_EQ(v->refusal()->message, QStringLiteral("Sayi alanının sınırları dışında bir sayı"));
    // Ali fitted his field, but a row is written whole or not at all.
    EXPECT_TRUE(storedRows().isEmpty());
}

// Rows written in one transaction, enough to have the indexes made again at the commit, and
// recordsets opened before: the indexes are the table's all along and the rows are seen.
TEST_F(RowWriterTest, ABulkWriteKeepsTheIndexesAndRecordsetsSeeTheRows)
{
    auto rs = table(*db, QStringLiteral("Sonuc"));
    ASSERT_TRUE(rs);
    // A row from before the bulk write. Its Puan of 50.0 is higher than any value written below,
    // so it comes last in the index on Puan.
    ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, u"ESKİ"_qs}, {u"Puan"_qs, 50.0}, {u"Sayi"_qs, 0}}));
    ASSERT_TRUE(rs->setIndex(QStringLiteral("Puan")).ok());
    ASSERT_TRUE(rs->moveFirst().ok());
    EXPECT_EQ(rs->value(QStringLiteral("Ad")).toString(), QStringLiteral("ESKİ"));
    // The count is asked for before the write, so a stale number kept by the recordset would show
    // up later.
    EXPECT_EQ(rs->recordCount(), 1);

    const int rows = 5000;
    // The round that is rolled back comes first. If it left rows behind, the second round would
    // count 10001 instead of 5001.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        ASSERT_TRUE(db->beginTransaction().ok());
        auto w = writer({QStringLiteral("Ad"), QStringLiteral("Sayi"), QStringLiteral("Puan")});
        ASSERT_TRUE(w);
        for (int i = 0; i < rows; ++i) {
            // Gives the names K0 to K999, five times each, so the index on Ad has equal keys. The
            // longest has four letters and fits the five of the field.
            w->setText(0, QStringLiteral("K%1").arg(i % 1000));
            w->setInteger(1, i);
            // 7919 and 5000 have no common factor, so the remainder takes each value from 0 to
            // 4999 once, in scattered order: i = 1 gives 2919 and so 29.19. The values run from
            // 0.00 to 49.99, and the index on Puan has real sorting to do.
            w->setNumber(2, (i * 7919) % rows / 100.0);
            ASSERT_TRUE(w->addRow().ok()) << i;
        }
        // The definition has to list both indexes in the middle of the write too, whatever the
        // writer does with them until the commit.
        Result<TableDef> during = db->tableDef(QStringLiteral("Sonuc"));
        ASSERT_TRUE(during.ok());
        EXPECT_EQ(indexNames(*during), (QStringList{u"Ad"_qs, u"Puan"_qs}));
        // Seen inside the transaction, in the order of the index.
        ASSERT_TRUE(rs->moveFirst().ok());
        EXPECT_EQ(rs->recordCount(), rows + 1);
        // The lowest Puan belongs to i = 0, and the recordset that was opened before the write
        // finds it first.
        EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("Puan")).toDouble(), 0.0);
        if (commit)
            ASSERT_TRUE(db->commit().ok());
        else
            ASSERT_TRUE(db->rollback().ok());
    }
    // The indexes are back in the file under their names, and hold every row.
    const QStringList stored = test::otherProgramRows(path(QStringLiteral("test.db")),
                                                      "SELECT name FROM sqlite_master WHERE type='index' ORDER BY rowid");
    // A connection of its own checks the file as another program would find it, independent of
    // what db holds in memory.
    sqlite3 *other = test::otherProgram(path(QStringLiteral("test.db")));
    QString check;
    // integrity_check also compares the indexes with the rows of their table. It gives the single
    // row "ok" or a row for each problem. The callback appends them to check, which arrives as its
    // first argument, and returns 0 to go on.
    sqlite3_exec(
        other, "PRAGMA integrity_check",
        [](void *out, int, char **v, char **) {
            *static_cast<QString *>(out) += QString::fromUtf8(v[0]);
            return 0;
        },
        &check, nullptr);
    sqlite3_close(other);
    // In the file an index has the name of its table in front, while the table definition gives it
    // as plain Ad or Puan.
    EXPECT_EQ(stored, (QStringList{u"Sonuc.Ad"_qs, u"Sonuc.Puan"_qs}));
    EXPECT_EQ(check, QStringLiteral("ok"));

    ASSERT_TRUE(rs->moveFirst().ok());
    EXPECT_EQ(rs->recordCount(), rows + 1);
    // Lower than the lowest Puan, 0.0, so the first row counts as in order.
    double previous = -1;
    int inOrder = 0;
    for (Status s = rs->moveFirst(); s.ok() && !rs->eof(); s = rs->moveNext()) {
        const double p = rs->value(QStringLiteral("Puan")).toDouble();
        inOrder += p >= previous ? 1 : 0;
        previous = p;
    }
    // Equal just when the walk met all 5001 rows and none had a lower Puan than the one before.
    EXPECT_EQ(inOrder, rows + 1);
    ASSERT_TRUE(rs->setIndex(QStringLiteral("Ad")).ok());
    // The search ignores case by Turkish rules, in which the capital of i is İ: "eski" finds ESKİ.
    ASSERT_TRUE(rs->seek({QStringLiteral("eski")}).ok());
    EXPECT_FALSE(rs->noMatch());
    ASSERT_TRUE(rs->seek({QStringLiteral("k999")}).ok());
    EXPECT_FALSE(rs->noMatch());
    // K999 was written for i = 999, 1999, 2999, 3999 and 4999, and the search stops at the first
    // of them.
    EXPECT_EQ(rs->value(QStringLiteral("Sayi")).toInt(), 999) << "equal keys in the order they were added";
}

// The writer stays usable when the connection's statements are made again (a table dropped
// beside it), and fails without harm once its connection is closed.
TEST_F(RowWriterTest, AWriterOutlivesOtherDefinitionsAndItsConnection)
{
    // This table exists just to be dropped while the writer is open.
    ASSERT_TRUE(db->createTable(QStringLiteral("Gecici"), {F::text(QStringLiteral("X"), 1)}).ok());
    auto w = writer({QStringLiteral("Ad")});
    ASSERT_TRUE(w);
    w->setText(0, QStringLiteral("BİR"));
    ASSERT_TRUE(w->addRow().ok());
    w->setText(0, QStringLiteral("İKİ"));
    // The drop falls between setting a value and adding the row. The value has to survive it, as
    // the second stored row shows.
    ASSERT_TRUE(db->dropTable(QStringLiteral("Gecici")).ok());
    ASSERT_TRUE(w->addRow().ok());
    EXPECT_EQ(storedRows(), (QStringList{u"'BİR'|NULL|NULL|NULL|NULL"_qs, u"'İKİ'|NULL|NULL|NULL|NULL"_qs}));

    db->close();
    w->setText(0, QStringLiteral("ÜÇ"));
    // The writer notices that its connection is closed and reports a failure.
    EXPECT_FALSE(w->addRow().ok());
    // The two rows written before the close are still in the file.
    EXPECT_EQ(storedRows().size(), 2);
    // Now the Database object itself is gone while the writer lives on. addRow has to fail without
    // reaching into it.
    db.reset();
    EXPECT_FALSE(w->addRow().ok());
}

} // namespace
