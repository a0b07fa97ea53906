// The sheet editors on the largest exam the program meets ("tezra_bench sheeteditor
// [SHEETS]"), headless: a multi-course reader file of SHEETS lines (100,000 when not given)
// imported through "&Kontrol" into the sheet frame, then
//   1. paging: "Sonraki" 2,000 times, "Son Kayıt", "İlk Kayıt" (the slowest step counts);
//   2. a name search continued: the first match from the first sheet, then each further
//      one, matches lying far apart (the slowest press counts); and one that finds nothing;
//   3. a correction: "Kaydet" of a shown sheet in the middle of the table;
//   4. the "Son Kontrol" grid: opened and painted on the frame's sheet, then scrolled page
//      by page and by jumps across the table, each step painted (the slowest step counts);
//   5. "Çıkış": the write-back of every sheet into the reader file;
// and the peak memory of the run.
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/GeneralSettings.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/SheetEditorFrame.h"
#include "sheets/SheetGridDialog.h"
#include "sheets/SheetTableModel.h"
#include "widgets/QtPictureButton.h"

#include "Bench.h"
#include "BenchServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tezra;
using namespace tezra::bench;

namespace {

double seconds(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

void runSheetEditorBench(int sheets)
{
    if (sheets <= 0)
        sheets = 100000;
    BenchInterface quiet;
    quiet.pumpEvents = false;
    setUserInterface(&quiet);
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return;
    const QString folder = dir.path();
    quiet.file = QDir(folder).filePath(QStringLiteral("oku.dat"));
    {
        QFile f(quiet.file);
        const QByteArray bytes = multiCourseReaderFile(sheets, " ABCDE", "ARANAN");
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            fail("reader file not written");
            return;
        }
    }
    BenchServices services(folder, ExamMode::Multi);
    if (!services.openOrFail())
        return;
    std::printf("tezra_bench: sheet editors on %d multi-course sheets, one core, offscreen\n", sheets);

    QWidget window;
    window.resize(760, 560);
    QString readerFilePath;
    auto *frame = new sheets::SheetEditorFrame(services, readerFilePath, &window);
    window.show();
    QElapsedTimer t;
    t.start();
    sheets::SheetEditorFrame::kontrol_Click(services, frame, &window);
    report("\"&Kontrol\": import and show the first sheet", seconds(t), 0);
    if (!frame->isVisible() || frame->editor().recordset()->recordCount() != sheets) {
        fail("the import did not show every sheet");
        return;
    }
    sheets::RecordEditorPanel *panel = frame->panel();
    auto press = [&](sheets::EditorAction a) {
        t.start();
        panel->button(a)->click();
        QCoreApplication::processEvents();
        return seconds(t);
    };

    // 1. Paging.
    double slowest = 0, total = 0;
    const int steps = std::min(2000, sheets - 1);
    for (int i = 0; i < steps; ++i) {
        const double s = press(sheets::EditorAction::Next);
        if (qEnvironmentVariableIsSet("TEZRA_BENCH_TRACE") && s > 0.02)
            std::printf("    step %d: %.3f s\n", i, s);
        slowest = std::max(slowest, s);
        total += s;
    }
    slowest = std::max({slowest, press(sheets::EditorAction::Last), press(sheets::EditorAction::First)});
    std::printf("  paging: %d steps, %.3f ms each on average\n", steps, 1000 * total / std::max(1, steps));
    report("paging: the slowest of \"Sonraki\", \"Son Kayıt\", \"İlk Kayıt\"", slowest, 0.05);

    // 2. A name search continued.
    press(sheets::EditorAction::Clear);
    frame->txtFi(0)->setText(QStringLiteral("ARANAN"));
    slowest = 0;
    int found = 0;
    for (int i = 0; i < sheets / 10000 + 1; ++i) {
        quiet.messages.clear();
        slowest = std::max(slowest, press(sheets::EditorAction::Search));
        if (quiet.messages.isEmpty())
            ++found;
    }
    if (found != (sheets + 4999) / 10000)
        fail("the search did not find every match");
    report("name search: the slowest press, matches 10,000 sheets apart", slowest, 0.1);
    press(sheets::EditorAction::Clear);
    frame->txtFi(0)->setText(QStringLiteral("YOK"));
    report("name search: a text no sheet begins with (the whole table)", press(sheets::EditorAction::Search), 0.5);

    // 3. A correction in the middle.
    frame->editor().showPosition(sheets / 2);
    panel->showEditor();
    frame->txtFi(2)->setText(QStringLiteral("C"));
    report("correction: \"Kaydet\" of a shown sheet", press(sheets::EditorAction::Save), 0.05);

    // 4. The grid, opened where the frame stands, then scrolled.
    t.start();
    {
        sheets::SheetGridDialog grid(services, ExamMode::Multi, &window, sheets / 2);
        grid.setWindowState(Qt::WindowMaximized);
        grid.show();
        QCoreApplication::processEvents();
        grid.grab();
        report("grid: open on the sheets and paint", seconds(t), 1.0);
        if (grid.currentPosition() != sheets / 2)
            fail("the grid did not open on the frame's sheet");
        QScrollBar *bar = grid.grid()->verticalScrollBar();
        slowest = 0;
        XorShift jumps;
        for (int i = 0; i < 400; ++i) {
            t.start();
            if (i < 200)
                bar->setValue(bar->value() + bar->pageStep());
            else
                bar->setValue(jumps.below(bar->maximum() + 1));
            grid.grid()->viewport()->grab();
            if (qEnvironmentVariableIsSet("TEZRA_BENCH_TRACE") && seconds(t) > 0.02)
                std::printf("    scroll %d: %.3f s\n", i, seconds(t));
            slowest = std::max(slowest, seconds(t));
        }
        report("grid: the slowest scroll step (200 pages, 200 jumps), painted", slowest, 0.05);
        t.start();
        grid.close();
    }
    report("grid: close", seconds(t), 0.2);

    // 5. "Çıkış".
    quiet.messages.clear();
    report("\"Çıkış\": write every sheet back", press(sheets::EditorAction::Exit), 1.0);
    if (frame->isVisible() || !quiet.messages.isEmpty())
        fail("the write-back failed");
    setUserInterface(nullptr);
    reportPeakMemory(400);
}

const bool registered =
    add({"sheeteditor", "the sheet editors and the grid on a large exam: paging, search, save, grid, write-back",
         runSheetEditorBench});

} // namespace
