#include "evaluation/EvaluationCommand.h"

#include "evaluation/MultiCourseEvaluation.h"
#include "evaluation/SingleCourseEvaluation.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

namespace tezra::evaluation {

void degerlendirme_Click(MainServices &services)
{
    services.lockMainMenus();
    services.progressDisplay().start();
    if (services.mode() == ExamMode::Single)
        EvaluateSingleCourseExam(services);
    else
        EvaluateMultiCourseExam(services);
}

} // namespace tezra::evaluation
