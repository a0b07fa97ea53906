#include "services/OwnConnection.h"

#include "services/DataStore.h"

#include <QDir>

namespace tezra {

OwnTable openOwnTable(const QString &programFolder, ExamMode mode, const QString &table,
                      const std::optional<QString> &index)
{
    OwnTable out;
    const QString file = mode == ExamMode::Multi ? files::multiDatabase : files::singleDatabase;
    Result<std::unique_ptr<data::Database>> db = data::Database::open(QDir(programFolder).filePath(file));
    if (!db) {
        out.gap = OwnTable::Gap::Database;
        out.reason = db.message();
        return out;
    }
    out.db = db.take();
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
    return out;
}

} // namespace tezra
