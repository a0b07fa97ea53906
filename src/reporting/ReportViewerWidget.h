#pragma once

#include "base/Status.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace tezra {
class clsDialog;
}

namespace tezra::reporting {

class ReportDocument;
class ReportPageWidget;

// The viewer of a report: a bar of controls over one page at a time. It pages (first,
// previous, next, last, or a number typed into the page box and Enter), zooms (fit the
// width, fit the page, or a fixed step), prints through the print dialog and saves a PDF
// through the program's file dialog. Only the page shown is laid out and painted. It fills
// the preview window; a feature's own viewer window may hold it as its viewer control.
class ReportViewerWidget : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Percent };

    // `fileDialog` is the program's file dialog object (a dialog of its own when null).
    ReportViewerWidget(std::shared_ptr<ReportDocument> document, clsDialog *fileDialog, QWidget *parent = nullptr);
    ~ReportViewerWidget() override;

    ReportDocument &document() const { return *document_; }
    int pageIndex() const; // 0 for the first page
    int pageCount() const;
    // Clamped to the pages there are; shown only when it could be laid out whole (see
    // ReportDocument::status()), else the user is told and the holding window closes.
    void showPage(int index);
    Zoom zoom() const { return zoom_; }
    int zoomPercent() const; // the scale shown, in percent of the natural size
    void setZoom(Zoom zoom, int percent = 100);

    // Prints the pages the printer's range asks for (all by default); fails with the
    // document's status when a page could not be laid out whole.
    Status print(QPrinter &printer);
    // Writes the whole report as a PDF file.
    Status saveAsPdf(const QString &path);
    // Whether a print or a PDF is being written: the events let through between its pages
    // must not close the window that holds the viewer.
    bool busy() const { return jobs_ > 0; }

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void printWithDialog();
    void saveAsPdfWithDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyZoom();
    void updateControls();
    void goToTypedPage();
    void zoomChosen(int index);
    // Whether the document is whole so far; tells the user once when not, and closes the
    // window that holds the viewer.
    bool reportWhole();

    std::shared_ptr<ReportDocument> document_;
    clsDialog *fileDialog_ = nullptr;
    Zoom zoom_ = Zoom::FitWidth;
    int percent_ = 100;
    int jobs_ = 0;
    bool failureTold_ = false;

    QPushButton *first_ = nullptr;
    QPushButton *previous_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *last_ = nullptr;
    QLineEdit *pageBox_ = nullptr;
    QLabel *pages_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *pdf_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    ReportPageWidget *view_ = nullptr;
};

} // namespace tezra::reporting
