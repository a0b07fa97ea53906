#pragma once

namespace tezra {
class MainServices;
}

namespace tezra::exams {

// "Sına&v Sil": asks for a number and removes that exam of the current mode with its key row
// and its results table, all in one transaction. The current exam is refused; a number that
// names no exam changes nothing; a step that cannot be done undoes the others and is reported.
void sinavsil_Click(MainServices &services);

} // namespace tezra::exams
