// The sort order of the list menus, the texts each viewer sets and the opening of a list's
// data with its refusals.
#include "lists/ListCatalogue.h"
#include "lists/ListData.h"
#include "lists/ListDocument.h"
#include "lists/ListFigures.h"
#include "lists/ListSortOrder.h"
#include "support/DataFixture.h"
#include "support/ListExam.h"
#include "support/ProgramFolder.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tezra;
using namespace tezra::lists;

namespace {

// Feeds the list code with a ready exam state or with exams written into a program folder, and
// compares the outcome with literal texts and row orders. The sort, heading and percentage tests
// work on plain values and are given no folder; the tests on the ListDataTest fixture open the
// written databases. The two halves meet in the index name: the names a menu choice stores in
// ListSortIndex are the ones openListData takes to order the rows. Most tests walk a table of
// cases and stream a label, index or object name, so a failure tells its case. Where a test
// damages a database, its own handle on the file is closed before a list is opened.
struct SortCase {
    const char *label;
    bool multi;
    QString comboText;
    std::optional<QString> before;
    std::optional<QString> after;
};

// The index and the caption follow different rules. An entry of the mode's own menu replaces the
// index and any other text leaves it alone, while the caption takes over the combo's text in
// either case. So the index and the caption can disagree: after "numara" the index is still E_Adi
// and the caption reads "numara".
TEST(ListSortOrder, EachChoiceSetsItsIndexAndEveryTextTheCaption)
{
    const QString old = QStringLiteral("E_Adi");
    const SortCase cases[] = {
        {"Numara", true, QStringLiteral("Numara"), std::nullopt, QStringLiteral("Numara")},
        {"name", true, QStringLiteral("Adı Soyadı"), std::nullopt, QStringLiteral("E_Adi")},
        {"total", true, QStringLiteral("Toplam Puan"), old, QStringLiteral("der_KPS")},
        {"single name", false, QStringLiteral("Adı Soyadı"), QStringLiteral("der_KPS"), QStringLiteral("E_Adi")},
        {"student number", false, QStringLiteral("Öğrenci No"), std::nullopt, QStringLiteral("E_DERNO")},
        {"score", false, QStringLiteral("Puan"), old, QStringLiteral("der_sos")},
        // No exam made current yet: the combo is empty and the index stays as it was.
        {"empty keeps no value", true, QString(), std::nullopt, std::nullopt},
        {"empty keeps the last index", false, QString(), old, old},
        // The comparison is exact: another case or trailing blank is no entry.
        {"other case", true, QStringLiteral("numara"), old, old},
        {"trailing blank", true, QStringLiteral("Numara "), old, old},
        {"dotted capital", true, QStringLiteral("ADI SOYADI"), old, old},
        // Each menu knows only its own entries.
        {"single entry in multi", true, QStringLiteral("Puan"), old, old},
        {"multi entry in single", false, QStringLiteral("Toplam Puan"), old, old},
    };
    for (const SortCase &c : cases) {
        // The starting caption equals none of the combo texts, so a call that left the caption
        // untouched would fail in every case, the two with an empty text included.
        ListSortOrder order{c.before, QStringLiteral("old caption")};
        if (c.multi)
            SetMultiCourseListOrder(order, c.comboText);
        else
            SetSingleCourseListOrder(order, c.comboText);
        // This compares optionals: std::nullopt equals only std::nullopt, so an index set to an
        // empty string would not pass as "no value".
        EXPECT_EQ(order.ListSortIndex, c.after) << c.label;
        EXPECT_EQ(order.ListSortCaption, c.comboText) << c.label;
    }
    // The choices are compared in order as well as in content, so moving an entry within a menu
    // fails here too. Their words must stay equal to the texts the two setters match above, since
    // that comparison is exact.
    EXPECT_EQ(multiCourseSortChoices(), QStringList({QStringLiteral("Numara"), QStringLiteral("Adı Soyadı"),
                                                     QStringLiteral("Toplam Puan")}));
    EXPECT_EQ(singleCourseSortChoices(), QStringList({QStringLiteral("Adı Soyadı"), QStringLiteral("Öğrenci No"),
                                                      QStringLiteral("Puan")}));
}

QString textOf(const ListTexts &texts, const QString &name)
{
    for (const auto &[n, v] : texts) {
        if (n == name)
            return v;
    }
    return QStringLiteral("<none>");
}

TEST(ListTexts, TheHeadingBlockOfBothModes)
{
    // Both numbers carry blanks on purpose: the titles below must read "12" and "5". One state
    // holds the data of both modes, so the expected institution and date also show that each list
    // takes those of its own mode.
    CurrentExamState s = test::listExamState(QStringLiteral(" 12 "), QStringLiteral("5   "));
    const ListTexts multi = listTexts(listKind(ListId::GYGKListe), s, QStringLiteral("Toplam Puan"));
    EXPECT_EQ(textOf(multi, QStringLiteral("Text19")), QStringLiteral("İSTANBUL TIP FAKÜLTESİ"));
    EXPECT_EQ(textOf(multi, QStringLiteral("Text23")), QStringLiteral("12.06.2026 Tarihinde yapılan 12 numaralı sınav"));
    EXPECT_EQ(textOf(multi, QStringLiteral("Text25")), QStringLiteral("Toplam Puan"));
    EXPECT_EQ(textOf(multi, QStringLiteral("Text17")), QStringLiteral("<none>"));

    const ListTexts single = listTexts(listKind(ListId::ListeDNo), s, QStringLiteral("Puan"));
    EXPECT_EQ(textOf(single, QStringLiteral("Text19")), QStringLiteral("SAĞLIK YÜKSEKOKULU"));
    EXPECT_EQ(textOf(single, QStringLiteral("Text23")),
              QStringLiteral("03.07.2026 Tarihinde yapılan 5 numaralı Ders Başarı Sınavı"));
    EXPECT_EQ(textOf(single, QStringLiteral("Text17")), QStringLiteral("TÜRKÇE"));
    EXPECT_EQ(textOf(single, QStringLiteral("Text25")), QStringLiteral("Puan"));
    // The four are Text17, Text19, Text23 and Text25, each checked above, so an additional object
    // set for this list fails here.
    EXPECT_EQ(single.size(), 4);

    // An empty institution leaves Text19 empty; the title keeps its words; only blanks are
    // taken off the number's ends, not tabs or inner blanks.
    s.institutionNameMulti.clear();
    s.examDateMulti.clear();
    // The leading blank goes, the inner one stays, and the tab at the end stops the trimming,
    // which leaves "1 2" and the tab. QString::trimmed() would take the tab as well and fail the
    // title check below.
    s.multiCourseExamNo = QStringLiteral(" 1 2\t");
    const ListTexts bare = listTexts(listKind(ListId::TamListe2), s, QString());
    EXPECT_EQ(textOf(bare, QStringLiteral("Text19")), QString());
    EXPECT_EQ(textOf(bare, QStringLiteral("Text23")), QStringLiteral(" Tarihinde yapılan 1 2\t numaralı sınav"));
    EXPECT_EQ(textOf(bare, QStringLiteral("Text25")), QString());
}

// An unused slot shows differently from list to list. Its missing name is set as one blank, its
// missing count as "()" in the lists that print counts in brackets and as an empty text in
// TamListe, which prints them bare. Slot 3 is the unused one in this state.
TEST(ListTexts, CourseNamesAndCountsOfEachList)
{
    const CurrentExamState s = test::listExamState(QStringLiteral("12"));
    struct Case {
        ListId list;
        QString object;
        QString value;
    };
    // The total for TamListe goes beyond the counts it shows: 11 × 20 = 220 from the shown slots,
    // plus 30 from slot 13, gives 250.
    const Case cases[] = {
        {ListId::GYGKListe, QStringLiteral("Text6"), QStringLiteral("TÜRKÇE")},
        {ListId::GYGKListe, QStringLiteral("Text10"), QStringLiteral(" ")}, // slot 3 has no name
        {ListId::GYGKListe, QStringLiteral("Text13"), QStringLiteral("DERS 6")},
        {ListId::EBListe, QStringLiteral("Text6"), QStringLiteral("DERS 7")},
        {ListId::EBListe, QStringLiteral("Text13"), QStringLiteral("DERS 12")},
        {ListId::Liste3, QStringLiteral("Text6"), QStringLiteral(" ")},
        {ListId::Liste4, QStringLiteral("Text13"), QStringLiteral(" ")},
        {ListId::TamListe2, QStringLiteral("Text24"), QStringLiteral("DERS 7")},
        {ListId::TamListe2, QStringLiteral("Text35"), QStringLiteral("DERS 12")},
        {ListId::TamListe2, QStringLiteral("Text5"), QStringLiteral("<none>")}, // no counts
        {ListId::TamListe3, QStringLiteral("Text5"), QStringLiteral("(20)")},
        {ListId::TamListe3, QStringLiteral("Text32"), QStringLiteral("()")}, // slot 3 without a count
        {ListId::TamListe3, QStringLiteral("Text16"), QStringLiteral("(20)")},
        {ListId::TamListe4, QStringLiteral("Text62"), QStringLiteral("(20)")},
        {ListId::TamListe4, QStringLiteral("Text64"), QStringLiteral("()")},
        {ListId::TamListe4, QStringLiteral("Text73"), QStringLiteral("(20)")},
        {ListId::TamListe, QStringLiteral("Text36"), QStringLiteral("20")},
        {ListId::TamListe, QStringLiteral("Text38"), QString()},
        {ListId::TamListe, QStringLiteral("Text47"), QStringLiteral("20")},
        // Eleven courses of 20 and slot 13 of 30, which the list does not show.
        {ListId::TamListe, QStringLiteral("Text48"), QStringLiteral("250")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(textOf(listTexts(listKind(c.list), s, QString()), c.object), c.value)
            << QString::fromUtf16(listKind(c.list).definitionName).toStdString() << " " << c.object.toStdString();
    }
}

TEST(ListTexts, TheMultiCourseListsNameTheirOwnFirstCourseAfterASingleCourseExamWasChosen)
{
    // The multi-course exam was chosen with ANATOMİ as its course 1; the single-course exam
    // chosen after it names the shared first course KİMYA.
    CurrentExamState s = test::listExamState(QStringLiteral("12"), QStringLiteral("5"));
    // Course 1 is held twice in the state: in slot 1 of the courses and in firstCourseName. The
    // two are given different names here, so a list that reads the wrong one is caught. The
    // multi-course lists must take the slot, the single-course lists the shared name.
    s.setCourse(1, {QStringLiteral("ANATOMİ"), 20});
    s.firstCourseName = QStringLiteral("KİMYA");
    for (ListId id : {ListId::GYGKListe, ListId::TamListe, ListId::TamListe2, ListId::TamListe3, ListId::TamListe4})
        EXPECT_EQ(textOf(listTexts(listKind(id), s, QString()), QStringLiteral("Text6")), QStringLiteral("ANATOMİ"))
            << QString::fromUtf16(listKind(id).definitionName).toStdString();
    for (ListId id : {ListId::ListeD, ListId::ListeDNo})
        EXPECT_EQ(textOf(listTexts(listKind(id), s, QString()), QStringLiteral("Text17")), QStringLiteral("KİMYA"));
}

// The sum runs over the slots of the state, not over the texts printed in the list, and takes each
// count as it is, zero and negative ones included.
TEST(ListTexts, TheTotalQuestionCountAddsEverySlot)
{
    CurrentExamState s;
    for (int slot = 1; slot <= 12; ++slot)
        s.setCourse(slot, {QStringLiteral("D"), 20});
    // Twelve slots of 20 make 240, and slot 13 lifts the total to 270. A sum that stopped at the
    // twelve shown courses would give 240.
    s.setCourse(13, {QStringLiteral("D"), 30});
    EXPECT_EQ(textOf(listTexts(listKind(ListId::TamListe), s, QString()), QStringLiteral("Text48")), QStringLiteral("270"));
    // A fresh state drops the thirteen courses set above. With no slot set the total prints as "0"
    // and not as an empty text, unlike the count of a single unused slot.
    s = CurrentExamState{};
    EXPECT_EQ(textOf(listTexts(listKind(ListId::TamListe), s, QString()), QStringLiteral("Text48")), QStringLiteral("0"));
    // Slot 30 counts too, far behind the slots shown: 7 + 0 - 2 = 5. The blank names do not keep
    // these slots out of the sum.
    s.setCourse(30, {QStringLiteral(" "), 7});
    s.setCourse(2, {QStringLiteral(" "), 0});
    s.setCourse(5, {QStringLiteral(" "), -2});
    EXPECT_EQ(textOf(listTexts(listKind(ListId::TamListe), s, QString()), QStringLiteral("Text48")), QStringLiteral("5"));
    // The negative count of slot 5 is printed as it stands; only the percentage treats such a
    // count as unusable.
    EXPECT_EQ(textOf(listTexts(listKind(ListId::TamListe), s, QString()), QStringLiteral("Text40")), QStringLiteral("-2"));
}

// The percentage is average / count × 100, so 17.5 of 25 gives 70,00. The count arrives as text
// and its leading number is used, as "25 soru" shows. An empty, zero or negative count and a
// missing average all end as ",00", so no division by zero reaches the print. The pattern writes
// no zero before the comma: 0.1 of 20 is ",50".
TEST(ListFigures, SuccessPercentages)
{
    struct Case {
        std::optional<double> average;
        QString count;
        QString text;
    };
    // For the average 12.3456 of 20 the exact way gives 61.728, printed 61,73. Rounding the
    // average to 12.35 first would give 61,75.
    const Case cases[] = {
        {17.5, QStringLiteral("25"), QStringLiteral("70,00")},
        {17.5, QStringLiteral("0"), QStringLiteral(",00")},
        {17.5, QStringLiteral("-5"), QStringLiteral(",00")},
        {17.5, QString(), QStringLiteral(",00")},
        {std::nullopt, QStringLiteral("25"), QStringLiteral(",00")}, // a list of no rows
        {0.1, QStringLiteral("20"), QStringLiteral(",50")},
        {1.0, QStringLiteral("3"), QStringLiteral("33,33")},
        {2.0, QStringLiteral("3"), QStringLiteral("66,67")},
        {0.0001, QStringLiteral("1"), QStringLiteral(",01")},
        {0.00004, QStringLiteral("1"), QStringLiteral(",00")},
        {30.0, QStringLiteral("20"), QStringLiteral("150,00")},
        {-1.0, QStringLiteral("8"), QStringLiteral("-12,50")},
        // The average as computed, not as printed with two decimals.
        {12.3456, QStringLiteral("20"), QStringLiteral("61,73")},
        {12345.0, QStringLiteral("10"), QStringLiteral("123450,00")},
        {17.5, QStringLiteral("25 soru"), QStringLiteral("70,00")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(successPercentText(c.average, c.count), c.text) << c.count.toStdString();
    // Exact halves go away from zero.
    EXPECT_EQ(percentPatternText(0.125), QStringLiteral(",13"));
    // The sign stays in front of the comma although there is no digit between them.
    EXPECT_EQ(percentPatternText(-0.125), QStringLiteral("-,13"));
    // As a double, 2.675 lies slightly below the decimal half, so rounding its exact binary value
    // would give 2,67. The expected 2,68 needs the value to be taken as the decimal number it is
    // written as.
    EXPECT_EQ(percentPatternText(2.675), QStringLiteral("2,68"));
    // A value that rounds to zero loses its minus sign; "-,00" would be wrong.
    EXPECT_EQ(percentPatternText(-0.001), QStringLiteral(",00"));
    // The rounding carries through all the nines and adds a digit in front.
    EXPECT_EQ(percentPatternText(99.995), QStringLiteral("100,00"));
    // No thousands separator, and a percentage without a value prints as none at all.
    EXPECT_EQ(percentPatternText(12345.678), QStringLiteral("12345,68"));
    EXPECT_EQ(percentPatternText(std::nan("")), QStringLiteral(",00"));
}

// Holds one multi-course and one single-course exam for each test. GoogleTest makes a new fixture
// object and runs SetUp for every test, so both exams are written again before a test drops a
// table or overwrites a file.
class ListDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with a
        // folder or an exam that could not be made.
        ASSERT_TRUE(program.ok);
        // The two blanks at the end belong to the number. The lists find this exam only under "12
        // ", so the calls below must pass them along.
        ASSERT_TRUE(test::writeMultiCourseExam(program.folder(), QStringLiteral("12  ")));
        ASSERT_TRUE(test::writeSingleCourseExam(program.folder(), QStringLiteral("5")));
    }
    // Hands the number and the index on untouched. An index of std::nullopt stands for a sort
    // order not chosen yet, which is a different input from an empty name.
    Result<ListData> open(ListId id, const QString &examNo, const std::optional<QString> &index)
    {
        return openListData(listKind(id), program.folder(), examNo, index);
    }
    test::ProgramFolder program;
};

TEST_F(ListDataTest, TheRowsComeInTheOrderOfTheChosenIndex)
{
    struct Case {
        ListId list;
        QString examNo;
        QString index;
        const char *numbers; // separated by blanks
    };
    // Student 77 comes after 2024000005 in the Numara order, as text sorts and not as numeric
    // values would. In the E_Adi order the same student comes first, and both modes give the same
    // sequence for it.
    const Case cases[] = {
        {ListId::GYGKListe, QStringLiteral("12  "), QStringLiteral("der_KPS"),
         "2024000001 2024000005 2024000003 2024000004 77"},
        {ListId::TamListe, QStringLiteral("12  "), QStringLiteral("Numara"),
         "2024000001 2024000003 2024000004 2024000005 77"},
        {ListId::Liste4, QStringLiteral("12  "), QStringLiteral("E_Adi"),
         "77 2024000004 2024000005 2024000001 2024000003"},
        {ListId::ListeD, QStringLiteral("5"), QStringLiteral("E_Adi"),
         "77 2024000004 2024000005 2024000001 2024000003"},
        {ListId::ListeDNo, QStringLiteral("5"), QStringLiteral("der_sos"),
         "2024000001 2024000005 2024000003 2024000004 77"},
        {ListId::ListeD, QStringLiteral("5"), QStringLiteral("E_DERNO"),
         "00001 00003 00004 00005 77"},
    };
    for (const Case &c : cases) {
        Result<ListData> data = open(c.list, c.examNo, c.index);
        ASSERT_TRUE(data.ok()) << c.index.toStdString();
        // Under E_DERNO the sorted column itself is read, so the expected text shows that index's
        // own key. The other orders are recognised by the student number in E_Grno.
        const QString field = c.index == QStringLiteral("E_DERNO") ? QStringLiteral("E_DERNO") : QStringLiteral("E_Grno");
        QStringList got;
        // Blanks around a value are taken off, because the expected numbers are joined with single
        // blanks and padding would break the comparison.
        for (const QString &n : test::columnTexts(*data->orderedResults(), field))
            got.append(n.trimmed());
        EXPECT_EQ(got.join(u' '), QLatin1String(c.numbers)) << c.index.toStdString();
        // The group codes are opened for multi-course lists only; for a single-course list the
        // pointer stays null and must not be followed.
        EXPECT_EQ(data->groups != nullptr, listKind(c.list).mode == ExamMode::Multi);
    }
}

TEST_F(ListDataTest, EveryWayTheRowsCannotBeHadIsRefused)
{
    struct Case {
        const char *label;
        ListId list;
        QString examNo;
        std::optional<QString> index;
    };
    // The number is matched exactly, so "12" does not find the exam "12  ". An index must exist on
    // the table of the list's own mode: der_sos is valid for ListeD above and refused for
    // GYGKListe here.
    const Case cases[] = {
        {"no current exam", ListId::GYGKListe, QString(), QStringLiteral("der_KPS")},
        {"no current single-course exam", ListId::ListeD, QString(), QStringLiteral("E_Adi")},
        {"not evaluated", ListId::TamListe, QStringLiteral("13"), QStringLiteral("der_KPS")},
        {"number without its blanks", ListId::TamListe, QStringLiteral("12"), QStringLiteral("der_KPS")},
        {"no sort chosen yet", ListId::GYGKListe, QStringLiteral("12  "), std::nullopt},
        {"empty index name", ListId::GYGKListe, QStringLiteral("12  "), QString()},
        {"index of the other mode", ListId::GYGKListe, QStringLiteral("12  "), QStringLiteral("der_sos")},
        {"single-course table lacks Numara", ListId::ListeD, QStringLiteral("5"), QStringLiteral("Numara")},
        {"exam of the other mode", ListId::ListeD, QStringLiteral("12  "), QStringLiteral("E_Adi")},
    };
    for (const Case &c : cases) {
        Result<ListData> data = open(c.list, c.examNo, c.index);
        EXPECT_FALSE(data.ok()) << c.label;
        // All these causes share one message, so a caller cannot tell from it which one applied.
        EXPECT_EQ(data.message(), notEvaluatedMessage()) << c.label;
    }
}

TEST_F(ListDataTest, TheMultiCourseListsNeedTheGroupCodeTable)
{
    {
        // The block ends this connection before the lists below open the same file, so they meet
        // the table already dropped and no second handle on the database.
        auto db = data::Database::open(program.path(files::multiDatabase));
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)->dropTable(QStringLiteral("Gruplar")).ok());
    }
    EXPECT_EQ(open(ListId::GYGKListe, QStringLiteral("12  "), QStringLiteral("der_KPS")).message(),
              notEvaluatedMessage());
    // The single-course list opens as before, since it does not need the group codes.
    EXPECT_TRUE(open(ListId::ListeD, QStringLiteral("5"), QStringLiteral("E_Adi")).ok());
}

TEST_F(ListDataTest, ADamagedDatabaseIsToldAsUnreadableNotAsNotEvaluated)
{
    // The file's first page (the list of its tables) is overwritten: the database opens as
    // no database at all.
    {
        // ReadWrite keeps the rest of the file, where WriteOnly alone would cut it to nothing.
        // Only the first 16 bytes change, and the end of the block closes the file, so the bytes
        // are written out before the list is opened.
        QFile f(program.path(files::singleDatabase));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(QByteArray(16, '\x5a')), 16);
    }
    Result<ListData> single = open(ListId::ListeD, QStringLiteral("5"), QStringLiteral("E_Adi"));
    ASSERT_FALSE(single.ok());
    EXPECT_NE(single.message(), notEvaluatedMessage());
    // Only the fixed start of the message and the path are pinned down; the wording of the reason
    // after them is left open.
    EXPECT_TRUE(single.message().startsWith(QStringLiteral("Sınavın veritabanı okunamadı: "))) << single.message().toStdString();
    EXPECT_TRUE(single.message().contains(QDir::toNativeSeparators(program.path(files::singleDatabase))));
    // A table that is not there still means the exam was not evaluated.
    EXPECT_EQ(open(ListId::GYGKListe, QStringLiteral("13"), QStringLiteral("der_KPS")).message(), notEvaluatedMessage());
}

TEST_F(ListDataTest, APageWhoseRowsCannotBeReadIsToldAsAnUnreadableDatabase)
{
    // The table's rows are damaged, its indexes are not: the list opens and counts its pages,
    // and the first page's rows cannot be read.
    ASSERT_TRUE(test::installReports(program.folder()));
    // The table is named after the exam number with both of its blanks.
    ASSERT_TRUE(test::damageTable(program.path(files::multiDatabase), "oss12  "));
    const CurrentExamState state = test::listExamState(QStringLiteral("12  "));
    for (const QString &index : {QStringLiteral("der_KPS"), QStringLiteral("E_Adi")}) {
        Result<ListData> data = open(ListId::GYGKListe, QStringLiteral("12  "), index);
        ASSERT_TRUE(data.ok()) << data.message().toStdString();
        const ListKind &kind = listKind(ListId::GYGKListe);
        auto doc = makeListDocument(kind, *data, listTexts(kind, state, QString()), program.folder(), {});
        // The failure may show as early as the making of the document, if rows are read there, or
        // only with the first page. Either is accepted as long as the message starts the same way,
        // and the loop then goes on to the next index.
        if (!doc) {
            EXPECT_TRUE(doc.message().startsWith(QStringLiteral("Sınavın veritabanı okunamadı: "))) << doc.message().toStdString();
            continue;
        }
        (*doc)->page(0);
        // The status must be asked after page(0), since that call makes the rows be read; the
        // failure is reported here and not by page() itself.
        const Status s = (*doc)->status();
        ASSERT_FALSE(s.ok()) << index.toStdString();
        EXPECT_TRUE(s.message().startsWith(QStringLiteral("Sınavın veritabanı okunamadı: ") +
                                           QDir::toNativeSeparators(program.path(files::multiDatabase))))
            << s.message().toStdString();
    }
}

TEST_F(ListDataTest, AMissingDatabaseIsRefused)
{
    ASSERT_TRUE(QFile::remove(program.path(files::singleDatabase)));
    EXPECT_EQ(open(ListId::ListeD, QStringLiteral("5"), QStringLiteral("E_Adi")).message(), notEvaluatedMessage());
    // Trying to open the list must not leave a new, empty database behind where the file was
    // missing.
    EXPECT_FALSE(QFile::exists(program.path(files::singleDatabase)));
}

TEST_F(ListDataTest, EachListHasAConnectionOfItsOwn)
{
    const QString file = program.path(files::multiDatabase);
    // The count is taken as a base, so the checks hold even if the setup had left connections
    // open.
    const int before = data::Database::openConnectionCount(file);
    {
        Result<ListData> a = open(ListId::GYGKListe, QStringLiteral("12  "), QStringLiteral("der_KPS"));
        Result<ListData> b = open(ListId::TamListe, QStringLiteral("12  "), QStringLiteral("E_Adi"));
        ASSERT_TRUE(a.ok() && b.ok());
        // Two lists on one file add two connections. Each keeps its own index as well, so opening
        // the second does not reorder the rows of the first.
        EXPECT_EQ(data::Database::openConnectionCount(file), before + 2);
        EXPECT_EQ(a->orderedResults()->index(), QStringLiteral("der_KPS"));
        EXPECT_EQ(b->orderedResults()->index(), QStringLiteral("E_Adi"));
    }
    // Both results went out of scope with the block, and their connections must be closed with
    // them.
    EXPECT_EQ(data::Database::openConnectionCount(file), before);
}

} // namespace
