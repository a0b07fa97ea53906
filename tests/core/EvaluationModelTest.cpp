// Random exams evaluated by the program and by a plain model of the grading rules written
// here from the rules alone, compared value by value: every field of every results row, in
// the order the rows were added, ranks included.

#include "base/Cp1254Codec.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/MultiCourseEvaluation.h"
#include "evaluation/SingleCourseEvaluation.h"
#include "services/DataStore.h"
#include "support/DataFixture.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

using namespace tezra;

namespace {

using Rng = std::mt19937;

// Both bounds are inclusive and lo must not exceed hi. The standard fixes the number sequence of
// the engine but not how a distribution maps it, so one seed can give different exams under
// different standard libraries.
int uniform(Rng &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The set must not be empty, since its size minus one is the upper bound. A character listed
// several times is drawn that much more often, which is how the alphabets below set their
// proportions.
QChar pick(Rng &rng, QStringView from)
{
    return from[uniform(rng, 0, int(from.size()) - 1)];
}

QString randomText(Rng &rng, int length, QStringView alphabet)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += pick(rng, alphabet);
    return s;
}

// Cuts first and pads afterwards, so the result has exactly the given width whichever way the text
// is off: "123" at width 10 becomes "123" and seven blanks.
QString fit(const QString &s, int width)
{
    return s.left(width).leftJustified(width, u' ');
}

// Encodes each line in a single-byte code page, so one character is one byte and the column
// positions of the fixed-width sheet lines also hold in the file. Each line ends in CR LF, the
// last one included.
bool writeFile(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString &line : lines)
        f.write(cp1254::encode(line) + "\r\n");
    return true;
}

// What a stored single-precision field holds for a computed value.
double stored(double v)
{
    // Rounding to float and widening back loses the same digits as the stored field, which lets
    // the tests compare with EXPECT_EQ and no tolerance. A net of 10 - 1/3 would otherwise differ
    // from its stored value after about seven digits.
    return double(float(v));
}

// The blank at the end is part of the alphabet, so a name can start or end with blanks, and the
// tests expect it back untrimmed.
const QString kNameLetters = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZabcçğıiöşü ");
// Of the 30 characters, A to E take 15, F to O take 10, X takes 2 and the blank 3. Nothing else
// may be added here: an invalid code inside a course makes gradePosition return false and fails
// the model's own check.
const QString kKeyCodes = QStringLiteral("ABCDEABCDEABCDEFGHIJKLMNOXX   ");
// The lowercase letters and the star match no accepted answer, so under a letter code they count
// as wrong. They exercise the case-sensitive comparison.
const QString kAnswers = QStringLiteral("ABCDEABCDEABCDE    ab*");
// Lowercase letters, the blank and the star are not found by bookletIndex, so these sheets are
// graded with the first key.
const QString kBooklets = QStringLiteral("ABCDEABCDEabc *");

// ---- the model of the grading rules ----

struct GradedSheet {
    QString graded;
    int correct = 0;
    int wrong = 0;
};

// One position: key code c, answer a (an empty answer counts as a blank). Returns false for
// an invalid key code met where it is graded.
bool gradePosition(QChar c, QChar a, bool inCourse, int &correct, int &wrong, QString &graded)
{
    // The answer is kept as it was given, even a blank or lowercase one. Outside a course, X adds
    // no character at all.
    if (c == u'X') {
        if (inCourse) {
            ++correct;
            graded += a;
        }
        return true;
    }
    // A cancelled question leaves its trace as a lowercase answer, inside a course or not, and
    // touches no counter.
    if (c == u' ') {
        graded += a.toLower();
        return true;
    }
    // A blank answer is neither correct nor wrong, but it still takes a place in the graded text,
    // even past the last course.
    if (a == u' ') {
        graded += u' ';
        return true;
    }
    // An answered position past the last course adds nothing, so the graded text can be shorter
    // than the number of positions. Returning here also keeps invalid codes in that range from
    // being reported.
    if (!inCourse)
        return true;
    // Indexed by the distance of the code from A: the first five accept one letter, the other ten
    // one pair each. Code G has distance 6 and accepts A or C.
    static const QString accepted[15] = {QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("C"),
                                         QStringLiteral("D"),  QStringLiteral("E"),  QStringLiteral("AB"),
                                         QStringLiteral("AC"), QStringLiteral("AD"), QStringLiteral("AE"),
                                         QStringLiteral("BC"), QStringLiteral("BD"), QStringLiteral("BE"),
                                         QStringLiteral("CD"), QStringLiteral("CE"), QStringLiteral("DE")};
    const int d = c.unicode() - u'A';
    if (d < 0 || d > 14)
        return false;
    // The search is case-sensitive, so "a" under code A is wrong. Wrong answers are written in
    // lowercase, which tells them from correct ones in the graded text.
    if (accepted[d].contains(a)) {
        ++correct;
        graded += a;
    } else {
        ++wrong;
        graded += a.toLower();
    }
    return true;
}

double net(int correct, int wrong, int divisor)
{
    // A divisor of 0 means wrong answers cost nothing. The cast keeps the fraction: 10 correct and
    // 3 wrong with divisor 4 give 9.25, where integer division would give 10. A result below zero
    // becomes 0, as with 1 correct and 8 wrong.
    const double n = divisor != 0 ? correct - double(wrong) / divisor : double(correct);
    return n < 0 ? 0 : n;
}

int bookletIndex(const QString &booklet)
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D"), QStringLiteral("E")};
    // The match is exact and case-sensitive, so "b" is not found and falls back to index 0 just
    // like a blank or a star.
    const int i = int(letters.indexOf(booklet));
    return i < 0 ? 0 : i;
}

// Ranks 1, 2, 3, ... by score from the highest; equal scores keep the order the rows were read.
std::vector<int> ranksByScore(const std::vector<double> &scores)
{
    // Sorts row indexes rather than scores, then inverts the permutation to get a rank per row.
    // Scores 5, 9, 5 give the order 1, 0, 2 and so the ranks 2, 1, 3.
    std::vector<int> order(scores.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort has to be stable: tied rows still get different ranks, and only their reading order
    // decides which comes first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
    std::vector<int> rank(scores.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        rank[order[r]] = int(r) + 1;
    return rank;
}

// Stems of the result fields by course index; the test puts "E_" in front and D, Y or N behind.
// The position must match the index used in counts, d, y and n, so index 12 is "d13".
const char *const kStems[30] = {"TUR", "MAT", "ITA", "COG", "TKU", "TYU", "GEL", "OGR", "REH", "PRO",
                                "OGY", "OLC", "d13", "d14", "d15", "d16", "d17", "d18", "d19", "d20",
                                "d21", "d22", "d23", "d24", "d25", "d26", "d27", "d28", "d29", "d30"};

struct MultiExam {
    // Questions per course, in the order the courses follow each other on the sheet. The sum never
    // exceeds 250; positions beyond it belong to no course.
    std::array<int, 30> counts{};
    // One key per booklet, either empty or exactly 250 characters long, because the model indexes
    // it by position.
    std::array<QString, 5> keys;
    bool threshold = false;
    QString dy;
    GeneralSettings settings;
    struct Sheet {
        QString name, number, booklet, answers;
    };
    std::vector<Sheet> sheets;
};

struct MultiRow {
    QString name, number, booklet, graded;
    // Correct and wrong answers per course, with the course net in n. The group counts below sum
    // courses 0 to 1, 2 to 5 and 6 to 11; courses from index 12 on enter only the total.
    std::array<int, 30> d{}, y{};
    std::array<double, 30> n{};
    int gyd = 0, gyy = 0, gkd = 0, gky = 0, ebd = 0, eby = 0;
    double total = 0, gy = 0, gk = 0, eb = 0;
    int rank = 0;
};

MultiExam randomMultiExam(Rng &rng)
{
    MultiExam e;
    // Positions not yet given to a course. Taking the smaller of the drawn size and this rest
    // keeps the sum within 250; once it reaches 0, the remaining courses are empty.
    int left = 250;
    for (int k = 0; k < 30; ++k) {
        // About one course in four has no questions, so empty courses also occur between filled
        // ones.
        const int n = uniform(rng, 0, 3) == 0 ? 0 : uniform(rng, 1, 20);
        e.counts[k] = std::min(n, left);
        left -= e.counts[k];
    }
    const int covered = 250 - left;
    for (QString &key : e.keys) {
        if (uniform(rng, 0, 9) == 0)
            continue; // an empty key: every question of its sheets is cancelled
        key = randomText(rng, covered, kKeyCodes);
        // Past the last course any code goes unnoticed, an invalid one included.
        key += randomText(rng, 250 - covered, QStringLiteral(" PZ*a"));
    }
    e.threshold = uniform(rng, 0, 1) == 1;
    // The empty text converts to 0, so it must behave like "0": no deduction for wrong answers.
    static const QStringList divisors{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"), QString()};
    e.dy = divisors[uniform(rng, 0, int(divisors.size()) - 1)];
    e.settings.scoreOutOf100 = uniform(rng, 0, 1);
    e.settings.includeNegativeNets = uniform(rng, 0, 1);
    e.settings.halfPointThresholds = uniform(rng, 0, 1);
    // Zero is a wanted outcome: it gives the file without sheets that the test expects to be
    // refused.
    const int sheets = uniform(rng, 0, 40);
    for (int i = 0; i < sheets; ++i) {
        MultiExam::Sheet s;
        s.name = randomText(rng, 20, kNameLetters);
        s.number = fit(QString::number(uniform(rng, 1, 99999)), 10);
        s.booklet = QString(pick(rng, kBooklets));
        // Answers skewed towards a booklet's key, so that scores spread and some tie.
        const QString &key = e.keys[bookletIndex(s.booklet)];
        for (int p = 0; p < 250; ++p) {
            // For an empty key this yields a blank, which fails the letter test below, so each
            // answer then comes from the general alphabet.
            const QChar k = p < key.size() ? key[p] : u' ';
            // One time in three the key's letter is copied if it is a plain A to E. Codes such as
            // F or X are not answers and are never copied. The second draw happens only when
            // nothing is copied, so a change here shifts all later random values of the run.
            s.answers += (uniform(rng, 0, 2) == 0 && k >= u'A' && k <= u'E') ? k : pick(rng, kAnswers);
        }
        e.sheets.push_back(s);
    }
    return e;
}

std::vector<MultiRow> modelMulti(const MultiExam &e)
{
    const int divisor = e.dy.trimmed().toInt();
    int total = 0;
    std::array<double, 30> thresholds{};
    for (int k = 0; k < 30; ++k) {
        total += e.counts[k];
        // Half the questions of the course: 5 questions give 2.5 with half points allowed and 2
        // without.
        thresholds[k] = e.counts[k] / 2.0;
        if (!e.settings.halfPointThresholds)
            thresholds[k] = std::floor(thresholds[k]);
    }
    std::vector<MultiRow> rows;
    for (const MultiExam::Sheet &s : e.sheets) {
        MultiRow r;
        r.name = s.name;
        r.number = s.number;
        const QString upper = s.booklet.toUpper();
        // The stored booklet is decided apart from the key: "b" is kept as "b" although it is
        // graded with the first key, while a blank or star is stored as "A". The emptiness test is
        // needed because contains() is true for an empty text.
        r.booklet = !s.booklet.isEmpty() && QStringLiteral("ABCDE").contains(upper) ? s.booklet : QStringLiteral("A");
        // A copy, because an empty key is replaced by 250 blanks, which cancels each question and
        // keeps the indexing below in range.
        QString key = e.keys[bookletIndex(s.booklet)];
        if (key.isEmpty())
            key = QString(250, u' ');
        for (int i = 1; i <= 250; ++i) {
            // Course k covers positions start + 1 to start + counts[k]. With counts 5, 0, 3,
            // position 6 falls in index 2; the empty course can never match. Slot stays -1 past
            // the last course.
            int slot = -1, start = 0;
            for (int k = 0; k < 30; ++k) {
                if (i > start && i <= start + e.counts[k])
                    slot = k;
                start += e.counts[k];
            }
            // The references need a target when there is no course; these two values are thrown
            // away.
            int dummyCorrect = 0, dummyWrong = 0;
            int &c = slot >= 0 ? r.d[slot] : dummyCorrect;
            int &w = slot >= 0 ? r.y[slot] : dummyWrong;
            const bool ok = gradePosition(key[i - 1], s.answers[i - 1], slot >= 0, c, w, r.graded);
            EXPECT_TRUE(ok) << "the model met an invalid key code";
        }
        // A graded text without any character is expected in the table as one blank.
        if (r.graded.isEmpty())
            r.graded = QStringLiteral(" ");
        r.gyd = r.d[0] + r.d[1];
        r.gyy = r.y[0] + r.y[1];
        for (int k = 2; k < 6; ++k) {
            r.gkd += r.d[k];
            r.gky += r.y[k];
        }
        for (int k = 6; k < 12; ++k) {
            r.ebd += r.d[k];
            r.eby += r.y[k];
        }
        double sum = 0;
        for (int k = 0; k < 30; ++k) {
            // Wrong answers play no part in this net. With the threshold on, the shortfall is
            // deducted from the correct answers: 7 questions with half points have threshold 3.5,
            // so 2 correct give 0.5 and 1 correct gives -1.5. At or above the threshold the net is
            // the number correct.
            r.n[k] = e.threshold && r.d[k] < thresholds[k] ? 2.0 * r.d[k] - thresholds[k] : double(r.d[k]);
            // The setting affects only the sum; the negative net itself stays in the course's own
            // field either way.
            if (e.settings.includeNegativeNets || r.n[k] > 0)
                sum += r.n[k];
        }
        // Scales to 100 by the number of questions, so 40 out of 80 gives 50. An exam with no
        // questions at all would divide by zero and keeps its sum instead.
        if (e.settings.scoreOutOf100 && total > 0)
            sum = (100.0 / total) * sum;
        r.total = sum;
        // The group scores use the divisor and never go below zero, unlike the course nets, which
        // use the threshold.
        r.gy = net(r.gyd, r.gyy, divisor);
        r.gk = net(r.gkd, r.gky, divisor);
        r.eb = net(r.ebd, r.eby, divisor);
        rows.push_back(r);
    }
    std::vector<double> scores;
    // Ranking uses the rounded totals: two totals that differ only beyond float precision are a
    // tie and must keep their reading order.
    for (const MultiRow &r : rows)
        scores.push_back(stored(r.total));
    const std::vector<int> ranks = ranksByScore(scores);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = ranks[i];
    return rows;
}

// Returns void because the ASSERT macros leave the function with a plain return. The exam number 7
// links both stored rows with the results table "oss7" that the test opens.
void setUpMultiExam(test::FakeMainServices &app, const MultiExam &e, const QString &readerPath)
{
    app.currentMode = ExamMode::Multi;
    app.state.multiCourseExamNo = QStringLiteral("7");
    app.generalSettings = e.settings;
    QList<std::pair<QString, QVariant>> sabit{{QStringLiteral("S_NO"), QStringLiteral("7")},
                                              {QStringLiteral("B"), e.threshold ? 1 : 0},
                                              {QStringLiteral("dy"), e.dy}};
    for (int k = 0; k < 30; ++k)
        sabit.append({QStringLiteral("Munit%1ss").arg(k + 1), e.counts[k]});
    ASSERT_TRUE(test::addValues(*app.store().sabit(ExamMode::Multi), sabit));
    QList<std::pair<QString, QVariant>> cevap{{QStringLiteral("S_NO"), QStringLiteral("7")}};
    // Builds the field names "sozel_a" to "sozel_e", in the same order as the indexes from
    // bookletIndex.
    for (int b = 0; b < 5; ++b)
        cevap.append({QStringLiteral("sozel_") + QChar(u'a' + b), e.keys[b]});
    ASSERT_TRUE(test::addValues(*app.store().cevap(ExamMode::Multi), cevap));
    QStringList lines;
    // Fixed columns without separators: 20 for the name, 10 for the number, 1 for the booklet and
    // 250 for the answers, 281 in all. A field of another width would shift those behind it.
    for (const MultiExam::Sheet &s : e.sheets)
        lines << s.name + s.number + s.booklet + s.answers;
    ASSERT_TRUE(writeFile(readerPath, lines));
}

struct SingleExam {
    // Each key is either empty or exactly 100 characters long, one per question.
    std::array<QString, 5> keys;
    QString dy;
    QString coefficient;
    struct Sheet {
        QString name, number, booklet, answers;
    };
    std::vector<Sheet> sheets;
};

struct SingleRow {
    QString name, number, booklet, graded;
    int correct = 0, wrong = 0;
    // The last of these multiplies the net after it was rounded to float; the test accepts the
    // score from either path.
    double net = 0, score = 0, scoreFromStoredNet = 0;
    int rank = 0, groupRank = 0;
};

SingleExam randomSingleExam(Rng &rng)
{
    SingleExam e;
    for (QString &key : e.keys) {
        if (uniform(rng, 0, 9) == 0)
            continue;
        key = randomText(rng, 100, kKeyCodes);
    }
    static const QStringList divisors{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"), QString()};
    e.dy = divisors[uniform(rng, 0, int(divisors.size()) - 1)];
    static const QStringList coefficients{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1.5"),
                                          QStringLiteral("0.7")};
    e.coefficient = coefficients[uniform(rng, 0, int(coefficients.size()) - 1)];
    const int sheets = uniform(rng, 0, 40);
    // Few groups, so that many rows share one. "11" sorts between "1" and "2" as text, which shows
    // whether rows are grouped by value along a text order.
    static const QStringList groups{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("11")};
    for (int i = 0; i < sheets; ++i) {
        SingleExam::Sheet s;
        s.name = randomText(rng, 20, kNameLetters);
        // The number column is 11 wide here, against 10 in the exam with several courses.
        s.number = fit(groups[uniform(rng, 0, int(groups.size()) - 1)], 11);
        s.booklet = QString(pick(rng, kBooklets));
        const QString &key = e.keys[bookletIndex(s.booklet)];
        for (int p = 0; p < 100; ++p) {
            const QChar k = p < key.size() ? key[p] : u' ';
            s.answers += (uniform(rng, 0, 2) == 0 && k >= u'A' && k <= u'E') ? k : pick(rng, kAnswers);
        }
        e.sheets.push_back(s);
    }
    return e;
}

std::vector<SingleRow> modelSingle(const SingleExam &e)
{
    const int divisor = e.dy.trimmed().toInt();
    const double coefficient = e.coefficient.toDouble();
    std::vector<SingleRow> rows;
    for (const SingleExam::Sheet &s : e.sheets) {
        SingleRow r;
        r.name = s.name;
        r.number = s.number;
        // The booklet is expected exactly as read, even a blank or a star; there is no replacement
        // by "A" as in modelMulti.
        r.booklet = s.booklet;
        QString key = e.keys[bookletIndex(s.booklet)];
        if (key.isEmpty())
            key = QString(100, u' ');
        for (int i = 0; i < 100; ++i) {
            // All 100 positions belong to the one course, so the graded text always has 100
            // characters.
            const bool ok = gradePosition(key[i], s.answers[i], true, r.correct, r.wrong, r.graded);
            EXPECT_TRUE(ok) << "the model met an invalid key code";
        }
        r.net = net(r.correct, r.wrong, divisor);
        r.score = r.net * coefficient;
        r.scoreFromStoredNet = stored(r.net) * coefficient;
        rows.push_back(r);
    }
    std::vector<double> scores;
    for (const SingleRow &r : rows)
        scores.push_back(stored(r.score));
    const std::vector<int> ranks = ranksByScore(scores);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = ranks[i];
    // Group ranks along the order of (number, overall rank); neighbours whose numbers have
    // the same value form one group.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Compares the trimmed numbers as text and then the overall rank. Ranks are unique, so the
    // order within a group is fully determined.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString na = rows[a].number.trimmed(), nb = rows[b].number.trimmed();
        if (na != nb)
            return na < nb;
        return rows[a].rank < rows[b].rank;
    });
    int groupRank = 1;
    // With no rows there is no first element to read, so the start value is then arbitrary and the
    // loop does not run.
    int current = order.empty() ? 0 : rows[order[0]].number.trimmed().toInt();
    for (int i : order) {
        const int value = rows[i].number.trimmed().toInt();
        // A new value restarts the count. Rows of groups 2, 1, 2 with overall ranks 1, 2, 3 are
        // visited as group 1, then group 2 twice, and get the group ranks 1, 1, 2 in that visiting
        // order.
        if (value != current) {
            groupRank = 1;
            current = value;
        }
        rows[i].groupRank = groupRank++;
    }
    return rows;
}

void setUpSingleExam(test::FakeMainServices &app, const SingleExam &e)
{
    app.currentMode = ExamMode::Single;
    app.state.singleCourseExamNo = QStringLiteral("3");
    // The exam number matches the table "oss3", and the course name is checked again through the
    // program's state after the evaluation.
    ASSERT_TRUE(test::addValues(*app.store().sabit(ExamMode::Single), {{QStringLiteral("S_NO"), QStringLiteral("3")},
                                                              {QStringLiteral("dy"), e.dy},
                                                              {QStringLiteral("SOZ_SAP"), e.coefficient},
                                                              {QStringLiteral("Ders1"), QStringLiteral("KİMYA")}}));
    QList<std::pair<QString, QVariant>> cevap{{QStringLiteral("S_NO"), QStringLiteral("3")}};
    for (int b = 0; b < 5; ++b)
        cevap.append({QStringLiteral("sozel_") + QChar(u'a' + b), e.keys[b]});
    ASSERT_TRUE(test::addValues(*app.store().cevap(ExamMode::Single), cevap));
    QStringList lines;
    for (const SingleExam::Sheet &s : e.sheets)
        lines << s.name + s.number + s.booklet + s.answers;
    // The name has to be DBS.dat in the program folder, because the test answers the input prompt
    // with just "DBS".
    ASSERT_TRUE(writeFile(QDir(app.programFolder()).filePath(QStringLiteral("DBS.dat")), lines));
}

// The rows of a results table in the order they were added.
std::unique_ptr<data::Recordset> resultsOf(data::Database &db, const QString &table)
{
    // A table that cannot be opened is reported here and returned as null, so callers must test
    // the pointer before they use it.
    Result<std::unique_ptr<data::Recordset>> rs = db.openTable(table);
    EXPECT_TRUE(rs.ok()) << rs.message().toStdString();
    return rs.ok() ? rs.take() : nullptr;
}

double number(const data::Recordset &rs, const QString &field)
{
    // Reading through double lets whole numbers and single-precision fields be compared in the
    // same way without loss.
    return rs.value(field).toDouble();
}

} // namespace

TEST(EvaluationModel, MultiCourseExamsAgreeWithTheModelFieldByField)
{
    // The fixed seed makes a failure repeatable. All exams draw from this one generator, so a
    // single exam can't be run alone without first generating the ones before it.
    Rng rng(20261226);
    for (int exam = 0; exam < 20; ++exam) {
        SCOPED_TRACE("exam " + std::to_string(exam));
        const MultiExam e = randomMultiExam(rng);
        test::FakeMainServices app;
        ASSERT_TRUE(app.ok);
        test::ScriptedUserInterface ui;
        const QString reader = QDir(app.programFolder()).filePath(QStringLiteral("okuyucu.dat"));
        setUpMultiExam(app, e, reader);
        // The answer must be queued before the evaluation starts, since that call asks for the
        // file while it runs.
        ui.answerFile(reader);
        evaluation::EvaluateMultiCourseExam(app, app.readerFile);
        if (e.sheets.empty()) {
            // A file without sheets is refused; nothing is evaluated.
            EXPECT_EQ(ui.messages(), QStringList{evaluation::messages::noSheets(reader)});
            EXPECT_FALSE(app.store().multi()->hasTable(QStringLiteral("oss7")));
            continue;
        }
        ASSERT_EQ(ui.messages(), QStringList()) << "an exam of valid keys evaluates without a message";
        EXPECT_EQ(app.statusText, QStringLiteral("Değerlendirme işlemi tamamlandı. "));
        EXPECT_FALSE(app.locked);

        const std::vector<MultiRow> expected = modelMulti(e);
        auto rs = resultsOf(*app.store().multi(), QStringLiteral("oss7"));
        ASSERT_TRUE(rs);
        // Has to be fatal: the loop below uses the row number as an index into the expected rows.
        ASSERT_EQ(rs->recordCount(), int(expected.size()));
        int i = 0;
        // Reads the rows in table order without sorting, so the order in which they were added is
        // checked too.
        for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext(), ++i) {
            ASSERT_TRUE(s.ok()) << s.message().toStdString();
            const MultiRow &r = expected[std::size_t(i)];
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_EQ(rs->value(QStringLiteral("s_no")).toString(), QStringLiteral("7"));
            EXPECT_EQ(rs->value(QStringLiteral("E_Adi")).toString(), r.name);
            EXPECT_EQ(rs->value(QStringLiteral("E_Grno")).toString(), r.number);
            EXPECT_EQ(rs->value(QStringLiteral("E_KT")).toString(), r.booklet);
            EXPECT_EQ(rs->value(QStringLiteral("E_CEVSOS")).toString(), r.graded);
            EXPECT_EQ(number(*rs, QStringLiteral("E_GYD")), r.gyd);
            EXPECT_EQ(number(*rs, QStringLiteral("E_GYY")), r.gyy);
            EXPECT_EQ(number(*rs, QStringLiteral("E_GKD")), r.gkd);
            EXPECT_EQ(number(*rs, QStringLiteral("E_GKY")), r.gky);
            EXPECT_EQ(number(*rs, QStringLiteral("E_EBD")), r.ebd);
            EXPECT_EQ(number(*rs, QStringLiteral("E_EBY")), r.eby);
            for (int k = 0; k < 30; ++k) {
                const QString stem = QString::fromLatin1(kStems[k]);
                EXPECT_EQ(number(*rs, QStringLiteral("E_") + stem + u'D'), r.d[k]) << stem.toStdString();
                EXPECT_EQ(number(*rs, QStringLiteral("E_") + stem + u'Y'), r.y[k]) << stem.toStdString();
                EXPECT_EQ(number(*rs, QStringLiteral("E_") + stem + u'N'), stored(r.n[k])) << stem.toStdString();
            }
            EXPECT_EQ(number(*rs, QStringLiteral("E_KPPUAN")), stored(r.total));
            EXPECT_EQ(number(*rs, QStringLiteral("E_GYPUAN")), stored(r.gy));
            EXPECT_EQ(number(*rs, QStringLiteral("E_GKPUAN")), stored(r.gk));
            EXPECT_EQ(number(*rs, QStringLiteral("E_EBPUAN")), stored(r.eb));
            EXPECT_EQ(number(*rs, QStringLiteral("der_KPS")), r.rank);
            // These fields must stay null, which is not the same as a stored 0.
            for (const char *unwritten : {"E_GYN", "E_GKN", "E_EBN", "E_ASP", "der_GYE", "der_GKU", "der_EBI", "tt"})
                EXPECT_TRUE(rs->value(QString::fromLatin1(unwritten)).isNull()) << unwritten;
        }
    }
}

TEST(EvaluationModel, SingleCourseExamsAgreeWithTheModelFieldByField)
{
    Rng rng(19191919);
    for (int exam = 0; exam < 20; ++exam) {
        SCOPED_TRACE("exam " + std::to_string(exam));
        const SingleExam e = randomSingleExam(rng);
        test::FakeMainServices app;
        ASSERT_TRUE(app.ok);
        test::ScriptedUserInterface ui;
        setUpSingleExam(app, e);
        ui.answerInput(QStringLiteral("DBS"));
        evaluation::EvaluateSingleCourseExam(app, app.readerFile);
        if (e.sheets.empty()) {
            // A file without sheets is refused; nothing is evaluated.
            EXPECT_EQ(ui.messages(), QStringList{evaluation::messages::noSheets(QStringLiteral("DBS.dat"))});
            EXPECT_FALSE(app.store().single()->hasTable(QStringLiteral("oss3")));
            continue;
        }
        ASSERT_EQ(ui.messages(), QStringList()) << "an exam of valid keys evaluates without a message";
        EXPECT_EQ(app.statusText, QStringLiteral("Değerlendirme işlemi tamamlandı. "));
        EXPECT_FALSE(app.locked);
        EXPECT_EQ(app.state.courseName(1), QStringLiteral("KİMYA"));

        const std::vector<SingleRow> expected = modelSingle(e);
        auto rs = resultsOf(*app.store().single(), QStringLiteral("oss3"));
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->recordCount(), int(expected.size()));
        int i = 0;
        for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext(), ++i) {
            ASSERT_TRUE(s.ok()) << s.message().toStdString();
            const SingleRow &r = expected[std::size_t(i)];
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_EQ(rs->value(QStringLiteral("s_no")).toString(), QStringLiteral("3"));
            EXPECT_EQ(rs->value(QStringLiteral("E_Adi")).toString(), r.name);
            EXPECT_EQ(rs->value(QStringLiteral("E_Grno")).toString(), r.number);
            EXPECT_EQ(rs->value(QStringLiteral("E_KT")).toString(), r.booklet);
            EXPECT_EQ(rs->value(QStringLiteral("E_CEVSOS")).toString(), r.graded);
            EXPECT_EQ(number(*rs, QStringLiteral("E_SD")), r.correct);
            EXPECT_EQ(number(*rs, QStringLiteral("E_SY")), r.wrong);
            EXPECT_EQ(number(*rs, QStringLiteral("E_SN")), stored(r.net));
            // The score is the net times the coefficient: of the net as computed or as stored.
            const double score = number(*rs, QStringLiteral("E_SOSPUAN"));
            EXPECT_TRUE(score == stored(r.score) || score == stored(r.scoreFromStoredNet))
                << score << " is neither " << stored(r.score) << " nor " << stored(r.scoreFromStoredNet);
            EXPECT_EQ(number(*rs, QStringLiteral("der_sos")), r.rank);
            EXPECT_EQ(number(*rs, QStringLiteral("gder_sos")), r.groupRank);
        }
    }
}
