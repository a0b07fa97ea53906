#pragma once

#include "base/ExamMode.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QString>

#include <memory>
#include <optional>

namespace tezra {

// A table of a mode's database read on a connection of its own: a viewer or an export walks
// it without moving the main window's recordsets, and holds nothing of it once closed. The
// recordset is declared after its connection, so it closes first.
struct OwnTable {
    // What stood in the way, at the first step that failed.
    enum class Gap {
        None,
        Database,   // the mode's database could not be opened
        NoTable,    // the database has no table of that name
        Unreadable, // the table exists but could not be opened
        Index,      // the table is open, in stored order: the index asked for is not on it
    };

    std::unique_ptr<data::Database> db;
    std::unique_ptr<data::Recordset> table; // none when only the definition was asked for
    data::TableDef definition;              // of the table, once it could be read
    QString index;                          // the index in force, as the table spells it; empty for stored order
    Gap gap = Gap::None;
    QString reason; // the engine's message of the step that failed

    bool ok() const { return gap == Gap::None; }
};

// What is opened of the table: a recordset (which lists every row as it opens, some 40 bytes
// a row, and a key per row for an index), or its definition alone, for a caller that reads
// the rows through a reader of its own (data::OrderedRows).
enum class OwnRows { Recordset, DefinitionOnly };

// Opens `table` of the mode's database in the program folder on a new connection and, when
// an index is given, sets it (or, for the definition alone, finds it with its fields on the
// table). Each caller decides what a gap means to it.
[[nodiscard]] OwnTable openOwnTable(const QString &programFolder, ExamMode mode, const QString &table,
                                    const std::optional<QString> &index, OwnRows rows = OwnRows::Recordset);

} // namespace tezra
