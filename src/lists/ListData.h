#pragma once

#include "base/Status.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "lists/ListCatalogue.h"

#include <QString>

#include <memory>
#include <optional>

namespace tezra::lists {

// What a viewer opens for its list: a connection of its own to the database of the list's
// mode, the exam's results table in the order of the chosen index and, for the
// multi-course lists, the group-code table in the order of E_Grno. The recordsets close
// with the connection.
struct ListData {
    std::unique_ptr<data::Database> db;
    std::unique_ptr<data::Recordset> results;
    std::unique_ptr<data::Recordset> groups;
};

// Opens the data of a list of the exam with the given number, taken exactly as held (the
// results table is "oss" followed by it, blanks included). Fails with notEvaluatedMessage()
// whenever the rows cannot be had in the chosen order: no current exam, no database, no
// results table, no sort index chosen yet or an index of that name missing on the table,
// and, for the multi-course lists, no group-code table or no index E_Grno on it.
Result<ListData> openListData(const ListKind &kind, const QString &programFolder, const QString &examNo,
                              const std::optional<QString> &sortIndex);

} // namespace tezra::lists
