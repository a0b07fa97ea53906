#pragma once

#include <QPushButton>

namespace tezra::lists {

// A push button whose caption breaks into lines at its blanks when it is wider than the
// button, as the tall buttons of the list menus need. The access key of the caption works
// as on any push button.
class QtListButton : public QPushButton {
    Q_OBJECT
public:
    QtListButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tezra::lists
