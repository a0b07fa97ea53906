/*
 * Builds the field names, field lists and index lists of two results table layouts, one for many
 * courses and one for a single course. Names are put together from a stem and a figure's ending,
 * and the lookups of one field draw on the same stems and endings as the lists, so both arrive at
 * the same spelling. The order in which a list is appended to is the stored field order. Each list
 * is built on its first call and then handed out by constant reference.
 */
#include "data/ResultsTable.h"

#include <array>

namespace tezra::data {
namespace {

using F = FieldDef;

// For a course, N marks the score; a group uses N for its net and spells its score PUAN.
QChar figureLetter(results::CourseFigure figure)
{
    switch (figure) {
    case results::CourseFigure::Correct:
        return u'D';
    case results::CourseFigure::Wrong:
        return u'Y';
    case results::CourseFigure::Score:
        break;
    }
    // Score arrives here by its break. The switch has no default, so a compiler can warn when a
    // new figure has no case.
    return u'N';
}

// Three fields a stem, always in the order D, Y, N: "TUR" gives E_TURD, E_TURY, E_TURN.
QList<FieldDef> courseFields(const QStringList &stems)
{
    QList<FieldDef> fields;
    for (const QString &stem : stems) {
        for (results::CourseFigure figure :
             {results::CourseFigure::Correct, results::CourseFigure::Wrong, results::CourseFigure::Score})
            fields.append(F::single(QStringLiteral("E_") + stem + figureLetter(figure)));
    }
    return fields;
}

// The multi-course groups: the stem of their figures and the name of their rank.
struct Group {
    const char16_t *stem;
    const char16_t *rank;
};
// The position here is the group number used everywhere else, so reordering the entries would also
// reorder the stored fields. Plain literals let the table be constexpr, which QString members
// would not.
constexpr std::array<Group, results::multi::GroupCount> groups{{{u"GY", u"der_GYE"}, {u"GK", u"der_GKU"}, {u"EB", u"der_EBI"}}};

// The index takes the name of its field, so one constant serves for both.
IndexDef onField(const QString &field)
{
    return IndexDef{field, {field}};
}

} // namespace

namespace results::multi {

// Group 1 with Net gives E_GKN, with Score E_GKPUAN. A group outside 0 to 2 makes at() throw; a
// negative one becomes a huge index and throws too.
QString groupField(int group, GroupFigure figure)
{
    const QString stem = QStringLiteral("E_") + QString::fromUtf16(groups.at(std::size_t(group)).stem);
    switch (figure) {
    case GroupFigure::Correct:
        return stem + u'D';
    case GroupFigure::Wrong:
        return stem + u'Y';
    case GroupFigure::Net:
        return stem + u'N';
    case GroupFigure::Score:
        break;
    }
    return stem + QStringLiteral("PUAN");
}

QString groupRank(int group)
{
    return QString::fromUtf16(groups.at(std::size_t(group)).rank);
}

// Slots count from 1 and the stems from 0: slot 13 reads stem 12, "d13", so its correct figure is
// E_d13D.
QString courseField(int slot, CourseFigure figure)
{
    return QStringLiteral("E_") + multiCourseStems().at(slot - 1) + figureLetter(figure);
}

IndexDef bookletRankIndexDef()
{
    return IndexDef{bookletRankIndex, {booklet, totalRank}};
}

IndexDef numberIndexDef()
{
    return IndexDef{numberIndex, {number}};
}

} // namespace results::multi

QString resultsTableName(const QString &examNumber)
{
    return QStringLiteral("oss") + examNumber;
}

const QStringList &multiCourseStems()
{
    static const QStringList stems = [] {
        QStringList s{QStringLiteral("TUR"), QStringLiteral("MAT"), QStringLiteral("ITA"), QStringLiteral("COG"),
                      QStringLiteral("TKU"), QStringLiteral("TYU"), QStringLiteral("GEL"), QStringLiteral("OGR"),
                      QStringLiteral("REH"), QStringLiteral("PRO"), QStringLiteral("OGY"), QStringLiteral("OLC")};
        // Twelve named stems and d13 to d30 make the 30 that CourseSlots promises.
        for (int k = 13; k <= results::multi::CourseSlots; ++k)
            s.append(QStringLiteral("d%1").arg(k));
        return s;
    }();
    return stems;
}

// The fields of slots 1 to 12 and 13 to 30 are not adjacent: slot 12 ends at position 51, counted
// from 0, and slot 13 starts at 60. Find a field by its name, not by arithmetic on the slot.
const QList<FieldDef> &multiCourseResultsFields()
{
    using namespace results;
    using namespace results::multi;
    static const QList<FieldDef> fields = [] {
        QList<FieldDef> f{F::text(examNo, 4), F::text(name, 20), F::text(number, 10)};
        for (int g = 0; g < GroupCount; ++g) {
            for (GroupFigure figure : {GroupFigure::Correct, GroupFigure::Wrong, GroupFigure::Net})
                f.append(F::single(groupField(g, figure)));
        }
        for (int g = 0; g < GroupCount; ++g)
            f.append(F::single(groupField(g, GroupFigure::Score)));
        f.append(F::single(total));
        f += courseFields(multiCourseStems().mid(0, 12));
        f.append(F::single(QStringLiteral("E_ASP")));
        for (int g = 0; g < GroupCount; ++g)
            f.append(F::single(groupRank(g)));
        f += {F::single(totalRank), F::text(answers, 250), F::single(QStringLiteral("tt")), F::text(booklet, 1)};
        f += courseFields(multiCourseStems().mid(12));
        return f;
    }();
    return fields;
}

// The booklet and rank index is not in this list; bookletRankIndexDef() supplies it separately.
const QList<IndexDef> &multiCourseResultsIndexes()
{
    using namespace results;
    using namespace results::multi;
    static const QList<IndexDef> indexes = [] {
        QList<IndexDef> i{onField(name)};
        for (int g = 0; g < GroupCount; ++g)
            i.append(onField(groupField(g, GroupFigure::Score)));
        i.append(onField(total));
        for (int g = 0; g < GroupCount; ++g)
            i.append(onField(groupRank(g)));
        i += {onField(totalRank), numberIndexDef()};
        return i;
    }();
    return indexes;
}

// The number holds 11 characters here and 10 in the multi-course table, and the answers 100
// against 250. The using directives stay inside the function because groupRank is a field name in
// single but a function in multi.
const QList<FieldDef> &singleCourseResultsFields()
{
    using namespace results;
    using namespace results::single;
    static const QList<FieldDef> fields = [] {
        QList<FieldDef> f{F::text(examNo, 4),
                          F::text(name, 20),
                          F::text(number, 11),
                          F::text(booklet, 1),
                          F::single(QStringLiteral("E_FD")),
                          F::single(QStringLiteral("E_FY")),
                          F::single(QStringLiteral("E_FN")),
                          F::single(correct),
                          F::single(wrong),
                          F::single(net),
                          F::single(QStringLiteral("E_FENPUAN")),
                          F::single(score),
                          F::single(QStringLiteral("E_EAPUAN"))};
        f += courseFields({QStringLiteral("MAT"), QStringLiteral("FIZ"), QStringLiteral("KIM"), QStringLiteral("BIY"),
                           QStringLiteral("TUR"), QStringLiteral("TAR"), QStringLiteral("COG"), QStringLiteral("FEL")});
        f += {F::single(QStringLiteral("der_fen")),   F::single(rank),
              F::single(QStringLiteral("der_ea")),    F::single(QStringLiteral("gder_fen")),
              F::single(groupRank),                   F::single(QStringLiteral("gder_ea")),
              F::text(QStringLiteral("E_CEVFEN"), 100), F::text(answers, 100),
              F::single(QStringLiteral("tt")),        F::single(QStringLiteral("E_FENALAN")),
              F::single(QStringLiteral("E_SOSALAN")), F::single(QStringLiteral("E_EAALAN")),
              F::single(QStringLiteral("E_FENAD")),   F::single(QStringLiteral("E_SOSAD")),
              F::single(QStringLiteral("E_EAAD")),    F::text(studentNo, 5)};
        return f;
    }();
    return fields;
}

const QList<IndexDef> &singleCourseResultsIndexes()
{
    using namespace results;
    using namespace results::single;
    // The last index leads with the number, so the rows of one number lie together in rank order.
    static const QList<IndexDef> indexes{onField(name), onField(score), onField(studentNo), onField(rank),
                                         IndexDef{groupRankIndex, {number, rank}}};
    return indexes;
}

} // namespace tezra::data
