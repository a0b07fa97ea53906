#pragma once

#include "base/Status.h"
#include "reporting/ReportDocument.h"
#include "lists/ListCatalogue.h"

#include <QString>

#include <functional>
#include <memory>

namespace tezra::data {
class Recordset;
}

namespace tezra::lists {

// A list ready to show: its definition from the report folder of the program folder, the
// rows of the results recordset in its current order (read once, only the fields the
// definition names) and the viewer's texts set. Fails with the loader's message when the
// definition cannot be read, or with the engine's when the rows cannot.
Result<std::unique_ptr<reporting::ReportDocument>> makeListDocument(const ListKind &kind, data::Recordset &results,
                                                                     const ListTexts &texts,
                                                                     const QString &programFolder,
                                                                     std::function<bool()> logoOnLists);

} // namespace tezra::lists
