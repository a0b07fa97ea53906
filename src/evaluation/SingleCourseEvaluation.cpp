#include "evaluation/SingleCourseEvaluation.h"

#include "base/UserInterface.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

namespace tezra::evaluation {

void EvaluateSingleCourseExam(MainServices &services)
{
    // Not built yet: leaves through the common exit.
    ui().setBusy(false);
    services.unlockMainMenus();
    services.progressDisplay().hide();
}

} // namespace tezra::evaluation
