#pragma once

#include "base/Progress.h"

namespace tezra {

// The two-digit progress display of the long operations. The caller sets state().total and
// resets state().count, starts the display, adds one to the count and shows the percentage
// once per step, and hides the display at the end.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    virtual ProgressState &state() = 0;
    virtual void start() = 0;
    virtual void showPercent() = 0;
    virtual void hide() = 0;
};

} // namespace tezra
