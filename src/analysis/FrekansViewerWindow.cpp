#include "analysis/FrekansViewerWindow.h"

#include "base/UserInterface.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tezra::analysis {

namespace {

QPointer<FrekansViewerWindow> &openOne()
{
    static QPointer<FrekansViewerWindow> window;
    return window;
}

} // namespace

FrekansViewerWindow::FrekansViewerWindow(FrekansReport report) : QWidget(nullptr), report_(std::move(report))
{
    setObjectName(QStringLiteral("preFrekans"));
    setWindowTitle(QStringLiteral("Soru Analizi (Grup)"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The viewer fills the client area, without a margin.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    viewer_ = new QWidget(this);
    viewer_->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(viewer_);
}

FrekansViewerWindow::~FrekansViewerWindow() = default;

FrekansViewerWindow *FrekansViewerWindow::openWindow()
{
    return openOne();
}

void FrekansViewerWindow::closeAll()
{
    if (openOne())
        delete openOne().data();
}

FrekansViewerWindow *FrekansViewerWindow::showReport(const QString &programFolder, ExamMode mode,
                                                     const CurrentExamState &state)
{
    QPointer<FrekansViewerWindow> &slot = openOne();
    if (slot) {
        slot->show();
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    Result<FrekansReport> report = loadFrekansReport(programFolder, mode, state);
    if (!report) {
        ui().setBusy(false);
        ui().message(report.message());
        return nullptr;
    }
    auto *window = new FrekansViewerWindow(report.take());
    slot = window;
    window->showMaximized();
    ui().setBusy(false);
    return window;
}

} // namespace tezra::analysis
