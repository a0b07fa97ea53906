/*
 * Shows the question-analysis report in a single preview window. A shared guarded pointer
 * remembers that window; showReport raises it if it is still open, and otherwise loads the report,
 * opens a preview, hands it the database connection and stores the new pointer.
 */
#include "analysis/FrekansViewerWindow.h"

#include "analysis/FrekansReport.h"
#include "base/UserInterface.h"
#include "reporting/ReportPreviewWindow.h"

#include <QPointer>

namespace tezra::analysis {

namespace {

// QPointer turns null by itself when the window is destroyed, so closing the window needs no call
// back to this code.
QPointer<reporting::ReportPreviewWindow> &openOne()
{
    static QPointer<reporting::ReportPreviewWindow> window;
    return window;
}

} // namespace

reporting::ReportPreviewWindow *FrekansViewerWindow::openWindow()
{
    return openOne();
}

void FrekansViewerWindow::closeAll()
{
    if (openOne())
        delete openOne().data();
}

reporting::ReportPreviewWindow *FrekansViewerWindow::showReport(const QString &programFolder, ExamMode mode,
                                                                const CurrentExamState &state, clsDialog *fileDialog)
{
    QPointer<reporting::ReportPreviewWindow> &slot = openOne();
    // Returns before loading, so an open window keeps its report even when the mode or exam passed
    // now is a different one.
    if (reporting::ReportPreviewWindow::raiseIfOpen(slot))
        return slot;
    Result<FrekansReport> report = loadFrekansReport(programFolder, mode, state);
    if (!report) {
        ui().setBusy(false);
        ui().message(report.message(), MessageIcon::Critical);
        return nullptr;
    }
    reporting::ReportPreviewWindow *window =
        reporting::ReportPreviewWindow::open(report->document, QStringLiteral("Soru Analizi (Grup)"), fileDialog);
    window->setObjectName(QStringLiteral("preFrekans"));
    // The window's own connection, closed when the window closes.
    if (report->db)
        window->holdUntilClosed(std::shared_ptr<data::Database>(std::move(report->db)));
    // slot refers to the shared pointer, so this assignment is what lets later calls find the
    // window.
    slot = window;
    ui().setBusy(false);
    return window;
}

} // namespace tezra::analysis
