#pragma once

#include <optional>

namespace tezra {

// Step count of a long operation, kept by the main window.
struct ProgressState {
    std::optional<double> total; // ProgressTotal: no value until an operation sets it
    double count = 0;            // ProgressCount
};

struct ProgressDigits {
    int tens = 0;
    int units = 0;
    friend bool operator==(const ProgressDigits &, const ProgressDigits &) = default;
};

// The two digits the display shows for the whole percentage done, or nothing when the
// display keeps its previous digits (no total, a total of 0, or 100 % and more). The
// division comes first, so 29 steps of 100 show 28.
std::optional<ProgressDigits> progressDigits(const ProgressState &state);

} // namespace tezra
