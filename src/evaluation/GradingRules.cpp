/*
 * Turns key codes and answer characters into forms that are cheap to grade, and graded totals into
 * ranks. A code is classified first by KeyCodeClass::of, and PreparedCode::of builds its option
 * bits from that class, so prepareKey and gradePosition share one reading of the key. Nothing here
 * keeps state between calls.
 */
#include "evaluation/GradingRules.h"

#include "base/TurkishText.h"
#include "data/Recordset.h"
#include "exams/StoredValues.h"

#include <algorithm>
#include <numeric>

namespace tezra::evaluation {

KeyCodeClass KeyCodeClass::of(QChar keyCode)
{
    if (keyCode == u'X')
        return {AllCorrect, 0};
    if (keyCode == u' ')
        return {Cancelled, 0};
    // The subtraction is unsigned, so a character below 'A' wraps to a huge number and one
    // comparison rejects both sides: '9' (57) wraps, 'C' gives 2.
    const unsigned letter = unsigned(keyCode.unicode()) - u'A';
    if (letter < AcceptedAnswers().size())
        return {Option, quint8(letter)};
    return {Invalid, 0};
}

PreparedCode PreparedCode::of(QChar keyCode)
{
    const KeyCodeClass c = KeyCodeClass::of(keyCode);
    PreparedCode code;
    code.kind = c.kind;
    if (c.kind == KeyCodeClass::Option) {
        // A code that accepts A and C ends as 1 | 4 = 5.
        for (const QChar option : AcceptedAnswers()[c.option])
            code.options |= quint8(1u << (option.unicode() - u'A'));
    }
    return code;
}

std::vector<PreparedCode> prepareKey(QStringView key, int positions)
{
    std::vector<PreparedCode> codes(std::size_t(std::max(positions, 0)));
    for (int i = 0; i < positions; ++i)
        codes[std::size_t(i)] = PreparedCode::of(keyCodeAt(key, i));
    return codes;
}

QChar lowerMark(QChar c)
{
    const char16_t u = c.unicode();
    // 'I' must go through the Turkish look-up, since adding 32 would give a dotted i.
    if (u < 0x80 && u != u'I')
        return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
    return text::toLowerTurkish(c);
}

BookletKeys::BookletKeys(data::Recordset &cevap, int length)
{
    for (int b = 0; b < BookletCount; ++b) {
        const QVariant key = cevap.value(keyFieldName(b));
        keys[std::size_t(b)] = exams::isEmptyValue(key) ? QString(length, u' ') : key.toString();
    }
}

std::vector<int> ranksByTotal(const std::vector<float> &storedTotals)
{
    std::vector<int> order(storedTotals.size());
    std::iota(order.begin(), order.end(), 0);
    // Stability keeps equal totals in reading order: 70, 85, 70 sorts to sheets 1, 0, 2 and so to
    // ranks 2, 1, 3.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return storedTotals[std::size_t(a)] > storedTotals[std::size_t(b)]; });
    std::vector<int> ranks(storedTotals.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        ranks[std::size_t(order[r])] = int(r) + 1;
    return ranks;
}

} // namespace tezra::evaluation
