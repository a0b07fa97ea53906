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
// mode, the name of the exam's results table and of the index that orders it, and, for the
// multi-course lists, the group-code table in the order of E_Grno. The list reads its pages
// through a reader of its own in the index's order (makeListDocument); no recordset lists the
// results' rows unless orderedResults() is asked for. The recordsets close with the
// connection.
struct ListData {
    std::unique_ptr<data::Database> db;
    QString resultsTable;
    QString sortIndex;
    std::unique_ptr<data::Recordset> groups;

    // A recordset of the results in the list's order, opened the first time it is asked
    // for (tests and tools walk it); nullptr when it cannot be opened.
    data::Recordset *orderedResults();

private:
    std::unique_ptr<data::Recordset> results_;
};

// Opens the data of a list of the exam with the given number, taken exactly as held (the
// results table is "oss" followed by it, blanks included). Fails with notEvaluatedMessage()
// whenever the rows cannot be had in the chosen order: no current exam, no database, no
// results table, no sort index chosen yet or an index of that name missing on the table,
// and, for the multi-course lists, no group-code table or no index E_Grno on it. A database
// or table that is there but cannot be read fails with unreadableMessage() instead.
Result<ListData> openListData(const ListKind &kind, const QString &programFolder, const QString &examNo,
                              const std::optional<QString> &sortIndex);

// The message of a database that is there but cannot be read: the file and the engine's
// reason.
QString unreadableMessage(const QString &databasePath, const QString &reason);

} // namespace tezra::lists
