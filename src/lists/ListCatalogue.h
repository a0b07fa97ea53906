#pragma once

#include "base/ExamMode.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tezra {
struct CurrentExamState;
}

namespace tezra::lists {

// The ten lists that the two list menus show, each with a viewer window of its own.
enum class ListId { GYGKListe, EBListe, Liste3, Liste4, TamListe, TamListe2, TamListe3, TamListe4, ListeD, ListeDNo };
inline constexpr int listCount = 10;

// What a viewer puts into its definition's count objects, besides the course names.
enum class CountTexts {
    None,          // names only
    Parenthesised, // "(" + count + ")" per course
    FooterWithTotal // the bare count per course and, in Text48, the sum over all 30 slots
};

// One list: its viewer, its definition, its mode and the course texts its viewer sets.
struct ListKind {
    ListId id;
    const char16_t *viewerName;     // PreGYGKListe ...
    const char16_t *definitionName; // GYGKListe ... (the file reports/<name>.json)
    ExamMode mode;
    int firstSlot;  // the course slot whose name goes into the first name object
    int slotCount;  // 6, 12, or 0 for the single-course lists
    CountTexts counts;
    const char16_t *const *nameObjects;  // slotCount names
    const char16_t *const *countObjects; // slotCount names, or nullptr
};

// The ten lists in the order of ListId.
const ListKind &listKind(ListId id);
const QList<ListId> &allLists();

// The message of a viewer that cannot open the results in the chosen order.
QString notEvaluatedMessage();

// The texts a viewer sets in its definition, object name and value, in the order of the
// assignments: the course names of the multi-course exam (and counts), then Text17 of the
// single-course lists (the shared first course name), then
// Text19 (institution), Text25 (sort caption) and Text23 (title line).
using ListTexts = QList<std::pair<QString, QString>>;
ListTexts listTexts(const ListKind &kind, const CurrentExamState &state, const QString &sortCaption);

// The title line: date, " Tarihinde yapılan ", the exam number without blanks at its ends,
// then " numaralı sınav" (multi-course) or " numaralı Ders Başarı Sınavı" (single-course).
QString listTitle(ExamMode mode, const QString &examDate, const QString &examNo);

// The count objects of TamListe: course 1 to 12, then the total (Text36 ... Text48).
const QList<QString> &footerCountObjects();

} // namespace tezra::lists
