#pragma once

namespace tezra {
class MainServices;
}

namespace tezra::analysis {

// The command "&Soru Analizi (Genel)": asks "Hesaplanacak mı?". Yes runs the analysis of the
// current mode with the menus locked and the phase in the status line; No computes nothing;
// Cancel (or closing the box) does nothing. Returns whether the report is to be shown: after
// an analysis that succeeded, and on No (the analysis stored last).
[[nodiscard]] bool fre1_Click(MainServices &services);

} // namespace tezra::analysis
