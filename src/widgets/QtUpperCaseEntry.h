#pragma once

#include <QObject>

class QLineEdit;

namespace tezra {

// Turns every character typed into a box into its upper-case form (Turkish rules, through
// code page 1254) before it reaches the box.
class UpperCaseEntry : public QObject {
    Q_OBJECT
public:
    explicit UpperCaseEntry(QObject *parent) : QObject(parent) {}
    // Installs one filter (owned by the box) on the box.
    static void install(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tezra
