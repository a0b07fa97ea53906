#pragma once

#include "base/Status.h"

#include <QPointer>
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

// The preview of a report: a modeless window that shows one page at a time and pages
// (first, previous, next, last, or a number typed into the page box and Enter), zooms (fit
// the width, fit the page, or a fixed step), prints through the print dialog and saves a
// PDF through the program's file dialog. Only the page shown is laid out and painted.
//
// A feature shows a report like this:
//
//   if (ReportPreviewWindow::raiseIfOpen(window_))   // one window per report
//       return;
//   auto def = loadReportDefinition(reportsFolder(programFolder), QStringLiteral("Frekans"), hooks);
//   if (!def) { ui().message(def.message(), MessageIcon::Critical); return; }
//   auto rows = RecordsetRows::read(recordset, def->fieldNames()); // its own connection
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
    enum class Zoom { FitWidth, FitPage, Percent };

    ReportPreviewWindow(std::shared_ptr<ReportDocument> document, const QString &caption, clsDialog *fileDialog,
                        QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    // Makes a window that deletes itself when closed and shows it maximised.
    static ReportPreviewWindow *open(std::shared_ptr<ReportDocument> document, const QString &caption,
                                     clsDialog *fileDialog, QWidget *parent = nullptr);
    // Brings an open window to the front; false when there is none (the pointer is empty).
    static bool raiseIfOpen(const QPointer<ReportPreviewWindow> &window);

    // Keeps an object alive as long as the window is open.
    void holdUntilClosed(std::shared_ptr<void> object);

    ReportDocument &document() const { return *document_; }
    int pageIndex() const; // 0 for the first page
    int pageCount() const;
    void showPage(int index); // clamped to the pages there are
    Zoom zoom() const { return zoom_; }
    int zoomPercent() const; // the scale shown, in percent of the natural size
    void setZoom(Zoom zoom, int percent = 100);

    // Prints the pages the printer's range asks for (all by default).
    Status print(QPrinter &printer);
    // Writes the whole report as a PDF file.
    Status saveAsPdf(const QString &path);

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

    std::shared_ptr<ReportDocument> document_;
    clsDialog *fileDialog_ = nullptr;
    std::vector<std::shared_ptr<void>> held_;
    Zoom zoom_ = Zoom::FitWidth;
    int percent_ = 100;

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
