// The answer-key frames of both modes, opened from the main window as the operator does.
#include "app/InstallationSettings.h"
#include "app/MainWindow.h"
#include "exams/ExamSelectorFrame.h"
#include "services/DataStore.h"
#include "sheets/AnswerKeyFrame.h"
#include "support/ExamRows.h"
#include "support/ProgramFolder.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::app;
using sheets::AnswerKeyFrame;

namespace {

// Saved keys are padded with spaces to their full length, so the expected values are built from
// letters and runs of blanks.
QString blanks(int n)
{
    return QString(n, u' ');
}

// Types the characters into the box as key presses carrying their text (Turkish letters too).
void type(QWidget *box, const QString &text)
{
    // Key code 0 leaves the text as the only content of the event. sendEvent() delivers it at
    // once, so neither focus nor a running event loop is needed.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Each test gets its own program folder and main window. The window is declared last and so
// destroyed first, while the folder and the scripted user interface still exist.
class AnswerKeyFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.ok);
        w = std::make_unique<MainWindow>(program.folder());
        ASSERT_TRUE(w->Form_Load());
        // The login step is replaced before show() and firstActivation(), and answers true without
        // asking anyone.
        w->setLoginStep([] { return true; });
        w->show();
        w->firstActivation();
    }

    // The number is set as edit text, not picked from the list, so a number without a stored row
    // can be chosen as well.
    void chooseExam(const QString &number)
    {
        w->selectorFrame()->showSelector();
        w->selectorFrame()->findChild<QComboBox *>(QStringLiteral("Combo12"))->setEditText(number);
        w->selectorFrame()->findChild<QPushButton *>(QStringLiteral("Command44"))->click();
    }
    AnswerKeyFrame *frame(ExamMode m) { return w->keyFrame(m); }
    // Qt emits activated() only for a choice by the user, not for setCurrentIndex(), so the signal
    // is sent by hand. Indexes 0 to 3 stand for booklets A to D.
    void chooseBooklet(AnswerKeyFrame *f, int booklet)
    {
        f->bookletList()->setCurrentIndex(booklet);
        emit f->bookletList()->activated(booklet);
    }
    QStringList shownRows(AnswerKeyFrame *f)
    {
        QStringList rows;
        for (int r = 0; r < f->rowCount(); ++r)
            rows.append(f->keyBox(r)->text());
        return rows;
    }
    // The stored key, read through the main window's own connection.
    QVariant storedKey(ExamMode m, const QString &number, const QString &field)
    {
        // This moves the cursor of the window's own recordset. A missing exam gives the text "<no
        // row>", while an existing row with an unset field gives a null value, so tests can tell
        // the two apart.
        data::Recordset *rs = w->store().cevap(m);
        if (!test::seekExamRow(rs, number, QStringLiteral("S_No")))
            return QStringLiteral("<no row>");
        return rs->value(field);
    }
    // Reads the first row of the recordset whatever exam is current. A null field comes back as an
    // empty string.
    QString geciciKey(ExamMode m, const QString &field)
    {
        data::Recordset *rs = w->store().geciciCevap(m);
        EXPECT_TRUE(rs->moveFirst().ok());
        return rs->value(field).toString();
    }

    test::ProgramFolder program;
    test::ScriptedUserInterface ui;
    std::unique_ptr<MainWindow> w;
};

TEST_F(AnswerKeyFrameTest, ANewMultiCourseExamGetsItsRowAndKeepsWhatIsSaved)
{
    // Exam 7 has no row yet; opening the frame adds it.
    chooseExam(QStringLiteral("7"));
    w->Toolbar1_ButtonClick(QStringLiteral("cevap"));
    AnswerKeyFrame *f = frame(ExamMode::Multi);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectName(), QStringLiteral("Frame1"));
    EXPECT_FALSE(frame(ExamMode::Single)->isVisible());
    EXPECT_TRUE(w->menusLocked());
    EXPECT_EQ(f->bookletList()->currentText(), QStringLiteral("A"));
    EXPECT_EQ(shownRows(f), QStringList(5, QString()));
    EXPECT_TRUE(storedKey(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("sozel_a")).isNull())
        << "the new row holds its number alone";

    // Saving booklet A from empty boxes cancels every question.
    f->saveButton()->click();
    // Five rows of 50 columns make 250 characters. A saved empty booklet is therefore a string of
    // blanks and no longer null.
    EXPECT_EQ(storedKey(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("sozel_a")).toString(), blanks(250));

    // "ab" at the start of the second row, saved as booklet B; "ıi" in the last row of C.
    chooseBooklet(f, 1);
    type(f->findChild<QLineEdit *>(QStringLiteral("txtFields_2")), QStringLiteral("ab"));
    // The box named txtFields_2 is row 1, counted from zero, and turns typed letters into
    // capitals.
    EXPECT_EQ(f->keyBox(1)->text(), QStringLiteral("AB"));
    f->saveButton()->click();
    chooseBooklet(f, 2);
    type(f->keyBox(4), QStringLiteral("ıix"));
    EXPECT_EQ(f->keyBox(4)->text(), QStringLiteral("IIX"));
    f->saveButton()->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    // Row r begins at position 50 * r. Row 1 gives 50 blanks, "AB" and 198 blanks; row 4 gives 200
    // blanks, "IIX" and 47 blanks. Both add up to 250.
    const QString b = blanks(50) + QStringLiteral("AB") + blanks(198);
    const QString c = blanks(200) + QStringLiteral("IIX") + blanks(47);
    EXPECT_EQ(storedKey(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("sozel_b")).toString(), b);
    EXPECT_EQ(storedKey(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("sozel_c")).toString(), c);
    // In multi-course mode a save writes the booklet to a second recordset too, with the same
    // padding.
    EXPECT_EQ(geciciKey(ExamMode::Multi, QStringLiteral("sozel_b")), b);
    EXPECT_EQ(geciciKey(ExamMode::Multi, QStringLiteral("sozel_c")), c);

    // "Çı&kış" closes without saving and unlocks; the next opening loads A again.
    f->keyBox(0)->setText(QStringLiteral("NOT SAVED"));
    f->exitButton()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(w->menusLocked());
    w->cevap_Click();
    EXPECT_EQ(f->bookletList()->currentText(), QStringLiteral("A"));
    EXPECT_EQ(shownRows(f), QStringList(5, QString()));
    chooseBooklet(f, 1);
    // The padding is removed on loading: row 1 shows "AB", not 50 characters, and a blank row
    // shows an empty box.
    EXPECT_EQ(shownRows(f), (QStringList{QString(), QStringLiteral("AB"), QString(), QString(), QString()}));
    chooseBooklet(f, 2);
    EXPECT_EQ(shownRows(f), (QStringList{QString(), QString(), QString(), QString(), QStringLiteral("IIX")}));
    f->exitButton()->click();
}

TEST_F(AnswerKeyFrameTest, AnExistingExamShowsItsKeyAndUnsavedTypingIsDropped)
{
    // The key has 120 characters, shorter than the full 250. It fills rows 0 and 1 and the first
    // 20 columns of row 2, leaving rows 3 and 4 empty.
    const QString stored = QString(50, u'A') + QString(50, u'B') + QString(20, u'C');
    ASSERT_TRUE(test::addRow(w->store().cevap(ExamMode::Multi),
                             {{QStringLiteral("S_NO"), QStringLiteral("12")}, {QStringLiteral("sozel_a"), stored}}));
    chooseExam(QStringLiteral("12"));
    w->cevap_Click();
    AnswerKeyFrame *f = frame(ExamMode::Multi);
    EXPECT_EQ(shownRows(f), (QStringList{QString(50, u'A'), QString(50, u'B'), QString(20, u'C'), QString(), QString()}));
    EXPECT_EQ(w->store().cevap(ExamMode::Multi)->recordCount(), 1) << "no second row for the exam";

    // The letters go into row 3 of booklet A and are not saved. Changing to B and back loads A
    // from the database again, which drops them.
    type(f->keyBox(3), QStringLiteral("dd"));
    chooseBooklet(f, 1);
    EXPECT_EQ(shownRows(f), QStringList(5, QString()));
    chooseBooklet(f, 0);
    EXPECT_EQ(f->keyBox(3)->text(), QString());
    f->saveButton()->click();
    // Saving brings the short key to full length: 120 characters and 130 blanks make 250.
    EXPECT_EQ(storedKey(ExamMode::Multi, QStringLiteral("12"), QStringLiteral("sozel_a")).toString(), stored + blanks(130));
    f->exitButton()->click();
}

TEST_F(AnswerKeyFrameTest, TheSingleCourseFrameHasTwoRowsAndLeavesGecicicevapAlone)
{
    // The mode must be switched before the exam is chosen, because each mode has its own current
    // exam and database.
    w->dbs_Click();
    chooseExam(QStringLiteral("7"));
    // Taken before the save as the reference value, since in this mode the save must leave that
    // recordset as it was.
    const QString before = geciciKey(ExamMode::Single, QStringLiteral("sozel_d"));
    w->cevap_Click();
    AnswerKeyFrame *f = frame(ExamMode::Single);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectName(), QStringLiteral("Frame8"));
    EXPECT_FALSE(frame(ExamMode::Multi)->isVisible());
    EXPECT_EQ(f->rowCount(), 2);
    EXPECT_NE(f->findChild<QLineEdit *>(QStringLiteral("txtFields_10")), nullptr);
    EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("Combo5")), f->bookletList());
    EXPECT_EQ(f->saveButton()->objectName(), QStringLiteral("Command18"));

    chooseBooklet(f, 3);
    type(f->findChild<QLineEdit *>(QStringLiteral("txtFields_11")), QStringLiteral("abc"));
    f->saveButton()->click();
    // Two rows of 50 columns make 100 characters. The second row starts at position 50, so the key
    // is 50 blanks, "ABC" and 47 blanks.
    EXPECT_EQ(storedKey(ExamMode::Single, QStringLiteral("7"), QStringLiteral("sozel_d")).toString(),
              blanks(50) + QStringLiteral("ABC") + blanks(47));
    EXPECT_EQ(geciciKey(ExamMode::Single, QStringLiteral("sozel_d")), before);
    // The leading '<' is that of "<no row>", which storedKey() returns when the exam is not found.
    EXPECT_TRUE(storedKey(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("sozel_d")).toString().startsWith(u'<'))
        << "the multi-course database is not touched";
    f->exitButton()->click();
    EXPECT_FALSE(w->menusLocked());
}

TEST_F(AnswerKeyFrameTest, WithoutACurrentExamNothingOpens)
{
    w->cevap_Click();
    EXPECT_FALSE(frame(ExamMode::Multi)->isVisible());
    EXPECT_FALSE(w->menusLocked());
    // Without an exam number the click must not leave an empty row behind either.
    EXPECT_EQ(w->store().cevap(ExamMode::Multi)->recordCount(), 0);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(AnswerKeyFrameTest, EscInAKeyBoxEndsTheProgramWithoutSaving)
{
    chooseExam(QStringLiteral("7"));
    w->cevap_Click();
    AnswerKeyFrame *f = frame(ExamMode::Multi);
    type(f->keyBox(0), QStringLiteral("abc"));
    // This needs a real key code, which type() does not send.
    QTest::keyClick(f->keyBox(0), Qt::Key_Escape);
    EXPECT_TRUE(ui.ended);
    // Opening the frame had added the row, so a null field shows that the typed "abc" was not
    // written.
    EXPECT_TRUE(storedKey(ExamMode::Multi, QStringLiteral("7"), QStringLiteral("sozel_a")).isNull());
}

// The rulers stand over the columns of their box: the first ruler character starts where the
// box draws its first character.
TEST_F(AnswerKeyFrameTest, RulersAndLegendAreThere)
{
    chooseExam(QStringLiteral("7"));
    w->cevap_Click();
    AnswerKeyFrame *f = frame(ExamMode::Multi);
    for (int row = 0; row < 5; ++row) {
        QWidget *tens = f->findChild<QWidget *>(QStringLiteral("tensRuler_%1").arg(row));
        QWidget *units = f->findChild<QWidget *>(QStringLiteral("unitsRuler_%1").arg(row));
        ASSERT_TRUE(tens && units);
        // The tens ruler must end above the top edge of its box, so that it does not cover the
        // typed letters.
        EXPECT_LT(tens->geometry().bottom(), f->keyBox(row)->geometry().top());
        // Digits and answers share a font family; with different letter widths the columns would
        // drift apart along the 50 positions.
        EXPECT_EQ(units->font().family(), f->keyBox(row)->font().family());
        EXPECT_EQ(f->keyBox(row)->maxLength(), 50);
    }
    QStringList texts;
    for (QLabel *l : f->findChildren<QLabel *>())
        texts.append(l->text());
    for (const char16_t *t : {u"Hatalı Sorular için", u"boşluk", u"Soru İptal", u"Bütün şıklar doğru", u"Kitapçık Türü",
                              u"KİTAPÇIK TÜRÜNÜ DEĞİŞTİRMEDEN ÖNCE KAYDET TUŞUNA BASMAYI UNUTMAYIN."})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    EXPECT_EQ(f->exitButton()->text(), QStringLiteral("Çı&kış"));
    EXPECT_EQ(f->saveButton()->text(), QStringLiteral("Kay&det"));
    f->exitButton()->click();
}

// "&Optik Okuyucu" starts the command of kurulum.ini, read when the command runs.
TEST_F(AnswerKeyFrameTest, TheReaderProgramIsTheInstallationsCommand)
{
    // The launcher collects start requests in a list, which lets the test compare program and
    // arguments.
    test::RecordingLauncher launcher;
    w->Toolbar1_ButtonClick(QStringLiteral("OptikOku"));
    EXPECT_TRUE(launcher.started.isEmpty()) << "no sekoku.exe in the folder or on the PATH";
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Optik Okuyucu Programı bulunamadı.")});

    app::InstallationSettings settings = app::readInstallationSettings(program.folder());
    // The quoted part must reach the shell as one argument, with its quotes removed and the '&'
    // kept for the shell to handle.
    settings.readerProgram = QStringLiteral("sh -c \"okuyucu &\"");
    ASSERT_TRUE(app::writeInstallationSettings(program.folder(), settings).ok());
    ui.clear();
    // The window was built before the settings were written, so this start succeeds only if the
    // command is read again at the click.
    w->optik_Click();
    ASSERT_EQ(launcher.started.size(), 1);
    // The bare name "sh" is resolved to its full path before the start.
    EXPECT_EQ(launcher.started[0].program, QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_EQ(launcher.started[0].arguments, (QStringList{QStringLiteral("-c"), QStringLiteral("okuyucu &")}));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(w->menusLocked());
}

} // namespace
