/*
 * Counts the answers per booklet letter and question position in one pass over the results, then
 * turns the counts into report rows. The factories multiCourse and singleCourse fix the list of
 * positions; add or addUtf8 then takes one results row per call, and rows computes the figures at
 * the end without changing what was counted. In multi-course mode each counted row also leaves its
 * rank and a bit set of its correct answers in the shared correctBits_, because the top and bottom
 * groups can be picked only when all ranks are known. Single-course mode skips that part.
 */
#include "analysis/QuestionAnalysis.h"

#include "base/NumericValue.h"
#include "base/TurkishText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace tezra::analysis {

namespace {

// These continue the option indexes 0 to 4 and are used directly as subscripts of Counts::marks,
// so that array must have a slot for each of them.
constexpr int Blank = 5;
constexpr int Invalid = 6;
constexpr int Elsewhere = 7; // counted, so that counting needs no test, but never shown

// Upper case of an answer character: both i and ı become I.
inline QChar upperAnswer(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
    return text::toUpperAnswer(c);
}

// Where an upper-case answer character counts: options A to E (0 to 4), blank, invalid; -1
// for any other character.
inline int markIndex(QChar upper)
{
    const char16_t u = upper.unicode();
    if (u >= u'A' && u <= u'E')
        return u - u'A';
    if (u == u' ')
        return Blank;
    if (u == u'*')
        return Invalid;
    return -1;
}

// The same two for the characters below 0x80, looked up; a character that counts nowhere
// counts as Elsewhere.
using AsciiTable = std::array<signed char, 0x80>;
// Built on first use from the two functions above, so the table and the slower path for other
// characters follow the same rules. "b" becomes "B" and gives 1, while "7" gives Elsewhere. The
// index must be below 0x80.
const AsciiTable &asciiMarks()
{
    static const AsciiTable table = [] {
        AsciiTable t{};
        for (int c = 0; c < 0x80; ++c) {
            const int mark = markIndex(upperAnswer(QChar(char16_t(c))));
            t[std::size_t(c)] = static_cast<signed char>(mark >= 0 ? mark : Elsewhere);
        }
        return t;
    }();
    return table;
}
const std::array<char16_t, 0x80> &asciiUpper()
{
    static const std::array<char16_t, 0x80> table = [] {
        std::array<char16_t, 0x80> t{};
        for (int c = 0; c < 0x80; ++c)
            t[std::size_t(c)] = upperAnswer(QChar(char16_t(c))).unicode();
        return t;
    }();
    return table;
}

bool isBlankBooklet(QStringView booklet)
{
    return booklet.isEmpty() || booklet == u" ";
}

// Only a single upper-case letter from A to E has an answer key. Any other letter, "a" included,
// gives -1: its rows are still counted, but its key shows as a blank and no answer of it is
// correct.
int keyIndexOf(QStringView booklet)
{
    if (booklet.size() == 1 && booklet[0] >= u'A' && booklet[0] <= u'E')
        return booklet[0].unicode() - u'A';
    return -1;
}

// The caller makes sure that the base is not zero.
double percent(std::int64_t count, std::int64_t of)
{
    return double(count) / double(of) * 100.0;
}

} // namespace

QuestionAnalysis::QuestionAnalysis(bool groups, std::vector<int> positionCourse, std::vector<QString> courseNames,
                                   const std::array<QString, 5> &keys)
    : groups_(groups), positionCourse_(std::move(positionCourse)), courseNames_(std::move(courseNames)), keys_(keys)
{
}

QuestionAnalysis QuestionAnalysis::multiCourse(const std::vector<AnalysisCourse> &courses,
                                               const std::array<QString, 5> &keys)
{
    std::vector<int> positionCourse;
    std::vector<QString> names;
    for (const AnalysisCourse &course : courses) {
        const int k = int(names.size());
        // The name is added even if the course gets no position, so the index k stays in step with
        // the list. Courses of 20 and 15 questions give positions 0 to 19 to course 0 and 20 to 34
        // to course 1; a course with no questions yields no rows.
        names.push_back(course.name);
        for (int q = 0; q < course.questionCount && int(positionCourse.size()) < LargestPosition; ++q)
            positionCourse.push_back(k);
    }
    return QuestionAnalysis(true, std::move(positionCourse), std::move(names), keys);
}

QuestionAnalysis QuestionAnalysis::singleCourse(const QString &courseName, QStringView questionCount,
                                                const std::array<QString, 5> &keys)
{
    const double n = numericValue(questionCount);
    // Positions 1, 2, ... while they do not pass n; none below 1 (and none for a NaN).
    const int positions = n >= 1 ? int(std::min(std::floor(n), double(LargestPosition))) : 0;
    return QuestionAnalysis(false, std::vector<int>(std::size_t(positions), 0), {courseName}, keys);
}

// Letters are compared exactly, so "A" and "a" are two booklets. Adding one may move the list in
// memory, so a reference returned earlier must not be used after another call.
QuestionAnalysis::Booklet &QuestionAnalysis::bookletOf(QStringView letter)
{
    for (Booklet &b : booklets_) {
        if (b.letter == letter)
            return b;
    }
    Booklet b;
    b.letter = letter.toString();
    b.keyIndex = keyIndexOf(letter);
    // Stays empty for a letter with other characters. Such a booklet is then never matched by the
    // byte comparison in addUtf8, whose letter is not empty at that point.
    if (std::all_of(letter.begin(), letter.end(), [](QChar c) { return c.unicode() < 0x80; }))
        b.utf8 = b.letter.toLatin1();
    b.counts.resize(positionCourse_.size());
    booklets_.push_back(std::move(b));
    return booklets_.back();
}

QChar QuestionAnalysis::keyAt(const Booklet &b, int position) const
{
    if (b.keyIndex < 0)
        return QChar(u' ');
    const QString &key = keys_[std::size_t(b.keyIndex)];
    return position < key.size() ? key[position] : QChar(u' ');
}

// Counts one row of a booklet: its first `limit` answer characters (UTF-16 units, or bytes
// that are all below 0x80).
template <typename Char>
void QuestionAnalysis::count(Booklet &b, const Char *a, int limit, std::optional<double> rank)
{
    // A booklet is created only when a row of it is about to be counted, so this is at least 1 for
    // every booklet that rows sees and can serve as a divisor there. Positions beyond the end of a
    // short answer text count nothing, not even a blank.
    ++b.students;
    const AsciiTable &marks = asciiMarks();
    Counts *counts = b.counts.data();
    for (int p = 0; p < limit; ++p) {
        const char16_t c = a[p];
        int mark = Elsewhere;
        if (c < 0x80)
            mark = marks[c];
        else if (const int m = markIndex(upperAnswer(QChar(c))); m >= 0)
            mark = m;
        ++counts[p].marks[std::size_t(mark)];
    }
    if (!groups_)
        return;

    RankedRow row;
    row.hasRank = rank.has_value();
    row.rank = rank.value_or(0);
    // An offset instead of a pointer, because correctBits_ grows with later rows and may move.
    row.bitsOffset = std::uint32_t(correctBits_.size());
    if (b.keyIndex >= 0 && limit > 0) {
        const QString &key = keys_[std::size_t(b.keyIndex)];
        const int keyed = std::min(limit, int(key.size()));
        // One bit per keyed position, rounded up to whole words: 70 positions take 2 words, 64
        // take 1. Positions beyond the end of the key have no bit and so are never correct.
        row.words = std::uint16_t((keyed + 63) / 64);
        correctBits_.resize(correctBits_.size() + row.words, 0);
        // Taken after the resize, which may have moved the storage.
        std::uint64_t *bits = correctBits_.data() + row.bitsOffset;
        const char16_t *k = reinterpret_cast<const char16_t *>(key.constData());
        const std::array<char16_t, 0x80> &upperTable = asciiUpper();
        // Without a branch per position: marks and keys mix at random.
        std::uint64_t word = 0;
        for (int p = 0; p < keyed; ++p) {
            const char16_t t = k[p];
            const char16_t c = a[p];
            const char16_t upper = c < 0x80 ? upperTable[c] : upperAnswer(QChar(c)).unicode();
            // A blank in the key makes nobody correct at that position, not even a student who
            // left it blank. The answer is raised to upper case but the key character is compared
            // as it stands, so a lower-case key letter would match nothing.
            word |= std::uint64_t((t != u' ') & (upper == t)) << (p % 64);
            if (p % 64 == 63) {
                bits[p / 64] = word;
                word = 0;
            }
        }
        // Writes the last, partly filled word: with 70 positions the loop stored word 0 at p = 63
        // and this stores word 1. With exactly 64 nothing is left over, and a store here would
        // land behind the words of this row.
        if (keyed % 64 != 0)
            bits[keyed / 64] = word;
    }
    b.ranked.push_back(row);
}

void QuestionAnalysis::add(QStringView booklet, QStringView answers, std::optional<double> rank)
{
    if (isBlankBooklet(booklet))
        return;
    // The length is capped before it is narrowed to int, so a very long text cannot overflow it.
    const int limit = std::min(positions(), int(std::min<qsizetype>(answers.size(), LargestPosition)));
    count(bookletOf(booklet), answers.utf16(), limit, rank);
}

void QuestionAnalysis::addUtf8(std::string_view booklet, std::string_view answers, std::optional<double> rank)
{
    // Below 0x80 a byte is the character itself. Where only the answers past the positions
    // hold other characters, the positions still read the same characters, and the decoded
    // text is at least as long as the positions.
    const int limit = int(std::min<std::size_t>(std::size_t(positions()), answers.size()));
    const auto *a = reinterpret_cast<const unsigned char *>(answers.data());
    // Joins all the bytes that matter with OR, so one test afterwards tells whether any of them is
    // 0x80 or above. Such a row goes to add as decoded text, since a byte offset there is no
    // longer a character position.
    unsigned char high = 0;
    for (int p = 0; p < limit; ++p)
        high |= a[p];
    for (char c : booklet)
        high |= static_cast<unsigned char>(c);
    if (high >= 0x80) {
        add(QString::fromUtf8(booklet.data(), qsizetype(booklet.size())),
            QString::fromUtf8(answers.data(), qsizetype(answers.size())), rank);
        return;
    }
    if (booklet.empty() || booklet == " ")
        return;
    // Tries the booklet of the previous row first and searches the list only if the letter
    // differs. If the search finds nothing, lastBooklet_ equals the old size, which is exactly the
    // index where bookletOf appends the new booklet.
    if (lastBooklet_ >= booklets_.size() || std::string_view(booklets_[lastBooklet_].utf8) != booklet) {
        lastBooklet_ = 0;
        while (lastBooklet_ < booklets_.size() && std::string_view(booklets_[lastBooklet_].utf8) != booklet)
            ++lastBooklet_;
        if (lastBooklet_ == booklets_.size())
            bookletOf(QString::fromLatin1(booklet.data(), qsizetype(booklet.size())));
    }
    count(booklets_[lastBooklet_], a, limit, rank);
}

// Only saves reallocations; the counting works without it. With 100 positions and a longest key of
// 90 characters, each row is given 2 words.
void QuestionAnalysis::reserve(std::int64_t rows)
{
    if (!groups_ || rows <= 0)
        return;
    qsizetype longestKey = 0;
    for (const QString &key : keys_)
        longestKey = std::max(longestKey, key.size());
    const std::int64_t words = (std::min<std::int64_t>(positions(), longestKey) + 63) / 64;
    correctBits_.reserve(std::size_t(rows * words));
}

std::int64_t QuestionAnalysis::students(QStringView booklet) const
{
    for (const Booklet &b : booklets_) {
        if (b.letter == booklet)
            return b.students;
    }
    return 0;
}

std::vector<FrekansRow> QuestionAnalysis::rows(const std::function<void()> &groupStep) const
{
    const int count = positions();
    // Positions by course name in Turkish text order, then by position.
    std::vector<QByteArray> courseKeys;
    courseKeys.reserve(courseNames_.size());
    for (const QString &name : courseNames_)
        courseKeys.push_back(text::textKey(name));
    std::vector<int> positionOrder(static_cast<std::size_t>(count));
    std::iota(positionOrder.begin(), positionOrder.end(), 0);
    // Being stable, the sort keeps the positions of a course in ascending order. Two courses whose
    // names have the same key are merged into one run ordered by position.
    std::stable_sort(positionOrder.begin(), positionOrder.end(), [&](int a, int b) {
        return courseKeys[std::size_t(positionCourse_[std::size_t(a)])]
               < courseKeys[std::size_t(positionCourse_[std::size_t(b)])];
    });

    // Booklets in the order of their letters; letters equal in that order by their characters.
    std::vector<std::size_t> bookletOrder(booklets_.size());
    std::iota(bookletOrder.begin(), bookletOrder.end(), std::size_t(0));
    // No two booklets share the same exact letter, so the second comparison settles every tie and
    // the result does not depend on the order in which the booklets were first read.
    std::sort(bookletOrder.begin(), bookletOrder.end(), [&](std::size_t a, std::size_t b) {
        const int c = text::compareTurkish(booklets_[a].letter, booklets_[b].letter);
        return c != 0 ? c < 0 : booklets_[a].letter < booklets_[b].letter;
    });

    std::vector<FrekansRow> out;
    out.reserve(booklets_.size() * std::size_t(count));
    std::vector<int> top, bottom;
    for (std::size_t bi : bookletOrder) {
        const Booklet &b = booklets_[bi];
        const std::int64_t n = groupSize(b.students);
        if (groups_) {
            // The booklet's students in rank order, a row without a rank first; among equal
            // ranks the row read first.
            std::vector<RankedRow> ranked = b.ranked;
            std::stable_sort(ranked.begin(), ranked.end(), [](const RankedRow &x, const RankedRow &y) {
                if (x.hasRank != y.hasRank)
                    return !x.hasRank;
                return x.rank < y.rank;
            });
            top.assign(std::size_t(count), 0);
            bottom.assign(std::size_t(count), 0);
            // If the group size is 3 for 10 students, places 1 to 3 form the top group and 8 to 10
            // the bottom one. With a size of 0 this is one past the last place, so both groups
            // stay empty.
            const std::int64_t bottomStart = b.students - n + 1;
            for (std::size_t i = 0; i < ranked.size(); ++i) {
                // Called for every counted row, those in the middle included. Rows with a blank
                // booklet were never kept, so there may be fewer calls than rows read.
                if (groupStep)
                    groupStep();
                const std::int64_t place = std::int64_t(i) + 1;
                std::vector<int> *group = place <= n ? &top : place >= bottomStart ? &bottom : nullptr;
                if (!group)
                    continue;
                // The offset travels with its row, so sorting the copy does not disturb the link
                // to its bits.
                const std::uint64_t *bits = correctBits_.data() + ranked[i].bitsOffset;
                for (int w = 0; w < ranked[i].words; ++w) {
                    // Visits only the set bits: word & (word - 1) clears the lowest one. Bit 5 of
                    // word 1 stands for position 69, counted from 0.
                    for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
                        ++(*group)[std::size_t(w * 64 + std::countr_zero(word))];
                }
            }
        }
        for (int p : positionOrder) {
            const Counts &c = b.counts[std::size_t(p)];
            FrekansRow row;
            row.booklet = b.letter;
            row.course = courseNames_[std::size_t(positionCourse_[std::size_t(p)])];
            row.position = p + 1;
            row.key = keyAt(b, p);
            for (int o = 0; o < 5; ++o)
                row.options[std::size_t(o)] = c.marks[std::size_t(o)];
            row.blank = c.marks[Blank];
            row.invalid = c.marks[Invalid];
            const std::int64_t N = b.students;
            // In multi-course mode the option percentages leave out blank answers. With 40
            // students, 4 blanks and 9 marks on A, A gets 9 / 36 = 25 %; in single-course mode it
            // gets 9 / 40 = 22.5 %. If everyone left the question blank, the base becomes 1 to
            // avoid a division by zero.
            std::int64_t optionBase = N;
            if (groups_) {
                optionBase = N - row.blank;
                if (optionBase == 0)
                    optionBase = 1;
            }
            for (int o = 0; o < 5; ++o)
                row.optionPercent[std::size_t(o)] = percent(row.options[std::size_t(o)], optionBase);
            row.blankPercent = percent(row.blank, N);
            row.invalidPercent = percent(row.invalid, N);
            if (groups_) {
                const int t = top[std::size_t(p)];
                const int u = bottom[std::size_t(p)];
                row.topCorrect = t;
                row.bottomCorrect = u;
                row.groupsCorrect = t + u;
                // The share of correct answers in both groups together: with groups of 27 and 20 +
                // 7 correct answers it is 27 / 54 = 0.5. Empty groups give 0 instead of a division
                // by zero. In single-course mode none of these fields is set.
                row.difficulty = n > 0 ? double(t + u) / double(2 * n) : 0.0;
                row.discrimination = n > 0 ? double(u - t) / double(2 * n) : 0.0;
            }
            out.push_back(std::move(row));
        }
    }
    return out;
}

// Runs the whole analysis over rows already in memory. It gives rows no step callback, so no
// progress is reported.
std::vector<FrekansRow> analyzeMultiCourse(const std::vector<AnalysisCourse> &courses,
                                           const std::array<QString, 5> &keys, const std::vector<ResultRow> &rows)
{
    QuestionAnalysis analysis = QuestionAnalysis::multiCourse(courses, keys);
    for (const ResultRow &row : rows)
        analysis.add(row);
    return analysis.rows();
}

std::vector<FrekansRow> analyzeSingleCourse(const QString &courseName, QStringView questionCount,
                                            const std::array<QString, 5> &keys, const std::vector<ResultRow> &rows)
{
    QuestionAnalysis analysis = QuestionAnalysis::singleCourse(courseName, questionCount, keys);
    for (const ResultRow &row : rows)
        analysis.add(row);
    return analysis.rows();
}

} // namespace tezra::analysis
