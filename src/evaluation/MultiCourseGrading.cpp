/*
 * Grades one answer sheet of a multi-course exam and turns its counts into scores. CourseLayout
 * maps question positions to course slots and CompiledKey maps them to rules; the grading loop
 * joins the two through a table, shared by all keys, that gives the outcome for a rule and an
 * answer byte. The resulting SheetGrade goes on to scoring together with the layout it was graded
 * with, since slot indices and thresholds have to match. Grading reads layout and key without
 * changing them, so one of each can serve many sheets.
 */
#include "evaluation/MultiCourseGrading.h"

#include "base/Cp1254Codec.h"
#include "evaluation/GradingRules.h"
#include "evaluation/Grading.h"

#include <algorithm>
#include <cmath>

namespace tezra::evaluation {

CourseLayout::CourseLayout(const std::array<int, CourseSlots> &counts, bool halfPointThresholds) : counts_(counts)
{
    int runningSum = 0;
    for (int k = 0; k < CourseSlots; ++k) {
        const int n = counts_[std::size_t(k)];
        // Counts that reach past position 250 still enter the total in full, although the
        // positions beyond it are not graded.
        total_ += n;
        double t = double(n) / 2.0;
        if (!halfPointThresholds)
            t = std::floor(t);
        thresholds_[std::size_t(k)] = t;
        // Slot k holds runningSum + 1 to runningSum + n; tested slot by slot, so a negative
        // count makes later slots overlap the earlier ones.
        const int first = std::max(runningSum + 1, 1);
        // With counts 25 and 20, slot 0 gets 1 to 25 and slot 1 gets 26 to 45. The cut at 250
        // keeps the index inside slotsAt_, whose element 0 stays empty.
        const int last = std::min(runningSum + n, MultiCoursePositions);
        for (int i = first; i <= last; ++i)
            slotsAt_[std::size_t(i)].push_back(k);
        runningSum += n;
    }
}

CompiledKey::CompiledKey(QStringView key)
{
    for (int i = 0; i < MultiCoursePositions; ++i) {
        const KeyCodeClass c = KeyCodeClass::of(keyCodeAt(key, i));
        Rule &rule = rules_[std::size_t(i)];
        switch (c.kind) {
        case KeyCodeClass::AllCorrect:
            rule = AllCorrect;
            break;
        case KeyCodeClass::Cancelled:
            rule = Cancelled;
            break;
        case KeyCodeClass::Option:
            // outcomes() reverses this sum to get the letter back, so both must change together:
            // option 2 becomes rule 5, which is turned back into C.
            rule = Rule(FirstOption + c.option);
            break;
        case KeyCodeClass::Invalid:
            rule = Invalid;
            break;
        }
    }
}

const CompiledKey::Table &CompiledKey::outcomes()
{
    // Built on the first call and then shared; the language guarantees a single initialisation
    // even when threads arrive together.
    static const Table table = [] {
        Table t{};
        for (int r = 0; r < Rules; ++r) {
            // One code of each rule; every code that is no valid one grades as the empty code.
            const QChar code = r == AllCorrect ? QChar(u'X')
                               : r == Cancelled ? QChar(u' ')
                               : r == Invalid   ? QChar()
                                                : QChar(char16_t(u'A' + (r - FirstOption)));
            for (int b = 0; b < 256; ++b) {
                const GradedPosition p = gradePosition(code, cp1254::decodeByte((unsigned char)b));
                t[std::size_t(r)][std::size_t(b)] = Outcome{quint8(p.count), p.mark.unicode()};
            }
        }
        return t;
    }();
    return table;
}

namespace {

// Both public variants run this one loop, so their counts cannot drift apart. Without marks, add()
// is empty and the graded string stays empty.
template <bool withMarks>
SheetGrade grade(const CompiledKey &key, QByteArrayView answers, const CourseLayout &layout)
{
    SheetGrade g;
    const CompiledKey::Table &outcomes = CompiledKey::outcomes();
    // Every position adds at most one character per slot that holds it.
    QChar marks[MultiCoursePositions * 2];
    qsizetype length = 0;
    auto add = [&](char16_t c) {
        if constexpr (withMarks) {
            if (length == qsizetype(std::size(marks))) {
                g.graded.append(marks, length);
                length = 0;
            }
            marks[length++] = QChar(c);
        }
    };
    for (int i = 1; i <= MultiCoursePositions; ++i) {
        const CompiledKey::Rule rule = key.at(i);
        // The cast matters where char is signed: a byte above 127 would otherwise become a
        // negative table index.
        const unsigned char a = i <= answers.size() ? (unsigned char)answers[i - 1] : ' ';
        const CompiledKey::Outcome &o = outcomes[rule][a];
        const std::vector<int> &holders = layout.slotsAt(i);
        if (holders.empty()) {
            // Outside the courses only a cancelled question or an unmarked answer leaves a mark.
            if (rule != CompiledKey::AllCorrect && o.count == GradedPosition::None)
                add(o.mark);
            // Leaving before the invalid-key test means that a bad code outside the courses does
            // not stop the sheet.
            continue;
        }
        if (o.count == GradedPosition::InvalidKey) {
            g.invalidKey = true;
            break;
        }
        for (const int k : holders) {
            // A blank answer or a cancelled question is neither Correct nor Wrong, so it adds 0 to
            // both counts.
            g.correct[std::size_t(k)] += short(o.count == GradedPosition::Correct);
            g.wrong[std::size_t(k)] += short(o.count == GradedPosition::Wrong);
            add(o.mark);
        }
    }
    if constexpr (withMarks)
        g.graded.append(marks, length);
    return g;
}

} // namespace

SheetGrade gradeMultiCourseSheet(const CompiledKey &key, QByteArrayView answers, const CourseLayout &layout)
{
    return grade<true>(key, answers, layout);
}

SheetGrade countMultiCourseSheet(const CompiledKey &key, QByteArrayView answers, const CourseLayout &layout)
{
    return grade<false>(key, answers, layout);
}

SheetGrade gradeMultiCourseSheet(QStringView key, QStringView answers, const CourseLayout &layout)
{
    return gradeMultiCourseSheet(CompiledKey(key), cp1254::encode(answers), layout);
}

SheetScores scoreMultiCourseSheet(const SheetGrade &grade, const CourseLayout &layout, const ScoreRules &rules)
{
    SheetScores s;
    // Slots from index 12 on belong to no group; they count in the course scores and the total
    // alone.
    static constexpr int groupOfSlot[12] = {GroupGY, GroupGY, GroupGK, GroupGK, GroupGK, GroupGK,
                                            GroupEB, GroupEB, GroupEB, GroupEB, GroupEB, GroupEB};
    for (int k = 0; k < 12; ++k) {
        s.groupCorrect[std::size_t(groupOfSlot[k])] += grade.correct[std::size_t(k)];
        s.groupWrong[std::size_t(groupOfSlot[k])] += grade.wrong[std::size_t(k)];
    }
    for (int k = 0; k < CourseSlots; ++k) {
        const double d = grade.correct[std::size_t(k)];
        const double t = layout.threshold(k);
        // With threshold 12, 10 correct give 20 - 12 = 8 and 5 correct give -2. At exactly 12 both
        // branches give 12, so the score has no jump there.
        s.courseScore[std::size_t(k)] = rules.thresholdEnabled && d < t ? 2.0 * d - t : d;
    }
    double total = 0;
    for (const double n : s.courseScore) {
        if (rules.includeNegativeNets || n > 0)
            total += n;
    }
    // The question total is the divisor, so an exam without questions keeps its raw total. For 120
    // questions, a total of 90 becomes 75.
    if (rules.scoreOutOf100 && layout.questionTotal() > 0)
        total = (100.0 / double(layout.questionTotal())) * total;
    s.total = total;
    // Wrong answers take effect here, through the penalty divisor; the group scores are separate
    // from the total and do not use the thresholds.
    for (int g = 0; g < CourseGroups; ++g)
        s.groupScore[std::size_t(g)] =
            Net(s.groupCorrect[std::size_t(g)], s.groupWrong[std::size_t(g)], rules.penaltyDivisor);
    return s;
}

} // namespace tezra::evaluation
