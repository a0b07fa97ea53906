// The question analysis on small exams worked out by hand: counts, percentages, the 27 %
// groups, difficulty and discrimination, and the order of the rows.

#include "analysis/FrekansReport.h"
#include "analysis/QuestionAnalysis.h"
#include "services/CurrentExamState.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tezra;
using namespace tezra::analysis;
using namespace Qt::StringLiterals;

namespace {

// A number as a person writes it down: up to four decimals, no trailing zeros.
QString num(double v)
{
    QString s = QString::number(v, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QString optional(const std::optional<double> &v)
{
    return v ? num(*v) : QStringLiteral("-");
}
QString optional(const std::optional<int> &v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

// One row as a line: booklet|course|position|key|A B C D E|blank invalid|
// %A %B %C %D %E|%blank %invalid|Zorluk Ayirici|top bottom both.
QString line(const FrekansRow &r)
{
    QStringList counts, percents;
    for (int o = 0; o < 5; ++o) {
        counts.append(QString::number(r.options[std::size_t(o)]));
        percents.append(num(r.optionPercent[std::size_t(o)]));
    }
    return QStringList{r.booklet,
                       r.course,
                       QString::number(r.position),
                       QString(r.key),
                       counts.join(u' '),
                       QString::number(r.blank) + u' ' + QString::number(r.invalid),
                       percents.join(u' '),
                       num(r.blankPercent) + u' ' + num(r.invalidPercent),
                       optional(r.difficulty) + u' ' + optional(r.discrimination),
                       optional(r.topCorrect) + u' ' + optional(r.bottomCorrect) + u' ' + optional(r.groupsCorrect)}
        .join(u'|');
}

QStringList lines(const std::vector<FrekansRow> &rows)
{
    QStringList out;
    for (const FrekansRow &r : rows)
        out.append(line(r));
    return out;
}

std::array<QString, 5> keys(QString a, QString b = {}, QString c = {}, QString d = {}, QString e = {})
{
    return {std::move(a), std::move(b), std::move(c), std::move(d), std::move(e)};
}

ResultRow result(QString booklet, QString answers, std::optional<double> rank = std::nullopt)
{
    return ResultRow{std::move(booklet), std::move(answers), rank};
}

} // namespace

TEST(GroupSize, TwentySevenPercentRoundedDown)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},  {1, 0},    {3, 0},    {4, 1},      {7, 1},          {8, 2},         {11, 2},
        {12, 3}, {100, 27}, {101, 27}, {1214, 327}, {100000, 27000}, {40000, 10800}, {3000000000LL, 810000000LL}};
    for (const auto &[students, expected] : cases)
        EXPECT_EQ(groupSize(students), expected) << students << " students";
}

// Booklets A (four students), B (one, a key of codes that match no answer), a lower-case "a"
// and a blank booklet; three courses of which the middle one has no questions.
TEST(MultiCourseAnalysis, SmallExamWorkedOutByHand)
{
    const std::vector<AnalysisCourse> courses{
        {QStringLiteral("Türkçe"), 2}, {QStringLiteral("Boş"), 0}, {QStringLiteral("Matematik"), 3}};
    const std::vector<ResultRow> rows{
        result(QStringLiteral("A"), QStringLiteral("ABCDE"), 1), // the top group
        result(QStringLiteral("A"), QStringLiteral("aBcd*"), 2), // wrong marks in lower case count as marks
        result(QStringLiteral("A"), QStringLiteral("E   "), 3),  // position 5 past the end: counted nowhere
        result(QStringLiteral("B"), QStringLiteral("FAX*"), 5),
        result(QStringLiteral(" "), QStringLiteral("ABCDE"), 6), // a blank booklet: no rows, no count
        result(QStringLiteral("a"), QStringLiteral("ABCDE"), 7), // a booklet of its own, without a key
        result(QStringLiteral("A"), QString(), 4),               // the bottom group; marks nothing
    };
    const std::vector<FrekansRow> out =
        analyzeMultiCourse(courses, keys(QStringLiteral("ABCDE"), QStringLiteral("F X")), rows);

    // A: N = 4, n = 1 (the ranks 1 and 4). Position 2: d = 4 - 1 blank = 3.
    // Courses in Turkish order: Matematik (positions 3 to 5) before Türkçe (1 and 2).
    const QStringList expected{
        u"A|Matematik|3|C|0 0 2 0 0|1 0|0 0 66.6667 0 0|25 0|0.5 -0.5|1 0 1"_s,
        u"A|Matematik|4|D|0 0 0 2 0|1 0|0 0 0 66.6667 0|25 0|0.5 -0.5|1 0 1"_s,
        u"A|Matematik|5|E|0 0 0 0 1|0 1|0 0 0 0 25|0 25|0.5 -0.5|1 0 1"_s,
        u"A|Türkçe|1|A|2 0 0 0 1|0 0|50 0 0 0 25|0 0|0.5 -0.5|1 0 1"_s,
        u"A|Türkçe|2|B|0 2 0 0 0|1 0|0 66.6667 0 0 0|25 0|0.5 -0.5|1 0 1"_s,
        // "a": N = 1, n = 0, no key.
        u"a|Matematik|3| |0 0 1 0 0|0 0|0 0 100 0 0|0 0|0 0|0 0 0"_s,
        u"a|Matematik|4| |0 0 0 1 0|0 0|0 0 0 100 0|0 0|0 0|0 0 0"_s,
        u"a|Matematik|5| |0 0 0 0 1|0 0|0 0 0 0 100|0 0|0 0|0 0 0"_s,
        u"a|Türkçe|1| |1 0 0 0 0|0 0|100 0 0 0 0|0 0|0 0|0 0 0"_s,
        u"a|Türkçe|2| |0 1 0 0 0|0 0|0 100 0 0 0|0 0|0 0|0 0 0"_s,
        // B: the key "F X" is shorter than the exam; "F" and "X" are marks of no option.
        u"B|Matematik|3|X|0 0 0 0 0|0 0|0 0 0 0 0|0 0|0 0|0 0 0"_s,
        u"B|Matematik|4| |0 0 0 0 0|0 1|0 0 0 0 0|0 100|0 0|0 0 0"_s,
        u"B|Matematik|5| |0 0 0 0 0|0 0|0 0 0 0 0|0 0|0 0|0 0 0"_s,
        u"B|Türkçe|1|F|0 0 0 0 0|0 0|0 0 0 0 0|0 0|0 0|0 0 0"_s,
        u"B|Türkçe|2| |1 0 0 0 0|0 0|100 0 0 0 0|0 0|0 0|0 0 0"_s,
    };
    EXPECT_EQ(lines(out), expected);
}

// Correct marks in the groups: the upper-case form of the mark must be the key character.
// Two-option codes, "X" and a blank key give no correct marks, although the evaluation scored
// them; a key that is not "A" to "E" in upper case is compared as it is.
TEST(MultiCourseAnalysis, OnlyTheKeyLetterItselfIsACorrectMark)
{
    // Four students, n = 1: rank 1 is the top group, rank 4 the bottom group.
    const std::array<QString, 5> k = keys(QStringLiteral("AFX I"));
    const std::vector<ResultRow> rows{result(QStringLiteral("A"), QStringLiteral("aAAAı"), 1),
                                      result(QStringLiteral("A"), QStringLiteral("BBBBB"), 2),
                                      result(QStringLiteral("A"), QStringLiteral("CCCCC"), 3),
                                      result(QStringLiteral("A"), QStringLiteral("AFXAi"), 4)};
    const std::vector<FrekansRow> out = analyzeMultiCourse({{QStringLiteral("Fen"), 5}}, k, rows);
    ASSERT_EQ(out.size(), 5u);
    struct Expect {
        int position;
        int top, bottom;
    };
    const Expect cases[] = {
        {1, 1, 1}, // "a" and "A" under key A: both correct
        {2, 0, 1}, // key F: only an answer "F" itself
        {3, 0, 1}, // key X: only an answer "X" itself
        {4, 0, 0}, // blank key: none
        {5, 1, 1}, // key I: "ı" and "i" both count as I
    };
    for (const Expect &c : cases) {
        const FrekansRow &r = out[std::size_t(c.position - 1)];
        EXPECT_EQ(r.topCorrect, c.top) << "position " << c.position;
        EXPECT_EQ(r.bottomCorrect, c.bottom) << "position " << c.position;
        EXPECT_EQ(r.groupsCorrect, c.top + c.bottom) << "position " << c.position;
        EXPECT_DOUBLE_EQ(*r.difficulty, (c.top + c.bottom) / 2.0) << "position " << c.position;
        EXPECT_DOUBLE_EQ(*r.discrimination, (c.bottom - c.top) / 2.0) << "position " << c.position;
    }
}

// Booklets of N students: who falls in the top and the bottom group. Every student answers
// position 1 correctly; position 2 only the top n places, position 3 only the bottom n, position
// 4 only the two places just inside the groups, position 5 only the two just outside them.
// The rows come in reverse rank order, so the groups are found by rank and not by reading order.
TEST(MultiCourseAnalysis, GroupsAreTheFirstAndLastTwentySevenPercentByRank)
{
    for (const int N : {1, 3, 4, 8, 100, 101, 1214}) {
        const std::int64_t n = groupSize(N);
        const std::int64_t b = N - n + 1;
        std::vector<ResultRow> rows;
        for (int place = N; place >= 1; --place) {
            QString answers = QStringLiteral("ABBBB");
            if (place <= n)
                answers[1] = u'A';
            if (place >= b)
                answers[2] = u'A';
            if (place == n || place == b)
                answers[3] = u'A';
            if ((place == n + 1 && place < b) || (place == b - 1 && place > n))
                answers[4] = u'A';
            rows.push_back(result(QStringLiteral("C"), answers, place * 10.0));
        }
        const std::vector<FrekansRow> out =
            analyzeMultiCourse({{QStringLiteral("Ders"), 5}}, keys({}, {}, QStringLiteral("AAAAA")), rows);
        ASSERT_EQ(out.size(), 5u);
        const int g = int(n);
        const int inside = n > 0 ? 1 : 0;
        const std::pair<int, int> expected[] = {{g, g}, {g, 0}, {0, g}, {inside, inside}, {0, 0}};
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(out[std::size_t(p)].topCorrect, expected[p].first) << "N=" << N << " position " << p + 1;
            EXPECT_EQ(out[std::size_t(p)].bottomCorrect, expected[p].second) << "N=" << N << " position " << p + 1;
        }
        // Position 1: everyone correct, so Zorluk is 1 and Ayirici 0 (0 and 0 without groups).
        EXPECT_DOUBLE_EQ(*out[0].difficulty, n > 0 ? 1.0 : 0.0) << "N=" << N;
        EXPECT_DOUBLE_EQ(*out[0].discrimination, 0.0) << "N=" << N;
        // Position 2: only the top group is correct: Ayirici is -0.5, the sign of a question the
        // better students answer better.
        EXPECT_DOUBLE_EQ(*out[1].discrimination, n > 0 ? -0.5 : 0.0) << "N=" << N;
        EXPECT_DOUBLE_EQ(*out[2].discrimination, n > 0 ? 0.5 : 0.0) << "N=" << N;
    }
}

// Rows without a rank come first in their booklet; among equal ranks the row read first.
TEST(MultiCourseAnalysis, RowsWithoutRankOrEqualRanksKeepTheirReadingOrder)
{
    // Four students, n = 1: the top group is the first in rank order, the bottom the last.
    const std::vector<ResultRow> rows{result(QStringLiteral("A"), QStringLiteral("B"), 2),
                                      result(QStringLiteral("A"), QStringLiteral("A"), std::nullopt),
                                      result(QStringLiteral("A"), QStringLiteral("B"), 2),
                                      result(QStringLiteral("A"), QStringLiteral("A"), 2)};
    const std::vector<FrekansRow> out = analyzeMultiCourse({{QStringLiteral("D"), 1}}, keys(QStringLiteral("A")), rows);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].topCorrect, 1);    // the row without a rank
    EXPECT_EQ(out[0].bottomCorrect, 1); // the last of the three rank-2 rows
}

// A booklet whose students all left a question blank: the option percentages divide by 1.
TEST(MultiCourseAnalysis, AQuestionEveryoneLeftBlank)
{
    const std::vector<ResultRow> rows{result(QStringLiteral("D"), QStringLiteral(" A"), 1),
                                      result(QStringLiteral("D"), QStringLiteral(" *"), 2),
                                      result(QStringLiteral("D"), QStringLiteral("  "), 3)};
    const std::vector<FrekansRow> out =
        analyzeMultiCourse({{QStringLiteral("Fizik"), 2}}, keys({}, {}, {}, QStringLiteral("AA")), rows);
    EXPECT_EQ(lines(out), (QStringList{u"D|Fizik|1|A|0 0 0 0 0|3 0|0 0 0 0 0|100 0|0 0|0 0 0"_s,
                                       u"D|Fizik|2|A|1 0 0 0 0|1 1|50 0 0 0 0|33.3333 33.3333|0 0|0 0 0"_s}));
}

// Two slots with one name (in Turkish case-insensitive terms) keep their own positions and
// come together in the order of positions; a slot without a name has a single blank; "*" and
// lower-case booklets have rows, counts and percentages of their own.
TEST(MultiCourseAnalysis, CourseNamesAndOddBooklets)
{
    const std::vector<AnalysisCourse> courses{{QStringLiteral("Fizik"), 1},
                                              {QStringLiteral("Kimya"), 1},
                                              {QStringLiteral("FİZİK"), 1},
                                              {QStringLiteral(" "), 1},
                                              {QStringLiteral("Çevre"), 1}};
    const std::vector<ResultRow> rows{result(QStringLiteral("*"), QStringLiteral("ABCDE"), 1),
                                      result(QStringLiteral("*"), QStringLiteral("E*D  "), 2),
                                      result(QStringLiteral("e"), QStringLiteral("e"), 3)};
    const std::vector<FrekansRow> out = analyzeMultiCourse(courses, keys(QStringLiteral("ABCDE")), rows);
    QStringList order;
    for (const FrekansRow &r : out)
        order.append(r.booklet + u':' + r.course + u':' + QString::number(r.position));
    // "*" before "e"; the blank name first, then Çevre after C..., Fizik and FİZİK together.
    EXPECT_EQ(order, (QStringList{u"*: :4"_s, u"*:Çevre:5"_s, u"*:Fizik:1"_s, u"*:FİZİK:3"_s, u"*:Kimya:2"_s,
                                  u"e: :4"_s, u"e:Çevre:5"_s, u"e:Fizik:1"_s, u"e:FİZİK:3"_s, u"e:Kimya:2"_s}));
    // "*", position 1 (Fizik): "A" and "E" over N = 2; no key for this booklet.
    EXPECT_EQ(line(out[2]), u"*|Fizik|1| |1 0 0 0 1|0 0|50 0 0 0 50|0 0|0 0|0 0 0"_s);
    // "e", position 5: nothing marked (past the end of "e").
    EXPECT_EQ(line(out[6]), u"e|Çevre|5| |0 0 0 0 0|0 0|0 0 0 0 0|0 0|0 0|0 0 0"_s);
    EXPECT_EQ(line(out[7]), u"e|Fizik|1| |0 0 0 0 1|0 0|0 0 0 0 100|0 0|0 0|0 0 0"_s);
}

TEST(MultiCourseAnalysis, NothingToAnalyse)
{
    // No results rows, or only blank booklets: no rows.
    EXPECT_TRUE(analyzeMultiCourse({{QStringLiteral("D"), 3}}, keys(QStringLiteral("ABC")), {}).empty());
    EXPECT_TRUE(
        analyzeMultiCourse({{QStringLiteral("D"), 3}}, keys(QStringLiteral("ABC")),
                           {result(QStringLiteral(" "), QStringLiteral("ABC"), 1), result({}, QStringLiteral("A"), 2)})
            .empty());
    // No course with questions: no rows, though the booklet is counted.
    QuestionAnalysis a = QuestionAnalysis::multiCourse({{QStringLiteral("D"), 0}, {QStringLiteral("E"), -4}}, keys({}));
    a.add(QStringLiteral("A"), QStringLiteral("ABC"), 1);
    EXPECT_EQ(a.students(QStringLiteral("A")), 1);
    EXPECT_TRUE(a.rows().empty());
}

TEST(MultiCourseAnalysis, PositionsStopAtTheLargestStorableQuestionNumber)
{
    const QuestionAnalysis a = QuestionAnalysis::multiCourse(
        {{QStringLiteral("D"), 30000}, {QStringLiteral("E"), 30000}, {QStringLiteral("F"), 5}}, keys({}));
    EXPECT_EQ(a.positions(), LargestPosition);
}

// The second pass steps once per results row of a booklet that has rows.
TEST(MultiCourseAnalysis, GroupStepOncePerRow)
{
    QuestionAnalysis a = QuestionAnalysis::multiCourse({{QStringLiteral("D"), 2}}, keys(QStringLiteral("AB")));
    for (int i = 0; i < 7; ++i)
        a.add(i % 2 ? QStringLiteral("A") : QStringLiteral("B"), QStringLiteral("AB"), i + 1);
    a.add(QStringLiteral(" "), QStringLiteral("AB"), 8);
    int steps = 0;
    EXPECT_EQ(a.rows([&] { ++steps; }).size(), 4u);
    EXPECT_EQ(steps, 7);
}

TEST(SingleCourseAnalysis, SmallExamWorkedOutByHand)
{
    const std::vector<ResultRow> rows{
        result(QStringLiteral("A"), QStringLiteral("Ab*")),
        result(QStringLiteral("A"), QStringLiteral("b d")),
        result(QStringLiteral("A"), QString()), // counts in N, marks nothing
        result(QStringLiteral("A"), QStringLiteral("e")),
        result(QStringLiteral(" "), QStringLiteral("AAA")), // no rows, no count
        result(QStringLiteral("*"), QStringLiteral("CCC")),
    };
    const std::vector<FrekansRow> out =
        analyzeSingleCourse(QStringLiteral("Kimya"), u"3 soru", keys(QStringLiteral("AXF"), {}, {}), rows);
    // Percentages of N = 4 (booklet A) and N = 1 ("*"), blanks included; no group figures.
    EXPECT_EQ(lines(out), (QStringList{
                              u"*|Kimya|1| |0 0 1 0 0|0 0|0 0 100 0 0|0 0|- -|- - -"_s,
                              u"*|Kimya|2| |0 0 1 0 0|0 0|0 0 100 0 0|0 0|- -|- - -"_s,
                              u"*|Kimya|3| |0 0 1 0 0|0 0|0 0 100 0 0|0 0|- -|- - -"_s,
                              u"A|Kimya|1|A|1 1 0 0 1|0 0|25 25 0 0 25|0 0|- -|- - -"_s,
                              u"A|Kimya|2|X|0 1 0 0 0|1 0|0 25 0 0 0|25 0|- -|- - -"_s,
                              u"A|Kimya|3|F|0 0 0 1 0|0 1|0 0 0 25 0|0 25|- -|- - -"_s,
                          }));
}

TEST(SingleCourseAnalysis, QuestionCountIsTheLeadingNumberOfItsText)
{
    const std::pair<const char16_t *, int> cases[] = {{u"", 0},
                                                      {u"abc", 0},
                                                      {u"0", 0},
                                                      {u"-2", 0},
                                                      {u"0.9", 0},
                                                      {u"1", 1},
                                                      {u"3.7", 3},
                                                      {u" 12", 12},
                                                      {u"100", 100},
                                                      {u"150", 150},
                                                      {u"1e9", LargestPosition}};
    for (const auto &[text, positions] : cases) {
        const QuestionAnalysis a = QuestionAnalysis::singleCourse(QStringLiteral("D"), text, keys({}));
        EXPECT_EQ(a.positions(), positions) << QString::fromUtf16(text).toStdString();
    }
    // Past the 100 characters of an answer string a position marks nothing; past the end of
    // the key its key is a blank.
    const std::vector<FrekansRow> out = analyzeSingleCourse(QString(), u"101", keys(QString(100, u'C')),
                                                            {result(QStringLiteral("A"), QString(100, u'C'))});
    ASSERT_EQ(out.size(), 101u);
    EXPECT_EQ(line(out[99]), u"A||100|C|0 0 1 0 0|0 0|0 0 100 0 0|0 0|- -|- - -"_s);
    EXPECT_EQ(line(out[100]), u"A||101| |0 0 0 0 0|0 0|0 0 0 0 0|0 0|- -|- - -"_s);
}

TEST(FrekansReport, HeaderTextsOfEitherMode)
{
    CurrentExamState state;
    state.institutionNameMulti = QStringLiteral("Tıp Fakültesi");
    state.examDateMulti = QStringLiteral("12.06.2026");
    state.multiCourseExamNo = QStringLiteral(" 7  ");
    state.institutionNameSingle = QStringLiteral("Yüksekokul");
    state.singleCourseExamNo = QStringLiteral("12");
    const FrekansTexts multi = frekansTexts(ExamMode::Multi, state);
    EXPECT_EQ(multi.text7, u"Tıp Fakültesi"_s);
    EXPECT_EQ(multi.text14, u"12.06.2026 Tarihinde yapılan 7 numaralı Sınav"_s);
    // An empty date: the line begins with the blank of " Tarihinde yapılan ".
    const FrekansTexts single = frekansTexts(ExamMode::Single, state);
    EXPECT_EQ(single.text7, u"Yüksekokul"_s);
    EXPECT_EQ(single.text14, u" Tarihinde yapılan 12 numaralı Ders Başarı Sınavı"_s);
}

// Rows as the index Kitap gives them (letters and course names without regard to case):
// each exact booklet letter prints as a group of its own, and a course in two spellings as one
// group under the spelling its first row has.
TEST(FrekansReport, PrintOrderKeepsExactLettersAndOneGroupPerCourseName)
{
    const std::vector<QString> booklets{u"A"_s, u"a"_s, u"A"_s, u"a"_s, u"A"_s, u"B"_s, u"B"_s};
    const std::vector<QString> courses{u"Fizik"_s, u"Fizik"_s, u"FİZİK"_s, u"FİZİK"_s,
                                       u"Kimya"_s, u"FİZİK"_s, u"fizik"_s};
    const PrintOrder order = frekansPrintOrder(booklets, courses);
    EXPECT_EQ(order.rows, (std::vector<int>{0, 2, 4, 1, 3, 5, 6}));
    EXPECT_EQ(order.courseShown, (std::vector<QString>{u"Fizik"_s, u"Fizik"_s, u"Kimya"_s, u"Fizik"_s, u"Fizik"_s,
                                                       u"FİZİK"_s, u"FİZİK"_s}));
    EXPECT_TRUE(frekansPrintOrder({}, {}).rows.empty());
}
