#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tezra::lists {

// The sort choice of the lists: the name of the results-table index that orders the next
// list and the spreadsheet export, and the choice's text as the lists print it after
// "Sıralama Şekli :". The index has no value until a list button first sets it; neither is
// ever reset during a run.
struct ListSortOrder {
    std::optional<QString> ListSortIndex;
    QString ListSortCaption;
};

// The entries of the two sort choices, in their order: Combo2 of the multi-course list
// menu, Combo6 of the single-course one.
const QStringList &multiCourseSortChoices();
const QStringList &singleCourseSortChoices();

// Turn the text of Combo2 (Combo6) into the index name. The text is compared exactly, every
// character and its case; a text that is none of the entries keeps the index as it was.
// The caption becomes the text in every case.
void SetMultiCourseListOrder(ListSortOrder &order, const QString &combo2Text);
void SetSingleCourseListOrder(ListSortOrder &order, const QString &combo6Text);

} // namespace tezra::lists
