/*
 * Puts a bar of controls over a scrolled page widget and keeps both in step with one shared report
 * document. Moves between pages end in showPage(), which clamps the index, has the document lay
 * the page out, checks its status and only then changes the page widget. Zoom choices end in
 * setZoom() and applyZoom(), which turn the mode and the room in the viewport into pixels per
 * twip. Printing and PDF writing let events through while they run and count themselves in jobs_,
 * which is what busy() reports.
 */
#include "reporting/ReportViewerWidget.h"

#include "base/UserInterface.h"
#include "reporting/GuiReportPainter.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportPageWidget.h"
#include "services/FileDialogClass.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>

namespace tezra::reporting {

namespace {

// A twip is 1/1440 inch, so this is 96 pixels an inch: a page 12000 twips wide is 800 pixels wide
// at 100 percent.
constexpr double naturalScale = 1.0 / 15; // 15 twips a pixel
constexpr int pageMargin = 12;            // pixels of grey around the page

// The zoom box lists these after its two fit entries, so step i is item i + 2. The constructor,
// zoomChosen() and updateControls() all count on that offset.
const int zoomSteps[] = {50, 75, 100, 150, 200};

QPushButton *button(const QString &objectName, const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setToolTip(toolTip);
    // A click does not take the focus, so the paging keys keep going where they went before.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// The document must not be null: applyZoom() and updateControls() ask it for its page size and
// page count before the constructor returns. They also need all the child widgets, so they come
// last.
ReportViewerWidget::ReportViewerWidget(std::shared_ptr<ReportDocument> document, clsDialog *fileDialog, QWidget *parent)
    : QWidget(parent), document_(std::move(document)), fileDialog_(fileDialog)
{
    setObjectName(QStringLiteral("CRViewer1"));

    first_ = button(QStringLiteral("cmdFirst"), QStringLiteral("|< İlk"), QStringLiteral("İlk sayfa"), this);
    previous_ = button(QStringLiteral("cmdPrevious"), QStringLiteral("< Önceki"), QStringLiteral("Önceki sayfa"), this);
    next_ = button(QStringLiteral("cmdNext"), QStringLiteral("Sonraki >"), QStringLiteral("Sonraki sayfa"), this);
    last_ = button(QStringLiteral("cmdLast"), QStringLiteral("Son >|"), QStringLiteral("Son sayfa"), this);
    pageBox_ = new QLineEdit(this);
    pageBox_->setObjectName(QStringLiteral("txtPage"));
    pageBox_->setToolTip(QStringLiteral("Sayfa numarasını yazıp Enter'a basın"));
    pageBox_->setMaximumWidth(70);
    pageBox_->setAlignment(Qt::AlignRight);
    pages_ = new QLabel(this);
    pages_->setObjectName(QStringLiteral("lblPages"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    zoomBox_->setToolTip(QStringLiteral("Yakınlaştırma"));
    zoomBox_->addItem(QStringLiteral("Sayfa Genişliği"));
    zoomBox_->addItem(QStringLiteral("Tam Sayfa"));
    for (int step : zoomSteps)
        zoomBox_->addItem(QStringLiteral("%") + QString::number(step));
    print_ = button(QStringLiteral("cmdPrint"), QStringLiteral("Yazdır..."), QStringLiteral("Raporu yazdır"), this);
    pdf_ = button(QStringLiteral("cmdPdf"), QStringLiteral("PDF Olarak Kaydet..."),
                  QStringLiteral("Raporu bir PDF dosyasına kaydet"), this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(first_);
    bar->addWidget(previous_);
    bar->addWidget(new QLabel(QStringLiteral("Sayfa"), this));
    bar->addWidget(pageBox_);
    bar->addWidget(pages_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(16);
    bar->addWidget(zoomBox_);
    bar->addSpacing(16);
    bar->addWidget(print_);
    bar->addWidget(pdf_);
    bar->addStretch(1);

    view_ = new ReportPageWidget(document_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageArea"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(view_);
    // The page widget sets its own size from the scale; a resizable one would be stretched to the
    // viewport instead.
    scroll_->setWidgetResizable(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    setFocusPolicy(Qt::StrongFocus);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, &ReportViewerWidget::firstPage);
    connect(previous_, &QPushButton::clicked, this, &ReportViewerWidget::previousPage);
    connect(next_, &QPushButton::clicked, this, &ReportViewerWidget::nextPage);
    connect(last_, &QPushButton::clicked, this, &ReportViewerWidget::lastPage);
    // Enter goes to the page typed; leaving the box shows the page there is again.
    pageBox_->installEventFilter(this);
    // The viewport is watched rather than this widget, because its size also changes when a scroll
    // bar comes or goes.
    scroll_->viewport()->installEventFilter(this);
    // activated() is sent for the user's choices only, so setCurrentIndex() in updateControls()
    // does not come back here as a new zoom.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) { zoomChosen(index); });
    connect(print_, &QPushButton::clicked, this, &ReportViewerWidget::printWithDialog);
    connect(pdf_, &QPushButton::clicked, this, &ReportViewerWidget::saveAsPdfWithDialog);

    // Six digits at most keep the number within an int. An empty box is allowed, and
    // goToTypedPage() then puts the current number back.
    pageBox_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), pageBox_));
    applyZoom();
    updateControls();
}

ReportViewerWidget::~ReportViewerWidget() = default;

int ReportViewerWidget::pageIndex() const
{
    // The page widget holds the only copy of the current page, so a page refused by showPage()
    // leaves the index as it was.
    return view_->pageIndex();
}

int ReportViewerWidget::pageCount() const
{
    return document_->pageCount();
}

void ReportViewerWidget::showPage(int index)
{
    // With 5 pages, 7 becomes 4 and -1 becomes 0. With no pages the upper bound is still 0, so the
    // range given to clamp stays valid.
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    // The page is laid out before it is shown, so that a page that cannot be made whole is
    // never shown half-filled.
    document_->page(index);
    if (!reportWhole())
        return;
    view_->setPageIndex(index);
    scroll_->verticalScrollBar()->setValue(0);
    updateControls();
}

bool ReportViewerWidget::reportWhole()
{
    const Status s = document_->status();
    if (s.ok())
        return true;
    if (!failureTold_) {
        // Set before the message, so that a call arriving while the message is up does not tell it
        // a second time.
        failureTold_ = true;
        ui().message(s.message(), MessageIcon::Critical);
        // The window that holds the viewer closes: what it would show is not the report.
        if (QWidget *holder = window(); holder != this)
            holder->close();
    }
    return false;
}

void ReportViewerWidget::firstPage()
{
    showPage(0);
}

void ReportViewerWidget::previousPage()
{
    // Page Up gets here on the first page too, where -1 is clamped to 0 and the view just returns
    // to the top of the page.
    showPage(pageIndex() - 1);
}

void ReportViewerWidget::nextPage()
{
    showPage(pageIndex() + 1);
}

void ReportViewerWidget::lastPage()
{
    showPage(pageCount() - 1);
}

int ReportViewerWidget::zoomPercent() const
{
    // Taken from the scale in use, so in the fit modes it gives the fitted size and not percent_.
    // Rounding keeps a quotient just under 75 from reading 74.
    return int(std::lround(view_->scale() / naturalScale * 100));
}

void ReportViewerWidget::setZoom(Zoom zoom, int percent)
{
    zoom_ = zoom;
    // Kept in the fit modes as well, where the default argument puts it back to 100.
    percent_ = std::clamp(percent, 10, 800);
    applyZoom();
    updateControls();
}

void ReportViewerWidget::zoomChosen(int index)
{
    if (index == 0)
        setZoom(Zoom::FitWidth);
    else if (index == 1)
        setZoom(Zoom::FitPage);
    else if (index - 2 < int(std::size(zoomSteps)))
        setZoom(Zoom::Percent, zoomSteps[index - 2]);
}

void ReportViewerWidget::applyZoom()
{
    const QSize room = scroll_->viewport()->size() - QSize(2 * pageMargin, 2 * pageMargin);
    // At least one pixel is assumed, so a viewport smaller than its margins cannot give a zero or
    // negative scale.
    const double fitWidth = std::max(1, room.width()) / double(document_->pageWidth());
    const double fitHeight = std::max(1, room.height()) / double(document_->pageHeight());
    double scale = naturalScale * percent_ / 100.0;
    if (zoom_ == Zoom::FitWidth) {
        // Leave room for the vertical scroll bar the page will need.
        const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        scale = std::max(1, room.width() - bar) / double(document_->pageWidth());
    } else if (zoom_ == Zoom::FitPage) {
        // The smaller scale is the one at which both sides of the page fit.
        scale = std::min(fitWidth, fitHeight);
    }
    // The floor is 7.5 percent of the natural size. Fixed zooms start at 10 percent, so only the
    // fit modes can reach it.
    view_->setScale(std::max(scale, 0.005));
}

void ReportViewerWidget::updateControls()
{
    const int count = pageCount();
    const int index = pageIndex();
    pageBox_->setText(QString::number(index + 1));
    pages_->setText(QStringLiteral("/ %1").arg(count));
    first_->setEnabled(index > 0);
    previous_->setEnabled(index > 0);
    next_->setEnabled(index + 1 < count);
    last_->setEnabled(index + 1 < count);
    // -1 stands for a fixed percentage still to be looked up; 150 is step 3 and so ends as item 5.
    int zoomIndex = zoom_ == Zoom::FitWidth ? 0 : zoom_ == Zoom::FitPage ? 1 : -1;
    for (int i = 0; zoomIndex < 0 && i < int(std::size(zoomSteps)); ++i) {
        if (zoomSteps[i] == percent_)
            zoomIndex = i + 2;
    }
    // A percentage that is not among the steps, such as 110 given to setZoom(), leaves the box on
    // its former entry.
    if (zoomIndex >= 0)
        zoomBox_->setCurrentIndex(zoomIndex);
}

void ReportViewerWidget::goToTypedPage()
{
    bool ok = false;
    // People count from 1: a typed 3 shows index 2, and a typed 0 becomes -1, which showPage()
    // clamps to the first page.
    const int typed = pageBox_->text().trimmed().toInt(&ok);
    if (ok)
        showPage(typed - 1);
    else
        updateControls();
}

bool ReportViewerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pageBox_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                goToTypedPage();
                // Enter ends here and reaches neither the box nor the widgets above it.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            updateControls();
        }
    } else if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoom_ != Zoom::Percent) {
        // A fixed percentage does not depend on the room, so only the fit modes are worked out
        // again.
        applyZoom();
    }
    return QWidget::eventFilter(watched, event);
}

void ReportViewerWidget::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: previousPage(); return;
    case Qt::Key_Home:
        if (control) {
            firstPage();
            return;
        }
        // Home without Ctrl is left to the base class, as End is below.
        break;
    case Qt::Key_End:
        if (control) {
            lastPage();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

Status ReportViewerWidget::print(QPrinter &printer)
{
    const bool landscape = document_->definition().page.orientation == Orientation::Landscape;
    printer.setFullPage(true);
    // This replaces the paper and orientation set on the printer before: the paper is A4 without
    // margins, and the report decides the orientation.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    int from = 1;
    int to = pageCount();
    // Printer pages count from 1, and a last page of 0 means up to the end. Of 10 pages, a range
    // of 3 to 20 prints 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // An empty report or a range beyond the last page counts as success, and no print job is
    // started.
    if (from > to)
        return Status::success();
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(QStringLiteral("Rapor yazdırılamadı: yazıcı başlatılamadı.\rYazıcıyı denetleyip yeniden deneyin."));
    ui().setBusy(true);
    // A count rather than a flag, so that a job started from the events of another does not end
    // busy() for both.
    ++jobs_;
    // The guard covers every way out, but the busy state has none: each return from here on must
    // turn it off itself.
    const QScopeGuard jobEnds([this] { --jobs_; });
    const QRectF paper(QPointF(0, 0), printer.paperRect(QPrinter::DevicePixel).size());
    for (int page = from; page <= to; ++page) {
        // begin() has already opened the first sheet, so a new one is asked for only from the
        // second page on.
        if (page > from && !printer.newPage()) {
            painter.end();
            ui().setBusy(false);
            return Status::failure(QStringLiteral("Rapor yazdırılamadı: yazıcı yeni sayfaya geçemedi.\r"
                                                  "Yazıcıyı denetleyip yeniden deneyin."));
        }
        // Laid out before it is painted: a page that cannot be made whole is not printed.
        const ReportPage laidOut = document_->page(page - 1);
        // Leaves the loop instead of returning, so that the painter is ended and the busy state
        // cleared before the status is handed back.
        if (!document_->status().ok())
            break;
        paintReportPage(painter, laidOut, document_->pageWidth(), document_->pageHeight(), paper);
        ui().processEvents();
    }
    const bool ended = painter.end();
    ui().setBusy(false);
    // The document's own failure goes before a printer error, as it tells why pages are lacking.
    if (!document_->status().ok())
        return document_->status();
    if (!ended)
        return Status::failure(QStringLiteral("Rapor yazdırılamadı.\rYazıcıyı denetleyip yeniden deneyin."));
    return Status::success();
}

void ReportViewerWidget::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    // The upper bound stays at 1 for an empty report, so the dialog never gets a range of 1 to 0.
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const Status s = print(printer); !s.ok())
        ui().message(s.message(), MessageIcon::Critical);
}

Status ReportViewerWidget::saveAsPdf(const QString &path)
{
    ui().setBusy(true);
    ++jobs_;
    const QScopeGuard jobEnds([this] { --jobs_; });
    // The callback lets events through during the writing, which is why the job is counted as in
    // print().
    const Status s = writeReportPdf(*document_, path, [](int) {
        ui().processEvents();
        return true;
    });
    ui().setBusy(false);
    return s;
}

void ReportViewerWidget::saveAsPdfWithDialog()
{
    clsDialog ownDialog;
    clsDialog &dialog = fileDialog_ ? *fileDialog_ : ownDialog;
    const QString name = document_->definition().name + QStringLiteral(".pdf");
    // Proposes the folder of the file last held by the dialog, or the home folder when it holds
    // none.
    const QString folder = dialog.FileName.isEmpty() ? QDir::homePath() : QFileInfo(dialog.FileName).absolutePath();
    QString path = dialog.ShowSave(QStringLiteral("PDF Olarak Kaydet"), QDir(folder).filePath(name), FileKind::Pdf);
    if (path.isEmpty())
        return;
    // A name without an extension gets ".pdf", as the dialog gives it; a name typed with an
    // extension of its own is the file whose replacing the dialog asked about, so it stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (const Status s = saveAsPdf(path); !s.ok())
        ui().message(s.message(), MessageIcon::Critical);
}

} // namespace tezra::reporting
