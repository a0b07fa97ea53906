#pragma once

#include "base/Status.h"
#include "reporting/ReportDocument.h"
#include "lists/ListCatalogue.h"
#include "lists/ListData.h"

#include <QString>

#include <functional>
#include <memory>

namespace tezra::lists {

// A list ready to show: its definition from the report folder of the program folder, the
// rows of the results table in the order of the list's index, read a page at a time when a
// page is asked for (only the fields the definition names), and the viewer's texts set.
// Fails with the loader's message when the definition cannot be read, or with the engine's
// when the rows cannot be counted. The document reads through the data's connection, which
// outlives it.
Result<std::unique_ptr<reporting::ReportDocument>> makeListDocument(const ListKind &kind, ListData &data,
                                                                     const ListTexts &texts,
                                                                     const QString &programFolder,
                                                                     std::function<bool()> logoOnLists);

} // namespace tezra::lists
