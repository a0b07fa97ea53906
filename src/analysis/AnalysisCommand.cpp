/*
 * Asks whether to recompute the question analysis, runs the one for the current mode on Yes, and
 * tells the caller whether to show the report. Yes depends on the run's result, No shows the
 * report without a run, and any other answer leaves showReport false.
 */
#include "analysis/AnalysisCommand.h"

#include "analysis/AnalysisRun.h"
#include "base/UserInterface.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

namespace tezra::analysis {

bool fre1_Click(MainServices &services)
{
    ui().setBusy(true);
    const Answer answer = ui().question(QStringLiteral("Hesaplanacak mı?"), Buttons::YesNoCancel);
    bool showReport = false;
    if (answer == Answer::Yes) {
        services.setStatusText(status::analysing);
        services.lockMainMenus();
        // The run's exit restores the pointer and unlocks the menus.
        const bool succeeded = services.mode() == ExamMode::Multi ? AnalyzeItemsMultiCourse(services)
                                                                  : AnalyzeItemsSingleCourse(services);
        // Clears the phase text first, so a failed run leaves none standing.
        services.setStatusText(QString());
        if (succeeded) {
            services.setStatusText(status::done);
            showReport = true;
        }
    } else if (answer == Answer::No) {
        showReport = true;
    }
    // Needed for No and Cancel too, where no run restores the pointer.
    ui().setBusy(false);
    services.progressDisplay().hide();
    return showReport;
}

} // namespace tezra::analysis
