#pragma once

#include <QString>

namespace tezra {
class MainServices;
}

namespace tezra::evaluation {

// The command "&Değerlendirme" of the menu and of the toolbar key "deger": locks the menus,
// starts the progress display and runs the evaluation of the current mode, whose exit
// unlocks the menus and hides the display again.
// readerFilePath: the path of the reader file chosen last, which the evaluation replaces.
void degerlendirme_Click(MainServices &services, QString &readerFilePath);

} // namespace tezra::evaluation
