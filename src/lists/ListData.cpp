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

data::Recordset &ListData::orderedResults()
{
    if (results->index().compare(sortIndex, Qt::CaseInsensitive) != 0)
        results->setIndex(sortIndex).ignore();
    return *results;
}

Result<ListData> openListData(const ListKind &kind, const QString &programFolder, const QString &examNo,
                              const std::optional<QString> &sortIndex)
{
    const auto refused = [] { return Result<ListData>::failure(notEvaluatedMessage()); };
    // An empty number names no exam (the table "oss" alone is none); an empty index name
    // would only return to table order, which no sort choice asks for.
    if (examNo.isEmpty() || !sortIndex || sortIndex->isEmpty())
        return refused();
    const QString file = QDir(programFolder).filePath(kind.mode == ExamMode::Multi ? files::multiDatabase
                                                                                   : files::singleDatabase);
    const auto unreadable = [&file](const QString &reason) {
        return Result<ListData>::failure(unreadableMessage(file, reason));
    };
    // In stored order: the order of the index is read page by page by the list itself.
    OwnTable results = openOwnTable(programFolder, kind.mode, data::resultsTableName(examNo), std::nullopt);
    if (!results.ok()) {
        // A missing database, or one without the exam's table, holds no evaluation; one that
        // is there but cannot be read is damaged, which evaluating again would not mend.
        const bool missing = results.gap == OwnTable::Gap::NoTable ||
                             (results.gap == OwnTable::Gap::Database && !QFileInfo::exists(file));
        return missing ? refused() : unreadable(results.reason);
    }
    if (!results.table->definition().findIndex(*sortIndex))
        return refused();
    ListData out;
    out.db = std::move(results.db);
    out.results = std::move(results.table);
    out.sortIndex = *sortIndex;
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
