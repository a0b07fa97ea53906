/*
 * Joins a list's report definition, its ordered rows and its texts into one document. The
 * definition is loaded first, because its field names decide which fields the row reader is opened
 * with. When either step fails, its status is returned and no document is made.
 */
#include "lists/ListDocument.h"

#include "data/OrderedRows.h"
#include "reporting/PagedRows.h"
#include "reporting/ReportLoader.h"
#include "lists/ListHooks.h"

namespace tezra::lists {

Result<std::unique_ptr<reporting::ReportDocument>> makeListDocument(const ListKind &kind, ListData &data,
                                                                     const ListTexts &texts,
                                                                     const QString &programFolder,
                                                                     std::function<bool()> logoOnLists)
{
    // The loader needs the hooks before the document takes them over, so they are moved only at
    // the end.
    reporting::ReportHooks hooks = listHooks(programFolder, std::move(logoOnLists));
    Result<reporting::ReportDefinition> definition = reporting::loadReportDefinition(
        reporting::reportsFolder(programFolder), QString::fromUtf16(kind.definitionName), hooks);
    if (!definition)
        return definition.status();
    Result<std::unique_ptr<data::OrderedRows>> rows =
        data::OrderedRows::open(*data.db, data.resultsTable, data.sortIndex, definition->fieldNames());
    if (!rows)
        return rows.status();
    // A page whose rows cannot be read is told like a database that cannot be opened.
    const QString file = data.db->path();
    // The lambda owns a copy of file, since pages are read after this function has returned. The
    // reader's changedMessage() passes through unaltered; other reasons are wrapped with the
    // file's path.
    auto pages = std::make_shared<reporting::PagedRows>(rows.take(), [file](const QString &reason) {
        return reason == data::OrderedRows::changedMessage() ? reason : unreadableMessage(file, reason);
    });
    auto document = std::make_unique<reporting::ReportDocument>(definition.take(), std::move(pages), std::move(hooks));
    for (const auto &[object, text] : texts)
        document->setText(object, text);
    return document;
}

} // namespace tezra::lists
