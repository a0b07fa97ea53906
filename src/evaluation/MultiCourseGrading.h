#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace tezra::evaluation {

// Course slots of a multi-course exam, and the question positions of its answer strings.
constexpr int CourseSlots = 30;
constexpr int MultiCoursePositions = 250;

// The working constants of one multi-course evaluation, from the exam's row of sabit.
class CourseLayout {
public:
    // counts: the question count of each slot (a count without a value is given as 0).
    // Thresholds are half the count, cut to the whole part unless half points are kept.
    CourseLayout(const std::array<int, CourseSlots> &counts, bool halfPointThresholds);

    int questionCount(int slot) const { return counts_[std::size_t(slot)]; }
    // The threshold ("Baraj") of a slot; 12.5 for 25 questions with half points, else 12.
    double threshold(int slot) const { return thresholds_[std::size_t(slot)]; }
    // The sum of the 30 counts.
    int questionTotal() const { return total_; }
    // The slots (0-based) that hold question position i (1-based): slot k holds the positions
    // S(k-1)+1 to S(k) of the running sums of the counts, so with counts of 0 or more a
    // position lies in one slot or in none.
    const std::vector<int> &slotsAt(int position) const { return slotsAt_[std::size_t(position)]; }

private:
    std::array<int, CourseSlots> counts_{};
    std::array<double, CourseSlots> thresholds_{};
    int total_ = 0;
    std::array<std::vector<int>, MultiCoursePositions + 1> slotsAt_;
};

// One sheet graded position by position against the key of its booklet.
struct SheetGrade {
    std::array<short, CourseSlots> correct{};
    std::array<short, CourseSlots> wrong{};
    // One character per position in a slot, and per position outside the slots where the key
    // is blank or the answer is blank: the answer as read where it counted as correct, in
    // lower case where it was wrong or the question is cancelled, a blank where nothing was
    // marked.
    QString graded;
    // Set when a key code other than A to O, X and a blank met a marked answer inside a slot;
    // grading stopped there, and the counts and the string are those up to that position.
    bool invalidKey = false;
};

// A booklet's key made ready for grading every sheet of that booklet: per position the rule
// of its key code, and per rule and answer byte (code page 1254) what gradePosition gives,
// worked out once.
class CompiledKey {
public:
    explicit CompiledKey(QStringView key = {});

    // The rules: X, a blank (cancelled), any code that is not one of A to O, and A to O.
    enum Rule : quint8 { AllCorrect, Cancelled, Invalid, FirstOption, Rules = FirstOption + 15 };
    Rule at(int position) const { return rules_[std::size_t(position - 1)]; }

    struct Outcome {
        quint8 count;   // GradedPosition::Count
        char16_t mark;  // the character added to the graded string
    };
    using Table = std::array<std::array<Outcome, 256>, Rules>;
    static const Table &outcomes();

private:
    std::array<Rule, MultiCoursePositions> rules_{};
};

// Grades positions 1 to 250 of the answers as read (code page 1254 bytes). A key or an answer
// string shorter than a position gives no key code there (which only X and a blank answer
// pass) and a blank answer.
SheetGrade gradeMultiCourseSheet(const CompiledKey &key, QByteArrayView answers, const CourseLayout &layout);
// The counts alone, without the graded string.
SheetGrade countMultiCourseSheet(const CompiledKey &key, QByteArrayView answers, const CourseLayout &layout);
// The same for answers as text; a character outside the code page counts as "?".
SheetGrade gradeMultiCourseSheet(QStringView key, QStringView answers, const CourseLayout &layout);

// What decides the scores of an exam: its threshold switch and penalty divisor, and the
// settings switches "Net" and "Yuz".
struct ScoreRules {
    bool thresholdEnabled = false;
    bool includeNegativeNets = false;
    bool scoreOutOf100 = false;
    int penaltyDivisor = 0;
};

// The three fixed course groups: GY slots 1-2, GK slots 3-6, EB slots 7-12.
enum CourseGroup { GroupGY, GroupGK, GroupEB, CourseGroups };

struct SheetScores {
    std::array<int, CourseGroups> groupCorrect{};
    std::array<int, CourseGroups> groupWrong{};
    std::array<double, CourseGroups> groupScore{}; // Net of the group's sums
    std::array<double, CourseSlots> courseScore{};
    double total = 0;
};

// Course score: the correct count, less the shortfall below the threshold when the rule is
// on (2 x correct - threshold); wrong answers never lower it. Total: the sum of the course
// scores (of the positive ones only unless negative nets count), scaled to 100 when asked
// and the exam has questions.
SheetScores scoreMultiCourseSheet(const SheetGrade &grade, const CourseLayout &layout, const ScoreRules &rules);

} // namespace tezra::evaluation
