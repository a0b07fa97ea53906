/*
 * Filters key presses on their way to a line edit, replacing text that the rule changes with a
 * substitute key event. Keys without text pass unchanged, and Esc is caught first when the box was
 * set up for it.
 */
#include "widgets/QtUpperCaseEntry.h"

#include "base/KeyCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace tezra {

void UpperCaseEntry::install(QLineEdit *box)
{
    box->installEventFilter(new UpperCaseEntry(box));
}

void UpperCaseEntry::installAnswerEntry(QLineEdit *box)
{
    box->installEventFilter(new UpperCaseEntry(box, UpperCaseRule::Answer, true));
}

bool UpperCaseEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (escapeEnds_ && key->key() == Qt::Key_Escape) {
        FilterEntryKey(27); // returns only under a test interface
        return true;
    }
    const QString typed = key->text();
    if (typed.isEmpty())
        return false;
    QString upper = typed;
    for (QChar &c : upper)
        c = filterEntryChar(c, rule_);
    // This ends the recursion: the substitute sent below runs through this filter again and
    // reaches the box once its text maps to itself.
    if (upper == typed)
        return false;
    // The box receives the same key with the upper-case text instead.
    QKeyEvent replaced(key->type(), key->key(), key->modifiers(), upper, key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &replaced);
    return true;
}

} // namespace tezra
