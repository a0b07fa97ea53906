#pragma once

#include "base/ExamMode.h"
#include "base/Progress.h"

#include <QFrame>

class QLabel;

namespace tezra::app {

// The progress display: the whole percentage done as two digit pictures on the mode colour.
class ProgressFrame : public QFrame {
    Q_OBJECT
public:
    explicit ProgressFrame(QWidget *parent = nullptr);

    // Both digits at 0, the frame in the colour of the mode, shown.
    void start(ExamMode mode);
    // Shows the percentage of the state's count in its total; keeps the digits when the
    // state gives none.
    void showPercent(const ProgressState &state);

    int tensDigit() const { return tens_; }
    int unitsDigit() const { return units_; }

private:
    void setDigits(int tens, int units);

    QLabel *tensImage_;
    QLabel *unitsImage_;
    int tens_ = 0;
    int units_ = 0;
};

} // namespace tezra::app
