// The forward pass over chosen columns: stored order, values as the engine holds them, the
// same values a recordset gives, missing fields, and the engine's message on a failure.
#include "data/ColumnScan.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "support/DataFixture.h"

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::data;

namespace {

using F = FieldDef;

// Each test starts with an empty table of a text, a whole number and a real field, and adds the
// rows it needs.
class ColumnScanTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(QStringLiteral("Sonuc"), {F::text(QStringLiteral("Ad"), 20), F::longInteger(QStringLiteral("Sira")),
                                                              F::real(QStringLiteral("Puan"))})
                        .ok());
        // An index on the name: the pass still reads in the order the rows were added.
        ASSERT_TRUE(db->createIndex(QStringLiteral("Sonuc"), IndexDef{QStringLiteral("Ad"), {QStringLiteral("Ad")}}).ok());
    }
    std::unique_ptr<ColumnScan> scan(const QStringList &fields)
    {
        // The table is asked for as "sonuc" though it was created as "Sonuc", so every test that
        // uses this helper also relies on names matching without regard to case.
        Result<std::unique_ptr<ColumnScan>> s = ColumnScan::open(*db, QStringLiteral("sonuc"), fields);
        EXPECT_TRUE(s.ok()) << s.message().toStdString();
        // A failure gives a null pointer as well as a test failure, so callers check the pointer
        // before they read.
        return s.ok() ? s.take() : nullptr;
    }
    std::unique_ptr<Database> db;
};

TEST_F(ColumnScanTest, ReadsTheChosenColumnsInStoredOrderAsTheEngineHoldsThem)
{
    std::unique_ptr<Recordset> rs = table(*db, QStringLiteral("Sonuc"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(test::addValues(*rs, {{QStringLiteral("Ad"), QStringLiteral("Zeynep")}, {QStringLiteral("Sira"), 3}, {QStringLiteral("Puan"), 1.5}}));
    ASSERT_TRUE(test::addValues(*rs, {{QStringLiteral("Ad"), QStringLiteral("Çağrı İı")}, {QStringLiteral("Puan"), 2.25}}));
    // A whole number wider than the field, as another program may store it.
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Sonuc (Sira) VALUES (?)"), {qlonglong(5000000000)}).ok());

    // The columns are numbered as they are asked for, not as the table has them: puan 0, Yok 1, AD
    // 2, Sira 3. The unknown field keeps its place and reads as null.
    std::unique_ptr<ColumnScan> s = scan({QStringLiteral("puan"), QStringLiteral("Yok"), QStringLiteral("AD"), QStringLiteral("Sira")});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->columnCount(), 4);
    EXPECT_EQ(s->column(QStringLiteral("Ad")), 2);
    // The missing field has place 1 but no column to be found by name, hence -1.
    EXPECT_EQ(s->column(QStringLiteral("yok")), -1);
    EXPECT_EQ(s->missingFields(), QStringList{QStringLiteral("Yok")});
    // Counting must not move the pass: the first next() below still has to give the first row.
    ASSERT_EQ(s->countRows().value(), 3);

    ASSERT_TRUE(s->next());
    EXPECT_EQ(s->kind(0), ColumnScan::Kind::Real);
    EXPECT_EQ(s->number(0), 1.5);
    EXPECT_TRUE(s->isNull(1));
    EXPECT_TRUE(s->bytes(1).empty());
    EXPECT_EQ(s->kind(2), ColumnScan::Kind::Text);
    EXPECT_EQ(s->bytes(2), "Zeynep");
    EXPECT_EQ(s->integer(3), 3);

    ASSERT_TRUE(s->next());
    EXPECT_EQ(s->bytes(2), QStringLiteral("Çağrı İı").toUtf8().toStdString());
    EXPECT_TRUE(s->isNull(3));
    EXPECT_FALSE(s->value(3).isValid());

    ASSERT_TRUE(s->next());
    EXPECT_TRUE(s->isNull(2));
    EXPECT_EQ(s->integer(3), 5000000000);
    // A number asked for as bytes keeps its kind, and its value is still the recordset's.
    EXPECT_EQ(s->bytes(3), "5000000000");
    EXPECT_EQ(s->kind(3), ColumnScan::Kind::Integer);
    EXPECT_EQ(s->value(3), QVariant(qlonglong(5000000000)));

    EXPECT_FALSE(s->next());
    // Asked twice on purpose: SQLite may start a finished statement again when it is stepped once
    // more, so the pass has to remember its end. The row count must stay at 3 too.
    EXPECT_FALSE(s->next());
    EXPECT_TRUE(s->status().ok());
    EXPECT_EQ(s->rowsRead(), 3);
    EXPECT_TRUE(s->isNull(0)); // no row after the end
}

TEST_F(ColumnScanTest, GivesTheValuesARecordsetGives)
{
    // Values stored by another program, of kinds the field does not declare.
    sqlite3 *other = test::otherProgram(path(QStringLiteral("test.db")));
    // The two rows put a blob that is not valid UTF-8 and a number into the text field, and a word
    // and a fraction into the whole number field.
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO Sonuc (Ad, Sira, Puan) VALUES (x'41ff42', 'yedi', 12);"
                           "INSERT INTO Sonuc (Ad, Sira, Puan) VALUES (7, 2.5, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    std::unique_ptr<Recordset> rs = table(*db, QStringLiteral("Sonuc"));
    std::unique_ptr<ColumnScan> s = scan({QStringLiteral("Ad"), QStringLiteral("Sira"), QStringLiteral("Puan")});
    ASSERT_TRUE(rs && s);
    int rows = 0;
    // Both readers advance together, one row each, so every value is compared with its partner
    // from the same row.
    for (Status st = rs->moveFirst(); st.ok() && !rs->eof(); st = rs->moveNext(), ++rows) {
        ASSERT_TRUE(s->next());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(s->value(c), rs->value(c)) << "row " << rows << ", column " << c;
    }
    // Without this count, a recordset that gave no rows would pass with nothing compared.
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(s->next());
}

TEST_F(ColumnScanTest, AMissingTableOrAClosedDatabaseFails)
{
    // A missing table is an error, unlike a missing field, which is only listed in
    // missingFields().
    EXPECT_FALSE(ColumnScan::open(*db, QStringLiteral("Yok"), {QStringLiteral("Ad")}).ok());
    db->close();
    Result<std::unique_ptr<ColumnScan>> s = ColumnScan::open(*db, QStringLiteral("Sonuc"), {QStringLiteral("Ad")});
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.message().isEmpty());
}

TEST_F(ColumnScanTest, ReadsInsideTheCallersTransactionAndSeesItsRows)
{
    ASSERT_TRUE(db->beginTransaction().ok());
    // The row is not committed, so the pass can see it only by reading through the caller's own
    // connection.
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Sonuc (Ad) VALUES (?)"), {QStringLiteral("Ali")}).ok());
    {
        // The inner scope ends this pass before the rollback, so no statement is still reading at
        // that point.
        std::unique_ptr<ColumnScan> s = scan({QStringLiteral("Ad")});
        ASSERT_TRUE(s && s->next());
        EXPECT_EQ(s->bytes(0), "Ali");
        EXPECT_FALSE(s->next());
    }
    ASSERT_TRUE(db->rollback().ok());
    std::unique_ptr<ColumnScan> s = scan({QStringLiteral("Ad")});
    ASSERT_TRUE(s);
    // The table is empty again, and that is an ordinary end: next() gives false while the status
    // stays good.
    EXPECT_FALSE(s->next());
    EXPECT_TRUE(s->status().ok());
}

} // namespace
