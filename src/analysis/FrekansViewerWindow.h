#pragma once

#include "analysis/FrekansReport.h"
#include "base/ExamMode.h"

#include <QString>
#include <QWidget>

namespace tezra {
struct CurrentExamState;
}

namespace tezra::analysis {

// The viewer of the question analysis, "Soru Analizi (Grup)": a top-level window without an
// owner that loads the report of the mode's Frekans on a connection of its own when it is
// shown first, and keeps it until it is closed (the connection closes with it). One window
// at a time.
class FrekansViewerWindow : public QWidget {
    Q_OBJECT
public:
    ~FrekansViewerWindow() override;

    // The show request: an open window only comes to the front, without loading anything
    // again. Otherwise the window loads and shows maximised; the normal mouse pointer is
    // restored at the end. Only a report definition that does not load keeps the window from
    // opening (the operator is told why). Returns the window shown, or nullptr.
    static FrekansViewerWindow *showReport(const QString &programFolder, ExamMode mode, const CurrentExamState &state);
    static FrekansViewerWindow *openWindow();
    static void closeAll();

    reporting::ReportDocument &document() { return *report_.document; }
    bool hasOwnConnection() const { return report_.db != nullptr; }

private:
    explicit FrekansViewerWindow(FrekansReport report);

    FrekansReport report_;
    QWidget *viewer_ = nullptr;
};

} // namespace tezra::analysis
