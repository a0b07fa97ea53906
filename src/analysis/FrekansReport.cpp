#include "analysis/FrekansReport.h"

#include "base/TurkishText.h"
#include "services/CurrentExamState.h"

#include <algorithm>
#include <numeric>

namespace tezra::analysis {

FrekansTexts frekansTexts(ExamMode mode, const CurrentExamState &state)
{
    const bool multi = mode == ExamMode::Multi;
    FrekansTexts t;
    t.text7 = multi ? state.institutionNameMulti : state.institutionNameSingle;
    t.text14 = (multi ? state.examDateMulti : state.examDateSingle) + QStringLiteral(" Tarihinde yapılan ")
               + text::trimBlanks(state.examNo(mode))
               + (multi ? QStringLiteral(" numaralı Sınav") : QStringLiteral(" numaralı Ders Başarı Sınavı"));
    return t;
}

PrintOrder frekansPrintOrder(const std::vector<QString> &booklets, const std::vector<QString> &courses)
{
    const std::size_t n = std::min(booklets.size(), courses.size());
    PrintOrder out;
    out.rows.resize(n);
    std::iota(out.rows.begin(), out.rows.end(), 0);
    // Within a run of letters that the index holds equal, each exact letter together (in the
    // order of its characters), the index order kept otherwise.
    std::vector<QByteArray> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = text::textKey(booklets[i]);
    std::stable_sort(out.rows.begin(), out.rows.end(), [&](int a, int b) {
        const std::size_t x = std::size_t(a), y = std::size_t(b);
        if (keys[x] != keys[y])
            return keys[x] < keys[y]; // as the index orders them
        return booklets[x] < booklets[y];
    });
    // A course group shows the first spelling of its name within its booklet.
    out.courseShown.reserve(n);
    QString shown;
    QByteArray groupKey;
    QString groupBooklet;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = std::size_t(out.rows[i]);
        const QByteArray key = text::textKey(courses[r]);
        if (i == 0 || booklets[r] != groupBooklet || key != groupKey) {
            shown = courses[r];
            groupKey = key;
            groupBooklet = booklets[r];
        }
        out.courseShown.push_back(shown);
    }
    return out;
}

} // namespace tezra::analysis
