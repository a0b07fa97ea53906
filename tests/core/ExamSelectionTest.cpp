/*
 * Checks how a typed or picked text becomes the current exam. The parameterized cases and
 * ExamNumberCharacters test exams::examNumberFromText by itself, which yields a number of at most
 * four characters or nothing. The ExamSelection tests store rows in sabit and cevap, call
 * exams::confirmExamSelection through select, and then inspect app.state, the caption, the
 * messages and the gecicicevap row that mirrors the answer keys. A refused number has to leave the
 * state as it was. An accepted number without a row empties the keys, while constants such as the
 * first course's name stay from the exam before.
 */
#include "exams/ExamSelection.h"
#include "exams/StoredValues.h"

#include "base/KeyCodes.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tezra;
using tezra::test::addRow;
using tezra::test::FakeMainServices;
using tezra::test::rowCount;

namespace {

// Both members point to string literals, which live for the whole program, so copying a case is
// harmless.
struct NumberCase {
    const char16_t *typed;
    std::optional<const char16_t *> number; // nothing: refused
};

// gtest finds this overload through the argument's type and prints the typed text when a case
// fails, instead of the bytes of the struct.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    PrintTo(QString::fromUtf16(c.typed), os);
}

class ExamNumberRule : public testing::TestWithParam<NumberCase> {};

// The text is cut to four characters before anything else is judged, and trailing blanks are
// dropped from what remains. A refusal is an empty optional, not an empty string.
TEST_P(ExamNumberRule, TakesTheFirstFourCharactersWithinRange)
{
    const NumberCase &c = GetParam();
    const std::optional<QString> number = exams::examNumberFromText(QString::fromUtf16(c.typed));
    if (c.number) {
        ASSERT_TRUE(number.has_value());
        EXPECT_EQ(*number, QString::fromUtf16(*c.number));
    } else {
        EXPECT_FALSE(number.has_value()) << number->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ExamNumberRule,
    testing::Values(NumberCase{u"", std::nullopt}, NumberCase{u"-1", std::nullopt}, NumberCase{u"1E10", std::nullopt},
                    NumberCase{u"1E4", std::nullopt}, NumberCase{u"12345", u"1234"}, NumberCase{u"abc", u"abc"},
                    NumberCase{u" 7", u" 7"}, NumberCase{u"0", u"0"}, NumberCase{u"9999", u"9999"},
                    NumberCase{u"&H10", u"&H10"}, NumberCase{u"7     -  Vize", u"7"}, NumberCase{u"12  ", u"12"},
                    NumberCase{u"    ", std::nullopt}, NumberCase{u"  -  Deneme", u"  -"},
                    // Control characters and halves of surrogate pairs are refused; a whole
                    // pair is a character like any other.
                    NumberCase{u"1\t2", std::nullopt}, NumberCase{u"12\n", std::nullopt},
                    NumberCase{u"\u0001", std::nullopt}, NumberCase{u"7\u007f", std::nullopt},
                    NumberCase{u"\u00857", std::nullopt}, NumberCase{u"123\U0001F600", std::nullopt},
                    NumberCase{u"1\U0001F600", u"1\U0001F600"}, NumberCase{u"1234\t", u"1234"}));

// Halves of surrogate pairs and NUL, which a literal cannot hold.
TEST(ExamNumberCharacters, RefusesNulAndHalfPairs)
{
    // Together, in this order, the two halves form U+1F600.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    // The halves are tried alone, before a digit, in reversed order and between digits. A low half
    // followed by a high one is not a pair, so both are unusable.
    const QStringList cases{QString(QChar(u'\0')), QStringLiteral("1") + QChar(u'\0'), QString(high),
                            QString(low) + QStringLiteral("7"), QStringLiteral("7") + low + high,
                            QStringLiteral("12") + high + QStringLiteral("3")};
    for (const QString &typed : cases) {
        EXPECT_TRUE(exams::hasUnusableCharacter(typed)) << typed.size();
        EXPECT_FALSE(exams::examNumberFromText(typed).has_value()) << typed.size();
    }
    EXPECT_FALSE(exams::hasUnusableCharacter(QString(QStringLiteral("1234") + QChar(u'\0'))))
        << "only the four characters taken count";
}

class ExamSelection : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ok); }

    data::Recordset *sabit(ExamMode m) { return app.store().sabit(m); }
    data::Recordset *cevap(ExamMode m) { return app.store().cevap(m); }
    data::Recordset *gecici(ExamMode m) { return app.store().geciciCevap(m); }

    // confirmExamSelection takes the mode from app.currentMode, so that has to be set first. The
    // result tells whether the number was accepted.
    bool select(ExamMode m, const QString &text)
    {
        app.currentMode = m;
        return exams::confirmExamSelection(app, text);
    }

    // Reads the five keys, A to E, from the first row of gecicicevap. Without a row the list is
    // empty, which differs from a row with five empty keys, so the tests can tell the two apart.
    // The call moves the store's own recordset to its first row.
    QStringList geciciKeys(ExamMode m)
    {
        QStringList keys;
        if (!gecici(m)->moveFirst().ok() || !gecici(m)->hasCurrent())
            return keys;
        for (const char16_t *f : {u"sozel_a", u"sozel_b", u"sozel_c", u"sozel_d", u"sozel_e"})
            keys.append(gecici(m)->value(QString::fromUtf16(f)).toString());
        return keys;
    }

    // A multi-course exam with three courses, a key row and a results table.
    void addExamSeven()
    {
        // The row mixes the ways a slot can be stored: 1, 2 and 25 are filled, 5 has a name of
        // length 0, and the remaining slots are not written at all.
        // LoadRulesForEmptyAndMissingFieldsAndKeys depends on this mix.
        ASSERT_TRUE(addRow(sabit(ExamMode::Multi),
                           {{QStringLiteral("S_NO"), QStringLiteral("7")},
                            {QStringLiteral("TARIH"), QStringLiteral("02.05.2024")},
                            {QStringLiteral("der_adi"), QStringLiteral("Dorvak Tıp")},
                            {QStringLiteral("Aciklama"), QStringLiteral("Vize")},
                            {QStringLiteral("Munit1"), QStringLiteral("Anatomi")},
                            {QStringLiteral("Munit1ss"), 40},
                            {QStringLiteral("Munit2"), QStringLiteral("Fizyoloji")},
                            {QStringLiteral("Munit2ss"), 30},
                            {QStringLiteral("Munit5"), QString()},
                            {QStringLiteral("Munit25"), QStringLiteral("Histoloji")},
                            {QStringLiteral("Munit25ss"), 5}}));
        // Key A is filled, C is stored empty and B, D and E are left out, so both kinds of missing
        // key occur.
        ASSERT_TRUE(addRow(cevap(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("7")},
                                                    {QStringLiteral("sozel_a"), QStringLiteral("ABCDE")},
                                                    {QStringLiteral("sozel_c"), QString()}}));
        // The selection adds an index to this table, so the table has to exist before exam 7 is
        // selected.
        ASSERT_TRUE(data::CreateMultiCourseResultsTable(*app.store().multi(), QStringLiteral("oss7")).ok());
    }

    test::ScriptedUserInterface ui;
    FakeMainServices app;
};

// The state is filled beforehand, so a selection that cleared or overwrote anything before
// refusing would be noticed.
TEST_F(ExamSelection, RefusedNumberChangesNothing)
{
    app.state.multiCourseExamNo = QStringLiteral("12");
    app.state.institutionNameMulti = QStringLiteral("Kurum");
    for (const QString &typed : {QString(), QStringLiteral("-1"), QStringLiteral("1E10"), QStringLiteral("    ")}) {
        EXPECT_FALSE(select(ExamMode::Multi, typed)) << typed.toStdString();
    }
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("12"));
    EXPECT_EQ(app.state.institutionNameMulti, QStringLiteral("Kurum"));
    EXPECT_TRUE(app.calls.isEmpty()) << app.calls.join(u',').toStdString();
    EXPECT_TRUE(ui.shown.isEmpty()) << "an empty or out-of-range number is refused without a message";
}

// Unlike an empty or out-of-range number, an unusable character is explained to the user. In the
// third text the lone half is the fourth character, the last one that still counts.
TEST_F(ExamSelection, NumberWithAnUnusableCharacterIsRefusedWithTheMessage)
{
    app.state.singleCourseExamNo = QStringLiteral("3");
    const QStringList cases{QStringLiteral("1\t2"), QStringLiteral("7\r"), QStringLiteral("123") + QChar(char16_t(0xD83D))};
    for (const QString &typed : cases) {
        ui.clear();
        for (ExamMode m : {ExamMode::Multi, ExamMode::Single})
            EXPECT_FALSE(select(m, typed)) << typed.toStdString();
        // One message for each mode, as ui is cleared once per text and not once per selection.
        ASSERT_EQ(ui.messages(), QStringList(2, exams::unusableNumberMessage()));
        EXPECT_EQ(ui.shown.at(0).title, QStringLiteral("Tezra"));
    }
    EXPECT_TRUE(app.state.multiCourseExamNo.isEmpty());
    EXPECT_EQ(app.state.singleCourseExamNo, QStringLiteral("3"));
    EXPECT_TRUE(app.calls.isEmpty()) << app.calls.join(u',').toStdString();
    EXPECT_EQ(rowCount(sabit(ExamMode::Multi)), 0);
}

// Exam numbers follow Turkish rules, table names ASCII case folding: a new number whose results
// table the database would take for another exam's is refused, so evaluating one exam never
// empties another's results.
TEST_F(ExamSelection, NewNumberWhoseResultsTableIsAnotherExamsIsRefused)
{
    struct Case {
        const char16_t *typed;
        const char16_t *takenTable; // nullptr: accepted
    };
    // Under Turkish rules the small form of "I" is "ı", so "I" is a new exam next to the stored
    // "i", but its table name folds to ossi and is taken. "İ" is the capital of "i" and so names
    // the stored exam itself. "ı" is a new number too, but ASCII folding leaves that letter alone,
    // so its table name is free. The same holds for the numbers starting with b1.
    const Case cases[] = {
        // "I" is not "i" under Turkish rules, but "ossI" is "ossi" to the database.
        {u"I", u"ossi"},   {u"B1I", u"ossb1i"}, {u"İ", nullptr}, {u"ı", nullptr}, {u"b1ı", nullptr},
        // The exams themselves, reselected; other letters are one exam in either case.
        {u"i", nullptr},   {u"i   ", nullptr}, {u"b1i", nullptr}, {u"B1İ", nullptr}, {u"x7", nullptr},
        {u"7", nullptr},
    };
    for (ExamMode mode : {ExamMode::Multi, ExamMode::Single}) {
        // Only definition rows are stored and no results tables, so a clash has to be found from
        // the exam numbers, before either exam is evaluated.
        for (const char16_t *stored : {u"i", u"X7", u"b1i"})
            ASSERT_TRUE(addRow(sabit(mode), {{QStringLiteral("S_NO"), QString::fromUtf16(stored)}}));
        for (const Case &c : cases) {
            const QString typed = QString::fromUtf16(c.typed);
            SCOPED_TRACE(typed.toStdString() + (mode == ExamMode::Multi ? " multi-course" : " single-course"));
            // A marker that is no stored number: after a refusal it must still be there, and after
            // an acceptance it must be replaced.
            app.state.examNo(mode) = QStringLiteral("eski");
            app.calls.clear();
            ui.clear();
            const bool accepted = select(mode, typed);
            if (c.takenTable) {
                EXPECT_FALSE(accepted);
                EXPECT_EQ(ui.messages(), QStringList{u"Bu sınav numarası başka bir sınavın sonuç tablosuyla çakışıyor ("_qs +
                                                     QString::fromUtf16(c.takenTable) + u")."_qs + LineBreak +
                                                     u"Lütfen başka bir numara giriniz."_qs});
                EXPECT_EQ(app.state.examNo(mode), QStringLiteral("eski"));
                EXPECT_TRUE(app.calls.isEmpty()) << app.calls.join(u',').toStdString();
            } else {
                EXPECT_TRUE(accepted);
                EXPECT_TRUE(ui.messages().isEmpty());
                // The state takes the number as typed, without trailing blanks, and not as stored:
                // "x7" stays "x7" although the row says "X7".
                EXPECT_EQ(app.state.examNo(mode), exams::withoutTrailingBlanks(typed));
            }
        }
        EXPECT_EQ(rowCount(sabit(mode)), 3) << "selecting creates no row";
    }
}

// No rows are stored, so each number accepted here is a new one.
TEST_F(ExamSelection, AcceptedNumberUpdatesCaptionAndSortChoices)
{
    app.state.institutionNameMulti = QStringLiteral("Eski Kurum");
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("12345")));
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("1234"));
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 1234"));
    // Both sort choices are set, though the selection was made in multi-course mode.
    EXPECT_EQ(app.sortChoiceMulti, QStringLiteral("Toplam Puan"));
    EXPECT_EQ(app.sortChoiceSingle, QStringLiteral("Adı Soyadı"));
    // A new number: the institution is emptied, the keys are empty texts and so is gecicicevap.
    EXPECT_TRUE(app.state.institutionNameMulti.isEmpty());
    for (const QString &k : app.state.answerKeysMulti)
        EXPECT_TRUE(k.isEmpty());
    // The gecicicevap row exists and holds five empty texts. The 250 blanks appear only when a key
    // row is found but one of its keys is empty or missing.
    EXPECT_EQ(geciciKeys(ExamMode::Multi), QStringList(5, QString()));

    // A leading blank is part of the number, hence the two blanks before the 7 in the caption.
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral(" 7")));
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no:  7"));
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("abc")));
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("abc"));
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("0")));
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("0"));
}

// Rows are added in a different order from their dates, so an unsorted list would fail. The dates
// start with the year, so they sort alike as text and as dates.
TEST_F(ExamSelection, ListEntriesFollowTheDateIndex)
{
    EXPECT_TRUE(exams::examListEntries(app.store(), ExamMode::Multi).isEmpty());
    ASSERT_TRUE(addRow(sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("7")},
                                                {QStringLiteral("TARIH"), QStringLiteral("2024-05-02")},
                                                {QStringLiteral("Aciklama"), QStringLiteral("Vize")}}));
    ASSERT_TRUE(addRow(sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("1234")},
                                                {QStringLiteral("TARIH"), QStringLiteral("2024-05-01")}}));
    ASSERT_TRUE(addRow(sabit(ExamMode::Multi), {{QStringLiteral("TARIH"), QStringLiteral("2024-05-03")},
                                                {QStringLiteral("Aciklama"), QStringLiteral("Deneme")}}));
    ASSERT_TRUE(addRow(sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("88")},
                                                {QStringLiteral("TARIH"), QStringLiteral("2024-05-04")},
                                                {QStringLiteral("Aciklama"), QString()}}));
    ASSERT_TRUE(addRow(sabit(ExamMode::Multi), {{QStringLiteral("S_NO"), QStringLiteral("9")},
                                                {QStringLiteral("TARIH"), QStringLiteral("2024-05-05")},
                                                {QStringLiteral("Aciklama"), QStringLiteral(" ")}}));
    // A multi-course entry is the number padded to four characters, followed by "  -  " and the
    // description if there is one: "7   " and "  -  Vize" give five blanks before the dash. A
    // missing number is not padded, and a description that is empty or a single blank adds no
    // dash.
    EXPECT_EQ(exams::examListEntries(app.store(), ExamMode::Multi),
              (QStringList{QStringLiteral("1234"), QStringLiteral("7     -  Vize"), QStringLiteral("  -  Deneme"),
                           QStringLiteral("88  "), QStringLiteral("9   ")}));

    ASSERT_TRUE(addRow(sabit(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("7")},
                                                 {QStringLiteral("TARIH"), QStringLiteral("2024-06-01")}}));
    ASSERT_TRUE(addRow(sabit(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("12")},
                                                 {QStringLiteral("TARIH"), QStringLiteral("2024-01-01")}}));
    // Single-course entries carry the bare number without padding. 12 comes first because its date
    // is earlier.
    EXPECT_EQ(exams::examListEntries(app.store(), ExamMode::Single),
              (QStringList{QStringLiteral("12"), QStringLiteral("7")}));
}

// The picked entry must be reduced to "7" before it is used; with its padding it would match
// neither the exam row nor the table oss7.
TEST_F(ExamSelection, PickedPaddedEntryFindsTheExamAndItsResultsTable)
{
    addExamSeven();
    const QStringList entries = exams::examListEntries(app.store(), ExamMode::Multi);
    ASSERT_EQ(entries, QStringList{QStringLiteral("7     -  Vize")});
    ASSERT_TRUE(select(ExamMode::Multi, entries.first()));

    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("7"));
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 7"));
    EXPECT_EQ(app.state.institutionNameMulti, QStringLiteral("Dorvak Tıp"));
    EXPECT_EQ(app.state.examDateMulti, QStringLiteral("02.05.2024"));
    // Selecting the exam has given its results table the index kit. The order of the fields
    // matters in an index, so the list is compared as a whole.
    Result<data::TableDef> def = app.store().multi()->tableDef(QStringLiteral("oss7"));
    ASSERT_TRUE(def.ok());
    const data::IndexDef *kit = def->findIndex(QStringLiteral("kit"));
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->fields, (QStringList{QStringLiteral("E_KT"), QStringLiteral("der_KPS")}));

    // The second selection cannot add kit again; it goes on and loads the exam again.
    app.state.examDateMulti.clear();
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("7")));
    EXPECT_EQ(app.state.examDateMulti, QStringLiteral("02.05.2024"));
}

// Names are checked in two places, courseName(n) and course(n).name. They agree after a
// multi-course load but can differ once a single-course exam is selected.
TEST_F(ExamSelection, LoadRulesForEmptyAndMissingFieldsAndKeys)
{
    addExamSeven();
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("7")));
    const CurrentExamState &s = app.state;
    EXPECT_EQ(s.courseName(1), QStringLiteral("Anatomi"));
    EXPECT_EQ(s.course(1).name, QStringLiteral("Anatomi"));
    EXPECT_EQ(s.course(1).questionCount, 40);
    EXPECT_EQ(s.courseName(25), QStringLiteral("Histoloji"));
    EXPECT_EQ(s.course(25).questionCount, 5);
    // Munit5 empty, Munit20 never written: a single blank, and no count.
    for (int slot : {5, 20}) {
        EXPECT_EQ(s.courseName(slot), QStringLiteral(" ")) << slot;
        EXPECT_EQ(s.course(slot).name, QStringLiteral(" ")) << slot;
        // The count is an optional: an unwritten count is absent and not 0.
        EXPECT_FALSE(s.course(slot).questionCount) << slot;
    }
    // Key A taken whole as stored; C stored empty and B, D, E never saved: 250 blanks.
    EXPECT_EQ(s.answerKeysMulti[0], QStringLiteral("ABCDE"));
    // Positions 0 to 4 stand for the keys A to E, so this covers the four that have no stored
    // text.
    for (int b : {1, 2, 3, 4})
        EXPECT_EQ(s.answerKeysMulti[b], QString(250, u' ')) << b;
    // gecicicevap receives the same padded texts as the state, not the raw stored values.
    EXPECT_EQ(geciciKeys(ExamMode::Multi),
              (QStringList{QStringLiteral("ABCDE"), QString(250, u' '), QString(250, u' '), QString(250, u' '),
                           QString(250, u' ')}));
}

// Checks each slot twice, first through exams::storedCourse on the row itself and then through a
// full selection, so reading a slot and copying it into the state are covered separately.
TEST_F(ExamSelection, CourseSlotsFromTheStoredRow)
{
    using Course = CurrentExamState::Course;
    // An invalid QVariant leaves the field out of the row, while a QVariant holding QString() is
    // valid and stores an empty text. Both lead to a single blank as the name.
    struct Case {
        const char *what;
        int slot;
        QVariant name;  // invalid: the field is never written
        QVariant count; // invalid: the field is never written
        Course course;
    } cases[] = {
        {"name and count", 1, QStringLiteral("Şişli Anatomi"), 40, {QStringLiteral("Şişli Anatomi"), 40}},
        {"blanks around a name are kept", 2, QStringLiteral(" İç Hastalıkları "), 1, {QStringLiteral(" İç Hastalıkları "), 1}},
        {"a count of 0 is a count", 3, QStringLiteral("Fizik"), 0, {QStringLiteral("Fizik"), 0}},
        {"a name of length 0 is a single blank", 4, QString(), 12, {QStringLiteral(" "), 12}},
        {"a slot never written: a blank and no count", 5, QVariant(), QVariant(), {QStringLiteral(" "), std::nullopt}},
        {"a count without a name", 29, QVariant(), 250, {QStringLiteral(" "), 250}},
        {"the last slot", 30, QStringLiteral("Son"), QVariant(), {QStringLiteral("Son"), std::nullopt}},
    };
    // All cases go into one row, which works because each uses a different slot. Two cases with
    // the same slot would give the same field twice.
    test::FieldValues values{{QStringLiteral("S_NO"), QStringLiteral("9")}};
    for (const Case &c : cases) {
        if (c.name.isValid())
            values.append({QStringLiteral("Munit%1").arg(c.slot), c.name});
        if (c.count.isValid())
            values.append({QStringLiteral("Munit%1ss").arg(c.slot), c.count});
    }
    ASSERT_TRUE(addRow(sabit(ExamMode::Multi), values));
    // storedCourse gets the recordset and a slot but no exam number, so the recordset must already
    // stand on the row.
    ASSERT_TRUE(exams::seekExamRow(sabit(ExamMode::Multi), QStringLiteral("S_NO"), QStringLiteral("9")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Course stored = exams::storedCourse(*sabit(ExamMode::Multi), c.slot);
        EXPECT_EQ(stored.name, c.course.name);
        EXPECT_EQ(stored.questionCount, c.course.questionCount);
    }

    // The selection holds the same in its slots; slot 1 also names the first course of the lists.
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("9")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app.state.course(c.slot).name, c.course.name);
        EXPECT_EQ(app.state.course(c.slot).questionCount, c.course.questionCount);
        EXPECT_EQ(app.state.courseName(c.slot), c.course.name);
    }
}

// Exam 8 has no rows at all. Selecting it after 7 shows which values are carried over and which
// are reset.
TEST_F(ExamSelection, NewNumberKeepsTheEarlierConstantsButEmptiesKeysAndInstitution)
{
    addExamSeven();
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("7")));
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("8")));
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("8"));
    EXPECT_EQ(app.state.examDateMulti, QStringLiteral("02.05.2024"));
    EXPECT_EQ(app.state.courseName(1), QStringLiteral("Anatomi"));
    EXPECT_EQ(app.state.course(1).questionCount, 40);
    // The institution is the exception among the constants: date and courses stay from exam 7, but
    // this name is emptied together with the keys.
    EXPECT_TRUE(app.state.institutionNameMulti.isEmpty());
    for (const QString &k : app.state.answerKeysMulti)
        EXPECT_TRUE(k.isEmpty());
    EXPECT_EQ(geciciKeys(ExamMode::Multi), QStringList(5, QString()));
}

// A store normally comes with one gecicicevap row, which the selection overwrites. With that row
// gone the keys still reach the state, and no new row is added.
TEST_F(ExamSelection, GeciciCevapWithoutItsRowIsLeftAlone)
{
    addExamSeven();
    ASSERT_TRUE(gecici(ExamMode::Multi)->deleteAll().ok());
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("7")));
    EXPECT_EQ(app.state.answerKeysMulti[0], QStringLiteral("ABCDE"));
    EXPECT_EQ(rowCount(gecici(ExamMode::Multi)), 0);
}

// The multi-course exam is selected first, so that the later checks can tell what a single-course
// selection leaves alone in the other mode and what it changes.
TEST_F(ExamSelection, SingleCourseSelectionAndItsEffectsOnTheOtherMode)
{
    addExamSeven();
    ASSERT_TRUE(select(ExamMode::Multi, QStringLiteral("7")));
    ASSERT_TRUE(addRow(sabit(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("3")},
                                                 {QStringLiteral("TARIH"), QStringLiteral("10.06.2024")},
                                                 {QStringLiteral("der_adi"), QStringLiteral("Yüksekokul")},
                                                 {QStringLiteral("sosss"), QStringLiteral("40")},
                                                 {QStringLiteral("Ders1"), QStringLiteral("MATEMATİK")}}));
    ASSERT_TRUE(addRow(cevap(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("3")},
                                                 {QStringLiteral("sozel_b"), QStringLiteral("EDCBA")}}));

    ASSERT_TRUE(select(ExamMode::Single, QStringLiteral("3")));
    EXPECT_EQ(app.state.singleCourseExamNo, QStringLiteral("3"));
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 3"));
    EXPECT_EQ(app.state.institutionNameSingle, QStringLiteral("Yüksekokul"));
    EXPECT_EQ(app.state.examDateSingle, QStringLiteral("10.06.2024"));
    // The count stays text in single-course mode, whereas course(n).questionCount is a number.
    EXPECT_EQ(app.state.singleCourseQuestionCount, QStringLiteral("40"));
    // A missing key is filled with 100 blanks here, against 250 in multi-course mode.
    EXPECT_EQ(app.state.answerKeysSingle[0], QString(100, u' '));
    EXPECT_EQ(app.state.answerKeysSingle[1], QStringLiteral("EDCBA"));
    EXPECT_EQ(geciciKeys(ExamMode::Single)[1], QStringLiteral("EDCBA"));

    // The multi-course mode keeps its exam and keys, but slot 1 now names the single course
    // and the multi-course institution is empty; CourseTable keeps the multi-course name.
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("7"));
    EXPECT_EQ(app.state.answerKeysMulti[0], QStringLiteral("ABCDE"));
    EXPECT_EQ(geciciKeys(ExamMode::Multi)[0], QStringLiteral("ABCDE"));
    // The first course name is one value shared by both modes, so the single course replaces
    // "Anatomi" here, while course(1) still has it. Slots from 2 on are not affected.
    EXPECT_EQ(app.state.courseName(1), QStringLiteral("MATEMATİK"));
    EXPECT_EQ(app.state.course(1).name, QStringLiteral("Anatomi"));
    EXPECT_EQ(app.state.courseName(2), QStringLiteral("Fizyoloji"));
    EXPECT_TRUE(app.state.institutionNameMulti.isEmpty());

    // A single-course number without a row keeps the single-course constants.
    ASSERT_TRUE(select(ExamMode::Single, QStringLiteral("4")));
    EXPECT_EQ(app.state.institutionNameSingle, QStringLiteral("Yüksekokul"));
    EXPECT_EQ(app.state.courseName(1), QStringLiteral("MATEMATİK"));
    // The keys are emptied even though the constants stay, so exam 4 cannot be marked with the
    // keys of exam 3.
    for (const QString &k : app.state.answerKeysSingle)
        EXPECT_TRUE(k.isEmpty());
}

// A row that exists but has empty fields overwrites the earlier constants with empty texts. That
// is the opposite of a number without a row, which keeps them.
TEST_F(ExamSelection, SingleCourseRowWithEmptyFieldsEmptiesTheConstants)
{
    app.state.institutionNameSingle = QStringLiteral("Eski");
    // courseName(1) reads this value, as the check after the selection shows.
    app.state.firstCourseName = QStringLiteral("ESKİ");
    app.state.examDateSingle = QStringLiteral("01.01.2020");
    app.state.singleCourseQuestionCount = QStringLiteral("20");
    ASSERT_TRUE(addRow(sabit(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("5")}}));
    ASSERT_TRUE(select(ExamMode::Single, QStringLiteral("5")));
    EXPECT_TRUE(app.state.institutionNameSingle.isEmpty());
    // Empty here, and not the single blank that a multi-course load puts in place of a missing
    // name.
    EXPECT_TRUE(app.state.courseName(1).isEmpty());
    EXPECT_TRUE(app.state.examDateSingle.isEmpty());
    EXPECT_TRUE(app.state.singleCourseQuestionCount.isEmpty());
}

} // namespace
