/*
 * Wraps the report viewer in a window of its own and ties the lifetime of handed-over objects to
 * it.
 */
#include "reporting/ReportPreviewWindow.h"

#include "reporting/ReportViewerWidget.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace tezra::reporting {

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<ReportDocument> document, const QString &caption,
                                         clsDialog *fileDialog, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("ReportPreview"));
    viewer_ = new ReportViewerWidget(std::move(document), fileDialog, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer_);
    // Focus given to the window goes on to the viewer, whose keyPressEvent() turns the pages.
    setFocusProxy(viewer_);
    resize(900, 700);
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

ReportPreviewWindow *ReportPreviewWindow::open(std::shared_ptr<ReportDocument> document, const QString &caption,
                                               clsDialog *fileDialog, QWidget *parent)
{
    auto *window = new ReportPreviewWindow(std::move(document), caption, fileDialog, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return window;
}

bool ReportPreviewWindow::raiseIfOpen(const QPointer<ReportPreviewWindow> &window)
{
    if (!window)
        return false;
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showMaximized();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void ReportPreviewWindow::holdUntilClosed(std::shared_ptr<void> object)
{
    // The destructor releases these, so closing does it just for windows made by open(), which
    // sets WA_DeleteOnClose.
    held_.push_back(std::move(object));
}

void ReportPreviewWindow::closeEvent(QCloseEvent *event)
{
    // The page loop of a job calls processEvents(), so a close can arrive in the middle of it;
    // ignoring it keeps the viewer alive until the loop returns.
    if (viewer_->busy()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace tezra::reporting
