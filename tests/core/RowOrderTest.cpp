// The order a recordset keeps in memory, against a sorted vector of (key, rowid): keys that
// begin other keys, empty keys, keys whose length takes more than one byte, rows read in any
// order, and rows put in, taken out, marked deleted and compacted away.
#include "data/RecordsetOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace tezra::data::detail;
using tezra::Status;

namespace {

using Model = std::vector<std::pair<QByteArray, qint64>>;

// Sorts with entryLess, the comparison the changes below also use, so that equal keys fall in
// rowid order.
void sortModel(Model &m)
{
    std::sort(m.begin(), m.end(), [](const auto &a, const auto &b) { return entryLess(a.first, a.second, b.first, b.second); });
}

// Compares rowid, key and deleted mark at each position and names the first row that differs. The
// sizes are compared first, which keeps the indexing into the model in range. An empty list of
// marks means that no row may be marked deleted; otherwise it needs one mark for each row.
testing::AssertionResult sameOrder(const RowOrder &order, const Model &model, const std::vector<bool> &deleted = {})
{
    if (order.size() != qsizetype(model.size()))
        return testing::AssertionFailure() << order.size() << " rows, " << model.size() << " expected";
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto &[key, rowid] = model[std::size_t(i)];
        if (order.rowid(i) != rowid || order.key(i) != QByteArrayView(key)
            || order.deleted(i) != (!deleted.empty() && deleted[std::size_t(i)]))
            return testing::AssertionFailure() << "row " << i << " differs (rowid " << order.rowid(i) << ", " << rowid
                                               << " expected)";
    }
    return testing::AssertionSuccess();
}

// Feeds the rows to the builder in the order given, sorted or not. With keyed false the callers
// pass empty keys, and the rowid alone decides the order.
Status build(RowOrder &order, bool keyed, const Model &rows)
{
    RowOrder::Builder builder(keyed);
    for (const auto &[key, rowid] : rows)
        builder.add(rowid, key);
    return builder.build(order);
}

TEST(RowOrder, KeysCompareAsUnsignedBytesWithAKeyBeforeTheLongerKeysItBegins)
{
    // The lengths are given where a key holds a zero byte, since a plain literal would end there.
    // 7f against 80 would come out reversed if bytes compared as signed, and ff against 01 00
    // shows that the first differing byte decides before the length does.
    const struct {
        QByteArray a, b;
        int sign;
    } cases[] = {
        {"", "", 0},
        {"", QByteArray(1, '\0'), -1},
        {"ab", "abc", -1},
        {"abc", "abd", -1},
        {QByteArray("\x7f"), QByteArray("\x80"), -1},
        {QByteArray("\xff"), QByteArray("\x01\x00", 2), 1},
        {QByteArray("a\0b", 3), QByteArray("a\0", 2), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a.toHex().toStdString() + " / " + c.b.toHex().toStdString());
        const int got = compareKeys(c.a, c.b);
        // Only the sign of the result counts: a result of 5 becomes 1 and one of -3 becomes -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        // Swapping the two keys must turn the sign round, and equal keys must give 0 both ways.
        EXPECT_EQ(-((got > 0) - (got < 0)), (compareKeys(c.b, c.a) > 0) - (compareKeys(c.b, c.a) < 0));
    }
}

TEST(RowOrder, BuildsTheOrderOfRowsReadInAnyOrder)
{
    // Keys that begin one another, share their first eight bytes, are empty, or are long
    // enough that their length takes two or three bytes; equal keys in rowid order.
    const QByteArray eight("\x01\x02\x03\x04\x05\x06\x07\x08");
    Model rows{{eight + "b", 9},         {eight, 4},
               {eight + "a", 2},         {"", 7},
               {QByteArray(1, '\0'), 3}, {eight + "a", 1},
               {QByteArray(200, 'x'), 5}, {QByteArray(200, 'x') + 'y', 6},
               {QByteArray(20000, 'z'), 8}, {"", 11},
               {eight.left(7), 10},      {QByteArray("\xff\xff"), 12}};
    RowOrder order;
    ASSERT_TRUE(build(order, true, rows).ok());
    sortModel(rows);
    EXPECT_TRUE(sameOrder(order, rows));
    EXPECT_TRUE(order.keyed());
    // Sorted, the rows begin: two empty keys (0, 1), the zero byte (2), the seven-byte key (3),
    // then the eight-byte key at 4. The key with "a" follows at 5 and 6 for rowids 1 and 2, so the
    // search for rowid 2 gives 6.
    EXPECT_EQ(order.lowerBoundKey(eight), 4);
    EXPECT_EQ(order.lowerBound(QByteArray(eight + "a"), 2), 6);

    // Table order: the rowids alone, sorted.
    Model plain{{"", 5}, {"", 2}, {"", 9}, {"", 1}};
    // Building into an order already in use replaces its contents: the same object holds twelve
    // rows, then four, then none.
    ASSERT_TRUE(build(order, false, plain).ok());
    sortModel(plain);
    EXPECT_TRUE(sameOrder(order, plain));
    EXPECT_FALSE(order.keyed());
    // Without keys the order may hold nothing on the heap but the rowids: four of 8 bytes, 32 in
    // all.
    EXPECT_EQ(order.heapBytes(), 4 * sizeof(qint64));

    ASSERT_TRUE(build(order, true, {}).ok());
    EXPECT_EQ(order.size(), 0);
    // In an empty order the lower bound is 0, which is also its size.
    EXPECT_EQ(order.lowerBoundKey("a"), 0);
}

TEST(RowOrder, RandomChangesAgreeWithASortedModel)
{
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "table order");
        // The fixed seed makes a failing step come up again on the next run with the same standard
        // library.
        std::mt19937 random(7);
        // Gives 0 to n - 1, so n must be at least 1.
        const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        // Few distinct keys, so that equal keys and keys that begin others meet often.
        const auto randomKey = [&]() -> QByteArray {
            if (!keyed)
                return {};
            const int kind = pick(6);
            if (kind == 0)
                return {};
            // Lengths of 130 to 132 of one repeated letter, so that a long key often begins
            // another long one.
            if (kind == 1)
                return QByteArray(130 + pick(3), char('a' + pick(2)));
            return QByteArray(pick(4), char('a' + pick(2)));
        };
        Model model;
        qint64 nextRowid = 1;
        for (int i = 0; i < 300; ++i)
            model.emplace_back(randomKey(), nextRowid++);
        std::shuffle(model.begin(), model.end(), random);
        RowOrder order;
        ASSERT_TRUE(build(order, keyed, model).ok());
        sortModel(model);
        ASSERT_TRUE(sameOrder(order, model));

        // One mark for each row of the model, at the same position. Each step below has to change
        // both alike, or the comparison at its end fails.
        std::vector<bool> deleted(model.size(), false);
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // An empty model can only be added to, as there is no row to pick. Otherwise, of eight
            // kinds, 0 to 2 insert, 3 and 4 move a row, 5 and 6 mark one deleted and 7 compacts.
            const int kind = model.empty() ? 0 : pick(8);
            if (kind <= 2) {
                const QByteArray key = randomKey();
                const qint64 rowid = pick(3) ? nextRowid++ : 0; // rowid 0 before every other
                const qsizetype at = order.insert(key, rowid);
                // Rowid 0 can come up again with the same key, which makes entries that are fully
                // equal. The lower bound puts the new one before its equals, and the order must do
                // the same, or the deleted marks would belong to different rows.
                const auto it = std::lower_bound(model.begin(), model.end(), std::pair(key, rowid), [](const auto &a, const auto &b) {
                    return entryLess(a.first, a.second, b.first, b.second);
                });
                ASSERT_EQ(at, it - model.begin());
                deleted.insert(deleted.begin() + at, false);
                model.insert(it, {key, rowid});
            } else if (kind <= 4) {
                // A row whose key changed: out of its place, and in at its new one.
                const int at = pick(int(model.size()));
                // Taken before the erase, since the row goes back in under the same rowid.
                const qint64 rowid = model[std::size_t(at)].second;
                order.erase(at);
                model.erase(model.begin() + at);
                deleted.erase(deleted.begin() + at);
                const QByteArray key = randomKey();
                const qsizetype to = order.insert(key, rowid);
                model.emplace_back(key, rowid);
                sortModel(model);
                ASSERT_EQ(model[std::size_t(to)].second, rowid);
                // The mark goes in where the order itself put the row, and it is clear: a row that
                // was marked deleted comes back unmarked.
                deleted.insert(deleted.begin() + to, false);
            } else if (kind <= 6) {
                const int at = pick(int(model.size()));
                // The row keeps its place and still counts in the size until the order is
                // compacted. A row already marked may be picked again.
                order.markDeleted(at);
                deleted[std::size_t(at)] = true;
            } else {
                // Compacted with the position on a row, on a deleted one, or at either end.
                const int pos = pick(int(model.size()) + 2) - 1;
                // The new position is the count of undeleted rows before the old one. With rows
                // kept, deleted, kept and the position on the deleted row 1, the answer is 1,
                // where the next kept row now stands. Position -1, before the first row, stays -1.
                qsizetype expected = pos < 0 ? -1 : 0;
                Model live;
                for (std::size_t i = 0; i < model.size(); ++i) {
                    if (qsizetype(i) < pos)
                        expected += deleted[i] ? 0 : 1;
                    if (!deleted[i])
                        live.push_back(model[i]);
                }
                EXPECT_EQ(order.compact(pos), pos < 0 ? -1 : expected);
                model = std::move(live);
                deleted.assign(model.size(), false);
            }
            // The whole order is compared after each step, so a failure stops at the step that
            // caused it and the trace gives its number.
            ASSERT_TRUE(sameOrder(order, model, deleted));
        }
    }
}

} // namespace
