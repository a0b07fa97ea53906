/*
 * Shows each list in a window of its own and keeps track of the open ones. showList() brings a
 * list's open window to the front, or else reads the data and makes a new window. Closed windows
 * delete themselves, which empties their QPointer slot, so a slot that is not null can be used
 * directly.
 */
#include "reports/ListViewerWindow.h"

#include "base/UserInterface.h"
#include "services/CurrentExamState.h"

#include <QPointer>
#include <QVBoxLayout>

#include <array>

namespace tezra::reports {
namespace {

// Indexed by ListId, whose values must therefore lie between 0 and listCount - 1.
std::array<QPointer<ListViewerWindow>, listCount> &openWindows()
{
    static std::array<QPointer<ListViewerWindow>, listCount> windows;
    return windows;
}

} // namespace

ListViewerWindow::ListViewerWindow(const ListKind &kind, ListRequest request, ListData data)
    : QWidget(nullptr), kind_(kind), request_(std::move(request)), data_(std::move(data))
{
    setObjectName(QString::fromUtf16(kind.viewerName));
    setWindowTitle(QStringLiteral("Liste"));
    setAttribute(Qt::WA_DeleteOnClose);
    texts_ = listTexts(kind_, *request_.state, request_.order.ListSortCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    viewer_ = new QWidget(this);
    viewer_->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(viewer_);
}

ListViewerWindow::~ListViewerWindow() = default;

QString ListViewerWindow::text(const QString &objectName) const
{
    for (const auto &[name, value] : texts_) {
        if (name == objectName)
            return value;
    }
    return QString();
}

ListViewerWindow *ListViewerWindow::openWindow(ListId id)
{
    return openWindows()[std::size_t(id)];
}

void ListViewerWindow::closeAll()
{
    for (QPointer<ListViewerWindow> &w : openWindows()) {
        // Deleted rather than closed, so the window is gone at once and no close event can keep
        // it.
        if (w)
            delete w.data();
    }
}

ListViewerWindow *ListViewerWindow::showList(ListId id, const ListRequest &request)
{
    QPointer<ListViewerWindow> &slot = openWindows()[std::size_t(id)];
    // An open window keeps the data and order it was made with; the new request is not looked at.
    if (slot) {
        slot->show();
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    const ListKind &kind = listKind(id);
    const QString examNo = request.state ? request.state->examNo(kind.mode) : QString();
    // Read before a window exists, so a failure leaves the slot empty and the next call tries
    // again.
    Result<ListData> data = openListData(kind, request.programFolder, examNo, request.order.ListSortIndex);
    if (!data) {
        ui().message(data.message());
        ui().setBusy(false);
        return nullptr;
    }
    auto *window = new ListViewerWindow(kind, request, data.take());
    slot = window;
    window->showMaximized();
    ui().setBusy(false);
    return window;
}

} // namespace tezra::reports
