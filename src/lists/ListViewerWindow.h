#pragma once

#include "reporting/ReportDocument.h"
#include "reporting/ReportPreviewWindow.h"
#include "lists/ListCatalogue.h"
#include "lists/ListData.h"
#include "lists/ListSortOrder.h"


#include <functional>

namespace tezra {
class clsDialog;
struct CurrentExamState;
}

namespace tezra::lists {

// What a list button hands the viewer of its list.
struct ListRequest {
    QString programFolder;
    const CurrentExamState *state = nullptr;
    ListSortOrder order;
    // The logo switch of the general settings, read each time a page header is laid out.
    std::function<bool()> logoOnLists;
    // The file dialog of the PDF the user saves.
    clsDialog *fileDialog = nullptr;
};

// The viewer of one list: the report preview as a top-level window "Liste" without an
// owner, on a connection of its own, that loads everything when it is shown first and
// keeps it until it is closed. There is one window per list.
class ListViewerWindow : public reporting::ReportPreviewWindow {
    Q_OBJECT
public:
    ~ListViewerWindow() override;

    // The show request of a list button. A list whose window is open only comes to the
    // front. Otherwise the window loads: when the results cannot be had in the chosen order
    // it tells the user that the exam has not been evaluated and no window stays; else it
    // shows the list maximised. A definition that cannot be read is told with the loader's
    // message, a database or rows that cannot be read with the engine's, a page routine that
    // fails naming it; no window stays either. The caller shows the busy pointer, if any.
    // Returns the window shown, or nullptr.
    static ListViewerWindow *showList(ListId id, const ListRequest &request);
    // The open window of a list, or nullptr.
    static ListViewerWindow *openWindow(ListId id);
    // Closes every open list window (the end of a test, or of the program).
    static void closeAll();

    ListId listId() const { return kind_.id; }
    const ListTexts &texts() const { return texts_; }
    QString text(const QString &objectName) const;
    // The results on the window's connection in the list's order (made when first asked for;
    // the list itself reads its pages on its own).
    data::Recordset *results() const;
    bool logoOnLists() const { return request_.logoOnLists ? request_.logoOnLists() : false; }
    const QString &programFolder() const { return request_.programFolder; }

private:
    ListViewerWindow(const ListKind &kind, ListRequest request, std::shared_ptr<ListData> data, ListTexts texts,
                     std::shared_ptr<reporting::ReportDocument> document);

    const ListKind &kind_;
    ListRequest request_;
    std::shared_ptr<ListData> data_;
    ListTexts texts_;
};

} // namespace tezra::lists
