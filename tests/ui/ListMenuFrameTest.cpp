// The list menus driven as a user would: the command, the lock, the sort choices set by the
// exam selector, every button, and the viewers' one window per list.
#include "app/MainWindow.h"
#include "exams/ExamSelectorFrame.h"
#include "lists/ListMenuFrame.h"
#include "lists/ListViewerWindow.h"
#include "support/FakeMainServices.h"
#include "support/ListExam.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedUserInterface.h"
#include "widgets/GuiModeColours.h"
#include "support/Printers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tezra;
using namespace tezra::lists;

namespace {

// Finds a button by its object name. A missing one is recorded as a failure under that name and
// null is returned, since ASSERT cannot be used in a function with a result.
QPushButton *button(QWidget *frame, const char *name)
{
    auto *b = frame->findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Converts each of the four numbers by itself, so the expected width is twips(w) and not the
// difference of two converted edges, which rounding could make a pixel different.
QRect twipsRect(int l, int t, int w, int h)
{
    return QRect(twips(l), twips(t), twips(w), twips(h));
}

// Builds both frames without a window or an exam and compares them with fixed tables of captions
// and positions, given in twips.
TEST(ListMenuLayout, EveryButtonWithItsCaptionAndPlace)
{
    test::FakeMainServices app;
    ListSortOrder order;
    ListMenuFrame multi(app, ExamMode::Multi, order, nullptr);
    ListMenuFrame single(app, ExamMode::Single, order, nullptr);
    EXPECT_EQ(multi.objectName(), QStringLiteral("Frame3"));
    EXPECT_EQ(multi.size(), QSize(twips(7575), twips(4335)));
    EXPECT_EQ(single.objectName(), QStringLiteral("Frame9"));
    EXPECT_EQ(single.size(), QSize(twips(6015), twips(2895)));
    EXPECT_EQ(multi.palette().color(QPalette::Window), modeColour(ExamMode::Multi));
    EXPECT_EQ(single.palette().color(QPalette::Window), modeColour(ExamMode::Single));
    struct Case {
        QWidget *frame;
        const char *name;
        QString caption;
        int left, top, width, height;
    };
    // The position in the frame is part of each case, so moving a button means changing its row
    // here too.
    const Case cases[] = {
        {&multi, "Command13", QStringLiteral("&1. Grup"), 1680, 720, 1335, 735},
        {&multi, "Command10", QStringLiteral("&2. Grup"), 3120, 720, 1335, 735},
        {&multi, "Command7", QStringLiteral("&3. Grup"), 4560, 720, 1335, 735},
        {&multi, "Command8", QStringLiteral("&4. Grup"), 1680, 1680, 1335, 735},
        {&multi, "Command9", QStringLiteral("&5. Grup"), 3120, 1680, 1335, 735},
        {&multi, "Command12", QStringLiteral("&Tüm Dersler (Excel)"), 240, 2640, 1335, 735},
        {&multi, "Command3", QStringLiteral("&Tüm Dersler (Sadece Net)"), 1680, 2640, 1335, 735},
        {&multi, "Command6", QStringLiteral("Tüm &Dersler"), 3120, 2640, 1335, 735},
        {&multi, "Command11", QStringLiteral("Tüm D&ersler (Sadece Doğru)"), 4560, 2640, 1335, 735},
        // "&&" shows the ampersand itself: the button reads "(D & Y & N)".
        {&multi, "Command15", QStringLiteral("Tüm D&ersler             (D && Y && N)"), 6000, 2640, 1335, 735},
        {&multi, "Command5", QStringLiteral("&Kapat"), 4560, 3480, 1335, 735},
        {&single, "Command22", QStringLiteral("&Liste"), 240, 960, 1455, 615},
        {&single, "Command37", QStringLiteral("Sadece &Numara Olan Liste"), 2160, 960, 1455, 615},
        {&single, "Command20", QStringLiteral("&Kapat"), 4080, 960, 1455, 615},
    };
    for (const Case &c : cases) {
        QPushButton *b = button(c.frame, c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.caption) << c.name;
        EXPECT_EQ(b->geometry(), twipsRect(c.left, c.top, c.width, c.height)) << c.name;
    }
    // The table finds only buttons it names; the counts, 11 and 3 as in the table, catch an extra
    // one.
    EXPECT_EQ(multi.findChildren<QPushButton *>().size(), 11);
    EXPECT_EQ(single.findChildren<QPushButton *>().size(), 3);
    for (QWidget *frame : {static_cast<QWidget *>(&multi), static_cast<QWidget *>(&single)}) {
        auto *label = frame->findChild<QLabel *>(QStringLiteral("Label1"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Sıralama Şeklini Seçin :"));
    }
    auto *combo2 = multi.findChild<QComboBox *>(QStringLiteral("Combo2"));
    auto *combo6 = single.findChild<QComboBox *>(QStringLiteral("Combo6"));
    ASSERT_TRUE(combo2 && combo6);
    // The choices are fixed, so a user can pick a sort order but not type one.
    EXPECT_FALSE(combo2->isEditable());
    EXPECT_FALSE(combo6->isEditable());
    EXPECT_EQ(combo2->currentText(), QString()); // empty until an exam is made current
    EXPECT_EQ(combo2->count(), 3);
    EXPECT_EQ(combo2->itemText(2), QStringLiteral("Toplam Puan"));
    EXPECT_EQ(combo6->itemText(1), QStringLiteral("Öğrenci No"));
    EXPECT_EQ(combo2->geometry().left(), twips(2640));
    EXPECT_EQ(combo2->width(), twips(2655));
    EXPECT_EQ(combo6->geometry().left(), twips(2880));
}

// Both list menus on one host widget, with fake main services and real exam files. The members are
// public because the case tables take pointers such as &ListMenuTest::multi and their lambdas
// reach the members through a ListMenuTest reference; protected access would not allow either in a
// TEST_F body.
class ListMenuTest : public testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        ASSERT_TRUE(test::installReports(app.folder.path()));
        // The two blanks belong to the exam number. The state must carry the same text, as a later
        // case with "12" is refused.
        ASSERT_TRUE(test::writeMultiCourseExam(app.folder.path(), QStringLiteral("12  ")));
        ASSERT_TRUE(test::writeSingleCourseExam(app.folder.path(), QStringLiteral("5")));
        // The host owns both frames. It is declared after app and order, so it is destroyed first
        // and the frames go while what they were given still exists.
        multi = new ListMenuFrame(app, ExamMode::Multi, order, &host);
        single = new ListMenuFrame(app, ExamMode::Single, order, &host);
        // Stands in for the export: it only notes the index it is handed, so no workbook is
        // written.
        multi->setExcelExport([this](const std::optional<QString> &index) { exports.append(index); });
        host.resize(800, 600);
    }
    // The viewers have no parent widget, so neither the host nor the fixture would delete them,
    // and an open one would be found by the next test through the static openWindow.
    void TearDown() override { ListViewerWindow::closeAll(); }

    // Does by hand what the exam selector does in the main window: it sets the state and the first
    // sort choice of each menu. It is not part of SetUp because some tests start without an exam.
    void makeCurrent()
    {
        app.state = test::listExamState(QStringLiteral("12  "), QStringLiteral("5"));
        multi->setSortChoice(QStringLiteral("Toplam Puan"));
        single->setSortChoice(QStringLiteral("Adı Soyadı"));
    }
    // Picks a sort choice as a user would. findText gives -1 for an unknown text, which empties
    // the combo, and the check then reports it.
    void choose(ListMenuFrame *frame, const QString &text)
    {
        auto *combo = frame->findChild<QComboBox *>();
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->currentText(), text);
    }

    test::ScriptedUserInterface ui;
    test::FakeMainServices app;
    // One order for both menus: a list button in either changes what the export is given.
    ListSortOrder order;
    QWidget host;
    ListMenuFrame *multi = nullptr;
    ListMenuFrame *single = nullptr;
    // An entry of nullopt means that no list button had set an index when the export was pressed.
    QList<std::optional<QString>> exports;
};

bool multiCourse(ListId id)
{
    return listKind(id).mode == ExamMode::Multi;
}

// Reads the student numbers in the order of the recordset's index, trimmed of their padding. It
// moves the window's own recordset and leaves it at the end, or at the first step that fails.
QStringList numbersOf(ListViewerWindow *w)
{
    QStringList out;
    data::Recordset *rs = w->results();
    for (Status s = rs->moveFirst(); s.ok() && !rs->eof(); s = rs->moveNext())
        out.append(rs->value(QStringLiteral("E_Grno")).toString().trimmed());
    return out;
}

// Presses each button that loads a list, ten in all, and checks the window, its headings and the
// order of its rows.
TEST_F(ListMenuTest, EachButtonShowsItsListInTheChosenOrder)
{
    makeCurrent();
    struct Case {
        ListMenuFrame *ListMenuTest::*frame;
        const char *button;
        ListId list;
    };
    const Case cases[] = {
        {&ListMenuTest::multi, "Command13", ListId::GYGKListe}, {&ListMenuTest::multi, "Command10", ListId::EBListe},
        {&ListMenuTest::multi, "Command7", ListId::Liste3},     {&ListMenuTest::multi, "Command8", ListId::Liste4},
        {&ListMenuTest::multi, "Command3", ListId::TamListe},   {&ListMenuTest::multi, "Command6", ListId::TamListe2},
        {&ListMenuTest::multi, "Command11", ListId::TamListe3}, {&ListMenuTest::multi, "Command15", ListId::TamListe4},
        {&ListMenuTest::single, "Command22", ListId::ListeD},   {&ListMenuTest::single, "Command37", ListId::ListeDNo},
    };
    for (const Case &c : cases) {
        // click() runs the whole load before it returns, so the window can be looked up on the
        // next line.
        button(this->*c.frame, c.button)->click();
        ListViewerWindow *w = ListViewerWindow::openWindow(c.list);
        ASSERT_NE(w, nullptr) << c.button;
        EXPECT_EQ(w->objectName(), QString::fromUtf16(listKind(c.list).viewerName));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Liste"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->parentWidget(), nullptr);
        EXPECT_NE(w->findChild<QWidget *>(QStringLiteral("CRViewer1")), nullptr);
        EXPECT_EQ(w->pageIndex(), 0);
        EXPECT_EQ(w->document().text(QStringLiteral("Text19")),
                  multiCourse(c.list) ? QStringLiteral("İSTANBUL TIP FAKÜLTESİ") : QStringLiteral("SAĞLIK YÜKSEKOKULU"));
        EXPECT_FALSE(ui.busy) << c.button;
        // From here to the end of the loop body this name hides the helper function, so the call
        // to the helper has to stay above it.
        const bool multiCourse = listKind(c.list).mode == ExamMode::Multi;
        // Right after the exam was made current: by rank, or by name in the single-course mode.
        EXPECT_EQ(w->text(QStringLiteral("Text25")), multiCourse ? QStringLiteral("Toplam Puan") : QStringLiteral("Adı Soyadı"));
        // The two orders share no position among the five students, so a list sorted by the other
        // key cannot pass. The number 77 comes last by rank and first by name.
        EXPECT_EQ(numbersOf(w).join(u' '), multiCourse ? QStringLiteral("2024000001 2024000005 2024000003 2024000004 77")
                                                       : QStringLiteral("77 2024000004 2024000005 2024000001 2024000003"));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(multi->isHidden() || !multi->isVisible());
}

// An open list is a picture of the order it was loaded with. The test follows one list through a
// second press, a close and a new load, with a second list open beside it.
TEST_F(ListMenuTest, ASecondPressOnlyBringsTheWindowToTheFront)
{
    makeCurrent();
    button(multi, "Command13")->click();
    ListViewerWindow *first = ListViewerWindow::openWindow(ListId::GYGKListe);
    ASSERT_NE(first, nullptr);
    choose(multi, QStringLiteral("Adı Soyadı"));
    button(multi, "Command13")->click();
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::GYGKListe), first);
    // The heading and the index must both stay, or the window would name an order its rows do not
    // follow.
    EXPECT_EQ(first->text(QStringLiteral("Text25")), QStringLiteral("Toplam Puan"));
    EXPECT_EQ(first->results()->index(), QStringLiteral("der_KPS"));
    // The new choice waits for the next list that loads, and for the export.
    EXPECT_EQ(order.ListSortIndex, QStringLiteral("E_Adi"));
    EXPECT_EQ(order.ListSortCaption, QStringLiteral("Adı Soyadı"));
    button(multi, "Command3")->click();
    ListViewerWindow *second = ListViewerWindow::openWindow(ListId::TamListe);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->results()->index(), QStringLiteral("E_Adi"));
    EXPECT_EQ(numbersOf(second).join(u' '), QStringLiteral("77 2024000004 2024000005 2024000001 2024000003"));
    // Closing one leaves the other and its connection.
    first->close();
    // A closed viewer is deleted later, by an event. No event loop runs here, so the event is
    // delivered by hand before the window is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::GYGKListe), nullptr);
    EXPECT_EQ(numbersOf(second).size(), 5);
    // Pressed again after closing, the list loads anew with the choice of now.
    button(multi, "Command13")->click();
    ASSERT_NE(ListViewerWindow::openWindow(ListId::GYGKListe), nullptr);
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::GYGKListe)->text(QStringLiteral("Text25")), QStringLiteral("Adı Soyadı"));
    // The single-course button restores the normal pointer itself for an open window.
    button(single, "Command22")->click();
    // The pointer is made busy by hand, as this press loads nothing and would otherwise leave
    // nothing to restore.
    ui.busy = true;
    button(single, "Command22")->click();
    EXPECT_FALSE(ui.busy);
}

// Goes through the ways an exam can have no results, in both modes. Each must give the same
// message, open no window, and leave the menu shown and the main menus locked, so that the user
// can choose again or close it.
TEST_F(ListMenuTest, AnExamWithoutResultsInTheOrderIsRefusedAndTheMenuStays)
{
    struct Case {
        const char *label;
        // Changes the fixture after the common reset. It gets the fixture as an argument because
        // the lambdas of the table capture nothing.
        std::function<void(ListMenuTest &)> arrange;
        ListMenuFrame *ListMenuTest::*frame;
        const char *button;
        ListId list;
    };
    const Case cases[] = {
        {"no exam made current", [](ListMenuTest &) {}, &ListMenuTest::multi, "Command13", ListId::GYGKListe},
        {"no single-course exam", [](ListMenuTest &) {}, &ListMenuTest::single, "Command37", ListId::ListeDNo},
        {"not evaluated",
         [](ListMenuTest &t) {
             // The exam is made current first and its number replaced afterwards, so the sort
             // choice is filled and only the missing results can cause the refusal.
             t.makeCurrent();
             t.app.state.multiCourseExamNo = QStringLiteral("99");
         },
         &ListMenuTest::multi, "Command6", ListId::TamListe2},
        {"the number without its blanks",
         [](ListMenuTest &t) {
             // The number is not padded or trimmed to make it fit: "12" does not find the results
             // stored for "12  ".
             t.makeCurrent();
             t.app.state.multiCourseExamNo = QStringLiteral("12");
         },
         &ListMenuTest::multi, "Command15", ListId::TamListe4},
        {"single-course exam not evaluated",
         [](ListMenuTest &t) {
             t.makeCurrent();
             t.app.state.singleCourseExamNo = QStringLiteral("6");
         },
         &ListMenuTest::single, "Command22", ListId::ListeD},
    };
    for (const Case &c : cases) {
        // All cases share one fixture, so order, state and both combos go back to their start
        // values; otherwise a case would inherit the exam of the one before.
        order = ListSortOrder{};
        app.state = CurrentExamState{};
        multi->setSortChoice(QString());
        single->setSortChoice(QString());
        c.arrange(*this);
        // Lock first and show next, the state in which a user finds the menu.
        app.lockMainMenus();
        (this->*c.frame)->show();
        ui.clear();
        ui.busy = false;
        button(this->*c.frame, c.button)->click();
        // Stops before shown[0] is read when there was no message.
        ASSERT_EQ(ui.messages().size(), 1) << c.label;
        EXPECT_EQ(ui.shown[0].text, QStringLiteral("Bu sınav değerlendirilmemiş. Lütfen değerlendirme işleminden sonra döküm alın"));
        EXPECT_EQ(ui.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Tezra"));
        EXPECT_EQ(ListViewerWindow::openWindow(c.list), nullptr) << c.label;
        EXPECT_FALSE(ui.busy) << c.label;
        // The host is never shown, so isVisible() would be false in any case; isVisibleTo(&host)
        // tells whether the frame itself was hidden.
        EXPECT_TRUE((this->*c.frame)->isVisibleTo(&host)) << c.label;
        EXPECT_TRUE(app.menusLocked()) << c.label;
        // Pressed again, it tries again and tells again.
        button(this->*c.frame, c.button)->click();
        EXPECT_EQ(ui.messages().size(), 2) << c.label;
    }
}

// Covers three ways out of a press: a list loaded, an open window raised and, for the
// single-course menu, a load refused.
TEST_F(ListMenuTest, OnlyTheButtonThatShowsTheBusyPointerRestoresIt)
{
    makeCurrent();
    // The multi-course buttons leave the pointer as they found it, on every way out.
    for (const char *b : {"Command13", "Command13", "Command3"}) {
        // Set before each press: the first Command13 loads its list, the second only raises it,
        // and Command3 loads another.
        ui.busy = true;
        button(multi, b)->click();
        EXPECT_TRUE(ui.busy) << b;
    }
    // The single-course buttons restore it after the load shown, the window only raised and
    // the load refused.
    for (int i = 0; i < 3; ++i) {
        ui.busy = false;
        // Passes 0 and 1 load and raise. For the refusal the window must be closed first, as an
        // open one would just be raised without looking at the exam number.
        if (i == 2) {
            ListViewerWindow::closeAll();
            app.state.singleCourseExamNo = QStringLiteral("99");
        }
        button(single, "Command22")->click();
        EXPECT_FALSE(ui.busy) << i;
    }
    EXPECT_EQ(ui.messages().size(), 1); // the refusal
}

// Makes a routine of the list throw, first on the opening page and then on a later one, and checks
// that the exception becomes a message and does not leave the viewer.
TEST_F(ListMenuTest, APageRoutineThatFailsIsToldAndOpensNoHalfFilledList)
{
    makeCurrent();
    // The logo switch is read inside the page header routine of the single-course lists.
    int calls = 0;
    // The number of the call that throws first. With 1 the opening page already fails; with 2 the
    // first call succeeds and the next one fails.
    int failFrom = 1;
    // The request is filled by hand and not by a menu button, so that its logo switch can be one
    // that throws.
    ListRequest request;
    request.programFolder = app.folder.path();
    request.state = &app.state;
    request.order.ListSortIndex = QStringLiteral("E_Adi");
    // Captures by reference, so setting calls and failFrom again further down changes what this
    // same request does.
    request.logoOnLists = [&] {
        if (++calls >= failFrom)
            throw std::runtime_error("logo ayarı okunamadı");
        return false;
    };
    ListViewerWindow::showList(ListId::ListeD, request);
    ASSERT_EQ(ui.messages().size(), 1);
    // The message has to name both the list and the routine that failed.
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ListeD"))) << ui.messages()[0].toStdString();
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("listLogo")));
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::ListeD), nullptr);

    // A routine that fails on a later page: the first page shows; paging on tells it once,
    // the window closes and the page is never shown.
    app.state = test::listExamState(QStringLiteral("12  "), QStringLiteral("6"));
    // Eighty students need more than one page, which the second part depends on. The request holds
    // a pointer to app.state, so it sees exam 6 without being changed.
    ASSERT_TRUE(test::writeSingleCourseExam(app.folder.path(), QStringLiteral("6"), test::manyListStudents(80)));
    ui.clear();
    calls = 0;
    failFrom = 2;
    ListViewerWindow::showList(ListId::ListeD, request);
    // The window closes itself during the test. QPointer turns null when it is deleted, where a
    // plain pointer would be left dangling.
    QPointer<ListViewerWindow> w = ListViewerWindow::openWindow(ListId::ListeD);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->pageCount(), 1);
    // Only the shown page has been built so far: with failFrom at 2, a second call of the switch
    // would already have given a message.
    EXPECT_TRUE(ui.messages().isEmpty());
    w->showPage(1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("listLogo")));
    // The failed page must not become the current one, if the window still exists at this point.
    if (w)
        EXPECT_EQ(w->pageIndex(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

// Two kinds of unreadable definition, a file that is missing and one that breaks off in the
// middle, must end in the same message with the name of the list.
TEST_F(ListMenuTest, ADefinitionThatCannotBeReadIsToldAndNoWindowStays)
{
    makeCurrent();
    const QString file = app.folder.filePath(QStringLiteral("reports/TamListe3.json"));
    ASSERT_TRUE(QFile::remove(file));
    QFile damaged(app.folder.filePath(QStringLiteral("reports/EBListe.json")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text ends after the colon, so it is not complete JSON and the parser must reject it.
    damaged.write("{ \"name\": ");
    damaged.close();
    for (const char *b : {"Command11", "Command10"}) {
        ui.clear();
        ui.busy = false;
        button(multi, b)->click();
        // Exactly one message for each press: the failure must not be told again on its way up.
        ASSERT_EQ(ui.messages().size(), 1) << b;
        EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("rapor tanımı okunamadı"))) << ui.messages()[0].toStdString();
        EXPECT_TRUE(ui.messages()[0].contains(std::string(b) == "Command11" ? QStringLiteral("TamListe3") : QStringLiteral("EBListe")));
        EXPECT_FALSE(ui.busy);
    }
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::TamListe3), nullptr);
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::EBListe), nullptr);
    // The other lists are not affected.
    button(multi, "Command13")->click();
    EXPECT_NE(ListViewerWindow::openWindow(ListId::GYGKListe), nullptr);
}

// Follows the index handed to the export through the button presses. Only a list button, or
// Command9, copies the combo's choice into the shared order.
TEST_F(ListMenuTest, TheFifthGroupSetsTheOrderOnlyAndTheExportUsesIt)
{
    // Before any list button the export finds no index.
    button(multi, "Command12")->click();
    ASSERT_EQ(exports.size(), 1);
    // No index is different from an empty name: the export can tell that no order was ever set.
    EXPECT_EQ(exports[0], std::nullopt);
    makeCurrent();
    choose(multi, QStringLiteral("Adı Soyadı"));
    // The export reads the sort order, not the combo.
    button(multi, "Command12")->click();
    EXPECT_EQ(exports.last(), std::nullopt);
    button(multi, "Command9")->click();
    EXPECT_EQ(order.ListSortIndex, QStringLiteral("E_Adi"));
    EXPECT_EQ(order.ListSortCaption, QStringLiteral("Adı Soyadı"));
    // Looks at every list, since Command9 has none of its own to look for.
    for (ListId id : allLists())
        EXPECT_EQ(ListViewerWindow::openWindow(id), nullptr);
    EXPECT_TRUE(ui.messages().isEmpty());
    button(multi, "Command12")->click();
    EXPECT_EQ(exports.last(), QStringLiteral("E_Adi"));
    // A single-course list sets the one shared order too.
    button(single, "Command22")->click();
    button(multi, "Command12")->click();
    EXPECT_EQ(exports.last(), QStringLiteral("E_Adi"));
    // Until now both menus gave E_Adi, which would not show who set it. "Puan" gives der_sos,
    // which can only have come from the single-course menu.
    choose(single, QStringLiteral("Puan"));
    button(single, "Command37")->click();
    button(multi, "Command12")->click();
    EXPECT_EQ(exports.last(), QStringLiteral("der_sos"));
}

// Closing a menu hides its frame and releases the lock, but the lists opened from it are windows
// of their own and can still be read.
TEST_F(ListMenuTest, KapatUnlocksAndHidesTheFrameAndViewersStay)
{
    makeCurrent();
    app.lockMainMenus();
    multi->show();
    button(multi, "Command8")->click();
    ASSERT_NE(ListViewerWindow::openWindow(ListId::Liste4), nullptr);
    button(multi, "Command5")->click();
    EXPECT_FALSE(app.menusLocked());
    EXPECT_FALSE(multi->isVisibleTo(&host));
    EXPECT_NE(ListViewerWindow::openWindow(ListId::Liste4), nullptr);
    // Reading all five rows shows that the viewer's data is still open, not just its window.
    EXPECT_EQ(numbersOf(ListViewerWindow::openWindow(ListId::Liste4)).size(), 5);
    // The lock was released above, so it is set again before the other menu is tried.
    app.lockMainMenus();
    single->show();
    button(single, "Command20")->click();
    EXPECT_FALSE(app.menusLocked());
    EXPECT_FALSE(single->isVisibleTo(&host));
}

// The command in the main window: the frame of the mode, the lock, the selector's choices.
class ListMenuMainWindowTest : public testing::Test {
protected:
    // The report definitions must be in the program folder before a list button can load anything.
    void SetUp() override
    {
        ASSERT_TRUE(program.ok);
        ASSERT_TRUE(test::installReports(program.folder()));
    }
    // Closes viewers that are still open when a test stops early, so that they do not reach the
    // next one.
    void TearDown() override { ListViewerWindow::closeAll(); }

    test::ProgramFolder program;
    test::ScriptedUserInterface ui;
};

// One long run through the real window: open and close the menu in each mode, make an exam
// current, then close the main window over an open list. The steps build on each other, so their
// order matters.
TEST_F(ListMenuMainWindowTest, TheCommandOpensTheMenuOfTheModeUnderTheLock)
{
    app::MainWindow w(program.folder());
    ASSERT_TRUE(w.Form_Load());
    w.setLoginStep([] { return true; });
    w.show();
    w.firstActivation();
    ListMenuFrame *frame3 = w.listMenu(ExamMode::Multi);
    ListMenuFrame *frame9 = w.listMenu(ExamMode::Single);
    // An old text is planted so that its clearing by the command can be seen.
    w.setStatusText(QStringLiteral("eski"));
    w.Toolbar1_ButtonClick(QStringLiteral("karne"));
    EXPECT_TRUE(frame3->isVisible());
    EXPECT_FALSE(frame9->isVisible());
    EXPECT_EQ(w.statusText(), QString());
    EXPECT_TRUE(w.menusLocked());
    const QPoint placed = frame3->pos();
    // The expected position comes from placeFrame itself, so no pixel value is fixed here. The
    // probe is declared after the window and destroyed before it, so the window never deletes this
    // stack object as a child.
    QWidget probe(w.centralWidget());
    w.placeFrame(&probe, 60, 840);
    EXPECT_EQ(placed, probe.pos());
    // The command touches no combo: still empty, as no exam was made current.
    EXPECT_EQ(w.listSortChoiceMulti(), QString());
    button(frame3, "Command5")->click();
    EXPECT_FALSE(w.menusLocked());
    EXPECT_FALSE(frame3->isVisible());

    // After this the same command opens the single-course frame. The selector is just hidden, so
    // still no exam is current.
    w.dbs_Click();
    w.selectorFrame()->hide();
    w.findChild<QAction *>(QStringLiteral("karneliste"))->trigger();
    EXPECT_TRUE(frame9->isVisible());
    EXPECT_FALSE(frame3->isVisible());
    EXPECT_EQ(frame9->pos(), probe.pos());
    EXPECT_TRUE(w.menusLocked());
    // Without an exam the list refuses and the menu stays locked.
    button(frame9, "Command22")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Bu sınav değerlendirilmemiş. Lütfen değerlendirme işleminden sonra döküm alın")});
    // The refusal must not release the lock while the menu is open; only Command20 does so below.
    EXPECT_TRUE(w.menusLocked());
    EXPECT_TRUE(frame9->isVisible());
    button(frame9, "Command20")->click();
    EXPECT_FALSE(w.menusLocked());

    // Making an exam current sets both choices, in either mode.
    auto *combo = w.selectorFrame()->findChild<QComboBox *>(QStringLiteral("Combo12"));
    w.sinavdegis_Click();
    combo->setEditText(QStringLiteral("5"));
    // The number becomes current through this button, and only then are the sort choices filled.
    w.selectorFrame()->findChild<QPushButton *>(QStringLiteral("Command44"))->click();
    EXPECT_EQ(frame3->findChild<QComboBox *>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("Toplam Puan"));
    EXPECT_EQ(frame9->findChild<QComboBox *>(QStringLiteral("Combo6"))->currentText(), QStringLiteral("Adı Soyadı"));
    // Filling the combos is not choosing an order. The index stays unset, also after the refused
    // press above, which found an empty combo.
    EXPECT_EQ(w.listSortOrder().ListSortIndex, std::nullopt);

    // A list still open when the main window closes ends with it.
    w.Toolbar1_ButtonClick(QStringLiteral("karne"));
    button(frame9, "Command20")->click();
    // The results are written only now: making exam 5 current did not need them, but loading its
    // list does.
    ASSERT_TRUE(test::writeSingleCourseExam(program.folder(), QStringLiteral("5")));
    // click() needs an enabled button, not a visible one, so the list opens although its menu has
    // just been closed.
    button(frame9, "Command22")->click();
    ASSERT_NE(ListViewerWindow::openWindow(ListId::ListeD), nullptr);
    // The viewer has no parent, so Qt would not close it together with the main window; the window
    // has to do that itself.
    EXPECT_TRUE(w.close());
    // Delivers the pending deletions, as no event loop runs in the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ListViewerWindow::openWindow(ListId::ListeD), nullptr);
}

} // namespace
