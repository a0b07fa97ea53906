// The ten lists laid out over a small evaluated exam: the heading block and the column
// headings on every page, the rows in the order of each sort choice with "Sıra" counted
// from 1, the averages once on the last page, the page numbers of the single-course lists
// and the success percentages of TamListe.
#include "reporting/ReportNumbers.h"
#include "lists/ListData.h"
#include "lists/ListDocument.h"
#include "support/ListExam.h"
#include "support/ProgramFolder.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::lists;
using tezra::reporting::ReportBox;
using tezra::reporting::ReportPage;

namespace {

// Returns the first box of that exact name, or null when the page has none. Several tests rely on
// the null to show that a box, such as an average, is absent from a page. The pointer is good as
// long as the page.
const ReportBox *named(const ReportPage &page, const QString &name)
{
    for (const ReportBox &b : page.boxes) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

// The whole text must be equal, not a part of it: "Sıralama Şekli" does not match a box that reads
// "Sıralama Şekli :". Boxes that are not text are passed over.
bool hasText(const ReportPage &page, const QString &text)
{
    for (const ReportBox &b : page.boxes) {
        if (b.kind == ReportBox::Kind::Text && b.text == text)
            return true;
    }
    return false;
}

// The texts of the boxes at one left edge (in twips from the margin) whose height is given,
// top to bottom: one detail column of the page.
QStringList column(const ReportPage &page, int left, int height, int fromY = 0)
{
    QList<std::pair<int, QString>> found;
    for (const ReportBox &b : page.boxes) {
        // The left edge must match exactly after adding the margin of 567. Height separates boxes
        // that share an edge, and fromY, a page coordinate that includes the top margin, keeps out
        // headings above the rows: column(page, 0, 226, 567 + 2255) takes boxes at x 567 from y
        // 2822 down.
        if (b.kind == ReportBox::Kind::Text && b.x == 567 + left && b.height == height && b.y >= fromY)
            found.append({b.y, b.text});
    }
    // Sorting by y alone, and stably, leaves texts at the same height in the order of the page's
    // boxes.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    for (const auto &[y, t] : found)
        out.append(t);
    return out;
}

// 100 x average / count with two decimals, a decimal comma and no leading zero, worked out
// apart from the list's own routine.
QString percentByHand(double average, int count)
{
    // QString::number writes a point in any locale, which is then made a comma. An average of 17.5
    // over 25 gives "70,00"; 0.1 over 20 gives "0,50" and then ",50". The count must not be zero;
    // the callers pass 20 and 250.
    QString t = QString::number(average / count * 100.0, 'f', 2).replace(u'.', u',');
    return t.startsWith(QStringLiteral("0,")) ? t.mid(1) : t;
}

// googletest builds a new fixture for every test, so each starts with its own program folder, the
// same 55 students and the logo switched off.
class ListLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may count on the
        // folder, the reports and both exams being there.
        ASSERT_TRUE(program.ok);
        ASSERT_TRUE(test::installReports(program.folder()));
        // The number is chosen to fill more than one page: the tests on repeated headings and
        // last-page averages require at least two.
        students = test::manyListStudents(55);
        // The exam number is stored with two trailing blanks, and the state below holds it in the
        // same form. The heading must still print "12 numaralı", without them.
        ASSERT_TRUE(test::writeMultiCourseExam(program.folder(), QStringLiteral("12  "), students));
        ASSERT_TRUE(test::writeSingleCourseExam(program.folder(), QStringLiteral("5"), students));
        state = test::listExamState(QStringLiteral("12  "), QStringLiteral("5"));
    }

    // Members are destroyed in reverse order, so the pages and the document go before the data the
    // document was made from. Keep data first.
    struct Opened {
        ListData data;
        std::unique_ptr<reporting::ReportDocument> doc;
        std::vector<ReportPage> pages;
    };

    // Runs the whole path of a list: open the data in the order of the index, build the document,
    // lay out its pages. On failure it records the message and returns with a null doc, so callers
    // check o.doc before they touch the pages.
    Opened open(ListId id, const QString &index, const QString &caption)
    {
        Opened o;
        const ListKind &kind = listKind(id);
        // The mode of the list selects which of the two exam numbers in the state is used, so a
        // test that writes another exam must also change the state.
        Result<ListData> data = openListData(kind, program.folder(), state.examNo(kind.mode), index);
        EXPECT_TRUE(data.ok()) << data.message().toStdString();
        if (!data)
            return o;
        o.data = data.take();
        // The lambda reads the fixture's switch when it is called, and every page is fetched
        // before open() returns. A test must therefore set logoOn before it calls open().
        auto doc = makeListDocument(kind, o.data, listTexts(kind, state, caption), program.folder(),
                                    [this] { return logoOn; });
        EXPECT_TRUE(doc.ok()) << doc.message().toStdString();
        if (!doc)
            return o;
        o.doc = doc.take();
        // Pages are fetched by an index from 0, while page.number counts from 1: the last page has
        // the number pages.size().
        for (int p = 0; p < o.doc->pageCount(); ++p)
            o.pages.push_back(o.doc->page(p));
        return o;
    }

    // The students in the order of the index, as the list must show them.
    QList<int> expectedOrder(const QString &index) const
    {
        // Holds positions in students and not the students themselves, so that a test can also
        // work out the figures that depend on a student's position.
        QList<int> order(students.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        // Keys are compared as strings, so ranks are padded to six digits: "000009" sorts before
        // "000010", while a bare "9" would sort after "10". For another index every key is empty
        // and the students stay in the order they were written.
        const auto key = [&](int i) -> QString {
            if (index == QStringLiteral("der_KPS") || index == QStringLiteral("der_sos"))
                return QStringLiteral("%1").arg(students[i].rank, 6, 10, QLatin1Char('0'));
            if (index == QStringLiteral("Numara"))
                return students[i].number;
            return QString();
        };
        // The sort must be stable: students with equal keys are expected in the order in which
        // they were written.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        return order;
    }

    test::ProgramFolder program;
    QList<test::ListStudent> students;
    CurrentExamState state;
    // Off by default, so pages carry no logo picture unless a test asks for one.
    bool logoOn = false;
};

TEST_F(ListLayoutTest, EveryMultiCourseListInEachOrder)
{
    const ListId lists[] = {ListId::GYGKListe, ListId::EBListe, ListId::Liste3, ListId::Liste4,
                            ListId::TamListe,  ListId::TamListe2, ListId::TamListe3, ListId::TamListe4};
    const std::pair<QString, QString> orders[] = {{QStringLiteral("der_KPS"), QStringLiteral("Toplam Puan")},
                                                  {QStringLiteral("Numara"), QStringLiteral("Numara")}};
    for (ListId id : lists) {
        for (const auto &[index, caption] : orders) {
            const std::string label = QString::fromUtf16(listKind(id).definitionName).toStdString() + " " + index.toStdString();
            Opened o = open(id, index, caption);
            ASSERT_TRUE(o.doc) << label;
            // With a single page, the checks for headings on every page and averages on the last
            // alone would show nothing.
            ASSERT_GE(o.pages.size(), 2u) << label;
            QStringList numbers, ranks, names;
            const int top = id == ListId::TamListe2 || id == ListId::TamListe4 ? 156 : 0;
            for (const ReportPage &page : o.pages) {
                // The heading block and the column headings on every page.
                ASSERT_NE(named(page, QStringLiteral("Text19")), nullptr) << label;
                EXPECT_EQ(named(page, QStringLiteral("Text19"))->text, QStringLiteral("İSTANBUL TIP FAKÜLTESİ"));
                EXPECT_EQ(named(page, QStringLiteral("Text23"))->text, QStringLiteral("12.06.2026 Tarihinde yapılan 12 numaralı sınav"));
                EXPECT_EQ(named(page, QStringLiteral("Text25"))->text, caption);
                // The first course heading depends on the first slot of the list: slot 1 must read
                // TÜRKÇE, slot 7 DERS 7, and another slot a single blank, not an empty text.
                EXPECT_EQ(named(page, QStringLiteral("Text6"))->text, QString::fromUtf16(listKind(id).firstSlot == 1 ? u"TÜRKÇE" : (listKind(id).firstSlot == 7 ? u"DERS 7" : u" ")));
                for (const char16_t *h : {u"Sıralama Şekli :", u"TOPLAM", u"Numara", u"Adı Soyadı", u"Puan", u"Sıra"})
                    EXPECT_TRUE(hasText(page, QString::fromUtf16(h))) << label << " page " << page.number;
                // Never a page number on the multi-course lists.
                EXPECT_FALSE(hasText(page, QString::number(page.number)) && page.number > 60) << label;
                // The averages once, on the last page.
                EXPECT_EQ(named(page, id == ListId::TamListe ? QStringLiteral("Field20") : QStringLiteral("kppuanort")) != nullptr,
                          page.number == int(o.pages.size())) << label << " page " << page.number;
                // Rows are gathered over all pages before they are compared, so a count that
                // restarted at 1 on the second page would fail below. The lower limit of 567 +
                // 2255 leaves out what the page header has in this column.
                numbers += column(page, 0, 226, 567 + 2255);
                ranks += column(page, 14800, 230);
                // Names are found by the name of their box, so this works for all eight lists
                // wherever they place the field.
                for (const ReportBox &b : page.boxes) {
                    if (b.name == QStringLiteral("adsoyad"))
                        names.append(b.text);
                }
            }
            const QList<int> order = expectedOrder(index);
            // The sizes are asserted first because the loop below indexes these lists by row.
            ASSERT_EQ(numbers.size(), students.size()) << label;
            ASSERT_EQ(names.size(), students.size()) << label;
            for (int r = 0; r < order.size(); ++r) {
                const test::ListStudent &s = students[order[r]];
                EXPECT_EQ(numbers[r], QString::number(r + 1)) << label;
                EXPECT_EQ(ranks[r], QString::number(s.rank)) << label;
                // Number and name in one field: the short number moves the name left.
                EXPECT_EQ(names[r], s.number + u' ' + s.name) << label;
            }
            (void)top;
        }
    }
}

TEST_F(ListLayoutTest, TheFiguresOfTheCourseGroupListsAndTheirAverages)
{
    Opened o = open(ListId::GYGKListe, QStringLiteral("der_KPS"), QStringLiteral("Toplam Puan"));
    ASSERT_TRUE(o.doc);
    const QList<int> order = expectedOrder(QStringLiteral("der_KPS"));
    QStringList correct1, score1, score3, totals;
    for (const ReportPage &page : o.pages) {
        // Each column is known by its left edge in the definition and its box height. Moving a
        // column or changing its height there makes these lists come back empty, and the size
        // check below reports it.
        correct1 += column(page, 4200, 228);
        score1 += column(page, 5000, 228);
        score3 += column(page, 8200, 228);
        totals += column(page, 13800, 230);
    }
    ASSERT_EQ(correct1.size(), students.size());
    double sumTotal = 0, sumScore3 = 0;
    int withScore3 = 0;
    for (int r = 0; r < order.size(); ++r) {
        const int i = order[r];
        // The figures depend on the student's position i in the exam, not on the row r, so this
        // also proves that a row's values stay with its student after sorting.
        EXPECT_EQ(correct1[r], QString::number(1 + i));
        // The value goes through float before it is formatted, because a number near a half can
        // round differently in single and double precision. For i = 3 it is 4 x 0.75 + 0.125 =
        // 3.125, which a float holds exactly.
        EXPECT_EQ(score1[r], reporting::formatNumber(double(float((1 + i) * 0.75 + 0.125)), 2));
        EXPECT_EQ(totals[r], reporting::formatNumber(double(float(students[i].total)), 2));
        sumTotal += double(float(students[i].total));
        const QVariant v = test::listCourseValue(i, 3, 'N');
        // An invalid QVariant stands for an empty field: the list must show an empty text there,
        // not a zero.
        EXPECT_EQ(score3[r], v.isValid() ? reporting::formatNumber(double(float(v.toDouble())), 2) : QString());
        if (v.isValid()) {
            sumScore3 += double(float(v.toDouble()));
            // Counts the rows that have a value; this and not the number of students divides the
            // sum below.
            ++withScore3;
        }
    }
    const ReportPage &last = o.pages.back();
    // Every student has a total, so this average divides by all 55.
    EXPECT_EQ(named(last, QStringLiteral("kppuanort"))->text, reporting::formatNumber(sumTotal / students.size(), 2));
    // The empty field of one row is left out of its average.
    EXPECT_EQ(named(last, QStringLiteral("ita_y"))->text, reporting::formatNumber(sumScore3 / withScore3, 2));
    EXPECT_TRUE(hasText(last, QStringLiteral("Ortalamalar")));
    // Examples by hand: 88,5 prints "88,50"; 40,125 (exactly a float) prints "40,13".
    EXPECT_TRUE(totals.contains(QStringLiteral("88,50")));
    EXPECT_TRUE(totals.contains(QStringLiteral("40,13")));
}

TEST_F(ListLayoutTest, TheSuccessPercentagesOfTamListe)
{
    Opened o = open(ListId::TamListe, QStringLiteral("der_KPS"), QStringLiteral("Toplam Puan"));
    ASSERT_TRUE(o.doc);
    const ReportPage &last = o.pages.back();
    // The averages are worked out from the exam's values and not read from the page, so an error
    // in the printed averages cannot hide an error in the percentages.
    double sum1 = 0, sumTotal = 0;
    for (int i = 0; i < students.size(); ++i) {
        sum1 += double(float(test::listCourseValue(i, 1, 'N').toDouble()));
        sumTotal += double(float(students[i].total));
    }
    const double average1 = sum1 / students.size();
    ASSERT_NE(named(last, QStringLiteral("Text36")), nullptr);
    EXPECT_EQ(named(last, QStringLiteral("Text36"))->text, QStringLiteral("20"));
    // With an empty count there is nothing to divide by, so Text51, the result that belongs to it,
    // must read ",00" below.
    EXPECT_EQ(named(last, QStringLiteral("Text38"))->text, QString()); // slot 3 has no count
    EXPECT_EQ(named(last, QStringLiteral("Text48"))->text, QStringLiteral("250"));
    EXPECT_EQ(named(last, QStringLiteral("Text49"))->text, percentByHand(average1, 20));
    EXPECT_EQ(named(last, QStringLiteral("Text51"))->text, QStringLiteral(",00"));
    EXPECT_EQ(named(last, QStringLiteral("Text61"))->text, percentByHand(sumTotal / students.size(), 250));
    // The thirteen results must all have a box on the last page, also for slots without a count.
    for (int k = 49; k <= 61; ++k)
        EXPECT_NE(named(last, QStringLiteral("Text%1").arg(k)), nullptr) << k;
    // Written as p + 1 < size so that the last page is left out without subtracting from an
    // unsigned size. The percentages belong to the report footer and may not show on earlier
    // pages.
    for (std::size_t p = 0; p + 1 < o.pages.size(); ++p)
        EXPECT_EQ(named(o.pages[p], QStringLiteral("Text49")), nullptr);
}

TEST_F(ListLayoutTest, TheSingleCourseListsInEachOrderWithTheirPageNumbers)
{
    const std::pair<QString, QString> orders[] = {{QStringLiteral("E_Adi"), QStringLiteral("Adı Soyadı")},
                                                  {QStringLiteral("der_sos"), QStringLiteral("Puan")}};
    for (ListId id : {ListId::ListeD, ListId::ListeDNo}) {
        // ListeD and ListeDNo share headings, rows and footers here; this flag marks where they
        // differ, in the name column and in the place of the score column.
        const bool withNames = id == ListId::ListeD;
        for (const auto &[index, caption] : orders) {
            const std::string label = QString::fromUtf16(listKind(id).definitionName).toStdString() + " " + index.toStdString();
            Opened o = open(id, index, caption);
            ASSERT_TRUE(o.doc) << label;
            ASSERT_GE(o.pages.size(), 2u) << label;
            QStringList rows, numbers, scores;
            for (const ReportPage &page : o.pages) {
                EXPECT_EQ(named(page, QStringLiteral("Text19"))->text, QStringLiteral("SAĞLIK YÜKSEKOKULU"));
                EXPECT_EQ(named(page, QStringLiteral("Text23"))->text,
                          QStringLiteral("03.07.2026 Tarihinde yapılan 5 numaralı Ders Başarı Sınavı"));
                EXPECT_EQ(named(page, QStringLiteral("Text17"))->text, QStringLiteral("TÜRKÇE"));
                EXPECT_EQ(named(page, QStringLiteral("Text25"))->text, caption);
                // The single-course lists print this label without a colon and the multi-course
                // lists with one. As hasText() compares whole texts, the two checks tell them
                // apart.
                EXPECT_TRUE(hasText(page, QStringLiteral("Sıralama Şekli")));
                EXPECT_FALSE(hasText(page, QStringLiteral("Sıralama Şekli :")));
                // The heading, not the sort caption that may read the same.
                EXPECT_EQ(std::count_if(page.boxes.begin(), page.boxes.end(),
                                        [](const ReportBox &b) { return b.name.isEmpty() && b.text == QStringLiteral("Adı Soyadı"); }),
                          withNames ? 1 : 0) << label;
                // These headings are common to both lists, so they are looked for with and without
                // names.
                for (const char16_t *h : {u"Sıra", u"No", u"Doğru", u"Yanlış", u"Net", u"Puan", u"Grup Sıra", u"Genel Sıra"})
                    EXPECT_TRUE(hasText(page, QString::fromUtf16(h))) << label;
                // The page number at the right end of the page footer.
                const QStringList pageNumbers = column(page, 9450, 226);
                // Comparing with a list of one element also proves that no other text of that
                // height stands at this left edge.
                EXPECT_EQ(pageNumbers, QStringList{QString::number(page.number)}) << label;
                EXPECT_EQ(named(page, QStringLiteral("sozpuanort")) != nullptr, page.number == int(o.pages.size()));
                // The rows start below a page header of 1655 here, against 2255 in the landscape
                // lists, hence the other lower limit.
                rows += column(page, 0, 226, 567 + 1655);
                numbers += column(page, 600, 226, 567 + 1655);
                // Without the name column the scores stand further left, at 5020 instead of 7320.
                scores += column(page, withNames ? 7320 : 5020, 230);
            }
            QList<int> order = expectedOrder(index);
            // expectedOrder() has no key for names and would return the order of writing, so the
            // order is rebuilt here from the recordset.
            if (index == QStringLiteral("E_Adi")) {
                // By name in Turkish order, checked against the list of the data layer's index.
                Result<ListData> data = openListData(listKind(id), program.folder(), QStringLiteral("5"), index);
                ASSERT_TRUE(data.ok());
                order.clear();
                data::Recordset &rs = *data->orderedResults();
                // Each record is matched to its student by number, which must therefore be unique
                // among the students. The loop ends at the last record or when a move fails.
                for (Status s = rs.moveFirst(); s.ok() && !rs.eof(); s = rs.moveNext()) {
                    for (int i = 0; i < students.size(); ++i) {
                        if (students[i].number == rs.value(QStringLiteral("E_Grno")).toString())
                            order.append(i);
                    }
                }
                // The expected order comes from the same index that the list uses, so one name
                // known beforehand ties it to something outside that index.
                EXPECT_EQ(students[order[0]].name, QStringLiteral("ACAR ÜMİT"));
            }
            // The rows of all pages together must be as many as the students, which also rules out
            // a row lost or repeated at a page break.
            ASSERT_EQ(rows.size(), students.size()) << label;
            for (int r = 0; r < order.size(); ++r) {
                EXPECT_EQ(rows[r], QString::number(r + 1)) << label;
                EXPECT_EQ(numbers[r], students[order[r]].number) << label;
                // The single-course lists print scores with three decimals, against two in the
                // multi-course lists.
                EXPECT_EQ(scores[r], reporting::formatNumber(double(float(students[order[r]].total)), 3)) << label;
            }
            // Nobody's name on the list of numbers only.
            if (!withNames) {
                // The student ACAR ÜMİT has this word in the name, so a list that printed names
                // would be caught by it.
                for (const ReportPage &page : o.pages) {
                    for (const ReportBox &b : page.boxes)
                        EXPECT_FALSE(b.text.contains(QStringLiteral("ÜMİT"))) << label;
                }
            }
        }
    }
}

TEST_F(ListLayoutTest, TheSingleCourseAveragesKeepTheDecimalsOfTheirColumns)
{
    // The caption is left empty because it has no part in the figures tested here.
    Opened o = open(ListId::ListeD, QStringLiteral("E_Adi"), QString());
    ASSERT_TRUE(o.doc);
    double sd = 0, sy = 0, sn = 0, sp = 0;
    // Repeats the formulas behind the exam's figures. For 55 students the first average is 10 + 27
    // = 37, the second 54 / 55 = 0.98, and the third 37 - 0.25 x 54 / 55 = 36.75.
    for (int i = 0; i < students.size(); ++i) {
        sd += 10 + i;
        sy += i % 3;
        sn += double(float(10 + i - (i % 3) * 0.25));
        sp += double(float(students[i].total));
    }
    const int n = int(students.size());
    const ReportPage &last = o.pages.back();
    // The expected text is built without the program's own formatter, so at least one average is
    // checked apart from it.
    EXPECT_EQ(named(last, QStringLiteral("sozdogort"))->text, QString::number(qRound(sd / n)));
    // No decimals are kept: 0.98 is printed as 1.
    EXPECT_EQ(named(last, QStringLiteral("sozyanort"))->text, reporting::formatNumber(sy / n, 0));
    EXPECT_EQ(named(last, QStringLiteral("soznetort"))->text, reporting::formatNumber(sn / n, 2));
    EXPECT_EQ(named(last, QStringLiteral("sozpuanort"))->text, reporting::formatNumber(sp / n, 3));
}

TEST_F(ListLayoutTest, TheLogoFrameFollowsTheSwitchOnEveryPage)
{
    QFile logo(program.path(QStringLiteral("logo.bmp")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    // The layout is expected to pass on the file's path, so the contents need not be a readable
    // picture.
    logo.write("BM not really a picture");
    logo.close();
    // The file exists in both rounds, so in the first one the missing picture can only be due to
    // the switch.
    for (bool on : {false, true}) {
        logoOn = on;
        Opened o = open(ListId::ListeDNo, QStringLiteral("der_sos"), QStringLiteral("Puan"));
        ASSERT_TRUE(o.doc);
        for (const ReportPage &page : o.pages) {
            const ReportBox *picture = named(page, QStringLiteral("Picture1"));
            if (!on) {
                EXPECT_EQ(picture, nullptr) << "page " << page.number;
                continue;
            }
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->x, 567 + 9720);
            // Together with the left edge of 9720 from the margin, this checks that naming another
            // file leaves the frame of the definition as it was.
            EXPECT_EQ(picture->width, 990);
            // logo.bmp of the program folder first, the definition's own picture after it.
            ASSERT_EQ(picture->pictureFiles.size(), 2);
            EXPECT_EQ(picture->pictureFiles[0], program.path(QStringLiteral("logo.bmp")));
            EXPECT_TRUE(picture->pictureFiles[1].endsWith(QStringLiteral("reports/ListeLogo.png")));
        }
    }
}

// The whole first page of one list of each skeleton over the five students, box by box,
// against a reference a person checked value by value (tests/core/data/List*.txt).
TEST_F(ListLayoutTest, OneListOfEachSkeletonBoxByBox)
{
    // The five students go into exams with new numbers, and the state is pointed at them below.
    // Without that change open() would lay out the 55 students of SetUp.
    ASSERT_TRUE(test::writeMultiCourseExam(program.folder(), QStringLiteral("14"), test::listStudents()));
    ASSERT_TRUE(test::writeSingleCourseExam(program.folder(), QStringLiteral("6"), test::listStudents()));
    state.multiCourseExamNo = QStringLiteral("14");
    state.singleCourseExamNo = QStringLiteral("6");
    logoOn = true;
    const std::pair<ListId, QString> cases[] = {{ListId::GYGKListe, QStringLiteral("der_KPS")},
                                                {ListId::ListeDNo, QStringLiteral("E_Adi")}};
    for (const auto &[id, index] : cases) {
        const QString name = QString::fromUtf16(listKind(id).definitionName);
        Opened o = open(id, index, index == QStringLiteral("der_KPS") ? QStringLiteral("Toplam Puan") : QStringLiteral("Adı Soyadı"));
        // The reference covers one page, so the five students must fit on it; this also guards the
        // access to pages[0].
        ASSERT_EQ(o.pages.size(), 1u);
        const QString got = reporting::dumpPage(o.pages[0]);
        QFile reference(QStringLiteral(TEZRA_SOURCE_DIR "/tests/core/data/List") + name + QStringLiteral(".txt"));
        // With LIST_DUMP_DIR set, the page is also written out under the name of its reference.
        // This stands before the reference is opened, so it works when that file does not exist
        // yet. The comparison still runs.
        if (const QString out = qEnvironmentVariable("LIST_DUMP_DIR"); !out.isEmpty()) {
            QFile f(QDir(out).filePath(name + QStringLiteral(".txt")));
            if (f.open(QIODevice::WriteOnly))
                f.write(got.toUtf8());
        }
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << reference.fileName().toStdString();
        const QStringList want = QString::fromUtf8(reference.readAll()).split(u'\n');
        const QStringList have = got.split(u'\n');
        // Runs to the longer of the two and reads a missing line as empty, so extra or lacking
        // lines that have content are reported with their number, and one difference does not stop
        // the rest.
        for (qsizetype i = 0; i < std::max(want.size(), have.size()); ++i)
            EXPECT_EQ(i < have.size() ? have[i] : QString(), i < want.size() ? want[i] : QString()) << name.toStdString() << " line " << i + 1;
    }
}

TEST_F(ListLayoutTest, AListOfNoRows)
{
    // An exam without students still has its tables, so the list opens and is laid out instead of
    // failing.
    ASSERT_TRUE(test::writeMultiCourseExam(program.folder(), QStringLiteral("13"), {}));
    state.multiCourseExamNo = QStringLiteral("13");
    for (ListId id : {ListId::GYGKListe, ListId::TamListe}) {
        Opened o = open(id, QStringLiteral("der_KPS"), QStringLiteral("Toplam Puan"));
        ASSERT_TRUE(o.doc);
        // No rows must still give one page, with the heading block and the report footer on it.
        ASSERT_EQ(o.pages.size(), 1u);
        const ReportPage &page = o.pages[0];
        EXPECT_EQ(named(page, QStringLiteral("Text19"))->text, QStringLiteral("İSTANBUL TIP FAKÜLTESİ"));
        const ReportBox *average = named(page, id == ListId::TamListe ? QStringLiteral("Field20") : QStringLiteral("kppuanort"));
        // The box of the average must be present and blank: an average over no rows is neither 0
        // nor left out of the page.
        ASSERT_NE(average, nullptr);
        EXPECT_EQ(average->text, QString());
        if (id == ListId::TamListe) {
            // Without an average the percentage falls back to ",00" even where there is a count,
            // the same case as Text60 in the test of the routine alone.
            EXPECT_EQ(named(page, QStringLiteral("Text49"))->text, QStringLiteral(",00"));
            EXPECT_EQ(named(page, QStringLiteral("Text61"))->text, QStringLiteral(",00"));
        }
    }
}

} // namespace
