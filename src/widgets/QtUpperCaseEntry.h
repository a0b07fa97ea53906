#pragma once

#include "base/KeyCodes.h"

#include <QObject>

class QLineEdit;

namespace tezra {

// Turns every character typed into a box into its upper-case form (through code page 1254)
// before it reaches the box.
class UpperCaseEntry : public QObject {
    Q_OBJECT
public:
    explicit UpperCaseEntry(QObject *parent, UpperCaseRule rule = UpperCaseRule::Turkish, bool escapeEnds = false)
        : QObject(parent), rule_(rule), escapeEnds_(escapeEnds)
    {
    }
    // Installs one filter (owned by the box) on the box: Turkish upper case.
    static void install(QLineEdit *box);
    // The filter of the answer, key-code and booklet boxes of the main window's frames: both
    // i and ı become I, and Esc ends the program (FilterEntryKey), nothing saved.
    static void installAnswerEntry(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UpperCaseRule rule_;
    bool escapeEnds_;
};

} // namespace tezra
