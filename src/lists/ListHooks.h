#pragma once

#include "reporting/ReportHooks.h"

#include <QString>

#include <functional>

namespace tezra::lists {

// The section routines of the list definitions, registered under the names the definitions
// give them:
//  - "listLogo", the page header of ListeD and ListeDNo: with the logo switch off the logo
//    frame Picture1 stays empty; with it on it prints logo.bmp of the program folder, or the
//    definition's own picture when that file is missing or no picture. The switch is read
//    each time a page header is laid out.
//  - "successPercentages", the report footer of TamListe: for courses 1 to 12 and the total
//    the percentage boxes Text49 ... Text61 receive 100 x the average (Field19 ... Field26,
//    Field20) / the count in Text36 ... Text48 (successPercentText).
reporting::ReportHooks listHooks(const QString &programFolder, std::function<bool()> logoOnLists);

// The success percentages of TamListe, on the texts and averages of one footer printing.
void setSuccessPercentages(reporting::SectionContext &footer);

} // namespace tezra::lists
