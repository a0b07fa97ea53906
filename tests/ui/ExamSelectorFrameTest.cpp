/*
 * Drives the exam selector frame through its combo box and two buttons inside a bare host window,
 * then checks what reaches the fake main services: the current exam number, the caption, the sort
 * choices and the recorded calls. Exams are added to the tables before showSelector runs, because
 * that call refills the list for the current mode. Typed text, a picked entry, Enter, Tamam, İptal
 * and Esc are each followed to their effect on that shared state.
 */
#include "exams/ExamSelectorFrame.h"

#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/GuiModeColours.h"
#include "support/Printers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tezra;
using tezra::test::addRow;

namespace {

// The main window's part: the frame's parent, which records the keys that reach it.
class HostWindow : public QWidget {
public:
    // Qt hands an ignored key press on to the parent, so a key listed here is one that the frame
    // and its children let through.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// Members are destroyed in reverse order, so the host goes first and deletes its child frame while
// the services the frame was built with still exist.
class ExamSelectorFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        frame = new exams::ExamSelectorFrame(app, &host);
        // The host has to be on screen, because a child of a hidden window reports itself as not
        // visible whatever the selector does.
        host.resize(800, 600);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        combo = frame->findChild<QComboBox *>(QStringLiteral("Combo12"));
        tamam = frame->findChild<QPushButton *>(QStringLiteral("Command44"));
        iptal = frame->findChild<QPushButton *>(QStringLiteral("Command45"));
        // A failed lookup gives null. Stopping here keeps the test bodies from using such a
        // pointer, since gtest skips the body after a fatal failure in SetUp.
        ASSERT_TRUE(combo && tamam && iptal);
    }

    void addExam(ExamMode m, const QString &number, const QString &date, const QString &description = QString())
    {
        test::FieldValues values{{QStringLiteral("S_NO"), number}, {QStringLiteral("TARIH"), date}};
        // The default argument is a null string, so Aciklama is then left unset in the row. An
        // empty but non-null description would be stored.
        if (m == ExamMode::Multi && !description.isNull())
            values.append({QStringLiteral("Aciklama"), description});
        ASSERT_TRUE(addRow(app.store().sabit(m), values));
    }

    // Reopens the selector first, so the keys land in an empty combo box and each call starts from
    // a clean entry.
    void typeAndPressEnter(const QString &text)
    {
        frame->showSelector();
        QTest::keyClicks(combo, text);
        QTest::keyClick(combo, Qt::Key_Return);
    }

    test::ScriptedUserInterface ui;
    test::FakeMainServices app;
    HostWindow host;
    exams::ExamSelectorFrame *frame = nullptr;
    QComboBox *combo = nullptr;
    QPushButton *tamam = nullptr;
    QPushButton *iptal = nullptr;
};

TEST_F(ExamSelectorFrameTest, ShowsTheModesExamsEmptyInTheModesColour)
{
    EXPECT_EQ(frame->objectName(), QStringLiteral("Frame13"));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(tamam->text(), QStringLiteral("Tamam"));
    EXPECT_EQ(iptal->text(), QStringLiteral("İptal"));
    EXPECT_EQ(frame->size(), QSize(twips(3855), twips(2655)));
    addExam(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("2024-05-02"), QStringLiteral("Vize"));
    addExam(ExamMode::Multi, QStringLiteral("12"), QStringLiteral("2024-05-01"));
    addExam(ExamMode::Single, QStringLiteral("3"), QStringLiteral("2024-06-01"));

    frame->showSelector();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(combo->count(), 2);
    // The number is padded to four characters, so "12" gets two spaces. With a description, two
    // spaces, a dash and two more follow: "7" plus three plus two spaces, then "-  Vize". Exam 12
    // comes first although it was added second; its date is the earlier one.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("12  "));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("7     -  Vize"));
    // A QComboBox selects its first item when it is filled, so the empty text has to come from the
    // selector itself.
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_EQ(frame->palette().color(QPalette::Window), modeColour(ExamMode::Multi));
    EXPECT_EQ(app.count(QStringLiteral("toolbar")), 1);
    host.activateWindow();
    // Window activation arrives through the event loop, so the focus is waited for instead of
    // being read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));

    app.currentMode = ExamMode::Single;
    frame->showSelector();
    // One entry, not three: the list is replaced on reopening and holds the exams of the new mode.
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("3"));
    EXPECT_EQ(frame->palette().color(QPalette::Window), modeColour(ExamMode::Single));
}

TEST_F(ExamSelectorFrameTest, TypedNumbersAndEnter)
{
    struct Case {
        const char16_t *typed;
        const char16_t *current; // the number afterwards
    };
    // Set once for the whole loop. The first three cases can show "unchanged" because they run
    // before any case that replaces 55, so keep them in front.
    app.state.multiCourseExamNo = QStringLiteral("55");
    // "12345" ends as "1234" because the box takes four characters. "1E10" fits that length and is
    // still refused, while "abc" and " 7" are taken as typed, leading space included.
    for (const Case &c : {Case{u"", u"55"}, Case{u"-1", u"55"}, Case{u"1E10", u"55"}, Case{u"12345", u"1234"},
                          Case{u"abc", u"abc"}, Case{u" 7", u" 7"}, Case{u"0", u"0"}}) {
        const QString typed = QString::fromUtf16(c.typed);
        typeAndPressEnter(typed);
        EXPECT_FALSE(frame->isVisible()) << typed.toStdString();
        EXPECT_EQ(app.state.multiCourseExamNo, QString::fromUtf16(c.current)) << typed.toStdString();
    }
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 0"));
    EXPECT_EQ(app.sortChoiceMulti, QStringLiteral("Toplam Puan"));
    EXPECT_EQ(app.sortChoiceSingle, QStringLiteral("Adı Soyadı"));
    // The list of keys is not emptied between cases, so this covers the Return of all seven.
    EXPECT_FALSE(host.keys.contains(Qt::Key_Return));
}

TEST_F(ExamSelectorFrameTest, PickedPaddedEntryMakesTheExamCurrent)
{
    addExam(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("2024-05-02"), QStringLiteral("Vize"));
    // A row without any values lies beside the real exam; filling the list has to get past its
    // null number and date.
    ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Multi), {}));
    ASSERT_TRUE(data::CreateMultiCourseResultsTable(*app.store().multi(), QStringLiteral("oss7")).ok());
    frame->showSelector();
    // findText matches the whole text by default and gives -1 when there is none, so a change in
    // the padding shows up as an empty choice.
    combo->setCurrentIndex(combo->findText(QStringLiteral("7     -  Vize")));
    QTest::mouseClick(tamam, Qt::LeftButton);

    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("7"));
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 7"));
    // The results table is named by the bare number, so the padding and description must be gone
    // before "oss7" can be found.
    Result<data::TableDef> def = app.store().multi()->tableDef(QStringLiteral("oss7"));
    ASSERT_TRUE(def.ok());
    EXPECT_NE(def->findIndex(QStringLiteral("kit")), nullptr);
}

TEST_F(ExamSelectorFrameTest, EscDoesNothingAndIptalChangesNothing)
{
    app.state.multiCourseExamNo = QStringLiteral("5");
    frame->showSelector();
    QTest::keyClicks(combo, QStringLiteral("9"));
    QTest::keyClick(combo, Qt::Key_Escape);
    // Sent to the button as well, since a key press starts at the widget that receives it and may
    // be handled differently there.
    QTest::keyClick(tamam, Qt::Key_Escape);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(ui.ended);
    EXPECT_FALSE(host.keys.contains(Qt::Key_Escape));
    EXPECT_EQ(combo->currentText(), QStringLiteral("9"));

    QTest::mouseClick(iptal, Qt::LeftButton);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(app.state.multiCourseExamNo, QStringLiteral("5"));
    EXPECT_FALSE(app.calls.contains(QStringLiteral("caption")));
    EXPECT_FALSE(app.calls.contains(QStringLiteral("sort")));
}

TEST_F(ExamSelectorFrameTest, SingleCourseEntryIsTheBareNumber)
{
    app.currentMode = ExamMode::Single;
    addExam(ExamMode::Single, QStringLiteral("7"), QStringLiteral("2024-06-01"));
    ASSERT_TRUE(addRow(app.store().sabit(ExamMode::Single),
                       {{QStringLiteral("S_NO"), QStringLiteral("7")}, {QStringLiteral("Ders1"), QStringLiteral("FİZİK")}}));
    frame->showSelector();
    combo->setCurrentIndex(0);
    // Key_Enter is the keypad key, a different code from the Key_Return used by the other tests.
    QTest::keyClick(combo, Qt::Key_Enter);
    EXPECT_EQ(app.state.singleCourseExamNo, QStringLiteral("7"));
    // Each mode keeps its own current number, so choosing a single-course exam leaves the other
    // one empty.
    EXPECT_TRUE(app.state.multiCourseExamNo.isEmpty());
    EXPECT_EQ(app.caption, QStringLiteral(" Sınav no: 7"));
}

} // namespace
