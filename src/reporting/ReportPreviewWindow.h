#pragma once

#include "base/Status.h"
#include "reporting/ReportViewerWidget.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tezra {
class clsDialog;
}

namespace tezra::reporting {


// The preview of a report: a modeless window filled by the report viewer (paging, zoom,
// print, save as PDF; see ReportViewerWidget). A feature shows a report like this:
//
//   if (ReportPreviewWindow::raiseIfOpen(window_))   // one window per report
//       return;
//   auto def = loadReportDefinition(reportsFolder(programFolder), QStringLiteral("Frekans"), hooks);
//   if (!def) { ui().message(def.message(), MessageIcon::Critical); return; }
//   auto rows = RecordsetRows::read(recordset, def->fieldNames()); // on its own connection
//   auto doc = std::make_shared<ReportDocument>(def.take(), rows.take(), hooks);
//   doc->setText(QStringLiteral("Text7"), institution);
//   window_ = ReportPreviewWindow::open(doc, QStringLiteral("Soru Analizi (Grup)"), &services.fileDialog());
//   window_->setObjectName(QStringLiteral("preFrekans"));
//
// The window owns nothing of the feature but what it is handed with holdUntilClosed() (the
// feature's own database connection, for instance), which it releases when it closes.
class ReportPreviewWindow : public QWidget {
    Q_OBJECT
public:
    ReportPreviewWindow(std::shared_ptr<ReportDocument> document, const QString &caption, clsDialog *fileDialog,
                        QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    // Makes a window that deletes itself when closed, without an owner, and shows it
    // maximised.
    static ReportPreviewWindow *open(std::shared_ptr<ReportDocument> document, const QString &caption,
                                     clsDialog *fileDialog, QWidget *parent = nullptr);
    // Brings an open window to the front; false when there is none (the pointer is empty).
    static bool raiseIfOpen(const QPointer<ReportPreviewWindow> &window);

    // Keeps an object alive as long as the window is open.
    void holdUntilClosed(std::shared_ptr<void> object);

    ReportViewerWidget *viewer() const { return viewer_; }

    // The viewer's operations, for the feature and its tests.
    using Zoom = ReportViewerWidget::Zoom;
    ReportDocument &document() const { return viewer_->document(); }
    int pageIndex() const { return viewer_->pageIndex(); }
    int pageCount() const { return viewer_->pageCount(); }
    void showPage(int index) { viewer_->showPage(index); }
    Zoom zoom() const { return viewer_->zoom(); }
    int zoomPercent() const { return viewer_->zoomPercent(); }
    void setZoom(Zoom zoom, int percent = 100) { viewer_->setZoom(zoom, percent); }
    Status print(QPrinter &printer) { return viewer_->print(printer); }
    Status saveAsPdf(const QString &path) { return viewer_->saveAsPdf(path); }

protected:
    // A window asked to close while it prints or writes a PDF stays until the job is done.
    void closeEvent(QCloseEvent *event) override;

private:
    ReportViewerWidget *viewer_ = nullptr;
    std::vector<std::shared_ptr<void>> held_;
};

} // namespace tezra::reporting
