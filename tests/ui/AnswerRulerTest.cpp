// The rulers over the answer rows are painted, and read by a screen reader through their
// accessible names.
#include "sheets/AnswerKeys.h"
#include "sheets/QtAnswerRuler.h"
#include "sheets/QtSheetBoxes.h"
#include "support/Printers.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::sheets;

// The expected texts come from tensRuler and unitsRuler themselves, so the cases check that a
// ruler passes its text on unchanged. Rows count from zero: tensRuler(4) is the fifth row.
TEST(AnswerRuler, EachRulerIsReadByItsText)
{
    QWidget window;
    addAnswerRow(&window, QStringLiteral("txtFi_1"), 1, 100, 102);
    auto *box = new KeyBox(&window);
    const struct {
        const char *what;
        AnswerRuler *ruler;
        QString text;
    } cases[] = {
        {"sheet editor, tens", window.findChild<AnswerRuler *>(QStringLiteral("txtFi_1_tens")), tensRuler(1)},
        {"sheet editor, units", window.findChild<AnswerRuler *>(QStringLiteral("txtFi_1_units")), unitsRuler()},
        {"key frame, tens of the fifth row", new AnswerRuler(tensRuler(4), box, &window), tensRuler(4)},
    };
    window.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A renamed ruler makes findChild return null, so stop before it is dereferenced.
        ASSERT_NE(c.ruler, nullptr);
        EXPECT_EQ(c.ruler->accessibleName(), c.text);
        // Qt's accessibility cache owns the interface; it must not be deleted here.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(c.ruler);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), c.text);
    }
    // The cases would still pass if tensRuler ignored its argument, so that is checked apart.
    EXPECT_NE(tensRuler(1), tensRuler(4)) << "each row is read with its own numbers";
}
