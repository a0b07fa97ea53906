/*
 * Maps the sort texts of both menus to index names of the results table. Each table feeds both the
 * entries of its combo box and the lookup, so a shown entry is always one that the lookup finds.
 */
#include "lists/ListSortOrder.h"

#include "data/ResultsTable.h"

#include <array>
#include <utility>

namespace tezra::lists {
namespace {

// The index is held by reference, so the string it is bound to must outlive the table.
struct SortChoice {
    const char16_t *text;
    const QString &index; // an index of the results table
};

namespace results = data::results;

const std::array<SortChoice, 3> kMultiCourse{{
    {u"Numara", results::multi::numberIndex},
    {u"Adı Soyadı", results::name},
    {u"Toplam Puan", results::multi::totalRank},
}};

const std::array<SortChoice, 3> kSingleCourse{{
    {u"Adı Soyadı", results::name},
    {u"Öğrenci No", results::single::studentNo},
    {u"Puan", results::single::rank},
}};

QStringList textsOf(const std::array<SortChoice, 3> &choices)
{
    QStringList out;
    for (const SortChoice &c : choices)
        out.append(QString::fromUtf16(c.text));
    return out;
}

// The caption is set outside the loop, so it follows the text even without a match. Example:
// "Numara" and then an empty text leave numberIndex with an empty caption.
void setOrder(ListSortOrder &order, const std::array<SortChoice, 3> &choices, const QString &text)
{
    for (const SortChoice &c : choices) {
        if (text == QStringView(c.text)) {
            order.ListSortIndex = c.index;
            break;
        }
    }
    order.ListSortCaption = text;
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid.
const QStringList &multiCourseSortChoices()
{
    static const QStringList texts = textsOf(kMultiCourse);
    return texts;
}

const QStringList &singleCourseSortChoices()
{
    static const QStringList texts = textsOf(kSingleCourse);
    return texts;
}

void SetMultiCourseListOrder(ListSortOrder &order, const QString &combo2Text)
{
    setOrder(order, kMultiCourse, combo2Text);
}

void SetSingleCourseListOrder(ListSortOrder &order, const QString &combo6Text)
{
    setOrder(order, kSingleCourse, combo6Text);
}

} // namespace tezra::lists
