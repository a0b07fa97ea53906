/*
 * Gives the paper size and lists the parts of a report definition. sections() fixes the print
 * order, and both name lists walk it; fieldNames() puts the group fields before the rest.
 */
#include "reporting/ReportDefinition.h"

namespace tezra::reporting {

namespace {
constexpr int a4ShortSide = 11906; // 210 mm
constexpr int a4LongSide = 16838;  // 297 mm
} // namespace

// The printer's default paper prints as A4 as well: a report laid out in twips needs one
// known size, and every definition's objects fit an A4 page.
int PageSetup::paperWidth() const
{
    return orientation == Orientation::Portrait ? a4ShortSide : a4LongSide;
}

int PageSetup::paperHeight() const
{
    return orientation == Orientation::Portrait ? a4LongSide : a4ShortSide;
}

QVector<const Section *> ReportDefinition::sections() const
{
    // The pointers refer into this object, so they hold only while it lives and its groups are not
    // changed.
    QVector<const Section *> out = {&reportHeader, &pageHeader};
    for (const Group &g : groups)
        out.append(&g.header);
    out.append(&detail);
    // Footers close from the inside out: groups 0 and 1 give header 0, header 1, detail, footer 1,
    // footer 0.
    for (qsizetype g = groups.size() - 1; g >= 0; --g)
        out.append(&groups[g].footer);
    out.append(&reportFooter);
    out.append(&pageFooter);
    return out;
}

QStringList ReportDefinition::fieldNames() const
{
    QStringList names;
    // Names are compared without regard to case and the first spelling stays: "Kitap" then "KITAP"
    // leaves "Kitap".
    const auto add = [&names](const QString &name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    };
    for (const Group &g : groups)
        add(g.field);
    for (const Section *s : sections()) {
        for (const Item &item : s->items) {
            add(item.field);
            add(item.highlight.field);
            for (const ConcatPart &part : item.parts)
                add(part.field);
        }
    }
    return names;
}

QStringList ReportDefinition::itemNames() const
{
    QStringList names;
    for (const Section *s : sections()) {
        for (const Item &item : s->items) {
            if (!item.name.isEmpty())
                names.append(item.name);
        }
    }
    return names;
}

} // namespace tezra::reporting
