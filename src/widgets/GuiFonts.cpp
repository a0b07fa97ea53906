/*
 * Turns the family names used by windows and reports into fonts present on the system. formFont
 * and fixedFont go through fontOf, which asks installedFontFamily for the name and the mapping
 * table for the style hint.
 */
#include "widgets/GuiFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tezra {

namespace {

struct FamilyMapping {
    const char16_t *named;
    const char16_t *twin;
    const char16_t *fallback;
    QFont::StyleHint hint;
};

constexpr FamilyMapping mappings[] = {
    {u"Arial", u"Liberation Sans", u"DejaVu Sans", QFont::SansSerif},
    {u"Courier New", u"Liberation Mono", u"DejaVu Sans Mono", QFont::Monospace},
};

// Returns a pointer into the static table, or null for a family without a mapping.
const FamilyMapping *mappingOf(const QString &family)
{
    for (const FamilyMapping &m : mappings) {
        if (family.compare(QString::fromUtf16(m.named), Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

bool familyInstalled(const QString &family)
{
    // Read once, at the first call, so fonts added later go unnoticed.
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(family, Qt::CaseInsensitive);
}

} // namespace

QString installedFontFamily(const QString &family)
{
    const FamilyMapping *m = mappingOf(family);
    if (!m)
        return family;
    const QString twin = QString::fromUtf16(m->twin);
    if (familyInstalled(twin))
        return twin;
    const QString fallback = QString::fromUtf16(m->fallback);
    // With neither family installed the twin's name is still returned, leaving the substitution to
    // Qt, which fontOf guides with the style hint.
    return familyInstalled(fallback) ? fallback : twin;
}

QFont fontOf(const QString &family, qreal pointSize, bool bold, bool italic)
{
    QFont font(installedFontFamily(family));
    // Looks up the name as requested, since the substituted name is not a key of the table.
    if (const FamilyMapping *m = mappingOf(family)) {
        font.setStyleHint(m->hint);
        if (m->hint == QFont::Monospace)
            font.setFixedPitch(true);
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont formFont(qreal pointSize, bool bold)
{
    return fontOf(QStringLiteral("Arial"), pointSize, bold);
}

QFont fixedFont(qreal pointSize)
{
    return fontOf(QStringLiteral("Courier New"), pointSize);
}

} // namespace tezra
