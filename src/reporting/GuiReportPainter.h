#pragma once

#include "base/Status.h"
#include "reporting/ReportDocument.h"

#include <QRectF>
#include <QString>

#include <functional>

class QIODevice;
class QPainter;

namespace tezra::reporting {

// Paints laid-out report pages on any device: a window, a printer, a PDF file. The page is
// drawn in twips through one transform that maps the paper onto `target` (in the painter's
// coordinates), so every device shows the same boxes. Texts use the program's fonts
// (Arial and Courier New map to their Liberation twins), are cut at their boxes, and a
// highlighted box prints white on black.
void paintReportPage(QPainter &painter, const ReportPage &page, int pageWidthTwips, int pageHeightTwips,
                     const QRectF &target);

// Writes every page of the report into a PDF file, page by page, replacing the file only
// when the whole document has been written. `progress`, when given, is called after each
// page with the count of pages written; returning false stops the writing (nothing is
// replaced). Fails, saying why in Turkish, when the file cannot be written (an unwritable
// folder, a full disk).
Status writeReportPdf(ReportDocument &document, const QString &path,
                      const std::function<bool(int pagesWritten)> &progress = {});

// The same into an open device; `path` names it in the messages. A device that refuses a
// write fails the whole document.
Status writeReportPdf(ReportDocument &document, QIODevice &device, const QString &path,
                      const std::function<bool(int pagesWritten)> &progress = {});

} // namespace tezra::reporting
