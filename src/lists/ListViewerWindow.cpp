/*
 * Opens a list in its own window and remembers that window until it is destroyed. A request passes
 * through the stages of data, texts, document and first page, and the window is created only after
 * the last has succeeded. A failure at any stage shows its message and leaves the slot empty, so
 * the next click starts afresh.
 */
#include "lists/ListViewerWindow.h"

#include "base/UserInterface.h"
#include "lists/ListDocument.h"
#include "services/CurrentExamState.h"

#include <QPointer>

#include <array>

namespace tezra::lists {
namespace {

// Indexed by the value of ListId, which must therefore run from 0 to listCount - 1. A QPointer
// turns null when its window is deleted, so a closed list can be loaded again.
std::array<QPointer<ListViewerWindow>, listCount> &openWindows()
{
    static std::array<QPointer<ListViewerWindow>, listCount> windows;
    return windows;
}

} // namespace

// The base class is initialised before the members, so request.fileDialog is read before request
// is moved away.
ListViewerWindow::ListViewerWindow(const ListKind &kind, ListRequest request, std::shared_ptr<ListData> data,
                                   ListTexts texts, std::shared_ptr<reporting::ReportDocument> document)
    : ReportPreviewWindow(std::move(document), QStringLiteral("Liste"), request.fileDialog), kind_(kind),
      request_(std::move(request)), data_(std::move(data)), texts_(std::move(texts))
{
    setObjectName(QString::fromUtf16(kind.viewerName));
    setAttribute(Qt::WA_DeleteOnClose);
    viewer()->setObjectName(QStringLiteral("CRViewer1"));
    // The connection closes with the window.
    holdUntilClosed(data_);
}

ListViewerWindow::~ListViewerWindow() = default;

data::Recordset *ListViewerWindow::results() const
{
    return data_->orderedResults();
}

// An object without a text gives an empty string, just like one whose text is empty.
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

// Deleting destroys the window at once instead of leaving it to the event loop, and the slot
// clears itself.
void ListViewerWindow::closeAll()
{
    for (QPointer<ListViewerWindow> &w : openWindows()) {
        if (w)
            delete w.data();
    }
}

ListViewerWindow *ListViewerWindow::showList(ListId id, const ListRequest &request)
{
    // An open window ignores the new request: a list opened by "Numara" keeps that order until it
    // is closed, even if the menu now says "Toplam Puan".
    QPointer<ListViewerWindow> &slot = openWindows()[std::size_t(id)];
    if (raiseIfOpen(slot.data()))
        return slot;
    const ListKind &kind = listKind(id);
    // Without a state the number is empty, which openListData refuses; that is why *request.state
    // can be dereferenced further down.
    const QString examNo = request.state ? request.state->examNo(kind.mode) : QString();
    Result<ListData> data = openListData(kind, request.programFolder, examNo, request.order.ListSortIndex);
    if (!data) {
        ui().message(data.message());
        return nullptr;
    }
    // Declared before the document, so that on an early return the document is destroyed first and
    // its connection after it.
    auto opened = std::make_shared<ListData>(data.take());
    ListTexts texts = listTexts(kind, *request.state, request.order.ListSortCaption);
    Result<std::unique_ptr<reporting::ReportDocument>> made =
        makeListDocument(kind, *opened, texts, request.programFolder, request.logoOnLists);
    if (!made) {
        ui().message(made.message(), MessageIcon::Warning);
        return nullptr;
    }
    std::shared_ptr<reporting::ReportDocument> document(made.take());
    // The first page is laid out before the window opens: a list whose rows cannot be read,
    // or whose page routine fails, opens no window.
    document->page(0);
    // A failure while laying out the page is read from the document's status, not from the result
    // of page().
    if (const Status whole = document->status(); !whole.ok()) {
        ui().message(whole.message(), MessageIcon::Critical);
        return nullptr;
    }
    auto *window = new ListViewerWindow(kind, request, std::move(opened), std::move(texts), std::move(document));
    slot = window;
    window->showMaximized();
    return window;
}

} // namespace tezra::lists
