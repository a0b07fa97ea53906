/*
 * Drives the report preview window through its real widgets and checks paging, zoom, PDF saving,
 * printing and closing. Most tests build a document from the shipped Frekans definition with
 * sample rows, show it in a window and then act by clicks, keys or direct calls on the viewer. A
 * scripted user interface supplies the file dialog answers and records what was shown. Widgets are
 * looked up by object name, so those names are part of what is tested. Where deletion matters, the
 * tests deliver deferred deletes by hand, since no event loop runs between their steps.
 */
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include "support/PdfText.h"
#include "support/ReportSamples.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportLoader.h"
#include "reporting/ReportPageWidget.h"
#include "reporting/ReportPreviewWindow.h"
#include "reporting/ReportViewerWidget.h"
#include "services/FileDialogClass.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::reporting;

namespace {

// The literals are joined at compile time, so the build must define TEZRA_SOURCE_DIR as a quoted
// string. The tests thus read the report definitions from the source tree.
const QString shippedReports = QStringLiteral(TEZRA_SOURCE_DIR "/reports");

// The row count is booklets × 2 lessons × questions, so frekans(5, 250) gives 2,500 rows. A load
// failure is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value. Text7 gets a known word that can be looked for in the output later.
std::shared_ptr<ReportDocument> frekans(int booklets, int questions)
{
    auto def = loadReportDefinition(shippedReports, QStringLiteral("Frekans"));
    EXPECT_TRUE(def.ok()) << def.message().toStdString();
    auto doc = std::make_shared<ReportDocument>(
        def.take(), test::frekansSampleRows(booklets, {QStringLiteral("Fen"), QStringLiteral("Türkçe")}, questions));
    doc->setText(QStringLiteral("Text7"), QStringLiteral("KURUM"));
    return doc;
}

class PreviewWindow : public testing::Test {
protected:
    // Waits until the window is exposed and then runs the pending events, so that sizes are
    // settled before a test measures them. A failed ASSERT here leaves only this function, not the
    // test that called it.
    void open(std::shared_ptr<ReportDocument> doc)
    {
        document = doc;
        window = std::make_unique<ReportPreviewWindow>(doc, QStringLiteral("Soru Analizi (Grup)"), &dialog);
        viewer = window->viewer();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }
    // A missing widget is recorded under its name and null is returned. Callers use the result
    // directly, so renaming an object in the window means changing the name here too.
    template <typename T>
    T *child(const char *name)
    {
        auto *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Joins box and label with a space: page 1 of 5 reads "1 / 5".
    QString pageLabel() { return child<QLineEdit>("txtPage")->text() + QLatin1Char(' ') + child<QLabel>("lblPages")->text(); }
    // Paints the window as the screen would.
    void paint() { window->grab(); }

    // Members are destroyed in reverse order, so the window goes before the document, the dialog
    // and the scripted interface. The viewer pointer is borrowed from the window and must not be
    // used after it.
    test::ScriptedUserInterface ui;
    clsDialog dialog;
    std::shared_ptr<ReportDocument> document;
    std::unique_ptr<ReportPreviewWindow> window;
    ReportViewerWidget *viewer = nullptr;
};

using test::pdfPages;

} // namespace

TEST_F(PreviewWindow, PagesWithTheButtonsAndThePageBox)
{
    open(frekans(2, 40));
    const int count = viewer->pageCount();
    // Four pages are needed so that index 2, reached below by typing "3", is not already the last
    // page.
    ASSERT_GE(count, 4);
    const QString total = QStringLiteral("/ %1").arg(count);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Soru Analizi (Grup)"));
    EXPECT_EQ(pageLabel(), QStringLiteral("1 ") + total);
    EXPECT_FALSE(child<QPushButton>("cmdFirst")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdPrevious")->isEnabled());

    child<QPushButton>("cmdNext")->click();
    EXPECT_EQ(viewer->pageIndex(), 1);
    EXPECT_EQ(pageLabel(), QStringLiteral("2 ") + total);
    child<QPushButton>("cmdLast")->click();
    EXPECT_EQ(viewer->pageIndex(), count - 1);
    EXPECT_FALSE(child<QPushButton>("cmdNext")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdLast")->isEnabled());
    viewer->nextPage(); // nothing beyond the last page
    EXPECT_EQ(viewer->pageIndex(), count - 1);
    child<QPushButton>("cmdPrevious")->click();
    EXPECT_EQ(viewer->pageIndex(), count - 2);
    child<QPushButton>("cmdFirst")->click();
    EXPECT_EQ(viewer->pageIndex(), 0);
    viewer->previousPage();
    EXPECT_EQ(viewer->pageIndex(), 0);

    // A number typed into the page box and Enter.
    auto *box = child<QLineEdit>("txtPage");
    // The rows run in order and build on each other: "x" and the empty entry expect index 0
    // because "0" has just led there. "99999" is held to the last page, and the leading blank in "
    // 2" does no harm. The last row leaves the viewer at index 1, which the step after the loop
    // relies on.
    const struct {
        const char *typed;
        int page;
    } typed[] = {{"3", 2}, {"1", 0}, {"99999", count - 1}, {"0", 0}, {"x", 0}, {"", 0}, {" 2", 1}};
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        box->setFocus();
        // Typing then replaces the old number. For the empty row nothing is typed, so Enter
        // confirms the "1" still standing in the box.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(t.typed));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(viewer->pageIndex(), t.page);
        EXPECT_EQ(box->text(), QString::number(t.page + 1));
    }
    // Leaving the box with a half-typed number shows the page there is again.
    box->setFocus();
    // Without selecting first, the digit is appended to the "2" left by the loop. Moving the focus
    // away must drop the "24" and not turn the page.
    QTest::keyClicks(box, QStringLiteral("4"));
    EXPECT_EQ(box->text(), QStringLiteral("24"));
    viewer->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    box->setText(QString::number(count));
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(viewer->pageIndex(), count - 1);

    // Page keys.
    QTest::keyClick(viewer, Qt::Key_PageUp);
    EXPECT_EQ(viewer->pageIndex(), count - 2);
    QTest::keyClick(viewer, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer->pageIndex(), 0);
    QTest::keyClick(viewer, Qt::Key_PageDown);
    EXPECT_EQ(viewer->pageIndex(), 1);
    QTest::keyClick(viewer, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer->pageIndex(), count - 1);
}

TEST_F(PreviewWindow, OnlyTheShownPageIsLaidOut)
{
    open(frekans(5, 250)); // 2,500 rows, some fifty pages
    paint();
    // Makes sure that index 30, shown next, exists.
    ASSERT_GT(viewer->pageCount(), 40);
    // The count adds up over the document's life: one for the first page, two after page index 30.
    // Painting the same page again must not raise it.
    EXPECT_EQ(document->pagesLaidOut(), 1);
    viewer->showPage(30);
    paint();
    paint();
    EXPECT_EQ(document->pagesLaidOut(), 2);
    // A new zoom paints the page already laid out at another scale, so the count stays at 2.
    viewer->setZoom(ReportViewerWidget::Zoom::Percent, 200);
    paint();
    EXPECT_EQ(document->pagesLaidOut(), 2);
}

TEST_F(PreviewWindow, ZoomFitsTheWidthThePageOrAStep)
{
    open(frekans(1, 10));
    auto *view = window->findChild<ReportPageWidget *>();
    ASSERT_TRUE(view);
    auto *viewport = child<QScrollArea>("pageArea")->viewport();
    auto *zoom = child<QComboBox>("cboZoom");
    EXPECT_EQ(viewer->zoom(), ReportViewerWidget::Zoom::FitWidth);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Sayfa Genişliği"));
    EXPECT_LE(view->width(), viewport->width());
    // The page may be narrower than the viewport by less than 60 pixels, which leaves room for a
    // margin but rules out a page that was not fitted.
    EXPECT_GT(view->width(), viewport->width() - 60);

    viewer->setZoom(ReportViewerWidget::Zoom::FitPage);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Tam Sayfa"));
    EXPECT_LE(view->height(), viewport->height());
    EXPECT_LE(view->width(), viewport->width());
    EXPECT_GT(view->height(), viewport->height() - 60);

    // The steps: at 100 % a twip is a fifteenth of a pixel (A4 is 794 pixels wide).
    const struct {
        // Widths come from the A4 width of 11906 twips, rounded once at the end: 11906 / 15 × 0.5
        // = 396.9 gives 397. At 200 % it is 1587.5 less a fraction, so 1587 and not twice the
        // rounded 794.
        int index;
        int percent;
        int width;
    } steps[] = {{2, 50, 397}, {3, 75, 595}, {4, 100, 794}, {5, 150, 1191}, {6, 200, 1587}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.percent);
        zoom->setCurrentIndex(s.index);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test
        // sends it itself.
        emit zoom->activated(s.index);
        EXPECT_EQ(viewer->zoom(), ReportViewerWidget::Zoom::Percent);
        EXPECT_EQ(viewer->zoomPercent(), s.percent);
        EXPECT_EQ(view->width(), s.width);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("%") + QString::number(s.percent));
    }
    // A fixed step stays when the window changes size; fitting follows it.
    window->resize(700, 600);
    // Lets the resize reach the child widgets before the width is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->width(), 1587);
    zoom->setCurrentIndex(0);
    emit zoom->activated(0);
    EXPECT_LE(view->width(), viewport->width());
}

TEST_F(PreviewWindow, SavesAPdfThroughTheFileDialogAndTellsAFailure)
{
    open(frekans(1, 60));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("analiz"));
    ui.answerFile(path); // without the suffix: the file gets ".pdf"
    child<QPushButton>("cmdPdf")->click();
    // Exactly one entry means that the save dialog was shown and no message followed the
    // successful save.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].kind, test::ScriptedUserInterface::Shown::SaveFile);
    EXPECT_EQ(ui.shown[0].request.title, QStringLiteral("PDF Olarak Kaydet"));
    EXPECT_EQ(ui.shown[0].request.filters, QStringList{QStringLiteral("PDF Dosyaları (*.pdf)")});
    EXPECT_TRUE(ui.shown[0].request.initialPath.endsWith(QStringLiteral("/Frekans.pdf")))
        << ui.shown[0].request.initialPath.toStdString();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".pdf")));
    EXPECT_FALSE(ui.busy);
    const QStringList pages = pdfPages(path + QStringLiteral(".pdf"));
    // The list is empty when pdftotext is not installed; the page count is then left unchecked and
    // the rest of the test still runs.
    if (!pages.isEmpty()) {
        EXPECT_EQ(pages.size(), viewer->pageCount());
    }

    // Cancelled: nothing written, nothing said.
    ui.clear();
    // No answer is scripted after clear(), which stands for the user cancelling the dialog.
    child<QPushButton>("cmdPdf")->click();
    EXPECT_TRUE(ui.messages().isEmpty());

    // A folder that does not exist: the user is told, with the file's name.
    ui.clear();
    const QString bad = dir.filePath(QStringLiteral("yok/analiz.pdf"));
    ui.answerFile(bad);
    child<QPushButton>("cmdPdf")->click();
    ASSERT_EQ(ui.messages().size(), 1);
    // Only the start is compared, so further text may follow the path.
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("PDF dosyası yazılamadı: ") + bad)) << ui.messages()[0].toStdString();
    EXPECT_EQ(ui.shown.last().icon, MessageIcon::Critical);
}

// A name the user typed with an extension of its own is the file the dialog asked about
// replacing; the PDF goes there and no other file of the folder is touched.
TEST_F(PreviewWindow, APdfSavedUnderATypedExtensionReplacesOnlyTheFileChosen)
{
    open(frekans(1, 10));
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("analiz.txt"));
    // This is the name that simply appending ".pdf" to the chosen one would give. Its known
    // content shows whether the save touched it.
    QFile other(chosen + QStringLiteral(".pdf"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("eski");
    other.close();
    ui.answerFile(chosen);
    child<QPushButton>("cmdPdf")->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    QFile written(chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("eski"));
}

TEST_F(PreviewWindow, PrintsTheAskedPagesOnAPrinter)
{
    open(frekans(2, 40));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF file needs no real printer and lets the pages be read back as text.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("yazici.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // The print range counts from 1 and includes both ends, so pages 2 and 3 are all[1] and all[2]
    // in the comparison below.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(viewer->print(printer).ok());
    const QStringList pages = pdfPages(printer.outputFileName());
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(pages.size(), 2);
    // The printer gets the very pages the PDF of the whole report holds as its pages 2 and 3.
    const QString whole = dir.filePath(QStringLiteral("tum.pdf"));
    ASSERT_TRUE(viewer->saveAsPdf(whole).ok());
    const QStringList all = pdfPages(whole);
    ASSERT_EQ(all.size(), viewer->pageCount());
    EXPECT_EQ(pages[0], all[1]);
    EXPECT_EQ(pages[1], all[2]);
    // Finding the word set by frekans() proves that real text was compared, not two empty pages.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("KURUM")));
}

TEST_F(PreviewWindow, OneWindowPerReportAndHeldObjectsLiveWhileItIsOpen)
{
    // Becomes null by itself when the window is deleted, which is how the test sees the deletion.
    // Inside this test the name hides the fixture's open().
    QPointer<ReportPreviewWindow> open;
    EXPECT_FALSE(ReportPreviewWindow::raiseIfOpen(open));
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    open = ReportPreviewWindow::open(frekans(1, 5), QStringLiteral("Liste"), &dialog);
    // The move leaves the window as the only owner, so the weak pointer expires exactly when the
    // window lets the object go.
    open->holdUntilClosed(std::move(held));
    EXPECT_TRUE(open->isMaximized() || open->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(ReportPreviewWindow::raiseIfOpen(open));
    EXPECT_FALSE(watch.expired());
    open->close();
    // Closing only schedules the deletion; without this call the window would still exist at the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ReportPreviewWindow::raiseIfOpen(open));
}

TEST_F(PreviewWindow, ViewerServesAsTheViewerControlOfAFeaturesWindow)
{
    // A viewer window of a feature holds the viewer as its control CRViewer1.
    QWidget listWindow;
    auto *layout = new QVBoxLayout(&listWindow);
    auto doc = frekans(2, 40);
    auto *embedded = new ReportViewerWidget(doc, &dialog, &listWindow);
    layout->addWidget(embedded);
    listWindow.resize(900, 700);
    listWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&listWindow));
    // The test never sets this name, so the viewer must give it to itself.
    EXPECT_EQ(listWindow.findChild<QWidget *>(QStringLiteral("CRViewer1")), embedded);
    embedded->lastPage();
    EXPECT_EQ(embedded->pageIndex(), doc->pageCount() - 1);
    listWindow.grab();
    // The two are the first page, painted when the window appeared, and the last, painted by
    // grab(). Jumping to the end lays out none of the pages between.
    EXPECT_EQ(doc->pagesLaidOut(), 2);
}

namespace {

// Asks a window to close the first time the events are let through, as a click on the
// window's close box between two pages of a long job would.
class ClosingUserInterface : public test::ScriptedUserInterface {
public:
    QPointer<QWidget> target;
    // Counts the calls made while the target exists. The increment comes after the comparison, so
    // only the call that finds 0 closes the window.
    int asked = 0;
    void processEvents() override
    {
        test::ScriptedUserInterface::processEvents();
        if (target && asked++ == 0)
            target->close();
    }
};

} // namespace

// A window that deletes itself when closed must not go away under the print or the PDF that
// lets events through between its pages; it closes once the job is done.
TEST(PreviewWindowJobs, AWindowAskedToCloseWhileItWritesStaysUntilTheJobIsDone)
{
    ClosingUserInterface ui;
    clsDialog dialog;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPointer<ReportPreviewWindow> window =
        ReportPreviewWindow::open(frekans(2, 40), QStringLiteral("Soru Analizi (Grup)"), &dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));

    // Set only after the window is exposed, so that the count starts with the job.
    ui.target = window.data();
    EXPECT_TRUE(window->saveAsPdf(dir.filePath(QStringLiteral("a.pdf"))).ok());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Events are let through once for each page, so a five-page report gives 5.
    EXPECT_EQ(ui.asked, window->pageCount());
    // Deferred deletes have just been delivered, so a deletion scheduled by the close request
    // would show here. The request has neither deleted nor hidden the window.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("b.pdf")));
    // Back to 0, so that the first call during printing asks for the close again.
    ui.asked = 0;
    EXPECT_TRUE(window->print(printer).ok());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    window->close(); // no job now: it goes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}
