#pragma once

#include "base/Status.h"
#include "reporting/ReportDefinition.h"
#include "reporting/ReportHooks.h"

#include <QByteArray>
#include <QString>

namespace tezra::reporting {

// The folder of the report definitions inside a program folder: <folder>/reports.
QString reportsFolder(const QString &programFolder);

// Reads the definition `<reportsFolder>/<name>.json`. A definition that cannot be read, is
// no valid definition, or names a section routine missing from `hooks` fails with the
// message "<file> rapor tanımı okunamadı: <reason>", naming the file and, in Turkish,
// where and what is wrong.
Result<ReportDefinition> loadReportDefinition(const QString &reportsFolder, const QString &name,
                                              const ReportHooks &hooks = {});

// The same for the bytes of a definition; `fileName` is the file named in the message.
Result<ReportDefinition> parseReportDefinition(const QByteArray &json, const QString &fileName,
                                               const ReportHooks &hooks = {});

} // namespace tezra::reporting
