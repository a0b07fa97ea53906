/*
 * Builds the widgets that sheet editor windows have in common and runs two actions that go beyond
 * the editor's own buttons. An answer row is a fixed-pitch box with two rulers that take their
 * font and starting point from it, so the box is created first and the rulers are placed above it.
 * The grid and key actions work on the record editor, which does not touch the widgets, so both
 * end by having the panel show the editor again.
 */
#include "sheets/QtSheetBoxes.h"

#include "services/MainServices.h"
#include "sheets/AnswerKeys.h"
#include "sheets/QtAnswerRuler.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/RecordEditor.h"
#include "sheets/SheetEditing.h"
#include "sheets/SheetGridDialog.h"
#include "widgets/GuiFonts.h"
#include "widgets/QtUpperCaseEntry.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace tezra::sheets {

namespace {

constexpr int rulerHeight = 13;
constexpr int boxHeight = 22;
constexpr int boxPadding = 8; // frame and margins of a line edit, both sides

} // namespace

QFont answerFont()
{
    return fixedFont(8.25);
}

int answerRowHeight()
{
    // Two rulers of 13, the box of 22 and a gap of 4 make 52 pixels from one row to the next.
    return 2 * rulerHeight + boxHeight + 4;
}

QLineEdit *addSheetBox(QWidget *parent, const QString &name, int characters, int left, int top)
{
    // Made as a KeyBox although returned as a QLineEdit, because addAnswerRow casts the result
    // back.
    auto *box = new KeyBox(parent);
    box->setObjectName(name);
    box->setFont(answerFont());
    // In a fixed-pitch font any letter gives the column width. With 7 pixels a character, 50
    // characters need 350 + 8 + 4 = 362 pixels.
    const int width = QFontMetrics(box->font()).horizontalAdvance(QString(characters, u'M')) + boxPadding + 4;
    box->setGeometry(left, top, width, boxHeight);
    return box;
}

QLineEdit *addAnswerRow(QWidget *parent, const QString &name, int row, int left, int top)
{
    // The cast holds only while addSheetBox creates a KeyBox. The box starts 26 pixels below top,
    // leaving room for both rulers.
    auto *box = static_cast<KeyBox *>(addSheetBox(parent, name, AnswerRowWidth, left, top + 2 * rulerHeight));
    box->setTextMargins(0, 0, 0, 0);
    // The rulers of the key frames: each character over the column of the box below it.
    auto ruler = [&](const QString &suffix, const QString &text, int y) {
        auto *r = new AnswerRuler(text, box, parent);
        r->setObjectName(name + suffix);
        // The ruler fixed its own height from the box's font when constructed, so that height is
        // passed back unchanged; left and width are the box's.
        r->setGeometry(left, y, box->width(), r->height());
    };
    ruler(QStringLiteral("_tens"), tensRuler(row), top);
    ruler(QStringLiteral("_units"), unitsRuler(), top + rulerHeight);
    return box;
}

void installSheetEntry(QLineEdit *box, UpperCaseRule rule, bool escapeEnds)
{
    // An event filter sees the box's events before the box itself does, so the rule can act on a
    // key before it is entered.
    box->installEventFilter(new UpperCaseEntry(box, rule, escapeEnds));
}

void addSheetButtons(RecordEditorPanel &panel, int topTwips, const int (&columnTwips)[5])
{
    struct Button {
        EditorAction action;
        int image;
        const char16_t *caption;
    };
    const Button rows[2][5] = {
        {{EditorAction::First, 2, u"İlk Kayıt"},
         {EditorAction::Previous, 3, u"Önceki"},
         {EditorAction::Next, 4, u"Sonraki"},
         {EditorAction::Last, 5, u"Son Kayıt"},
         {EditorAction::Table, 11, u"Tablo"}},
        {{EditorAction::Clear, 9, u"Temizle"},
         {EditorAction::New, 7, u"Yeni Kayıt"},
         {EditorAction::Save, 8, u"Kaydet"},
         {EditorAction::Delete, 10, u"Sil"},
         {EditorAction::Exit, 1, u"Çıkış"}},
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Button &b = rows[r][c];
            // The second row lies 600 twips under the first: with topTwips 3000 the rows stand at
            // 3000 and 3600. The image number also names the picture and its caption.
            panel.addButton(b.action, b.image, QString::fromUtf16(b.caption), columnTwips[c], topTwips + r * 600);
        }
    }
}

QVariant openGrid(MainServices &services, ExamMode mode, QWidget *owner, RecordEditor &editor, RecordEditorPanel &panel)
{
    // Blocks until the grid closes. The boxes are not read here, so showEditor below replaces
    // typed text that the editor has not received.
    const QVariant chosen = SheetGridDialog::showModal(services, mode, owner, editor.currentPosition());
    editor.showPosition(chosen);
    panel.showEditor();
    return chosen;
}

void assignShownSheetAsKey(MainServices &services, ExamMode mode, RecordEditor &editor, RecordEditorPanel &panel)
{
    // The assignment works from the editor, so text typed since the last action has to be copied
    // there first.
    panel.readBoxes();
    assignAsKey(services, mode, editor);
    panel.showEditor();
}

} // namespace tezra::sheets
