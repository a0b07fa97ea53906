#include "lists/ListData.h"

#include "data/ResultsTable.h"
#include "services/DataStore.h"
#include "services/OwnConnection.h"

#include <QDir>
#include <QFileInfo>

namespace tezra::lists {

QString unreadableMessage(const QString &databasePath, const QString &reason)
{
    return QStringLiteral("Sınavın veritabanı okunamadı: %1\r%2\r"
                          "Dosya bozulmuş olabilir; yedeğinden geri alın ya da dosya bakımı yapın.")
        .arg(QDir::toNativeSeparators(databasePath), reason);
}

data::Recordset *ListData::orderedResults()
{
    if (!results_ && db) {
        Result<std::unique_ptr<data::Recordset>> opened = db->openTable(resultsTable);
        if (opened && (*opened)->setIndex(sortIndex).ok())
            results_ = opened.take();
    }
    return results_.get();
}

Result<ListData> openListData(const ListKind &kind, const QString &programFolder, const QString &examNo,
                              const std::optional<QString> &sortIndex)
{
    const auto refused = [] { return Result<ListData>::failure(notEvaluatedMessage()); };
    // An empty number names no exam (the table "oss" alone is none); an empty index name
    // would only return to table order, which no sort choice asks for.
    if (examNo.isEmpty() || !sortIndex || sortIndex->isEmpty())
        return refused();
    const QString file = QDir(programFolder).filePath(files::modeDatabase(kind.mode));
    const auto unreadable = [&file](const QString &reason) {
        return Result<ListData>::failure(unreadableMessage(file, reason));
    };
    // A missing database, or one without the exam's table, holds no evaluation; one that is
    // there but cannot be read is damaged, which evaluating again would not mend. Only the
    // table's definition is read: a recordset opened now would list every row.
    OwnTable results = openOwnTable(programFolder, kind.mode, data::resultsTableName(examNo), sortIndex,
                                    OwnRows::DefinitionOnly);
    switch (results.gap) {
    case OwnTable::Gap::None:
        break;
    case OwnTable::Gap::Database:
        return QFileInfo::exists(file) ? unreadable(results.reason) : refused();
    case OwnTable::Gap::Unreadable:
        return unreadable(results.reason);
    case OwnTable::Gap::NoTable:
    case OwnTable::Gap::Index:
        return refused();
    }
    ListData out;
    out.db = std::move(results.db);
    out.resultsTable = results.definition.name;
    out.sortIndex = results.index;
    if (kind.mode == ExamMode::Multi) {
        const QString table = QStringLiteral("gruplar");
        Result<std::unique_ptr<data::Recordset>> groups = out.db->openTable(table);
        if (!groups)
            return out.db->hasTable(table) ? unreadable(groups.message()) : refused();
        Status ordered = (*groups)->setIndex(QStringLiteral("E_Grno"));
        if (!ordered)
            return (*groups)->definition().findIndex(QStringLiteral("E_Grno")) ? unreadable(ordered.message()) : refused();
        out.groups = groups.take();
    }
    return out;
}

} // namespace tezra::lists
