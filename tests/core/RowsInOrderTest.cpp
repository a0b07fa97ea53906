/*
 * Checks that reading rows through lists::readRowsInOrder gives the same order as walking a
 * recordset over the same table. One results table is filled with 200 rows from a seeded
 * generator, and each row is known by its number, 1000 to 1199. The expected order is not written
 * down but taken from the recordset, for each index in turn. The reader must then match it at
 * several window sizes.
 */
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/ResultsTable.h"
#include "data/StoredTables.h"
#include "lists/OrderedRows.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <random>

using namespace tezra;
using namespace tezra::test;
namespace results = data::results;

namespace {

class RowsInOrderTest : public DataFixture {
protected:
    // The number of each row as a recordset on the index walks the table.
    static QStringList recordsetOrder(data::Database &db, const QString &tableName, const QString &index)
    {
        std::unique_ptr<data::Recordset> rs = table(db, tableName);
        if (!index.isEmpty()) {
            EXPECT_TRUE(rs->setIndex(index).ok()) << index.toStdString();
        }
        // A step that fails ends the walk just as the end of the table does; the caller notices by
        // the count of rows.
        QStringList numbers;
        for (Status s = rs->moveFirst(); s.ok() && !rs->eof(); s = rs->moveNext())
            numbers.append(rs->value(results::number).toString());
        return numbers;
    }
};

} // namespace

TEST_F(RowsInOrderTest, RowsComeInTheOrderARecordsetWalksAtAnyWindow)
{
    // Names in Turkish letters and both cases, repeated, missing, blank-padded; ranks with
    // ties and gaps; booklets and ranks for an index of two fields.
    std::unique_ptr<data::Database> db = create();
    ASSERT_TRUE(db);
    const QString table = data::resultsTableName(QStringLiteral("5"));
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(*db, table).ok());
    // The local table name hides the fixture's method of the same name, hence the explicit this.
    std::unique_ptr<data::Recordset> rs = this->table(*db, table);
    const QStringList names{u"çelik"_qs, u"Çelik"_qs, u"ışık"_qs, u"IŞIK"_qs, u"İnce"_qs, u"ince"_qs, u"Zorlu"_qs,
                            u"ağa "_qs, u"Ağa"_qs, QString(), u"Öz"_qs, u"oz"_qs, u"Ünal"_qs, u"unal"_qs};
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        FieldValues values{{results::number, QString::number(1000 + i)},
                           {results::booklet, QString(QChar(char16_t(u'A' + random() % 3)))}};
        // The null entry among the names leaves the field out of the new row altogether.
        if (const QString &n = names[random() % names.size()]; !n.isNull())
            values.append({results::name, n});
        // About one row in nine gets no rank; the others fall between -5 and 34, so 200 rows must
        // share some.
        if (random() % 9 != 0)
            values.append({results::multi::totalRank, int(random() % 40) - 5});
        ASSERT_TRUE(addRow(rs.get(), values));
    }
    rs.reset();

    Result<data::TableDef> def = db->tableDef(table);
    ASSERT_TRUE(def.ok());
    for (const QString &index : {results::name, results::multi::totalRank, results::multi::numberIndex,
                                 results::multi::bookletRankIndex, QString(), QStringLiteral("yok")}) {
        // For an index the table does not have, the recordset is left without one. The reader
        // below still gets the name as it is and must come to the same order by itself.
        const QStringList expected = recordsetOrder(*db, table, def->findIndex(index) ? index : QString());
        ASSERT_EQ(expected.size(), 200);
        // The sizes run from a single row through one less than the table and exactly the table to
        // far more than it holds.
        for (int window : {1, 7, 64, 199, 200, 65536}) {
            QStringList got;
            const Status read = lists::readRowsInOrder(
                *db, *def, index, {results::number, QStringLiteral("yok")},
                [&](const lists::RowValues &row) {
                    // The second field asked for is not in the table: it must come as None and not
                    // make the read fail.
                    EXPECT_EQ(row.kind(1), lists::RowValues::Kind::None);
                    const std::string_view t = row.text(0);
                    got.append(QString::fromUtf8(t.data(), qsizetype(t.size())));
                    return Status::success();
                },
                window);
            ASSERT_TRUE(read.ok()) << read.message().toStdString();
            EXPECT_EQ(got, expected) << index.toStdString() << ", window " << window;
        }
    }
}
