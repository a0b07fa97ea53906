/*
 * Carries text and actions between a window's widgets and its RecordEditor. A click ends in
 * trigger(), which copies the boxes into the editor, lets it run the action, then shows the
 * resulting texts and button pattern. Boxes and editor texts are matched by position alone, so
 * setBoxes() must receive them in the layout's order.
 */
#include "sheets/QtRecordEditorPanel.h"

#include "widgets/GuiModeColours.h"
#include "widgets/QtPictureButton.h"

#include <QLabel>
#include <QLineEdit>

namespace tezra::sheets {

namespace {

// Whether the pattern shows the button; the ones outside the pattern always show.
bool shownBy(const EditorButtons &b, EditorAction action)
{
    switch (action) {
    case EditorAction::First:
    case EditorAction::Previous:
    case EditorAction::Next:
    case EditorAction::Last:
        return b.move;
    case EditorAction::New:
        return b.newRecord;
    case EditorAction::Search:
    case EditorAction::NumberSearch:
        return b.search;
    case EditorAction::Save:
        return b.save;
    case EditorAction::Delete:
        return b.remove;
    case EditorAction::Clear:
    case EditorAction::Table:
    case EditorAction::Exit:
        return true;
    }
    // Reached only by a value outside the enumerators; such a button stays visible.
    return true;
}

} // namespace

RecordEditorPanel::RecordEditorPanel(QWidget *window, RecordEditor &editor)
    : QObject(window), window_(window), editor_(editor)
{
}

void RecordEditorPanel::setBoxes(const QList<QLineEdit *> &boxes)
{
    boxes_ = boxes;
    const QList<EditorBox> &layout = editor_.layout().boxes;
    // Stops at the shorter list, so a box beyond the layout keeps the limit it had.
    for (int i = 0; i < boxes_.size() && i < layout.size(); ++i)
        boxes_.at(i)->setMaxLength(layout.at(i).length);
}

PictureButton *RecordEditorPanel::addButton(EditorAction action, int imageNumber, const QString &caption,
                                            int leftTwips, int topTwips)
{
    auto *picture = new PictureButton(action, window_);
    picture->setObjectName(QStringLiteral("Image%1").arg(imageNumber));
    picture->move(twips(leftTwips), twips(topTwips));
    picture->setToolTip(caption);
    auto *label = new QLabel(caption, window_);
    label->setObjectName(QStringLiteral("Label1_%1").arg(imageNumber));
    label->adjustSize();
    // Needs the size adjustSize() has just set: a label 16 pixels high beside a picture of 32
    // starts 8 pixels below the picture's top.
    label->move(picture->x() + picture->width() + 4, picture->y() + (picture->height() - label->height()) / 2);
    connect(picture, &PictureButton::clicked, this, [this, action] { trigger(action); });
    // One button per action: a second one for the same action replaces the first here, and
    // showEditor() no longer reaches the first.
    buttons_.insert(action, picture);
    captions_.insert(action, label);
    return picture;
}

void RecordEditorPanel::readBoxes()
{
    for (int i = 0; i < boxes_.size() && i < editor_.boxes.size(); ++i)
        editor_.boxes[i] = boxes_.at(i)->text();
}

void RecordEditorPanel::showEditor()
{
    for (int i = 0; i < boxes_.size() && i < editor_.boxes.size(); ++i) {
        // setText() moves the cursor to the end and clears the undo history, so a box whose text
        // already matches is left alone.
        if (boxes_.at(i)->text() != editor_.boxes.at(i))
            boxes_.at(i)->setText(editor_.boxes.at(i));
    }
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setVisible(shownBy(editor_.buttons, it.key()));
}

void RecordEditorPanel::trigger(EditorAction action)
{
    // Done before the branch below, so the window's handler also finds the typed texts in the
    // editor.
    readBoxes();
    if (action == EditorAction::Table || action == EditorAction::Exit) {
        // The handler is optional, and calling an empty std::function would throw.
        if (windowAction)
            windowAction(action);
        return;
    }
    editor_.run(action);
    showEditor();
    if ((action == EditorAction::Clear || action == EditorAction::New) && !boxes_.isEmpty()) {
        // The name box: the first of a sheet, the second of a group code.
        const int nameBox = editor_.layout().nameSearchBox >= 0 ? editor_.layout().nameSearchBox : box::groupName;
        // The window may have fewer boxes than the layout's index assumes; the focus then stays
        // where it is.
        if (nameBox < boxes_.size())
            boxes_.at(nameBox)->setFocus();
    }
}

} // namespace tezra::sheets
