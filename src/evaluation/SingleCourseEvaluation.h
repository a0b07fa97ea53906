#pragma once

namespace tezra {
class MainServices;
}

namespace tezra::evaluation {

// The evaluation of the current single-course exam, run by "&Değerlendirme" after it has
// locked the menus and started the progress display. Every way out passes through one exit
// that restores the mouse pointer, unlocks the menus and hides the progress display.
void EvaluateSingleCourseExam(MainServices &services);

} // namespace tezra::evaluation
