#include "lists/ListData.h"

#include "data/StoredTables.h"
#include "services/DataStore.h"

#include <QDir>

namespace tezra::lists {

Result<ListData> openListData(const ListKind &kind, const QString &programFolder, const QString &examNo,
                              const std::optional<QString> &sortIndex)
{
    const auto refused = [] { return Result<ListData>::failure(notEvaluatedMessage()); };
    // An empty number names no exam (the table "oss" alone is none); an empty index name
    // would only return to table order, which no sort choice asks for.
    if (examNo.isEmpty() || !sortIndex || sortIndex->isEmpty())
        return refused();
    const QString file = kind.mode == ExamMode::Multi ? files::multiDatabase : files::singleDatabase;
    Result<std::unique_ptr<data::Database>> db = data::Database::open(QDir(programFolder).filePath(file));
    if (!db)
        return refused();
    ListData out;
    out.db = db.take();
    Result<std::unique_ptr<data::Recordset>> results = out.db->openTable(data::resultsTableName(examNo));
    if (!results || !(*results)->setIndex(*sortIndex).ok())
        return refused();
    out.results = results.take();
    if (kind.mode == ExamMode::Multi) {
        Result<std::unique_ptr<data::Recordset>> groups = out.db->openTable(QStringLiteral("gruplar"));
        if (!groups || !(*groups)->setIndex(QStringLiteral("E_Grno")).ok())
            return refused();
        out.groups = groups.take();
    }
    return out;
}

} // namespace tezra::lists
