/*
 * Drives answer keys through a full round trip: ensureKeyRow makes an exam's row, saveKey pads the
 * boxes' rows with blanks and joins them into one booklet field, and loadKey cuts that field back
 * into rows. Most tests share a fixture whose cevap and gecici pick the recordset for an exam mode
 * from a fake store, while the failure test builds two small tables of its own. saveKey looks the
 * exam up but adds no row, so ensureKeyRow or addRow must come before it. The ruler test at the
 * end needs no data at all.
 */
#include "sheets/AnswerKeys.h"

#include "services/DataStore.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::sheets;
using tezra::test::addRow;

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

class AnswerKeys : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        // The helpers below dereference these recordsets without a null test. A fatal failure here
        // keeps the test body from running, so the check is needed just once.
        ASSERT_TRUE(cevap(ExamMode::Multi) && cevap(ExamMode::Single));
    }
    // The key frames' recordsets over Cevap (datPrimaryRS, Data3) and the one row of gecicicevap.
    data::Recordset *cevap(ExamMode m)
    {
        return (m == ExamMode::Multi ? app.store().datPrimaryRS() : app.store().data3()).recordset();
    }
    data::Recordset *gecici(ExamMode m) { return app.store().geciciCevap(m); }
    // findKeyRow leaves the recordset on the exam's row, and value then reads from that current
    // row. The QVariant is returned unconverted so that a test can tell a field never written
    // (null) from one saved as blanks.
    QVariant stored(ExamMode m, const QString &examNo, int booklet)
    {
        EXPECT_TRUE(findKeyRow(cevap(m), examNo)) << examNo.toStdString();
        return cevap(m)->value(keyFieldName(booklet));
    }
    QString geciciKey(ExamMode m, int booklet)
    {
        EXPECT_TRUE(gecici(m)->moveFirst().ok());
        return gecici(m)->value(keyFieldName(booklet)).toString();
    }
    // Gives each booklet field the same text, so a later save shows which booklet it touched. The
    // row has to be put in edit mode before setValue, and nothing is stored until update.
    void setGecici(ExamMode m, const QString &key)
    {
        ASSERT_TRUE(gecici(m)->moveFirst().ok());
        ASSERT_TRUE(gecici(m)->edit().ok());
        for (int b = 0; b < bookletCount; ++b)
            ASSERT_TRUE(gecici(m)->setValue(keyFieldName(b), key).ok());
        ASSERT_TRUE(gecici(m)->update().ok());
    }

    test::FakeMainServices app;
};

TEST_F(AnswerKeys, ANewExamGetsARowWithItsNumberAloneAndEmptyBoxesSaveBlanks)
{
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single}) {
        SCOPED_TRACE(m == ExamMode::Multi ? "multi-course" : "single-course");
        ASSERT_TRUE(ensureKeyRow(cevap(m), QStringLiteral("7")).ok());
        ASSERT_TRUE(ensureKeyRow(cevap(m), QStringLiteral("7")).ok());
        EXPECT_EQ(cevap(m)->recordCount(), 1) << "a second opening adds no second row";
        for (int b = 0; b < bookletCount; ++b)
            EXPECT_TRUE(stored(m, QStringLiteral("7"), b).isNull());

        KeyBoxes boxes;
        // Old text in the boxes proves that loading a null field empties them instead of leaving
        // them alone.
        boxes.rows.fill(QStringLiteral("stale"));
        ASSERT_TRUE(loadKey(cevap(m), QStringLiteral("7"), m, 0, boxes));
        for (int row = 0; row < keyRowCount(m); ++row)
            EXPECT_EQ(boxes.rows[std::size_t(row)], QString());
        // Boxes that are empty still save a full-length key of blanks, so after this the field is
        // no longer null. The single-course call passes no gecicicevap recordset, which saveKey
        // accepts.
        ASSERT_TRUE(saveKey(cevap(m), m == ExamMode::Multi ? gecici(m) : nullptr, QStringLiteral("7"), m, 0, boxes).ok());
        EXPECT_EQ(stored(m, QStringLiteral("7"), 0).toString(), blanks(keyLength(m)));
        EXPECT_TRUE(stored(m, QStringLiteral("7"), 1).isNull()) << "only the chosen booklet is written";

        // Loaded again, the blanks do not fill the boxes: each row takes its 50 characters.
        boxes.rows.fill(QStringLiteral("stale"));
        ASSERT_TRUE(loadKey(cevap(m), QStringLiteral("7"), m, 0, boxes));
        EXPECT_EQ(boxes.rows[0], QString());
    }
}

TEST_F(AnswerKeys, RowsAreFilledUpToFiftyAndJoined)
{
    KeyBoxes boxes;
    boxes.rows[1] = QStringLiteral("AB");
    ASSERT_TRUE(ensureKeyRow(cevap(ExamMode::Multi), QStringLiteral("7")).ok());
    ASSERT_TRUE(saveKey(cevap(ExamMode::Multi), gecici(ExamMode::Multi), QStringLiteral("7"), ExamMode::Multi, 1, boxes).ok());
    // The key has 250 places, five rows of 50. Row 0 gives 50 blanks, row 1 gives AB and 48
    // blanks, and the three empty rows give 150, so 48 + 150 = 198 blanks follow AB.
    EXPECT_EQ(stored(ExamMode::Multi, QStringLiteral("7"), 1).toString(), blanks(50) + QStringLiteral("AB") + blanks(198));
    // Blanks inside a row cancel their questions and stay; only the trailing ones go.
    boxes.rows[1] = QStringLiteral("A C");
    ASSERT_TRUE(saveKey(cevap(ExamMode::Multi), nullptr, QStringLiteral("7"), ExamMode::Multi, 1, boxes).ok());
    KeyBoxes loaded;
    ASSERT_TRUE(loadKey(cevap(ExamMode::Multi), QStringLiteral("7"), ExamMode::Multi, 1, loaded));
    EXPECT_EQ(loaded.rows[0], QString());
    EXPECT_EQ(loaded.rows[1], QStringLiteral("A C"));

    KeyBoxes single;
    single.rows[1] = QStringLiteral("ABC");
    single.rows[2] = QStringLiteral("not a row of this mode");
    ASSERT_TRUE(ensureKeyRow(cevap(ExamMode::Single), QStringLiteral("7")).ok());
    ASSERT_TRUE(saveKey(cevap(ExamMode::Single), nullptr, QStringLiteral("7"), ExamMode::Single, 3, single).ok());
    // A single-course key has two rows, 100 places: 50 blanks, ABC and 47 blanks. Text in the
    // third box must neither lengthen the key nor reach the field.
    EXPECT_EQ(stored(ExamMode::Single, QStringLiteral("7"), 3).toString(), blanks(50) + QStringLiteral("ABC") + blanks(47));
}

// A stored key shorter than the boxes loads as far as it reaches and saves back padded.
TEST_F(AnswerKeys, AShortStoredKeyLoadsIntoItsRowsAndSavesBackPadded)
{
    const struct {
        ExamMode mode;
        int length;
        QStringList rows;
    } cases[] = {
        {ExamMode::Multi, 120, {QString(50, u'A'), QString(50, u'B'), QString(20, u'C'), QString(), QString()}},
        {ExamMode::Single, 70, {QString(50, u'A'), QString(20, u'B')}},
    };
    for (const auto &c : cases) {
        // The 150 letters are cut to the case's length: 120 leaves 50 A, 50 B and 20 C, and 70
        // leaves 50 A and 20 B. A letter per row makes a wrong cut visible.
        const QString key = QString(QString(50, u'A') + QString(50, u'B') + QString(50, u'C')).left(c.length);
        // The row is written directly because saveKey would pad the key and the short length would
        // be lost.
        ASSERT_TRUE(addRow(cevap(c.mode), {{QStringLiteral("S_NO"), QStringLiteral("12")}, {keyFieldName(4), key}}));
        KeyBoxes boxes;
        ASSERT_TRUE(loadKey(cevap(c.mode), QStringLiteral("12"), c.mode, 4, boxes));
        for (int row = 0; row < keyRowCount(c.mode); ++row)
            EXPECT_EQ(boxes.rows[std::size_t(row)], c.rows.at(row)) << row;
        ASSERT_TRUE(saveKey(cevap(c.mode), nullptr, QStringLiteral("12"), c.mode, 4, boxes).ok());
        // Padding goes at the end and the stored letters keep their places: 120 + 130 blanks for
        // multi-course, 70 + 30 for single-course.
        EXPECT_EQ(stored(c.mode, QStringLiteral("12"), 4).toString(), key + blanks(keyLength(c.mode) - c.length));
    }
}

TEST_F(AnswerKeys, TheMultiCourseSaveAlsoWritesGecicicevapTheSingleCourseSaveDoesNot)
{
    setGecici(ExamMode::Multi, QStringLiteral("old"));
    setGecici(ExamMode::Single, QStringLiteral("old"));
    KeyBoxes boxes;
    boxes.rows[0] = QStringLiteral("ABCDE");
    for (ExamMode m : {ExamMode::Multi, ExamMode::Single}) {
        ASSERT_TRUE(ensureKeyRow(cevap(m), QStringLiteral("3")).ok());
        ASSERT_TRUE(saveKey(cevap(m), m == ExamMode::Multi ? gecici(m) : nullptr, QStringLiteral("3"), m, 2, boxes).ok());
    }
    // The same padded key reaches gecicicevap under the same booklet. Booklet 0 keeps its old
    // text, so the copy does not spread to the other booklets.
    EXPECT_EQ(geciciKey(ExamMode::Multi, 2), stored(ExamMode::Multi, QStringLiteral("3"), 2).toString());
    EXPECT_EQ(geciciKey(ExamMode::Multi, 0), QStringLiteral("old"));
    EXPECT_EQ(geciciKey(ExamMode::Single, 2), QStringLiteral("old"));
}

// The row is the first whose number equals the exam's, compared as a value: an apostrophe is
// just a character, and trailing blanks and letter case do not tell numbers apart.
TEST_F(AnswerKeys, TheExamsRowIsFoundByItsNumberAsAValue)
{
    data::Recordset *rs = cevap(ExamMode::Multi);
    ASSERT_TRUE(addRow(rs, {{QStringLiteral("S_NO"), QStringLiteral("1")}, {QStringLiteral("sozel_a"), QStringLiteral("one")}}));
    // An apostrophe would end a quoted text if the number were pasted into a search condition, so
    // this row can be found only by comparing values.
    ASSERT_TRUE(addRow(rs, {{QStringLiteral("S_NO"), QStringLiteral("1'2")}, {QStringLiteral("sozel_a"), QStringLiteral("quote")}}));
    ASSERT_TRUE(addRow(rs, {{QStringLiteral("S_NO"), QStringLiteral("ab  ")}, {QStringLiteral("sozel_a"), QStringLiteral("ab")}}));
    KeyBoxes boxes;
    ASSERT_TRUE(loadKey(rs, QStringLiteral("1'2"), ExamMode::Multi, 0, boxes));
    EXPECT_EQ(boxes.rows[0], QStringLiteral("quote"));
    ASSERT_TRUE(loadKey(rs, QStringLiteral("AB"), ExamMode::Multi, 0, boxes));
    EXPECT_EQ(boxes.rows[0], QStringLiteral("ab"));
    // The text is the start of a stored number but equals none, and a partial match must not
    // count. The boxes still hold the row loaded just before, which the next check relies on.
    EXPECT_FALSE(loadKey(rs, QStringLiteral("1'"), ExamMode::Multi, 0, boxes));
    EXPECT_EQ(boxes.rows[0], QStringLiteral("ab")) << "without a row the boxes stay as they are";
}

// A key that cannot be stored is reported, and then gecicicevap is left as it was.
class AnswerKeysFailing : public test::DataFixture {};

TEST_F(AnswerKeysFailing, AKeyThatCannotBeStoredIsReportedAndGecicicevapStaysAsItWas)
{
    std::unique_ptr<data::Database> db = create();
    // The field takes 10 characters while a multi-course key is padded to 250, so even the five
    // letters used below cannot be stored. gecicicevap gets the full width, so its own size is no
    // reason for it to stay unchanged.
    ASSERT_TRUE(db->createTable(QStringLiteral("Cevap"), {data::FieldDef::text(QStringLiteral("S_NO"), 4),
                                                          data::FieldDef::text(QStringLiteral("sozel_a"), 10)})
                    .ok());
    ASSERT_TRUE(db->createTable(QStringLiteral("gecicicevap"), {data::FieldDef::text(QStringLiteral("sozel_a"), 250)}).ok());
    std::unique_ptr<data::Recordset> keys = table(*db, QStringLiteral("Cevap"));
    std::unique_ptr<data::Recordset> gecici = table(*db, QStringLiteral("gecicicevap"));
    ASSERT_TRUE(addRow(gecici.get(), {{QStringLiteral("sozel_a"), QStringLiteral("old")}}));
    ASSERT_TRUE(addRow(keys.get(), {{QStringLiteral("S_NO"), QStringLiteral("7")}}));

    KeyBoxes boxes;
    boxes.rows[0] = QStringLiteral("ABCDE");
    const Status s = saveKey(keys.get(), gecici.get(), QStringLiteral("7"), ExamMode::Multi, 0, boxes);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().startsWith(QStringLiteral("Cevap anahtarı kaydedilemedi.\r"))) << s.message().toStdString();
    // The recordset still stands on exam 7, and the refused key has left no part of itself in the
    // field.
    EXPECT_TRUE(keys->value(QStringLiteral("sozel_a")).isNull());
    ASSERT_TRUE(gecici->moveFirst().ok());
    EXPECT_EQ(gecici->value(QStringLiteral("sozel_a")).toString(), QStringLiteral("old"));

    // No row for the exam: nothing is written and the operator is told.
    const Status missing = saveKey(keys.get(), gecici.get(), QStringLiteral("8"), ExamMode::Multi, 0, boxes);
    EXPECT_TRUE(missing.message().startsWith(QStringLiteral("Cevap anahtarı kaydedilemedi."))) << missing.message().toStdString();
    // A save for an unknown exam must not add its row; that is left to ensureKeyRow.
    EXPECT_EQ(keys->recordCount(), 1);
}

TEST(AnswerKeyRulers, EveryTensNumberEndsOverTheQuestionItCounts)
{
    EXPECT_EQ(unitsRuler(), QStringLiteral("12345678901234567890123456789012345678901234567890"));
    for (int row = 0; row < 5; ++row) {
        const QString ruler = tensRuler(row);
        // The length is checked first because the positions below count from the start of a full
        // row.
        ASSERT_EQ(ruler.size(), keyRowLength) << row;
        // Column 10 k (from 1) holds the last digit of the tens of question 50 row + 10 k.
        for (int k = 1; k <= 5; ++k) {
            // For row 1 and k = 5 this is (50 + 50) / 10 = 10, two digits that start at index 48
            // and end in column 50. For row 0 and k = 1 it is the single digit 1 at index 9.
            const QString tens = QString::number((row * 50 + 10 * k) / 10);
            EXPECT_EQ(ruler.mid(10 * k - tens.size(), tens.size()), tens) << row << " " << k;
        }
    }
}

} // namespace
