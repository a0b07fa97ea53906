/*
 * Locks the menus and starts the progress display before running the evaluation of the current
 * mode, since that evaluation's own exit undoes both; any mode but Single runs the multi-course
 * one.
 */
#include "evaluation/EvaluationCommand.h"

#include "evaluation/MultiCourseEvaluation.h"
#include "evaluation/SingleCourseEvaluation.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

namespace tezra::evaluation {

void degerlendirme_Click(MainServices &services, QString &readerFilePath)
{
    services.lockMainMenus();
    services.progressDisplay().start();
    if (services.mode() == ExamMode::Single)
        EvaluateSingleCourseExam(services, readerFilePath);
    else
        EvaluateMultiCourseExam(services, readerFilePath);
}

} // namespace tezra::evaluation
