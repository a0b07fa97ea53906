/*
 * Opens a mode's database on a fresh connection and returns the requested table, as an open
 * recordset or as its definition alone. The steps run in order (database, table, index), and the
 * first that fails sets the gap and its reason. What was opened before a failure stays in the
 * result, which owns it.
 */
#include "services/OwnConnection.h"

#include "services/DataStore.h"

#include <QDir>

namespace tezra {

OwnTable openOwnTable(const QString &programFolder, ExamMode mode, const QString &table,
                      const std::optional<QString> &index, OwnRows rows)
{
    OwnTable out;
    const QString file = files::modeDatabase(mode);
    Result<std::unique_ptr<data::Database>> db = data::Database::open(QDir(programFolder).filePath(file));
    if (!db) {
        out.gap = OwnTable::Gap::Database;
        out.reason = db.message();
        return out;
    }
    out.db = db.take();
    if (rows == OwnRows::DefinitionOnly) {
        Result<data::TableDef> def = out.db->tableDef(table);
        if (!def) {
            // hasTable is asked only after the failure, to tell a missing table from one that
            // exists but cannot be read.
            out.gap = out.db->hasTable(table) ? OwnTable::Gap::Unreadable : OwnTable::Gap::NoTable;
            out.reason = def.message();
            return out;
        }
        out.definition = def.take();
        // An empty name counts as no index here; the recordset path below passes it on to
        // setIndex.
        if (index && !index->isEmpty()) {
            // The checks of Recordset::setIndex: the index, and each of its fields, on the table.
            const data::IndexDef *found = out.definition.findIndex(*index);
            QString missing;
            if (found) {
                for (const QString &f : found->fields) {
                    // Only the first missing field is named: with B and C absent from an index on
                    // A, B, C, the reason speaks of B.
                    if (out.definition.fieldIndex(f) < 0 && missing.isEmpty())
                        missing = QStringLiteral("%1 alanı bulunamadı").arg(f);
                }
            }
            if (!found || !missing.isEmpty()) {
                out.gap = OwnTable::Gap::Index;
                out.reason = found ? missing : QStringLiteral("%1 dizini bulunamadı").arg(*index);
            } else {
                out.index = found->name;
            }
        }
        return out;
    }
    Result<std::unique_ptr<data::Recordset>> opened = out.db->openTable(table);
    if (!opened) {
        out.gap = out.db->hasTable(table) ? OwnTable::Gap::Unreadable : OwnTable::Gap::NoTable;
        out.reason = opened.message();
        return out;
    }
    out.table = opened.take();
    if (index) {
        if (Status s = out.table->setIndex(*index); !s) {
            out.gap = OwnTable::Gap::Index;
            out.reason = s.message();
        }
    }
    // Read after setIndex, so the index reported is the recordset's own, even when setting the
    // requested one failed.
    out.definition = out.table->definition();
    out.index = out.table->index();
    return out;
}

} // namespace tezra
