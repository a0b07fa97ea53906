#pragma once

#include "base/ExamMode.h"

#include <QColor>

namespace tezra {

// The colours of the two modes: a light orange for the multi-course mode, a teal for the
// single-course mode.
inline QColor modeColour(ExamMode mode)
{
    return mode == ExamMode::Multi ? QColor(255, 192, 128) : QColor(0, 192, 192);
}

// 15 twips make a pixel.
constexpr int twips(int t)
{
    return (t + 7) / 15;
}

} // namespace tezra
