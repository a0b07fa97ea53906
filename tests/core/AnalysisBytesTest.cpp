// The question analysis over the stored bytes of the results counts exactly what it counts
// over the decoded texts: Turkish and other marks, broken UTF-8, booklets of every kind.

#include "analysis/QuestionAnalysis.h"

#include <gtest/gtest.h>

#include <string>

using namespace tezra;
using namespace tezra::analysis;

namespace {

struct BytesRow {
    std::string booklet;
    std::string answers;
    std::optional<double> rank;
};

// Rows that the byte-wise counting must take as the decoded ones; ranks tie on purpose.
const std::vector<BytesRow> &tricky()
{
    static const std::vector<BytesRow> rows{
        {"A", "AbCde* X", 3},
        {"A", "i\xc4\xb1\xc4\xb0I\xc3\xa7", 1},            // i ı İ I ç: all correct against I I I I Ç
        {"a", "ABCDEABC", 2},                                // a booklet of its own, without a key
        {" ", "ABCDE", 1},                                   // blank booklet: not counted
        {"", "ABCDE", 1},
        {"B", "\xff\xfe" "ABCDE", std::nullopt},             // broken UTF-8 where it counts
        {"C", "ABCDEabc\xc4\x9f\xc4\x9f", 5},                // ğ only past the positions
        {"C", "ABC", 5},                                     // shorter than the positions
        {"\xc3\x87", "ABCDE", 4},                            // booklet Ç
        {"A", "eeeee", 3},
        {"AB", "ABCDE", 1},                                  // a two-letter booklet
        {"B", "\xc3\xa2" "BCDE*", 2},                        // â, no mark
        {"A", "   **", std::nullopt},
        {"D", "\xc4\xb0\xc3\xa7", 7},
        {"B", "\xc4", 8},                                     // a sequence cut short
    };
    return rows;
}

const std::array<QString, 5> keys{QStringLiteral("IIIIÇAB D"), QStringLiteral("ABCDE"), QStringLiteral("ABCDEABC"),
                                  QStringLiteral("İÇ X "), QString()};

void expectSameRows(QuestionAnalysis decoded, QuestionAnalysis bytes)
{
    for (const BytesRow &r : tricky()) {
        decoded.add(QString::fromUtf8(r.booklet.data(), qsizetype(r.booklet.size())),
                    QString::fromUtf8(r.answers.data(), qsizetype(r.answers.size())), r.rank);
        bytes.addUtf8(r.booklet, r.answers, r.rank);
    }
    for (const char *letter : {"A", "a", "B", "C", "D", "AB"})
        EXPECT_EQ(bytes.students(QString::fromLatin1(letter)), decoded.students(QString::fromLatin1(letter))) << letter;
    const std::vector<FrekansRow> expected = decoded.rows();
    const std::vector<FrekansRow> got = bytes.rows();
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i] == expected[i]) << "row " << i << ": booklet " << expected[i].booklet.toStdString()
                                           << ", position " << expected[i].position;
    }
}

TEST(AnalysisBytes, MultiCourseCountsTheBytesAsTheDecodedTexts)
{
    const std::vector<AnalysisCourse> courses{{QStringLiteral("Türkçe"), 5}, {QStringLiteral("Matematik"), 3}};
    expectSameRows(QuestionAnalysis::multiCourse(courses, keys), QuestionAnalysis::multiCourse(courses, keys));
}

TEST(AnalysisBytes, SingleCourseCountsTheBytesAsTheDecodedTexts)
{
    expectSameRows(QuestionAnalysis::singleCourse(QStringLiteral("Fen"), u"6", keys),
                   QuestionAnalysis::singleCourse(QStringLiteral("Fen"), u"6", keys));
}

TEST(AnalysisBytes, TurkishMarksCountAsTheirUpperCaseForm)
{
    QuestionAnalysis a = QuestionAnalysis::multiCourse({{QStringLiteral("Türkçe"), 4}}, {QStringLiteral("IIIÇ")});
    a.addUtf8("A", "i\xc4\xb1\xc4\xb0\xc3\xa7", 1); // i ı İ ç
    a.addUtf8("A", "abcd", 2);
    a.addUtf8("A", "IIIC", 3);
    a.addUtf8("A", "    ", 4);
    const std::vector<FrekansRow> rows = a.rows();
    ASSERT_EQ(rows.size(), 4u);
    // One student in each group of 27 % of 4: the first by rank and the last.
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(rows[std::size_t(p)].topCorrect, 1) << p;
    EXPECT_EQ(rows[3].topCorrect, 1);
    EXPECT_EQ(rows[3].bottomCorrect, 0);
    // Ç and I count for no option; c and C for option C.
    EXPECT_EQ(rows[3].options, (std::array<int, 5>{0, 0, 1, 1, 0}));
    EXPECT_EQ(rows[2].options, (std::array<int, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(rows[0].blank, 1);
}

} // namespace
