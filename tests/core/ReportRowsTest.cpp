/*
 * Checks how RecordsetRows::read turns a recordset into rows for a report. The rows come in the
 * order of the index set on the recordset, so setIndex has to be called before read. Values are
 * then reached by row number and by the column number that column() gives for a field name, in
 * whatever case it is written. A field that is unknown or was not asked for has column -1 and is
 * no error, while a damaged table makes the whole read fail with the engine's message.
 */
#include "support/DataFixture.h"

#include "reporting/RecordsetRows.h"

using namespace tezra;
using namespace tezra::reporting;
using data::FieldDef;
using test::addValues;

namespace {

// Adds nothing to DataFixture. TEST_F takes the name of the suite from the class, so this gives
// these tests their own.
class ReportRows : public test::DataFixture {};

} // namespace

TEST_F(ReportRows, RecordsetRowsComeInIndexOrderWithOnlyTheNamedFields)
{
    auto db = create();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->createTable(QStringLiteral("oss7"),
                                {FieldDef::text(QStringLiteral("E_Grno"), 10), FieldDef::text(QStringLiteral("E_Adi"), 20),
                                 FieldDef::single(QStringLiteral("E_KPPUAN")), FieldDef::integer(QStringLiteral("der_KPS")),
                                 FieldDef::real(QStringLiteral("yuzdeA")), FieldDef::text(QStringLiteral("E_CEVSOS"), 250)})
                    .ok());
    // The names are indexed, while the report asks for other fields: the order may come from a
    // field that is not among the rows read.
    ASSERT_TRUE(db->createIndex(QStringLiteral("oss7"), {QStringLiteral("ad"), {QStringLiteral("E_Adi")}}).ok());
    auto rs = table(*db, QStringLiteral("oss7"));
    ASSERT_TRUE(rs);
    // The rows go in as 3, 1, 2 and are expected as 2, 1, 3, so neither the order of adding nor
    // that of the numbers could pass for the index order. Fields left out of a row stay null.
    ASSERT_TRUE(addValues(*rs, {{QStringLiteral("E_Grno"), QStringLiteral("3")}, {QStringLiteral("E_Adi"), QStringLiteral("ZEKİ")},
                                {QStringLiteral("E_KPPUAN"), 0.1}, {QStringLiteral("der_KPS"), 3}}));
    ASSERT_TRUE(addValues(*rs, {{QStringLiteral("E_Grno"), QStringLiteral("1")}, {QStringLiteral("E_Adi"), QString::fromUtf8("ÇİĞDEM")},
                                {QStringLiteral("E_KPPUAN"), 12.5}, {QStringLiteral("yuzdeA"), 100.0 / 3}}));
    ASSERT_TRUE(addValues(*rs, {{QStringLiteral("E_Grno"), QStringLiteral("2")}, {QStringLiteral("E_Adi"), QStringLiteral("AYŞE")},
                                {QStringLiteral("der_KPS"), -32768}, {QStringLiteral("E_CEVSOS"), QStringLiteral("ABCDE")}}));
    ASSERT_TRUE(rs->setIndex(QStringLiteral("ad")).ok());

    // The list mixes cases on purpose: spellings that differ from the table's, a field the table
    // lacks, and E_GRNO as a second spelling of the first name.
    auto rows = RecordsetRows::read(*rs, {QStringLiteral("e_grno"), QStringLiteral("E_KPPUAN"), QStringLiteral("DER_kps"),
                                                QStringLiteral("yuzdeA"), QStringLiteral("Yok"), QStringLiteral("E_GRNO")});
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    // r refers to what rows holds, so rows has to stay in scope while r is used.
    const RowSource &r = *rows.value();
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.column(QStringLiteral("yok")), -1);     // the table lacks it
    EXPECT_EQ(r.column(QStringLiteral("E_CEVSOS")), -1); // not named: not kept
    EXPECT_EQ(r.column(QStringLiteral("E_Adi")), -1);
    const int grno = r.column(QStringLiteral("E_GRNO"));
    const int puan = r.column(QStringLiteral("e_kppuan"));
    const int sira = r.column(QStringLiteral("der_KPS"));
    const int yuzde = r.column(QStringLiteral("YUZDEA"));
    ASSERT_GE(grno, 0);
    // Turkish order of the index: AYŞE, ÇİĞDEM, ZEKİ.
    EXPECT_EQ(r.value(0, grno), QVariant(QStringLiteral("2")));
    // By plain character codes Ç comes after Z and this row would be last. The Turkish order puts
    // it second.
    EXPECT_EQ(r.value(1, grno), QVariant(QStringLiteral("1")));
    EXPECT_EQ(r.value(2, grno), QVariant(QStringLiteral("3")));
    // A field without a value reads as null, not as 0.
    EXPECT_TRUE(r.value(0, puan).isNull());
    EXPECT_EQ(r.value(1, puan).toDouble(), 12.5);
    EXPECT_EQ(r.value(2, puan).toDouble(), double(0.1f)); // a Single keeps its float
    EXPECT_EQ(r.value(0, sira), QVariant(qint64(-32768)));
    EXPECT_TRUE(r.value(1, sira).isNull());
    // A double field keeps its full precision, so the exact comparison holds, whereas the 0.1
    // above became 0.10000000149 in its Single field.
    EXPECT_EQ(r.value(1, yuzde).toDouble(), 100.0 / 3);
    // Rows run from 0 to 2. A row or column past the end gives a null value instead of an error.
    EXPECT_TRUE(r.value(3, grno).isNull());
    EXPECT_TRUE(r.value(0, 99).isNull());
}

TEST_F(ReportRows, EmptyTableGivesNoRows)
{
    auto db = create();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->createTable(QStringLiteral("t"), {FieldDef::text(QStringLiteral("a"), 1)}).ok());
    auto rs = table(*db, QStringLiteral("t"));
    ASSERT_TRUE(rs);
    auto rows = RecordsetRows::read(*rs, {QStringLiteral("a")});
    ASSERT_TRUE(rows.ok());
    // No rows is a successful read with count 0, not a failure.
    EXPECT_EQ(rows.value()->rowCount(), 0);
}

TEST_F(ReportRows, ADamagedTableFailsTheReadWithTheEnginesMessage)
{
    {
        // The inner block closes recordset and database before the file is damaged. A connection
        // still open could go on serving pages from its cache.
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(QStringLiteral("t"), {FieldDef::text(QStringLiteral("a"), 10), FieldDef::integer(QStringLiteral("b"))}).ok());
        ASSERT_TRUE(db->createIndex(QStringLiteral("t"), {QStringLiteral("a"), {QStringLiteral("a")}}).ok());
        auto rs = table(*db, QStringLiteral("t"));
        ASSERT_TRUE(rs);
        for (int i = 0; i < 3; ++i) // the rows fit in the table's first page
            ASSERT_TRUE(addValues(*rs, {{QStringLiteral("a"), QString::number(3 - i)}, {QStringLiteral("b"), i}}));
    }
    // This has to be the file that create() made, which the next step opens again.
    ASSERT_TRUE(test::damageTable(path(QStringLiteral("test.db")), "t"));
    auto db = open();
    ASSERT_TRUE(db);
    Result<std::unique_ptr<data::Recordset>> rs = db->openTable(QStringLiteral("t"));
    if (!rs.ok()) { // the table may be opened through its index, which fails at once
        EXPECT_TRUE(rs.message().contains(QStringLiteral("malformed"))) << rs.message().toStdString();
        return;
    }
    // The order is read from the index, which is whole; the rows themselves are not.
    ASSERT_TRUE((*rs)->setIndex(QStringLiteral("a")).ok());
    // Field b is not part of the index, so its values have to come from the damaged rows.
    auto rows = RecordsetRows::read(**rs, {QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_FALSE(rows.ok());
    EXPECT_TRUE(rows.message().contains(QStringLiteral("malformed"))) << rows.message().toStdString();
    // After a failed read the recordset stands at its end, so a loop that runs until eof() stops.
    EXPECT_TRUE((*rs)->eof());
}
