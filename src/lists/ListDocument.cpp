#include "lists/ListDocument.h"

#include "reporting/RecordsetRows.h"
#include "reporting/ReportLoader.h"
#include "lists/ListHooks.h"

namespace tezra::lists {

Result<std::unique_ptr<reporting::ReportDocument>> makeListDocument(const ListKind &kind, data::Recordset &results,
                                                                     const ListTexts &texts,
                                                                     const QString &programFolder,
                                                                     std::function<bool()> logoOnLists)
{
    reporting::ReportHooks hooks = listHooks(programFolder, std::move(logoOnLists));
    Result<reporting::ReportDefinition> definition = reporting::loadReportDefinition(
        reporting::reportsFolder(programFolder), QString::fromUtf16(kind.definitionName), hooks);
    if (!definition)
        return definition.status();
    Result<std::shared_ptr<reporting::RecordsetRows>> rows =
        reporting::RecordsetRows::read(results, definition->fieldNames());
    if (!rows)
        return rows.status();
    auto document = std::make_unique<reporting::ReportDocument>(definition.take(), rows.take(), std::move(hooks));
    for (const auto &[object, text] : texts)
        document->setText(object, text);
    return document;
}

} // namespace tezra::lists
