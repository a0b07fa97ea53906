// Random exams analysed by the program and by a plain model of the question-analysis rules
// written here from the rules alone, compared value by value: every field of every Frekans
// row. Some exams go through the whole command over a real database (stored values: single
// precision where the field is), many more through the analysis functions.

#include "analysis/AnalysisCommand.h"
#include "analysis/QuestionAnalysis.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

using namespace tezra;

namespace {

using Rng = std::mt19937;

int uniform(Rng &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

QString randomText(Rng &rng, int length, QStringView alphabet)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += alphabet[uniform(rng, 0, int(alphabet.size()) - 1)];
    return s;
}

// Repeated characters set the odds: A to E come three times each in 30 characters, and a space,
// meaning a position without a key, is drawn one time in ten.
const QString kKeyCodes = QStringLiteral("ABCDEABCDEABCDEFGHIJKLMNOXX   ");
// Lower-case letters and the i forms test the folding to upper case; X, F and ? are marks that no
// counter takes.
const QString kAnswers = QStringLiteral("ABCDEABCDEabcde    **XFıiİ?");
// A booklet a is not booklet A: lower-case letters and * form groups of their own without a key,
// while a space leaves the row out.
const QString kBooklets = QStringLiteral("ABCDEABCDEabc *");
// The two spellings of one course differ only in case and must come through unchanged.
const QStringList kCourseNames{QStringLiteral("Türkçe"), QStringLiteral("TÜRKÇE"),    QStringLiteral("Matematik"),
                               QStringLiteral("Fizik"),  QStringLiteral("İngilizce"), QStringLiteral(" "),
                               QStringLiteral("Çevre"),  QStringLiteral("ışık"),      QStringLiteral("Öğretim")};

struct Exam {
    std::vector<std::pair<QString, int>> courses; // name, question count
    std::array<QString, 5> keys;
    struct Row {
        QString booklet;
        QString answers;
        std::optional<int> rank;
    };
    std::vector<Row> rows;
};

Exam randomExam(Rng &rng, int slotCount, int maxQuestions, int rows, int maxLength)
{
    Exam e;
    // About a quarter of the slots get a count from -2 to 0 and so add no positions.
    for (int k = 0; k < slotCount; ++k)
        e.courses.emplace_back(kCourseNames[uniform(rng, 0, int(kCourseNames.size()) - 1)],
                               uniform(rng, 0, 3) == 0 ? uniform(rng, -2, 0) : uniform(rng, 1, maxQuestions));
    for (QString &key : e.keys) {
        // One key in five is empty, one has a random length, and the rest are full length, so
        // positions past the end of a key occur.
        const int kind = uniform(rng, 0, 4);
        key = kind == 0 ? QString() : randomText(rng, kind == 1 ? uniform(rng, 1, maxLength) : maxLength, kKeyCodes);
    }
    // Distinct ranks in a random order; now and then a row without one.
    std::vector<int> ranks(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        ranks[std::size_t(i)] = i + 1;
    std::shuffle(ranks.begin(), ranks.end(), rng);
    for (int i = 0; i < rows; ++i) {
        Exam::Row r;
        r.booklet = randomText(rng, 1, kBooklets);
        const int kind = uniform(rng, 0, 9);
        r.answers =
            kind == 0 ? QString() : randomText(rng, kind == 1 ? uniform(rng, 1, maxLength) : maxLength, kAnswers);
        // One row in twenty goes without a rank, which leaves a gap in the sequence.
        if (uniform(rng, 0, 19) != 0)
            r.rank = ranks[std::size_t(i)];
        e.rows.push_back(std::move(r));
    }
    return e;
}

// ---- the model of the analysis rules ----

struct ModelRow {
    QString course;
    QString key;
    std::array<long long, 5> options{};
    long long blank = 0, invalid = 0;
    std::array<double, 5> optionPercent{};
    double blankPercent = 0, invalidPercent = 0;
    // These and the counts below stay empty for a single-course exam, which has no second pass.
    std::optional<double> zorluk, ayirici;
    // zorUst counts correct answers in both end groups together, ustAlt those of the first places
    // and ustUst those of the last, so zorUst is always their sum.
    std::optional<long long> zorUst, ustAlt, ustUst;
};
using Model = std::map<std::pair<QString, int>, ModelRow>; // (Kitap, soruno)

// Upper case of a mark, as for every answer character: i, ı and İ become I (İ is never a
// code), every other character its own upper case.
QString upper(const QString &c)
{
    if (c == u"i" || c == u"ı" || c == u"İ")
        return QStringLiteral("I");
    return c.toUpper();
}

QString charAt(const QString &s, int position) // 1-based; empty past the end
{
    return position <= s.size() ? s.mid(position - 1, 1) : QString();
}

bool blankBooklet(const QString &g)
{
    return g.isEmpty() || g == u" ";
}

Model model(const Exam &e, bool multi, int singleCount = 0, const QString &singleCourse = {})
{
    // The position map: consecutive runs of positions, course after course.
    std::vector<QString> courseAt{QString()}; // 1-based
    // Counts of 3, 0 and 2 give positions 1 to 3 to the first course and 4 and 5 to the third.
    if (multi) {
        for (const auto &[name, count] : e.courses) {
            for (int q = 1; q <= count; ++q)
                courseAt.push_back(name);
        }
    } else {
        for (int q = 1; q <= singleCount; ++q)
            courseAt.push_back(singleCourse);
    }
    const int positions = int(courseAt.size()) - 1;
    const QString letters = QStringLiteral("ABCDE");

    std::map<QString, long long> N;
    Model m;
    for (const Exam::Row &r : e.rows) {
        const QString g = r.booklet;
        if (blankBooklet(g))
            continue;
        // A row with empty answers still counts as a student of its booklet, so it weighs in the
        // percentages and in the size of the groups.
        ++N[g];
        for (int p = 1; p <= positions; ++p) {
            // The first student of a booklet creates its row for each position, so an unused
            // booklet has no rows.
            ModelRow &row = m[{g, p}];
            row.course = courseAt[std::size_t(p)];
            // The case has to match: booklet B takes the second key, b takes none.
            const bool keyed = g.size() == 1 && letters.contains(g);
            QString t = keyed ? charAt(e.keys[std::size_t(letters.indexOf(g))], p) : QString();
            row.key = t.isEmpty() ? QStringLiteral(" ") : t;
            // Set to zero at once, so that the fields are present even when nobody in the end
            // groups answers correctly.
            if (multi && !row.zorUst) {
                row.zorUst = 0;
                row.ustAlt = 0;
                row.ustUst = 0;
            }
            if (r.answers.isEmpty())
                continue;
            const QString c = upper(charAt(r.answers, p));
            // The length is checked because indexOf finds an empty string at 0, which would count
            // a position past the end of the answers as an A.
            const int o = c.size() == 1 ? int(letters.indexOf(c)) : -1;
            if (o >= 0)
                ++row.options[std::size_t(o)];
            else if (c == u" ")
                ++row.blank;
            else if (c == u"*")
                ++row.invalid;
        }
    }
    if (multi) {
        // The second pass: each booklet's rows best rank first (a row without a rank before the
        // ranked ones), the place counted from 1.
        for (const auto &[g, count] : N) {
            std::vector<const Exam::Row *> ordered;
            for (const Exam::Row &r : e.rows) {
                if (r.booklet == g)
                    ordered.push_back(&r);
            }
            // Rows without a rank sort as -1, ahead of rank 1, and the stable sort keeps them in
            // row order.
            std::stable_sort(ordered.begin(), ordered.end(), [](const Exam::Row *a, const Exam::Row *b) {
                const int ra = a->rank ? *a->rank : -1;
                const int rb = b->rank ? *b->rank : -1;
                return ra < rb;
            });
            // Integer division drops the fraction: 10 students give n = 2 and b = 9, so places 1
            // and 2 form one group and 9 and 10 the other. With 3 students n is 0, b is 4 and both
            // groups are empty.
            const long long n = count * 27 / 100;
            const long long b = count - n + 1;
            for (std::size_t i = 0; i < ordered.size(); ++i) {
                const long long place = static_cast<long long>(i) + 1;
                const QString &answers = ordered[i]->answers;
                for (int p = 1; p <= positions; ++p) {
                    ModelRow &row = m[{g, p}];
                    // A position without a key is skipped, as a blank answer would otherwise equal
                    // the blank key and pass for correct.
                    if (answers.isEmpty() || row.key == u" " || upper(charAt(answers, p)) != row.key)
                        continue;
                    if (place <= n) {
                        ++*row.zorUst;
                        ++*row.ustAlt;
                    }
                    if (place >= b) {
                        ++*row.zorUst;
                        ++*row.ustUst;
                    }
                }
            }
        }
    }
    // The third pass.
    for (auto &[key, row] : m) {
        // Not zero, because a row exists only for a booklet that was counted.
        const double students = double(N[key.first]);
        const long long n = N[key.first] * 27 / 100;
        // With several courses the blanks leave the divisor: of 10 students, 2 blank and 4
        // choosing A give 4 / 8 * 100 = 50, where a single-course exam gives 40.
        double d = multi ? students - double(row.blank) : students;
        // All students left the position blank; the option counts are zero then, and dividing by 1
        // keeps their percentages at 0.
        if (d == 0)
            d = 1;
        for (int o = 0; o < 5; ++o)
            row.optionPercent[std::size_t(o)] = double(row.options[std::size_t(o)]) / d * 100;
        row.blankPercent = double(row.blank) / students * 100;
        row.invalidPercent = double(row.invalid) / students * 100;
        if (multi) {
            // With n = 2, 3 correct answers in the two groups give 3 / 4 = 0.75; if 2 of them come
            // from the last places and 1 from the first, the next line gives (2 - 1) / 4 = 0.25.
            row.zorluk = n > 0 ? double(*row.zorUst) / double(2 * n) : 0.0;
            row.ayirici = n > 0 ? double(*row.ustUst - *row.ustAlt) / double(2 * n) : 0.0;
        }
    }
    return m;
}

// Compares the program's rows with the model, field by field; `stored`: the values went
// through the database, so the single-precision fields hold float values.
void expectRowsMatch(const std::vector<analysis::FrekansRow> &rows, const Model &m, bool stored)
{
    // A fatal failure leaves only this function, so the tests ask HasFailure afterwards. The loop
    // below walks the program's rows alone, so rows it left out show only in the sizes.
    ASSERT_EQ(rows.size(), m.size());
    auto single = [stored](double v) { return stored ? double(float(v)) : v; };
    for (const analysis::FrekansRow &r : rows) {
        const auto it = m.find({r.booklet, r.position});
        ASSERT_NE(it, m.end()) << r.booklet.toStdString() << " " << r.position;
        const ModelRow &x = it->second;
        SCOPED_TRACE(r.booklet.toStdString() + " " + std::to_string(r.position));
        EXPECT_EQ(r.course, x.course);
        EXPECT_EQ(QString(r.key), x.key);
        for (int o = 0; o < 5; ++o) {
            EXPECT_EQ(r.options[std::size_t(o)], x.options[std::size_t(o)]) << "option " << o;
            // Compared exactly, so the order of the model's multiplications and divisions matters
            // to the last bit.
            EXPECT_EQ(r.optionPercent[std::size_t(o)], x.optionPercent[std::size_t(o)]) << "option " << o;
        }
        EXPECT_EQ(r.blank, x.blank);
        EXPECT_EQ(r.invalid, x.invalid);
        EXPECT_EQ(r.blankPercent, x.blankPercent);
        EXPECT_EQ(r.invalidPercent, x.invalidPercent);
        EXPECT_EQ(r.difficulty, x.zorluk);
        EXPECT_EQ(r.discrimination.has_value(), x.ayirici.has_value());
        if (r.discrimination && x.ayirici) {
            EXPECT_EQ(*r.discrimination, single(*x.ayirici));
        }
        EXPECT_EQ(r.groupsCorrect.has_value(), x.zorUst.has_value());
        if (r.groupsCorrect && x.zorUst) {
            EXPECT_EQ(*r.groupsCorrect, *x.zorUst);
            EXPECT_EQ(*r.topCorrect, *x.ustAlt);
            EXPECT_EQ(*r.bottomCorrect, *x.ustUst);
        }
    }
}

std::vector<analysis::ResultRow> resultRows(const Exam &e)
{
    std::vector<analysis::ResultRow> rows;
    for (const Exam::Row &r : e.rows)
        rows.push_back({r.booklet, r.answers, r.rank ? std::optional<double>(*r.rank) : std::nullopt});
    return rows;
}

// Frekans as stored, read back into rows of the analysis.
std::vector<analysis::FrekansRow> storedRows(data::Database &db)
{
    // A table that cannot be opened gives no rows, which the comparison reports as a wrong size
    // unless the model is empty too.
    std::vector<analysis::FrekansRow> out;
    Result<std::unique_ptr<data::Recordset>> opened = db.openTable(QStringLiteral("Frekans"));
    if (!opened)
        return out;
    data::Recordset &rs = **opened;
    auto optionalDouble = [&rs](const char *f) {
        // Null has to stay apart from zero: the model expects no value for a single-course exam,
        // but 0 where the end groups are empty.
        const QVariant v = rs.value(QString::fromLatin1(f));
        return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    };
    auto optionalInt = [&rs](const char *f) {
        const QVariant v = rs.value(QString::fromLatin1(f));
        return v.isNull() ? std::nullopt : std::optional<int>(int(v.toDouble()));
    };
    // A failing move ends the loop as the end of the table does, so the rows read so far are
    // returned.
    for (Status s = rs.moveFirst(); s.ok() && !rs.eof(); s = rs.moveNext()) {
        analysis::FrekansRow r;
        r.booklet = rs.value(QStringLiteral("Kitap")).toString();
        r.course = rs.value(QStringLiteral("sozelsayisal")).toString();
        r.position = rs.value(QStringLiteral("soruno")).toInt();
        const QString key = rs.value(QStringLiteral("dogru")).toString();
        r.key = key.isEmpty() ? QChar() : key[0];
        static const char *letters[] = {"a", "B", "C", "D", "E"};
        for (int o = 0; o < 5; ++o) {
            r.options[std::size_t(o)] = rs.value(QString::fromLatin1(letters[o])).toInt();
            r.optionPercent[std::size_t(o)] = rs.value(QStringLiteral("yuzde") + QChar(u'A' + o)).toDouble();
        }
        r.blank = rs.value(QStringLiteral("bos")).toInt();
        r.invalid = rs.value(QStringLiteral("gecersiz")).toInt();
        r.blankPercent = rs.value(QStringLiteral("yuzdeBos")).toDouble();
        r.invalidPercent = rs.value(QStringLiteral("yuzdeG")).toDouble();
        r.difficulty = optionalDouble("Zorluk");
        r.discrimination = optionalDouble("Ayirici");
        r.groupsCorrect = optionalInt("ZorUst");
        r.topCorrect = optionalInt("AyiriciUstAlt");
        r.bottomCorrect = optionalInt("AyiriciUstUst");
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

TEST(AnalysisModel, RandomMultiCourseExams)
{
    Rng rng(20261226);
    for (int exam = 0; exam < 300; ++exam) {
        SCOPED_TRACE("exam " + std::to_string(exam));
        // Up to 30 courses of 12 questions make 360 positions, more than the 250 characters of a
        // key or answer text; exams with zero rows occur as well.
        const Exam e = randomExam(rng, uniform(rng, 1, 30), uniform(rng, 1, 12), uniform(rng, 0, 120), 250);
        std::vector<analysis::AnalysisCourse> courses;
        for (const auto &[name, count] : e.courses)
            courses.push_back({name, count});
        expectRowsMatch(analysis::analyzeMultiCourse(courses, e.keys, resultRows(e)), model(e, true), false);
        // Stops at the first wrong exam, before later ones bury its report.
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(AnalysisModel, RandomSingleCourseExams)
{
    Rng rng(1226);
    for (int exam = 0; exam < 300; ++exam) {
        SCOPED_TRACE("exam " + std::to_string(exam));
        const Exam e = randomExam(rng, 1, 1, uniform(rng, 0, 120), 100);
        // Runs from no questions at all to 110, ten more than the longest answer text.
        const int count = uniform(rng, -1, 110);
        const QString name = kCourseNames[uniform(rng, 0, int(kCourseNames.size()) - 1)];
        expectRowsMatch(analysis::analyzeSingleCourse(name, QString::number(count), e.keys, resultRows(e)),
                        model(e, false, count, name), false);
        if (testing::Test::HasFailure())
            return;
    }
}

// Through the command, the transaction and the table: what is stored is what the model gives.
TEST(AnalysisModel, RandomExamsStoredThroughTheCommand)
{
    Rng rng(7);
    test::FakeMainServices app;
    ASSERT_TRUE(app.ok);
    test::ScriptedUserInterface ui;
    for (int exam = 0; exam < 12; ++exam) {
        SCOPED_TRACE("exam " + std::to_string(exam));
        const bool multi = exam % 3 != 2;
        const ExamMode mode = multi ? ExamMode::Multi : ExamMode::Single;
        const Exam e = multi ? randomExam(rng, 30, 9, uniform(rng, 1, 300), 250) : randomExam(rng, 1, 1, 200, 100);
        const int singleCount = uniform(rng, 1, 100);
        // Numbers 100 to 111 give each exam a number of its own, from which its table name is
        // made.
        const QString no = QString::number(100 + exam);
        data::Database &db = *app.store().database(mode);
        const QString table = data::resultsTableName(no);
        ASSERT_TRUE(
            (multi ? data::CreateMultiCourseResultsTable(db, table) : data::CreateSingleCourseResultsTable(db, table))
                .ok());
        {
            Result<std::unique_ptr<data::Recordset>> rs = db.openTable(table);
            ASSERT_TRUE(rs.ok());
            // Declared after the recordset, so it is destroyed first when an assertion leaves the
            // block early.
            data::Transaction transaction(db);
            for (const Exam::Row &r : e.rows) {
                const QVariant rank = r.rank ? QVariant(*r.rank) : QVariant();
                // The single-course table spells its fields differently and gets no rank, as the
                // model uses none for it.
                ASSERT_TRUE(test::addRow(rs->get(), multi
                                                        ? test::FieldValues{{QStringLiteral("E_KT"), r.booklet},
                                                                            {QStringLiteral("E_CEVSOS"), r.answers},
                                                                            {QStringLiteral("der_KPS"), rank}}
                                                        : test::FieldValues{{QStringLiteral("E_Kt"), r.booklet},
                                                                            {QStringLiteral("E_CevSos"), r.answers}}));
            }
            ASSERT_TRUE(transaction.commit().ok());
        }
        app.currentMode = mode;
        app.state.examNo(mode) = no;
        app.state.answerKeys(mode) = e.keys;
        // All 30 slots are written each time because the state outlives the exam; otherwise
        // courses of the previous one would remain.
        for (int k = 1; k <= 30; ++k) {
            const bool slot = k <= int(e.courses.size());
            app.state.setCourse(k, {slot ? e.courses[std::size_t(k - 1)].first : QStringLiteral(" "),
                                    slot ? e.courses[std::size_t(k - 1)].second : 0});
        }
        app.state.firstCourseName = e.courses[0].first;
        app.state.singleCourseQuestionCount = QString::number(singleCount);
        ui.clear();
        ui.answerQuestion(Answer::Yes);
        ASSERT_TRUE(analysis::fre1_Click(app)) << ui.messages().join(u" | ").toStdString();
        std::vector<analysis::FrekansRow> stored = storedRows(db);
        // The stored key of a row without one is the single blank.
        for (analysis::FrekansRow &r : stored) {
            if (r.key.isNull())
                r.key = u' ';
        }
        // The size check also shows rows of an earlier exam left in Frekans; the name and count
        // passed here matter only in single-course mode.
        expectRowsMatch(stored, model(e, multi, singleCount, e.courses[0].first), true);
        if (testing::Test::HasFailure())
            return;
    }
}
