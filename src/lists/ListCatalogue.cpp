/*
 * Describes the ten printable lists as rows of a constant table and turns one row plus the current
 * exam state into the texts its layout shows. Callers take a row through listKind or walk the ids
 * from allLists, then hand the row to listTexts, which pairs object names with course names,
 * question counts and title lines. Nothing here changes the exam state; the shared data are
 * constants or lists built once.
 */
#include "lists/ListCatalogue.h"

#include "services/CurrentExamState.h"

#include <array>

namespace tezra::lists {
namespace {

// Position matters: entry i receives the course in slot firstSlot + i, so four lists share these
// six names while showing different courses.
constexpr const char16_t *kGroupNames[] = {u"Text6", u"Text8", u"Text10", u"Text11", u"Text12", u"Text13"};
constexpr const char16_t *kAllNames[] = {u"Text6",  u"Text8",  u"Text10", u"Text11", u"Text12", u"Text13",
                                         u"Text24", u"Text27", u"Text28", u"Text29", u"Text30", u"Text35"};
// Runs parallel to kAllNames: entry i takes the count of the course whose name goes to entry i
// there, so both must keep the same order and length.
constexpr const char16_t *kCountsUnderNames[] = {u"Text5", u"Text31", u"Text32", u"Text33", u"Text22", u"Text34",
                                                 u"Text1", u"Text2",  u"Text4",  u"Text7",  u"Text15", u"Text16"};
constexpr const char16_t *kCountsUnderLabels[] = {u"Text62", u"Text63", u"Text64", u"Text65", u"Text66", u"Text67",
                                                  u"Text68", u"Text69", u"Text70", u"Text71", u"Text72", u"Text73"};
constexpr const char16_t *kFooterCounts[] = {u"Text36", u"Text37", u"Text38", u"Text39", u"Text40", u"Text41",
                                             u"Text42", u"Text43", u"Text44", u"Text45", u"Text46", u"Text47"};

// Rows stand in the order of the ListId values, because listKind uses the id as an index. A row's
// slot count must not exceed the length of its name array, nor of its count array where counts are
// shown. The single-course rows have 0 slots, so their null arrays are not read.
constexpr std::array<ListKind, listCount> kLists{{
    {ListId::GYGKListe, u"PreGYGKListe", u"GYGKListe", ExamMode::Multi, 1, 6, CountTexts::None, kGroupNames, nullptr},
    {ListId::EBListe, u"PreEBListe", u"EBListe", ExamMode::Multi, 7, 6, CountTexts::None, kGroupNames, nullptr},
    {ListId::Liste3, u"PreListe3", u"Liste3", ExamMode::Multi, 13, 6, CountTexts::None, kGroupNames, nullptr},
    {ListId::Liste4, u"PreListe4", u"Liste4", ExamMode::Multi, 19, 6, CountTexts::None, kGroupNames, nullptr},
    {ListId::TamListe, u"PreTamListe", u"TamListe", ExamMode::Multi, 1, 12, CountTexts::FooterWithTotal, kAllNames,
     kFooterCounts},
    {ListId::TamListe2, u"PreTamListe2", u"TamListe2", ExamMode::Multi, 1, 12, CountTexts::None, kAllNames, nullptr},
    {ListId::TamListe3, u"PreTamListe3", u"TamListe3", ExamMode::Multi, 1, 12, CountTexts::Parenthesised, kAllNames,
     kCountsUnderNames},
    {ListId::TamListe4, u"PreTamListe4", u"TamListe4", ExamMode::Multi, 1, 12, CountTexts::Parenthesised, kAllNames,
     kCountsUnderLabels},
    {ListId::ListeD, u"PreListeD", u"ListeD", ExamMode::Single, 1, 0, CountTexts::None, nullptr, nullptr},
    {ListId::ListeDNo, u"PreListeDNo", u"ListeDNo", ExamMode::Single, 1, 0, CountTexts::None, nullptr, nullptr},
}};

// The text of a question count as the exam state holds it; empty for a slot without one.
QString countText(const CurrentExamState &state, int slot)
{
    // A stored count of 0 gives "0"; only a slot with no value gives the empty text.
    const std::optional<int> &count = state.course(slot).questionCount;
    return count ? QString::number(*count) : QString();
}

} // namespace

const ListKind &listKind(ListId id)
{
    return kLists[std::size_t(id)];
}

const QList<ListId> &allLists()
{
    static const QList<ListId> ids = [] {
        QList<ListId> out;
        for (const ListKind &k : kLists)
            out.append(k.id);
        return out;
    }();
    return ids;
}

QString notEvaluatedMessage()
{
    return QStringLiteral("Bu sınav değerlendirilmemiş. Lütfen değerlendirme işleminden sonra döküm alın");
}

QString listTitle(ExamMode mode, const QString &examDate, const QString &examNo)
{
    return examTitleLine(examDate, examNo,
                         mode == ExamMode::Multi ? QStringLiteral("sınav") : QStringLiteral("Ders Başarı Sınavı"));
}

const QList<QString> &footerCountObjects()
{
    // Must name the same objects that listTexts fills for FooterWithTotal: the twelve counts, then
    // Text48 for the total.
    static const QList<QString> names = [] {
        QList<QString> out;
        for (const char16_t *n : kFooterCounts)
            out.append(QString::fromUtf16(n));
        out.append(QStringLiteral("Text48"));
        return out;
    }();
    return names;
}

ListTexts listTexts(const ListKind &kind, const CurrentExamState &state, const QString &sortCaption)
{
    ListTexts texts;
    // The multi-course exam's own names, slot 1 included: the shared first course name is
    // the single-course exam's once one was chosen after it.
    for (int i = 0; i < kind.slotCount; ++i) {
        // For Liste4, firstSlot 19 and i = 5 give slot 24, whose name goes to Text13.
        const int slot = kind.firstSlot + i;
        texts.append({QString::fromUtf16(kind.nameObjects[i]), state.course(slot).name});
    }
    if (kind.counts == CountTexts::Parenthesised) {
        // The parentheses are added even around an empty count, so a slot without one shows "()".
        for (int i = 0; i < kind.slotCount; ++i)
            texts.append({QString::fromUtf16(kind.countObjects[i]),
                          QStringLiteral("(") + countText(state, kind.firstSlot + i) + QStringLiteral(")")});
    } else if (kind.counts == CountTexts::FooterWithTotal) {
        for (int i = 0; i < kind.slotCount; ++i)
            texts.append({QString::fromUtf16(kind.countObjects[i]), countText(state, kind.firstSlot + i)});
        // The sum runs over slots 1 to 30, not just the twelve listed, so it can exceed the counts
        // printed beside it: 30 in slot 1 and 20 in slot 13 give 50. Slots without a count add 0.
        qint64 total = 0;
        for (int slot = 1; slot <= 30; ++slot)
            total += state.course(slot).questionCount.value_or(0);
        texts.append({QStringLiteral("Text48"), QString::number(total)});
    }
    const bool multi = kind.mode == ExamMode::Multi;
    // Single-course lists get no names from the loop above, so their one course name is set here.
    if (!multi)
        texts.append({QStringLiteral("Text17"), state.firstCourseName});
    texts.append({QStringLiteral("Text19"), multi ? state.institutionNameMulti : state.institutionNameSingle});
    texts.append({QStringLiteral("Text25"), sortCaption});
    texts.append({QStringLiteral("Text23"), multi ? listTitle(kind.mode, state.examDateMulti, state.multiCourseExamNo)
                                                  : listTitle(kind.mode, state.examDateSingle, state.singleCourseExamNo)});
    return texts;
}

} // namespace tezra::lists
