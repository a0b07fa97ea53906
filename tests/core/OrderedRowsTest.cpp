// The rows of a table in an index's order, a block at a time: the same rows in the same order
// as a recordset walks them, whichever way the order is read (the engine's index of numbers,
// table order, the Turkish order of texts), with nulls, equal keys, -0 and 0, and blocks
// that cut runs of equal keys, read by blocks or walked whole; and a table that lost rows
// since it was counted is told.
#include "data/OrderedRows.h"
#include "data/Recordset.h"
#include "data/ResultsTable.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <random>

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
                    if (got[first + r] == 5) {
                        EXPECT_TRUE(read->columns[1].texts[std::size_t(r)].isNull()) << label;
                    }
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
        // The walk in order gives the rows of the blocks.
        QList<int> walkedInOrder;
        const auto walk = [&](const RowValues &row) {
            EXPECT_EQ(row.kind(0), RowValues::Kind::Number);
            walkedInOrder.append(int(row.number(0)));
            if (walkedInOrder.back() == 5) {
                EXPECT_EQ(row.kind(1), RowValues::Kind::None);
            }
            return Status::success();
        };
        ASSERT_TRUE((*rows)->scanInOrder({0, 1}, walk).ok());
        EXPECT_EQ(walkedInOrder, expected) << label;
    }
}

TEST_F(OrderedRowsTest, ATextOrderFollowsRowsChangedSinceItWasWorkedOut)
{
    Result<std::unique_ptr<OrderedRows>> rows =
        OrderedRows::open(*db, QStringLiteral("t"), QStringLiteral("name"), {QStringLiteral("id")});
    ASSERT_TRUE(rows.ok());
    ASSERT_TRUE((*rows)->read(0, 12).ok());
    // Another program renames a row: the count stays, the order moves.
    sqlite3 *other = test::otherProgram(path(QStringLiteral("test.db")));
    ASSERT_EQ(sqlite3_exec(other, "UPDATE t SET name = 'aaa' WHERE id = 8", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const QList<int> expected = walked(QStringLiteral("name"));
    Result<FieldColumns> read = (*rows)->read(0, 12);
    ASSERT_TRUE(read.ok()) << read.message().toStdString();
    QList<int> got;
    for (int r = 0; r < read->rows; ++r)
        got.append(int(read->columns[0].numbers[std::size_t(r)]));
    EXPECT_EQ(got, expected);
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
        EXPECT_EQ((*rows)->scanInOrder({0}, [](const RowValues &) { return Status::success(); }).message(),
                  OrderedRows::changedMessage());
    }
}

TEST_F(OrderedRowsTest, AMissingIndexOrTableIsRefused)
{
    EXPECT_FALSE(OrderedRows::open(*db, QStringLiteral("t"), QStringLiteral("yok"), {QStringLiteral("id")}).ok());
    EXPECT_FALSE(OrderedRows::open(*db, QStringLiteral("yok"), QString(), {QStringLiteral("id")}).ok());
}

// A results table of Turkish names in both cases, repeated, missing and blank-padded; ranks
// with ties and gaps; booklets and ranks for an index of two fields: every order, by blocks of
// any size and walked whole, is the order a recordset on that index walks.
TEST_F(OrderedRowsTest, ResultsComeInTheOrderARecordsetWalksAtAnyBlock)
{
    namespace results = data::results;
    const QString table = data::resultsTableName(QStringLiteral("5"));
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(*db, table).ok());
    std::unique_ptr<data::Recordset> rs = this->table(*db, table);
    const QStringList names{u"çelik"_qs, u"Çelik"_qs, u"ışık"_qs, u"IŞIK"_qs, u"İnce"_qs, u"ince"_qs, u"Zorlu"_qs,
                            u"ağa "_qs, u"Ağa"_qs, QString(), u"Öz"_qs, u"oz"_qs, u"Ünal"_qs, u"unal"_qs};
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        test::FieldValues values{{results::number, QString::number(1000 + i)},
                                 {results::booklet, QString(QChar(char16_t(u'A' + random() % 3)))}};
        if (const QString &n = names[random() % names.size()]; !n.isNull())
            values.append({results::name, n});
        if (random() % 9 != 0)
            values.append({results::multi::totalRank, int(random() % 40) - 5});
        ASSERT_TRUE(test::addRow(rs.get(), values));
    }
    rs.reset();

    Result<data::TableDef> def = db->tableDef(table);
    ASSERT_TRUE(def.ok());
    for (const QString &index : {results::name, results::multi::totalRank, results::multi::numberIndex,
                                 results::multi::bookletRankIndex, QString(), QStringLiteral("yok")}) {
        // An index the table lacks leaves stored order, as the readers that open it choose.
        const QString order = def->findIndex(index) ? index : QString();
        std::unique_ptr<data::Recordset> walk = this->table(*db, table);
        if (!order.isEmpty()) {
            EXPECT_TRUE(walk->setIndex(order).ok()) << order.toStdString();
        }
        QStringList expected;
        for (Status s = walk->moveFirst(); s.ok() && !walk->eof(); s = walk->moveNext())
            expected.append(walk->value(results::number).toString());
        walk.reset();
        ASSERT_EQ(expected.size(), 200);

        Result<std::unique_ptr<OrderedRows>> rows =
            OrderedRows::open(*db, table, order, {results::number, QStringLiteral("yok")});
        ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
        // A field the table lacks gives no column, so no value.
        EXPECT_EQ((*rows)->fields(), QStringList{results::number});
        for (int block : {1, 7, 64, 199, 200, 4096}) {
            QStringList got;
            for (int first = 0; first < 200; first += block) {
                Result<FieldColumns> read = (*rows)->read(first, block);
                ASSERT_TRUE(read.ok()) << read.message().toStdString();
                for (int r = 0; r < read->rows; ++r)
                    got.append(read->columns[0].texts[std::size_t(r)]);
            }
            EXPECT_EQ(got, expected) << index.toStdString() << ", blocks of " << block;
        }
        QStringList walkedInOrder;
        const Status read = (*rows)->scanInOrder({0}, [&](const RowValues &row) {
            const std::string_view t = row.text(0);
            walkedInOrder.append(QString::fromUtf8(t.data(), qsizetype(t.size())));
            return Status::success();
        });
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        EXPECT_EQ(walkedInOrder, expected) << index.toStdString();
    }
}

} // namespace
