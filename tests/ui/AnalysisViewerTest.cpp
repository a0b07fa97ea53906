// The viewer of the question analysis, preFrekans: loaded once on a connection of its own,
// brought to the front by a second request, loaded anew after it was closed; and the command
// "&Soru Analizi (Genel)" of the main window that shows it.
#include "analysis/AnalysisCommand.h"
#include "analysis/FrekansViewerWindow.h"
#include "app/MainWindow.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportLoader.h"
#include "reporting/ReportPreviewWindow.h"
#include "reporting/ReportViewerWidget.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/PdfText.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::test;
using analysis::FrekansViewerWindow;

namespace {

bool copyDefinitions(const QString &programFolder)
{
    const QString target = reporting::reportsFolder(programFolder);
    return QDir().mkpath(target)
           && QFile::copy(QStringLiteral(TEZRA_SOURCE_DIR "/reports/Frekans.json"), target + u"/Frekans.json"_qs);
}

void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AnalysisViewer : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        ASSERT_TRUE(copyDefinitions(app.folder.path()));
        app.state.multiCourseExamNo = u"3"_qs;
        app.state.setCourse(1, {u"Fizik"_qs, 2});
        app.state.answerKeysMulti[0] = u"AB"_qs;
        data::Database &db = *app.store().multi();
        ASSERT_TRUE(data::CreateMultiCourseResultsTable(db, u"oss3"_qs).ok());
        results = db.openTable(u"oss3"_qs).take();
        addSheet(u"A"_qs, u"AB"_qs, 1);
    }
    void TearDown() override
    {
        FrekansViewerWindow::closeAll();
        deleteClosedWindows();
    }

    void addSheet(const QString &booklet, const QString &answers, int rank)
    {
        ASSERT_TRUE(addRow(results.get(), {{u"E_KT"_qs, booklet}, {u"E_CEVSOS"_qs, answers}, {u"der_KPS"_qs, rank}}));
    }
    void analyse()
    {
        ui.answerQuestion(Answer::Yes);
        ASSERT_TRUE(analysis::fre1_Click(app)) << ui.messages().join(u" | ").toStdString();
    }
    int connections() { return data::Database::openConnectionCount(app.store().filePath(files::multiDatabase)); }

    FakeMainServices app;
    ScriptedUserInterface ui;
    std::unique_ptr<data::Recordset> results;
};

} // namespace

TEST_F(AnalysisViewer, LoadsOnceAndKeepsItsFiguresUntilClosed)
{
    analyse();
    const int before = connections();
    ui.setBusy(true);
    reporting::ReportPreviewWindow *w =
        FrekansViewerWindow::showReport(app.folder.path(), ExamMode::Multi, app.state, &app.fileDialog());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), u"preFrekans"_qs);
    EXPECT_EQ(w->windowTitle(), u"Soru Analizi (Grup)"_qs);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->findChild<QWidget *>(u"CRViewer1"_qs), nullptr);
    EXPECT_EQ(w->parentWidget(), nullptr) << "modeless, without an owner";
    EXPECT_FALSE(ui.busy);
    EXPECT_EQ(connections(), before + 1);
    EXPECT_EQ(w->viewer()->document().rows().rowCount(), 2);

    // A new analysis with another booklet: the open window keeps what it loaded.
    addSheet(u"B"_qs, u"BB"_qs, 2);
    analyse();
    EXPECT_EQ(FrekansViewerWindow::showReport(app.folder.path(), ExamMode::Multi, app.state, &app.fileDialog()), w);
    EXPECT_EQ(w->viewer()->document().rows().rowCount(), 2);
    EXPECT_EQ(connections(), before + 1);

    // Closed, its connection goes with it; the next request loads the new figures.
    w->close();
    deleteClosedWindows();
    EXPECT_EQ(FrekansViewerWindow::openWindow(), nullptr);
    EXPECT_EQ(connections(), before);
    reporting::ReportPreviewWindow *again =
        FrekansViewerWindow::showReport(app.folder.path(), ExamMode::Multi, app.state, &app.fileDialog());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->viewer()->document().rows().rowCount(), 4);
}

// What the operator saves as a PDF shows the stored figures: the header lines, the groups,
// the headings and every row, numbers with a decimal comma.
TEST_F(AnalysisViewer, TheSavedPdfShowsTheFigures)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    app.state.institutionNameMulti = u"Tıp Fakültesi Dekanlığı"_qs;
    app.state.examDateMulti = u"14.06.2026"_qs;
    addSheet(u"A"_qs, u"B*"_qs, 2);
    addSheet(u"A"_qs, u"  "_qs, 3);
    analyse();
    reporting::ReportPreviewWindow *w =
        FrekansViewerWindow::showReport(app.folder.path(), ExamMode::Multi, app.state, &app.fileDialog());
    ASSERT_NE(w, nullptr);
    const QString pdf = app.folder.filePath(u"frekans.pdf"_qs);
    ASSERT_TRUE(w->viewer()->saveAsPdf(pdf).ok());
    // Booklet A: three students; position 1: A 1, B 1, one blank (of 2 who answered: 50 %);
    // position 2: B 1, one invalid, one blank.
    const QStringList expected{
        u"Tıp Fakültesi Dekanlığı"_qs,
        u"14.06.2026 Tarihinde yapılan 3 numaralı Sınav"_qs,
        u"Kitapçık A"_qs,
        u"Bölüm Fizik"_qs,
        u"S No Doğru A % B % C % D % E % Boş % Geç. % Zor. Ayır."_qs,
        u"1 A 1 50,0 1 50,0 0 0,0 0 0,0 0 0,0 1 33,3 0 0,0 0,00 0,00"_qs,
        u"2 B 0 0,0 1 50,0 0 0,0 0 0,0 0 0,0 1 33,3 1 33,3 0,00 0,00"_qs,
    };
    EXPECT_EQ(pdfLines(pdf), expected);
}

TEST_F(AnalysisViewer, ADefinitionThatDoesNotLoadIsToldAndOpensNoWindow)
{
    QFile f(reporting::reportsFolder(app.folder.path()) + u"/Frekans.json"_qs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ \"name\": ");
    f.close();
    ui.setBusy(true);
    EXPECT_EQ(FrekansViewerWindow::showReport(app.folder.path(), ExamMode::Multi, app.state, &app.fileDialog()),
              nullptr);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().constFirst().contains(u"Frekans.json"_qs)) << ui.messages().constFirst().toStdString();
    EXPECT_FALSE(ui.busy);
    EXPECT_EQ(FrekansViewerWindow::openWindow(), nullptr);
}

// The menu item of the main window: Yes analyses and shows the viewer, Cancel shows nothing.
TEST(AnalysisMainWindow, TheMenuItemRunsTheCommandAndShowsTheViewer)
{
    ProgramFolder program;
    ASSERT_TRUE(program.ok);
    ASSERT_TRUE(copyDefinitions(program.folder()));
    ScriptedUserInterface ui;
    app::MainWindow w(program.folder());
    ASSERT_TRUE(w.Form_Load());
    w.setLoginStep([] { return true; });
    w.show();
    w.firstActivation();
    QAction *fre1 = w.findChild<QAction *>(u"fre1"_qs);
    ASSERT_NE(fre1, nullptr);
    EXPECT_EQ(fre1->text(), u"&Soru Analizi (Genel)"_qs);

    ui.clear();
    ui.answerQuestion(Answer::Cancel);
    fre1->trigger();
    EXPECT_EQ(FrekansViewerWindow::openWindow(), nullptr);

    // No exam: the refusal, and no viewer.
    ui.clear();
    ui.answerQuestion(Answer::Yes);
    fre1->trigger();
    EXPECT_EQ(ui.messages(), QStringList{u"Sınav no girilmedi"_qs});
    EXPECT_EQ(FrekansViewerWindow::openWindow(), nullptr);
    EXPECT_TRUE(fre1->isEnabled()) << "the menus are unlocked again";

    // No: the analysis stored last (none yet), in the viewer.
    ui.clear();
    ui.answerQuestion(Answer::No);
    fre1->trigger();
    ASSERT_NE(FrekansViewerWindow::openWindow(), nullptr);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(FrekansViewerWindow::openWindow()->viewer()->document().rows().rowCount(), 0);
    FrekansViewerWindow::closeAll();

    // Yes on an evaluated exam: the status line says so and the viewer opens on the figures.
    CurrentExamState &state = w.examState();
    state.multiCourseExamNo = u"4"_qs;
    state.setCourse(1, {u"Biyoloji"_qs, 3});
    data::Database &db = *w.store().multi();
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(db, u"oss4"_qs).ok());
    ASSERT_TRUE(addRow(db.openTable(u"oss4"_qs)->get(),
                       {{u"E_KT"_qs, u"B"_qs}, {u"E_CEVSOS"_qs, u"ABC"_qs}, {u"der_KPS"_qs, 1}}));
    ui.clear();
    ui.answerQuestion(Answer::Yes);
    fre1->trigger();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u" | ").toStdString();
    EXPECT_EQ(w.findChild<QLabel *>(u"staLabel"_qs)->text(), u"Soru Analizi yapıldı."_qs);
    ASSERT_NE(FrekansViewerWindow::openWindow(), nullptr);
    EXPECT_EQ(FrekansViewerWindow::openWindow()->viewer()->document().rows().rowCount(), 3);
    EXPECT_TRUE(fre1->isEnabled());
    EXPECT_FALSE(ui.busy);
    w.close();
    deleteClosedWindows();
    EXPECT_EQ(FrekansViewerWindow::openWindow(), nullptr) << "the viewer ends with the main window";
}
