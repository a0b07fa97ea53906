#pragma once

#include "sheets/RecordEditor.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace tezra {
class PictureButton;
}

namespace tezra::sheets {

// The picture buttons and boxes of a record editor window, wired to its RecordEditor: a
// click copies the boxes into the editor, runs the action, and shows the boxes and buttons
// the editor leaves. "Tablo" and "Çıkış" go to the window's own handler.
class RecordEditorPanel : public QObject {
    Q_OBJECT
public:
    RecordEditorPanel(QWidget *window, RecordEditor &editor);

    // The boxes, in the editor layout's order; their length limits come from the layout.
    void setBoxes(const QList<QLineEdit *> &boxes);
    const QList<QLineEdit *> &boxes() const { return boxes_; }

    // Adds the picture ImageN with its caption (label Label1_N) to its right, at a place in
    // twips.
    PictureButton *addButton(EditorAction action, int imageNumber, const QString &caption, int leftTwips,
                             int topTwips);
    PictureButton *button(EditorAction action) const { return buttons_.value(action); }
    QLabel *caption(EditorAction action) const { return captions_.value(action); }

    // Runs a button's action as its click does.
    void trigger(EditorAction action);
    // The editor's boxes and buttons onto the window, and the window's boxes into the editor.
    void showEditor();
    void readBoxes();

    // The handler of "Tablo", "Çıkış" and any other action the window keeps for itself.
    std::function<void(EditorAction)> windowAction;

private:
    QWidget *window_;
    RecordEditor &editor_;
    QList<QLineEdit *> boxes_;
    QMap<EditorAction, PictureButton *> buttons_;
    QMap<EditorAction, QLabel *> captions_;
};

} // namespace tezra::sheets
