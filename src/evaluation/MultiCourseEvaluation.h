#pragma once

#include <QString>

namespace tezra {
class MainServices;
}

namespace tezra::evaluation {

// The evaluation of the current multi-course exam, run by "&Değerlendirme" after it has
// locked the menus and started the progress display. Every way out passes through one exit
// that restores the mouse pointer, unlocks the menus and hides the progress display.
// readerFilePath: the path of the reader file chosen last, which the file dialog's answer
// replaces (the sheet frame's "&Kontrol" and write-back share it).
void EvaluateMultiCourseExam(MainServices &services, QString &readerFilePath);

} // namespace tezra::evaluation
