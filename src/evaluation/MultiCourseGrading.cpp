#include "evaluation/MultiCourseGrading.h"

#include "base/KeyCodes.h"
#include "base/TurkishText.h"
#include "evaluation/EvaluationSupport.h"
#include "evaluation/Grading.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tezra::evaluation {

CourseLayout::CourseLayout(const std::array<int, CourseSlots> &counts, bool halfPointThresholds) : counts_(counts)
{
    int runningSum = 0;
    for (int k = 0; k < CourseSlots; ++k) {
        const int n = counts_[std::size_t(k)];
        total_ += n;
        double t = double(n) / 2.0;
        if (!halfPointThresholds)
            t = std::floor(t);
        thresholds_[std::size_t(k)] = t;
        // Slot k holds runningSum + 1 to runningSum + n; tested slot by slot, so a negative
        // count makes later slots overlap the earlier ones.
        const int first = std::max(runningSum + 1, 1);
        const int last = std::min(runningSum + n, MultiCoursePositions);
        for (int i = first; i <= last; ++i)
            slotsAt_[std::size_t(i)].push_back(k);
        runningSum += n;
    }
}

CompiledKey::CompiledKey(QStringView key)
{
    for (int i = 0; i < MultiCoursePositions; ++i) {
        const QChar c = keyCodeAt(key, i);
        Rule &rule = rules_[std::size_t(i)];
        if (c == u'X') {
            rule.kind = AllCorrect;
        } else if (c == u' ') {
            rule.kind = Cancelled;
        } else if (const QString accepted = c.isNull() ? QString() : acceptedAnswersFor(c); !accepted.isEmpty()) {
            rule.kind = Options;
            for (const QChar option : accepted)
                rule.options |= quint8(1u << (option.unicode() - u'A'));
        }
    }
}

namespace {

// gradePosition on a compiled key code.
inline GradedPosition gradeAt(const CompiledKey::Rule &rule, QChar answer)
{
    switch (rule.kind) {
    case CompiledKey::AllCorrect:
        return {GradedPosition::Correct, answer};
    case CompiledKey::Cancelled:
        return {GradedPosition::None, text::toLowerTurkish(answer)};
    default:
        break;
    }
    if (answer == u' ')
        return {GradedPosition::None, answer};
    if (rule.kind == CompiledKey::Invalid)
        return {GradedPosition::InvalidKey, QChar()};
    const unsigned option = unsigned(answer.unicode()) - u'A';
    if (option < 5 && (rule.options >> option & 1u))
        return {GradedPosition::Correct, answer};
    return {GradedPosition::Wrong, text::toLowerTurkish(answer)};
}

} // namespace

SheetGrade gradeMultiCourseSheet(const CompiledKey &key, QStringView answers, const CourseLayout &layout)
{
    SheetGrade g;
    // Every position adds at most one character per slot that holds it.
    QChar marks[MultiCoursePositions * 2];
    qsizetype length = 0;
    auto add = [&](QChar c) {
        if (length == qsizetype(std::size(marks))) {
            g.graded.append(marks, length);
            length = 0;
        }
        marks[length++] = c;
    };
    for (int i = 1; i <= MultiCoursePositions; ++i) {
        const CompiledKey::Rule &rule = key.at(i);
        const QChar a = answerAt(answers, i - 1);
        const std::vector<int> &holders = layout.slotsAt(i);
        if (holders.empty()) {
            // Outside the courses only a cancelled question or an unmarked answer leaves a mark.
            if (rule.kind != CompiledKey::AllCorrect) {
                const GradedPosition p = gradeAt(rule, a);
                if (p.count == GradedPosition::None)
                    add(p.mark);
            }
            continue;
        }
        for (const int k : holders) {
            const GradedPosition p = gradeAt(rule, a);
            switch (p.count) {
            case GradedPosition::Correct:
                ++g.correct[std::size_t(k)];
                break;
            case GradedPosition::Wrong:
                ++g.wrong[std::size_t(k)];
                break;
            case GradedPosition::None:
                break;
            case GradedPosition::InvalidKey:
                g.invalidKey = true;
                g.graded.append(marks, length);
                return g;
            }
            add(p.mark);
        }
    }
    g.graded.append(marks, length);
    return g;
}

SheetScores scoreMultiCourseSheet(const SheetGrade &grade, const CourseLayout &layout, const ScoreRules &rules)
{
    SheetScores s;
    static constexpr int groupOfSlot[12] = {GroupGY, GroupGY, GroupGK, GroupGK, GroupGK, GroupGK,
                                            GroupEB, GroupEB, GroupEB, GroupEB, GroupEB, GroupEB};
    for (int k = 0; k < 12; ++k) {
        s.groupCorrect[std::size_t(groupOfSlot[k])] += grade.correct[std::size_t(k)];
        s.groupWrong[std::size_t(groupOfSlot[k])] += grade.wrong[std::size_t(k)];
    }
    for (int k = 0; k < CourseSlots; ++k) {
        const double d = grade.correct[std::size_t(k)];
        const double t = layout.threshold(k);
        s.courseScore[std::size_t(k)] = rules.thresholdEnabled && d < t ? 2.0 * d - t : d;
    }
    double total = 0;
    for (const double n : s.courseScore) {
        if (rules.includeNegativeNets || n > 0)
            total += n;
    }
    if (rules.scoreOutOf100 && layout.questionTotal() > 0)
        total = (100.0 / double(layout.questionTotal())) * total;
    s.total = total;
    for (int g = 0; g < CourseGroups; ++g)
        s.groupScore[std::size_t(g)] =
            Net(s.groupCorrect[std::size_t(g)], s.groupWrong[std::size_t(g)], rules.penaltyDivisor);
    return s;
}

std::vector<int> ranksByTotal(const std::vector<float> &storedTotals)
{
    std::vector<int> order(storedTotals.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return storedTotals[std::size_t(a)] > storedTotals[std::size_t(b)]; });
    std::vector<int> ranks(storedTotals.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        ranks[std::size_t(order[r])] = int(r) + 1;
    return ranks;
}

} // namespace tezra::evaluation
