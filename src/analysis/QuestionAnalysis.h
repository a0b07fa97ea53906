#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The question analysis of an evaluated exam, as pure functions over plain values: results
// rows, courses and keys in; the rows of table Frekans out. Nothing here touches a database.
namespace tezra::analysis {

// The largest question position a Frekans row can hold (soruno is a 16-bit integer). Positions
// beyond it cannot be stored, so they are not analysed.
constexpr int LargestPosition = 32767;

// One course of the exam: its name and how many question positions it takes.
struct AnalysisCourse {
    QString name;
    int questionCount = 0; // 0 or less takes no position
};

// What the analysis reads of one results row.
struct ResultRow {
    QString booklet;            // E_KT, as stored
    QString answers;            // E_CEVSOS, the graded answer string
    std::optional<double> rank; // der_KPS; a row without one comes first in its booklet
};

// One row of Frekans: a booklet letter, a question position and what its students did there.
struct FrekansRow {
    QString booklet;  // Kitap
    QString course;   // sozelsayisal
    int position = 0; // soruno
    QChar key;        // dogru: the key character, a blank where there is none
    std::array<int, 5> options{}; // a, B, C, D, E
    int blank = 0;                // bos
    int invalid = 0;              // gecersiz
    std::array<double, 5> optionPercent{}; // yuzdeA to yuzdeE
    double blankPercent = 0;               // yuzdeBos
    double invalidPercent = 0;             // yuzdeG
    // Multi-course mode only; the single-course mode leaves them without a value.
    std::optional<double> difficulty;     // Zorluk
    std::optional<double> discrimination; // Ayirici
    std::optional<int> groupsCorrect;     // ZorUst: top and bottom group together
    std::optional<int> topCorrect;        // AyiriciUstAlt: the best ranks
    std::optional<int> bottomCorrect;     // AyiriciUstUst: the lowest ranks

    friend bool operator==(const FrekansRow &, const FrekansRow &) = default;
};

// The size of the top and of the bottom group of a booklet of `students`: 27 % of them,
// rounded down to whole students.
constexpr std::int64_t groupSize(std::int64_t students)
{
    return students > 0 ? students * 27 / 100 : 0;
}

// The analysis of one exam, fed one results row at a time so that a large exam is never held
// whole: add() counts a row (the first pass), rows() forms the 27 % groups of each booklet in
// rank order (the second pass) and computes the percentages and indices (the third).
//
// Rules, for every row whose booklet letter is not blank:
// - the letter is taken exactly as stored: "a" is a booklet of its own beside "A", with its
//   own student count N and group size n; only "A" to "E" have a key;
// - every position of every course with questions gets a row of that letter, whatever the
//   answers hold;
// - the answer character at a position, in upper case, counts for its option A to E, as blank
//   (" ") or as invalid ("*"); any other character, and a position past the end of the
//   answers, counts nowhere;
// - multi-course: a mark is correct when its upper-case form is the key character itself (a
//   blank key has no correct marks, nor has a two-option code or "X"); the top group is the
//   first n students of the booklet by rank, the bottom group the last n; option percentages
//   are taken of the students who did not leave the question blank (at least 1), the blank
//   and invalid percentages of N; Zorluk = ZorUst / 2n and Ayirici = (bottom - top) / 2n,
//   0 when n is 0;
// - single-course: every percentage is taken of N; no groups, no indices.
class QuestionAnalysis {
public:
    // courses in slot order; keys of booklets "A" to "E" as loaded for the exam.
    static QuestionAnalysis multiCourse(const std::vector<AnalysisCourse> &courses, const std::array<QString, 5> &keys);
    // questionCount: the exam's question count as text; its leading numeric value, cut to
    // whole positions (none below 1).
    static QuestionAnalysis singleCourse(const QString &courseName, QStringView questionCount,
                                         const std::array<QString, 5> &keys);

    // The first pass: one results row.
    void add(QStringView booklet, QStringView answers, std::optional<double> rank = std::nullopt);
    void add(const ResultRow &row) { add(row.booklet, row.answers, row.rank); }
    // The same over the texts as the database stores them (UTF-8 bytes, as a column pass reads
    // them): it counts exactly what add() counts for the decoded texts. Marks below 0x80 are
    // counted byte by byte; a row with any other character where it counts is decoded first.
    void addUtf8(std::string_view booklet, std::string_view answers, std::optional<double> rank = std::nullopt);
    // Room for that many rows of the second pass, so that a large exam does not grow it by
    // copies.
    void reserve(std::int64_t rows);

    // The positions analysed for every booklet.
    int positions() const { return int(positionCourse_.size()); }
    // The student count of a booklet letter (exact), 0 for one without rows.
    std::int64_t students(QStringView booklet) const;

    // The rows of Frekans: booklets in the order of their letters, then courses in Turkish
    // text order, then positions ascending. groupStep is called once per results row while the
    // groups are formed.
    std::vector<FrekansRow> rows(const std::function<void()> &groupStep = {}) const;

private:
    struct Counts {
        std::array<int, 8> marks{}; // A to E, blank, invalid, and the characters that count nowhere
    };
    struct RankedRow {
        double rank = 0;
        bool hasRank = false;
        std::uint32_t bitsOffset = 0; // correct positions, in words of 64 bits
        std::uint16_t words = 0;
    };
    struct Booklet {
        QString letter;
        int keyIndex = -1; // 0 to 4 for "A" to "E"
        std::int64_t students = 0;
        QByteArray utf8;   // the letter as stored; empty when it is not all below 0x80
        std::vector<Counts> counts; // per position
        std::vector<RankedRow> ranked;
    };

    QuestionAnalysis(bool groups, std::vector<int> positionCourse, std::vector<QString> courseNames,
                     const std::array<QString, 5> &keys);
    Booklet &bookletOf(QStringView letter);
    template <typename Char>
    void count(Booklet &b, const Char *answers, int limit, std::optional<double> rank);
    QChar keyAt(const Booklet &b, int position) const;

    bool groups_ = false;
    std::vector<int> positionCourse_; // per position (0-based): the course it belongs to
    std::vector<QString> courseNames_;
    std::array<QString, 5> keys_;
    std::vector<Booklet> booklets_;
    std::size_t lastBooklet_ = 0; // where the byte-wise look-up found the last letter
    std::vector<std::uint64_t> correctBits_;
};

// The whole analysis over rows held in memory.
std::vector<FrekansRow> analyzeMultiCourse(const std::vector<AnalysisCourse> &courses,
                                           const std::array<QString, 5> &keys, const std::vector<ResultRow> &rows);
std::vector<FrekansRow> analyzeSingleCourse(const QString &courseName, QStringView questionCount,
                                            const std::array<QString, 5> &keys, const std::vector<ResultRow> &rows);

} // namespace tezra::analysis
