#pragma once

namespace tezra {
class MainServices;
}

namespace tezra::evaluation {

// The command "&Değerlendirme" of the menu and of the toolbar key "deger": locks the menus,
// starts the progress display and runs the evaluation of the current mode, whose exit
// unlocks the menus and hides the display again.
void degerlendirme_Click(MainServices &services);

} // namespace tezra::evaluation
