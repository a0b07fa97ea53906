#include "lists/ListData.h"

#include "data/ResultsTable.h"
#include "services/OwnConnection.h"

namespace tezra::lists {

Result<ListData> openListData(const ListKind &kind, const QString &programFolder, const QString &examNo,
                              const std::optional<QString> &sortIndex)
{
    const auto refused = [] { return Result<ListData>::failure(notEvaluatedMessage()); };
    // An empty number names no exam (the table "oss" alone is none); an empty index name
    // would only return to table order, which no sort choice asks for.
    if (examNo.isEmpty() || !sortIndex || sortIndex->isEmpty())
        return refused();
    OwnTable results = openOwnTable(programFolder, kind.mode, data::resultsTableName(examNo), sortIndex);
    if (!results.ok())
        return refused();
    ListData out;
    out.db = std::move(results.db);
    out.results = std::move(results.table);
    if (kind.mode == ExamMode::Multi) {
        Result<std::unique_ptr<data::Recordset>> groups = out.db->openTable(QStringLiteral("gruplar"));
        if (!groups || !(*groups)->setIndex(QStringLiteral("E_Grno")).ok())
            return refused();
        out.groups = groups.take();
    }
    return out;
}

} // namespace tezra::lists
