#pragma once

#include "widgets/GuiEditorPictures.h"

#include <QLabel>

namespace tezra {

// A picture that acts as a button: a click on it runs its action. Hiding it hides the
// picture alone; its caption is a label of its own that stays where it is.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(EditorAction picture, QWidget *parent);

    // Clicks as the mouse would, for keyboard-free use and tests; does nothing while hidden
    // or disabled.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

} // namespace tezra
