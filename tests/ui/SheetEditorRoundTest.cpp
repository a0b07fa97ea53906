// A whole round of work in each sheet editor, driven through its buttons and boxes with the
// user interface scripted: import, paging, searches, a correction, new sheets, a grid round
// trip, an assignment as key, a deletion, and the reader file afterwards byte for byte.
#include "sheets/SheetEditorFrame.h"
#include "sheets/SingleSheetWindow.h"

#include "data/Recordset.h"
#include "sheets/AnswerKeyFrame.h"
#include "sheets/QtRecordEditorPanel.h"
#include "sheets/SheetEditing.h"
#include "sheets/SheetGridDialog.h"
#include "support/DataFixture.h"
#include "support/FakeMainServices.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/GuiFonts.h"
#include "widgets/QtPictureButton.h"
#include "support/Printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tezra;
using namespace tezra::sheets;

namespace {

void typeText(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Replaces a box's text by what is typed.
void retype(QLineEdit *box, const QString &text)
{
    box->clear();
    typeText(box, text);
}

// A line of the reader file: the fields filled up with blanks to their widths (code page
// 1254 bytes as written here, independent of the program's codec).
QByteArray line(const QByteArray &name, const QByteArray &number, const QByteArray &booklet, const QByteArray &answers,
                int numberWidth, int answerWidth)
{
    auto pad = [](QByteArray b, int w) { return b.leftJustified(w, ' ', true); };
    return pad(name, 20) + pad(number, numberWidth) + pad(booklet, 1) + pad(answers, answerWidth) + "\r\n";
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SheetEditorRoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        host.resize(760, 560);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        app.state.multiCourseExamNo = QStringLiteral("12");
        app.state.singleCourseExamNo = QStringLiteral("7");
    }

    static void click(RecordEditorPanel *panel, EditorAction action)
    {
        PictureButton *b = panel->button(action);
        ASSERT_TRUE(b);
        ASSERT_FALSE(b->isHidden()) << "button " << int(action) << " is hidden";
        b->click();
    }
    // The reader file of one sheet, at `path`, imported through "&Kontrol" into a new frame.
    SheetEditorFrame *frameOnOneSheet(const QString &path)
    {
        auto *frame = new SheetEditorFrame(app, app.readerFile, &host);
        writeFile(path, oneSheet());
        ui.answerFile(path);
        SheetEditorFrame::kontrol_Click(app, frame, &host);
        return frame;
    }
    static QByteArray oneSheet() { return line("TEK", "1", "A", "ABC", 10, 250); }
    // "Tablo", with `inside` run on the grid while it is open.
    static void throughGrid(RecordEditorPanel *panel, std::function<void(SheetGridDialog &)> inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *grid = qobject_cast<SheetGridDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(grid);
            ran = true;
            inside(*grid);
            grid->close();
        });
        click(panel, EditorAction::Table);
        EXPECT_TRUE(ran);
    }
    // The key row of an exam in Cevap, read on a connection of the test's own.
    QStringList keyRow(const QString &database, const QString &examNo, const QString &table = QStringLiteral("Cevap"))
    {
        auto db = data::Database::open(app.store().filePath(database));
        EXPECT_TRUE(db.ok());
        auto rs = (*db)->openTable(table);
        EXPECT_TRUE(rs.ok());
        if (table == QStringLiteral("Cevap")) {
            EXPECT_TRUE((*rs)->findFirst(QStringLiteral("S_NO"), examNo).ok());
            if ((*rs)->noMatch())
                return {QStringLiteral("(no row)")};
        } else {
            EXPECT_TRUE((*rs)->moveFirst().ok());
        }
        QStringList keys;
        for (char16_t b = u'a'; b <= u'e'; ++b)
            keys.append((*rs)->value(QStringLiteral("sozel_") + QChar(b)).toString());
        return keys;
    }

    test::ScriptedUserInterface ui;
    test::FakeMainServices app;
    QWidget host;
};

TEST_F(SheetEditorRoundTest, MultiCourseFrame)
{
    const QString path = app.program.path(QStringLiteral("okuma.txt"));
    const QByteArray second = "AB*a\x81" + QByteArray(245, 'C');
    writeFile(path, line("AYDIN AL\xDD", "1001", "A", QByteArray("ABCDE").repeated(50), 10, 250) +
                        line("BORA \xC7" "EL\xDD" "K", "1002", "B", second, 10, 250) +
                        "ayd\xFDnl\xFD \xFE" "eyma       1003      DABC\r\n" // short: 3 answers
                        "\r\n");                                          // an empty line: no sheet

    auto *frame = new SheetEditorFrame(app, app.readerFile, &host);
    RecordEditorPanel *panel = frame->panel();
    auto *name = frame->txtFi(0);

    // "&Kontrol": the file chosen, three sheets imported, the first shown.
    ui.answerFile(path);
    SheetEditorFrame::kontrol_Click(app, frame, &host);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->title(), path);
    EXPECT_TRUE(app.locked);
    EXPECT_EQ(app.readerFile, path);
    EXPECT_EQ(name->text(), QStringLiteral("AYDIN ALİ           "));
    EXPECT_EQ(frame->txtFi(4)->text(), QStringLiteral("ABCDE").repeated(10));
    EXPECT_EQ(frame->txtFi(3)->text(), QStringLiteral("ABCDE").repeated(10)); // the fifth row
    EXPECT_TRUE(ui.messages().isEmpty());

    // Paging to both ends.
    click(panel, EditorAction::Next);
    click(panel, EditorAction::Next);
    EXPECT_EQ(frame->txtFi(1)->text(), QStringLiteral("1003      "));
    EXPECT_EQ(frame->txtFi(4)->text(), QStringLiteral("ABC"));
    EXPECT_EQ(frame->txtFi(5)->text(), QString());
    click(panel, EditorAction::Next);
    click(panel, EditorAction::First);
    click(panel, EditorAction::Previous);
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("Dosyadaki Son Kayıt"), QStringLiteral("Dosyadaki İlk Kayıt")}));
    EXPECT_EQ(frame->txtFi(1)->text(), QStringLiteral("1001      "));
    EXPECT_TRUE(panel->button(EditorAction::Search)->isHidden());
    EXPECT_FALSE(panel->caption(EditorAction::Search)->isHidden()); // the caption stays
    ui.clear();

    // A name search continued three times: both "ayd…" sheets, then none, then anew.
    click(panel, EditorAction::Clear);
    typeText(name, QStringLiteral("ayd"));
    EXPECT_EQ(name->text(), QStringLiteral("AYD"));
    click(panel, EditorAction::Search);
    EXPECT_EQ(frame->txtFi(1)->text(), QStringLiteral("1001      "));
    click(panel, EditorAction::Search);
    EXPECT_EQ(frame->txtFi(1)->text(), QStringLiteral("1003      "));
    click(panel, EditorAction::Search);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Aradığınız Kayıt Bulunamadı")});
    click(panel, EditorAction::Search);
    EXPECT_EQ(frame->txtFi(1)->text(), QStringLiteral("1003      "));
    EXPECT_EQ(ui.messages().size(), 1);

    // A correction of the second sheet: booklet and first answer.
    click(panel, EditorAction::Previous);
    EXPECT_EQ(name->text(), QStringLiteral("BORA ÇELİK          "));
    retype(frame->txtFi(2), QStringLiteral("c"));
    EXPECT_EQ(frame->txtFi(2)->text(), QStringLiteral("C"));
    frame->txtFi(4)->setText(QStringLiteral("E") + frame->txtFi(4)->text().mid(1));
    click(panel, EditorAction::Save);
    EXPECT_TRUE(panel->button(EditorAction::Save)->isHidden());

    // New sheets: one with only its first answer row typed, one more.
    click(panel, EditorAction::New);
    EXPECT_TRUE(panel->button(EditorAction::First)->isHidden());
    typeText(name, QStringLiteral("yeni öğrenci"));
    typeText(frame->txtFi(1), QStringLiteral("2001"));
    typeText(frame->txtFi(4), QStringLiteral("abcde"));
    click(panel, EditorAction::Save);
    EXPECT_EQ(frame->txtFi(2)->text(), QStringLiteral("A"));
    EXPECT_EQ(frame->txtFi(4)->text(), QStringLiteral("ABCDE").leftJustified(50));
    click(panel, EditorAction::New);
    typeText(name, QStringLiteral("zeki"));
    typeText(frame->txtFi(1), QStringLiteral("2002"));
    typeText(frame->txtFi(2), QStringLiteral("e"));
    typeText(frame->txtFi(3), QStringLiteral("eeeee"));
    click(panel, EditorAction::Save);
    EXPECT_TRUE(ui.messages().size() == 1);

    // The grid, opened on the first sheet, closed on the fifth.
    click(panel, EditorAction::First);
    throughGrid(panel, [](SheetGridDialog &g) {
        EXPECT_EQ(g.navigatorCaption(), QStringLiteral("Record: 1"));
        g.setCurrentPosition(4);
    });
    EXPECT_EQ(frame->returnPosition(), QVariant(4));
    EXPECT_EQ(frame->editor().currentPosition(), 4);
    EXPECT_EQ(name->text(), QStringLiteral("ZEKİ"));
    EXPECT_FALSE(panel->button(EditorAction::Delete)->isHidden());

    // The corrected sheet as key of booklet C; its question is answered Cancel.
    click(panel, EditorAction::First);
    click(panel, EditorAction::Next);
    ASSERT_EQ(frame->txtFi(2)->text(), QStringLiteral("C"));
    ui.clear();
    frame->findChild<QPushButton *>(QStringLiteral("Command24"))->click();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Cevap Anahtarı olarak atama tamam.\rBu kayıt silinecek"));
    EXPECT_EQ(ui.shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::Warning);
    const QString key = QStringLiteral("EB*a") + QChar(0x81) + QString(245, u'C');
    EXPECT_EQ(keyRow(files::multiDatabase, QStringLiteral("12")), (QStringList{{}, {}, key, {}, {}}));
    EXPECT_EQ(keyRow(files::multiDatabase, {}, QStringLiteral("gecicicevap")), (QStringList{{}, {}, key, {}, {}}));

    // The first sheet deleted; the one after it shows. The notice of the assignment headed
    // only the question that followed it.
    click(panel, EditorAction::First);
    ui.clear();
    ui.answerQuestion(Answer::Ok);
    click(panel, EditorAction::Delete);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Bu kayıt silinecek"));
    EXPECT_EQ(name->text(), QStringLiteral("BORA ÇELİK          "));

    // "Çıkış": the file rewritten, the frame closed, the menus unlocked.
    click(panel, EditorAction::Exit);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(app.locked);
    const QByteArray expected = line("BORA \xC7" "EL\xDD" "K", "1002", "C", "EB*a\x81" + QByteArray(245, 'C'), 10, 250) +
                                line("ayd\xFDnl\xFD \xFE" "eyma", "1003", "D", "ABC", 10, 250) +
                                line("YEN\xDD \xD6\xD0RENC\xDD", "2001", "A", "ABCDE", 10, 250) +
                                line("ZEK\xDD", "2002", "E", QByteArray(200, ' ') + "EEEEE", 10, 250);
    EXPECT_EQ(readFile(path), expected);
}

TEST_F(SheetEditorRoundTest, SingleCourseForm)
{
    const QString path = app.program.path(QStringLiteral("DBS.dat"));
    writeFile(path, line("\xD6ZT\xDCRK EL\xDD" "F", "20230001", " ", QByteArray("ABCDE").repeated(20), 11, 100) +
                        line("KARA MEHMET", "20230002", "B", "E*\x9D" + QByteArray(97, 'D'), 11, 100) +
                        line("\xD6ZDEM\xDDR AL\xDD", "20230003", "C", "ABC", 11, 100));

    app.currentMode = ExamMode::Single;
    ui.answerInput(QStringLiteral("DBS"));
    SheetEditorFrame::kontrol_Click(app, nullptr, &host);
    SingleSheetWindow *form = SingleSheetWindow::openWindow();
    ASSERT_TRUE(form);
    EXPECT_TRUE(app.locked);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].kind, test::ScriptedUserInterface::Shown::Input);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Dosya Adını Giriniz"));
    ui.clear();
    RecordEditorPanel *panel = form->panel();
    QLineEdit *name = form->txtFields(0);
    QLineEdit *number = form->txtFields(1);
    EXPECT_EQ(name->text(), QStringLiteral("ÖZTÜRK ELİF         "));
    EXPECT_EQ(form->txtFields(3)->text(), QStringLiteral("A")); // a blank booklet column

    // Paging to both ends.
    click(panel, EditorAction::Last);
    click(panel, EditorAction::Next);
    click(panel, EditorAction::First);
    click(panel, EditorAction::Previous);
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("Dosyadaki Son Kayıt"), QStringLiteral("Dosyadaki İlk Kayıt")}));
    ui.clear();

    // The name search continued: both "Ö…" sheets, then none, then anew from the box.
    click(panel, EditorAction::Clear);
    typeText(name, QStringLiteral("ö"));
    click(panel, EditorAction::Search);
    EXPECT_EQ(number->text(), QStringLiteral("20230001   "));
    click(panel, EditorAction::Search);
    EXPECT_EQ(number->text(), QStringLiteral("20230003   "));
    click(panel, EditorAction::Search);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Aradığınız Kayıt Bulunamadı")});
    click(panel, EditorAction::Search);
    EXPECT_EQ(number->text(), QStringLiteral("20230003   "));

    // The number search: exact, from the first row; a failed one keeps the sheet shown.
    click(panel, EditorAction::Clear);
    typeText(number, QStringLiteral("20230002"));
    click(panel, EditorAction::NumberSearch);
    EXPECT_EQ(name->text(), QStringLiteral("KARA MEHMET         "));
    number->setText(QStringLiteral("2023000"));
    click(panel, EditorAction::NumberSearch);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("Aradığınız Kayıt Bulunamadı"));
    EXPECT_EQ(form->editor().currentPosition(), 1);

    // A correction: the booklet of KARA MEHMET.
    number->setText(QStringLiteral("20230002   "));
    retype(form->txtFields(3), QStringLiteral("c"));
    click(panel, EditorAction::Save);

    // A new sheet with only its first answer row; the booklet is required here.
    click(panel, EditorAction::New);
    typeText(name, QStringLiteral("yıldız"));
    typeText(number, QStringLiteral("20230004"));
    typeText(form->txtFields(4), QStringLiteral("abc"));
    click(panel, EditorAction::Save);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("Eksik bilgi girişi yaptınız"));
    EXPECT_EQ(form->txtFields(5)->text(), QString(50, u' '));
    typeText(form->txtFields(3), QStringLiteral("b"));
    click(panel, EditorAction::Save);
    click(panel, EditorAction::New);
    typeText(name, QStringLiteral("son"));
    typeText(number, QStringLiteral("20230005"));
    typeText(form->txtFields(3), QStringLiteral("d"));
    click(panel, EditorAction::Save);
    ui.clear();

    // The grid round trip to the fifth sheet.
    click(panel, EditorAction::First);
    throughGrid(panel, [](SheetGridDialog &g) {
        EXPECT_EQ(g.objectName(), QStringLiteral("FrmGridD"));
        g.setCurrentPosition(4);
    });
    EXPECT_EQ(name->text(), QStringLiteral("SON"));

    // KARA MEHMET, now of booklet C, as key of booklet C; Cancel keeps the sheet.
    number->setText(QStringLiteral("20230002"));
    click(panel, EditorAction::NumberSearch);
    ASSERT_EQ(form->txtFields(3)->text(), QStringLiteral("C"));
    form->findChild<QPushButton *>(QStringLiteral("Command24"))->click();
    EXPECT_EQ(ui.shown.last().text, QStringLiteral("Cevap Anahtarı olarak atama tamam.\rBu kayıt silinecek"));
    const QString key = QStringLiteral("E*") + QChar(0x9D) + QString(97, u'D');
    EXPECT_EQ(keyRow(files::singleDatabase, QStringLiteral("7")), (QStringList{{}, {}, key, {}, {}}));
    // The single-course mode leaves gecicicevap alone.
    EXPECT_EQ(keyRow(files::singleDatabase, {}, QStringLiteral("gecicicevap")), (QStringList{{}, {}, {}, {}, {}}));

    // The first sheet deleted.
    click(panel, EditorAction::First);
    ui.answerQuestion(Answer::Ok);
    click(panel, EditorAction::Delete);
    EXPECT_EQ(name->text(), QStringLiteral("KARA MEHMET         "));

    click(panel, EditorAction::Exit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(SingleSheetWindow::openWindow());
    EXPECT_FALSE(app.locked);
    const QByteArray expected = line("KARA MEHMET", "20230002", "C", "E*\x9D" + QByteArray(97, 'D'), 11, 100) +
                                line("\xD6ZDEM\xDDR AL\xDD", "20230003", "C", "ABC", 11, 100) +
                                line("YILDIZ", "20230004", "B", "ABC", 11, 100) +
                                line("SON", "20230005", "D", "", 11, 100);
    EXPECT_EQ(readFile(path), expected);
}

} // namespace

namespace {

TEST_F(SheetEditorRoundTest, KontrolThatStopsLeavesTheFrameClosedAndTheMenusFree)
{
    const QString path = app.program.path(QStringLiteral("bir.dat"));
    SheetEditorFrame *frame = frameOnOneSheet(path);
    ASSERT_TRUE(frame->isVisible());
    frame->panel()->button(EditorAction::Exit)->click();

    // Cancelled: the sheets of the earlier import stay, the path is emptied.
    SheetEditorFrame::kontrol_Click(app, frame, &host);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(app.locked);
    EXPECT_EQ(app.readerFile, QString());
    EXPECT_EQ(app.store().data1().recordset()->recordCount(), 1);
    EXPECT_TRUE(ui.messages().isEmpty());

    // No such file.
    const QString missing = app.program.path(QStringLiteral("yok.dat"));
    ui.answerFile(missing);
    SheetEditorFrame::kontrol_Click(app, frame, &host);
    EXPECT_EQ(ui.messages(), QStringList{missing + QStringLiteral(" isimli dosya bulunamadı")});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(app.locked);
    EXPECT_EQ(app.readerFile, missing);

    // A file of empty lines only.
    ui.clear();
    writeFile(path, "\r\n\r\n");
    ui.answerFile(path);
    SheetEditorFrame::kontrol_Click(app, frame, &host);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Dosyada bilgi bulunmamaktadır")});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(app.locked);
    EXPECT_EQ(app.store().data1().recordset()->recordCount(), 0);
}

TEST_F(SheetEditorRoundTest, EscEndsTheProgramFromTheFrameButNotFromTheForm)
{
    auto *frame = new SheetEditorFrame(app, app.readerFile, &host);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(frame->txtFi(4), &esc);
    EXPECT_TRUE(ui.ended);
    ui.ended = false;

    writeFile(app.program.path(QStringLiteral("DBS.dat")), line("AD", "1", "A", "", 11, 100));
    app.currentMode = ExamMode::Single;
    ui.answerInput(QStringLiteral("DBS"));
    SheetEditorFrame::kontrol_Click(app, frame, &host);
    SingleSheetWindow *form = SingleSheetWindow::openWindow();
    ASSERT_TRUE(form);
    form->txtFields(0)->setText(QStringLiteral("X"));
    QApplication::sendEvent(form->txtFields(0), &esc);
    EXPECT_FALSE(ui.ended);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->txtFields(0)->text(), QStringLiteral("X"));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SheetEditorRoundTest, ASingleCourseImportThatStopsClosesTheFormWithoutWritingBack)
{
    app.currentMode = ExamMode::Single;
    const auto open = [this] {
        SheetEditorFrame::kontrol_Click(app, nullptr, &host);
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Cancelled, and a name whose file does not exist: closed, menus unlocked.
    open();
    EXPECT_FALSE(SingleSheetWindow::openWindow());
    EXPECT_FALSE(app.locked);
    ui.answerInput(QStringLiteral("YOK"));
    open();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("YOK.dat isimli dosya bulunamadı")});
    EXPECT_FALSE(SingleSheetWindow::openWindow());
    EXPECT_FALSE(app.locked);

    // A file that cannot be imported (here: the table lacks the booklet field): the file
    // is never replaced, neither by an empty one nor by anything else.
    const QString path = app.program.path(QStringLiteral("DBS.dat"));
    const QByteArray content = line("AD", "1", "A", "ABC", 11, 100);
    writeFile(path, content);
    {
        data::Database *db = app.store().single();
        ASSERT_TRUE(db->dropTable(QStringLiteral("OSGECICI")).ok());
        ASSERT_TRUE(db->createTable(QStringLiteral("OSGECICI"), {data::FieldDef::text(QStringLiteral("E_Adi"), 20)}).ok());
    }
    ui.clear();
    ui.answerInput(QStringLiteral("DBS"));
    open();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("aktarılamadı"))) << ui.messages()[0].toStdString();
    EXPECT_FALSE(SingleSheetWindow::openWindow());
    EXPECT_FALSE(app.locked);
    EXPECT_EQ(readFile(path), content);
}

} // namespace

namespace {

// A key that cannot be stored (here: the key table is not open) is told, and the sheet is
// not offered for deletion under the notice of an assignment that did not happen.
TEST_F(SheetEditorRoundTest, AKeyThatCannotBeStoredIsToldAndKeepsTheSheet)
{
    SheetEditorFrame *frame = frameOnOneSheet(app.program.path(QStringLiteral("bir.dat")));
    ASSERT_TRUE(frame->isVisible());
    app.store().datPrimaryRS().close();
    ui.clear();
    frame->findChild<QPushButton *>(QStringLiteral("Command24"))->click();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].kind, test::ScriptedUserInterface::Shown::Message);
    EXPECT_TRUE(ui.shown[0].text.startsWith(QStringLiteral("Cevap anahtarı kaydedilemedi."))) << ui.shown[0].text.toStdString();
    EXPECT_EQ(app.store().data1().recordset()->recordCount(), 1);
    frame->panel()->button(EditorAction::Exit)->click();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(SheetEditorRoundTest, AFileThatCannotBeWrittenKeepsTheFrameOpen)
{
    const QString path = app.program.path(QStringLiteral("bir.dat"));
    SheetEditorFrame *frame = frameOnOneSheet(path);
    ASSERT_TRUE(frame->isVisible());
    // A folder now stands where the file was: nothing can replace it.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    frame->panel()->button(EditorAction::Exit)->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("Düzeltmeler kaybolmadı"))) << ui.messages()[0].toStdString();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(app.locked);
    EXPECT_EQ(app.store().data1().recordset()->recordCount(), 1);

    // Once the file can be written, "Çıkış" closes.
    ASSERT_TRUE(QDir().rmdir(path));
    frame->panel()->button(EditorAction::Exit)->click();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(app.locked);
    EXPECT_EQ(readFile(path), oneSheet());
}

} // namespace

// The program folder is made current once at start-up; the editors and their grid open the
// program folder's databases and files by absolute paths and leave the current folder as a
// file dialog or anything else left it.
TEST_F(SheetEditorRoundTest, TheEditorsWorkInTheProgramFolderAndLeaveTheCurrentFolderAlone)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString current = QDir::currentPath();

    SheetEditorFrame *frame = frameOnOneSheet(app.program.path(QStringLiteral("okuma.dat")));
    EXPECT_EQ(frame->txtFi(0)->text(), QStringLiteral("TEK                 "));
    throughGrid(frame->panel(), [](SheetGridDialog &g) { EXPECT_EQ(g.navigatorCaption(), QStringLiteral("Record: 1")); });
    EXPECT_EQ(QDir::currentPath(), current) << "multi-course frame";

    app.currentMode = ExamMode::Single;
    writeFile(app.program.path(QStringLiteral("DBS.dat")), line("TEK", "5", "B", "ABC", 11, 100));
    ui.answerInput(QStringLiteral("DBS"));
    SheetEditorFrame::kontrol_Click(app, nullptr, &host);
    SingleSheetWindow *form = SingleSheetWindow::openWindow();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->txtFields(3)->text(), QStringLiteral("B"));
    throughGrid(form->panel(), [](SheetGridDialog &g) { EXPECT_EQ(g.navigatorCaption(), QStringLiteral("Record: 1")); });
    EXPECT_TRUE(form->close());
    EXPECT_EQ(QDir::currentPath(), current) << "single-course form";
    EXPECT_FALSE(QFile::exists(QDir(current).filePath(QStringLiteral("DBS.dat"))));
    EXPECT_EQ(readFile(app.program.path(QStringLiteral("DBS.dat"))), line("TEK", "5", "B", "ABC", 11, 100));
    QDir::setCurrent(before);
}

TEST_F(SheetEditorRoundTest, TheSheetWindowsTakeTheProgramsFonts)
{
    SheetEditorFrame *frame = frameOnOneSheet(app.program.path(QStringLiteral("okuma.dat")));
    QFont gridFont;
    throughGrid(frame->panel(), [&](SheetGridDialog &g) { gridFont = g.findChild<QWidget *>(QStringLiteral("grdDataGrid"))->font(); });
    const struct {
        const char *what;
        QFont font;
        QFont expected;
    } cases[] = {
        {"sheet frame", frame->font(), formFont()},
        {"answer row box", frame->txtFi(4)->font(), fixedFont(8.25)},
        {"answer-key box", keyFont(), fixedFont(9.75)},
        {"grid", gridFont, fixedFont(9)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.font.family(), c.expected.family()) << c.what;
        EXPECT_EQ(c.font.pointSizeF(), c.expected.pointSizeF()) << c.what;
    }
    EXPECT_NE(formFont().family(), QStringLiteral("Arial")) << "mapped to the installed family";
}
