// The rows of a table in an index's order, a block at a time: the same rows in the same order
// as a recordset walks them, whichever way the order is read (the engine's index of numbers,
// table order, the Turkish order of texts), with nulls, equal keys, -0 and 0, and blocks
// that cut runs of equal keys; and a table that lost rows since it was counted is told.
#include "data/OrderedRows.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::data;

namespace {

class OrderedRowsTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(QStringLiteral("t"), {FieldDef::integer(QStringLiteral("id")),
                                                         FieldDef::single(QStringLiteral("score")),
                                                         FieldDef::text(QStringLiteral("name"), 20)})
                        .ok());
        ASSERT_TRUE(db->createIndex(QStringLiteral("t"), {QStringLiteral("score"), {QStringLiteral("score")}}).ok());
        ASSERT_TRUE(db->createIndex(QStringLiteral("t"), {QStringLiteral("name"), {QStringLiteral("name")}}).ok());
        auto rs = table(*db, QStringLiteral("t"));
        const QVariant none;
        const QList<std::pair<QVariant, QVariant>> rows = {
            {2.5, QStringLiteral("şule")}, {none, QStringLiteral("Ilgaz")}, {-0.0, QStringLiteral("ımge")},
            {2.5, QStringLiteral("çınar")}, {0.0, none},                  {-3.25, QStringLiteral("İpek")},
            {2.5, QStringLiteral("ŞULE  ")}, {none, QStringLiteral("zeki")}, {7.0, QStringLiteral("ali")},
            {0.0, QStringLiteral("Ümit")},  {2.5, QStringLiteral("ilker")}, {-3.25, QStringLiteral("ALİ")},
        };
        for (int i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(test::addRow(rs.get(), {{QStringLiteral("id"), i + 1},
                                                {QStringLiteral("score"), rows[i].first},
                                                {QStringLiteral("name"), rows[i].second}}));
        }
    }

    // The ids in the order a recordset walks the table in that index.
    QList<int> walked(const QString &index)
    {
        auto rs = table(*db, QStringLiteral("t"));
        EXPECT_TRUE(rs->setIndex(index).ok());
        QList<int> out;
        for (Status s = rs->moveFirst(); s.ok() && !rs->eof(); s = rs->moveNext())
            out.append(rs->value(QStringLiteral("id")).toInt());
        return out;
    }

    std::unique_ptr<Database> db;
};

TEST_F(OrderedRowsTest, BlocksAndTheScanGiveTheRowsOfARecordsetWalk)
{
    for (const QString &index : {QString(), QStringLiteral("score"), QStringLiteral("name")}) {
        const std::string label = index.isEmpty() ? "table order" : index.toStdString();
        Result<std::unique_ptr<OrderedRows>> rows =
            OrderedRows::open(*db, QStringLiteral("T"), index, {QStringLiteral("ID"), QStringLiteral("name"), QStringLiteral("nope")});
        ASSERT_TRUE(rows.ok()) << label << rows.message().toStdString();
        EXPECT_EQ((*rows)->readsEngineIndex(), index != QStringLiteral("name")) << label;
        EXPECT_EQ((*rows)->fields(), (QStringList{QStringLiteral("id"), QStringLiteral("name")})) << label;
        ASSERT_EQ((*rows)->rowCount(), 12) << label;
        const QList<int> expected = walked(index);
        for (int block : {1, 3, 5, 12, 40}) {
            QList<int> got;
            for (int first = 0; first < 12; first += block) {
                Result<FieldColumns> read = (*rows)->read(first, block);
                ASSERT_TRUE(read.ok()) << label;
                ASSERT_EQ(read->rows, std::min(block, 12 - first)) << label;
                for (int r = 0; r < read->rows; ++r)
                    got.append(int(read->columns[0].numbers[std::size_t(r)]));
                // The name of a row without one is a null text.
                for (int r = 0; r < read->rows; ++r) {
                    if (got[first + r] == 5)
                        EXPECT_TRUE(read->columns[1].texts[std::size_t(r)].isNull()) << label;
                }
            }
            EXPECT_EQ(got, expected) << label << ", blocks of " << block;
        }
        EXPECT_EQ((*rows)->read(12, 5)->rows, 0) << label;
        // The scan passes every row once, in whatever order.
        QList<int> scanned;
        ASSERT_TRUE((*rows)->scan({0}, [&](const FieldColumns &b) {
            for (int r = 0; r < b.rows; ++r)
                scanned.append(int(b.columns[0].numbers[std::size_t(r)]));
        }).ok());
        std::sort(scanned.begin(), scanned.end());
        QList<int> all;
        for (int i = 1; i <= 12; ++i)
            all.append(i);
        EXPECT_EQ(scanned, all) << label;
    }
}

TEST_F(OrderedRowsTest, RowsGoneSinceTheyWereCountedAreTold)
{
    for (const QString &index : {QStringLiteral("score"), QStringLiteral("name")}) {
        Result<std::unique_ptr<OrderedRows>> rows = OrderedRows::open(*db, QStringLiteral("t"), index, {QStringLiteral("id")});
        ASSERT_TRUE(rows.ok());
        ASSERT_TRUE((*rows)->read(0, 4).ok());
        // Another program deletes a row.
        sqlite3 *other = test::otherProgram(path(QStringLiteral("test.db")));
        ASSERT_EQ(sqlite3_exec(other, "DELETE FROM t WHERE id = (SELECT max(id) FROM t)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        const Result<FieldColumns> read = (*rows)->read(0, 4);
        ASSERT_FALSE(read.ok()) << index.toStdString();
        EXPECT_EQ(read.message(), OrderedRows::changedMessage());
        EXPECT_EQ((*rows)->scan({0}, [](const FieldColumns &) {}).message(), OrderedRows::changedMessage());
    }
}

TEST_F(OrderedRowsTest, AMissingIndexOrTableIsRefused)
{
    EXPECT_FALSE(OrderedRows::open(*db, QStringLiteral("t"), QStringLiteral("yok"), {QStringLiteral("id")}).ok());
    EXPECT_FALSE(OrderedRows::open(*db, QStringLiteral("yok"), QString(), {QStringLiteral("id")}).ok());
}

} // namespace
