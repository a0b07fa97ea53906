#pragma once

#include "base/ExamMode.h"

#include <QString>

namespace tezra {
class clsDialog;
struct CurrentExamState;
} // namespace tezra

namespace tezra::reporting {
class ReportPreviewWindow;
}

namespace tezra::analysis {

// The viewer of the question analysis, preFrekans: the report's preview, "Soru Analizi
// (Grup)", a top-level window without an owner that loads the report of the mode's Frekans on
// a connection of its own when it is shown first and keeps it until it is closed (the
// connection closes with it). One window at a time.
class FrekansViewerWindow {
public:
    // The show request: an open window only comes to the front, without loading anything
    // again. Otherwise the window loads and shows maximised; the normal mouse pointer is
    // restored at the end. Only a report definition that does not load keeps the window from
    // opening (the operator is told why). Returns the window shown, or nullptr.
    static reporting::ReportPreviewWindow *showReport(const QString &programFolder, ExamMode mode,
                                                      const CurrentExamState &state, clsDialog *fileDialog);
    static reporting::ReportPreviewWindow *openWindow();
    static void closeAll();
};

} // namespace tezra::analysis
