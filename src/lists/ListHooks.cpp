#include "lists/ListHooks.h"

#include "lists/ListCatalogue.h"
#include "lists/ListFigures.h"

#include <QDir>
#include <QFileInfo>

namespace tezra::lists {
namespace {

// The average boxes of the footer of TamListe, courses 1 to 12 and then the total, and
// the percentage boxes in the same order.
constexpr const char16_t *kAverages[] = {u"Field19", u"Field23", u"Field25", u"Field27", u"Field29",
                                         u"Field31", u"Field14", u"Field16", u"Field18", u"Field22",
                                         u"Field24", u"Field26", u"Field20"};
constexpr const char16_t *kPercentages[] = {u"Text49", u"Text50", u"Text51", u"Text52", u"Text53",
                                            u"Text54", u"Text55", u"Text56", u"Text57", u"Text58",
                                            u"Text59", u"Text60", u"Text61"};

} // namespace

void setSuccessPercentages(reporting::SectionContext &footer)
{
    const QList<QString> &counts = footerCountObjects();
    for (int row = 0; row < 13; ++row) {
        const QString count = footer.text(counts[row]);
        const std::optional<double> average = footer.average(QString::fromUtf16(kAverages[row]));
        footer.setText(QString::fromUtf16(kPercentages[row]), successPercentText(average, count));
    }
}

reporting::ReportHooks listHooks(const QString &programFolder, std::function<bool()> logoOnLists)
{
    reporting::ReportHooks hooks;
    hooks.add(QStringLiteral("successPercentages"), &setSuccessPercentages);
    const QString logo = QDir(programFolder).filePath(QStringLiteral("logo.bmp"));
    hooks.add(QStringLiteral("listLogo"), [logo, logoOnLists](reporting::SectionContext &header) {
        if (!logoOnLists || !logoOnLists()) {
            header.hide(QStringLiteral("Picture1"));
            return;
        }
        // Only a file is offered; the frame keeps its own picture for anything else, and
        // for a file that does not load as a picture.
        if (QFileInfo(logo).isFile())
            header.setPicture(QStringLiteral("Picture1"), logo);
    });
    return hooks;
}

} // namespace tezra::lists
