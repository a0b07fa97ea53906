/*
 * Builds one mode's list menu from a table of buttons and turns each click into a list, a stored
 * sort order, an export or the closing of the menu. A list button first writes the sort choice
 * into the shared order, then copies that order into a request for the viewer, so the two steps
 * cannot be swapped. The Excel button uses the order as it stands and does not look at the sort
 * choice. The frame is hidden and shown again rather than rebuilt, which keeps its choice between
 * uses.
 */
#include "lists/ListMenuFrame.h"

#include "base/UserInterface.h"
#include "lists/ListViewerWindow.h"
#include "lists/QtListButton.h"
#include "services/MainServices.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>

namespace tezra::lists {
namespace {

enum class Action { List, SortOnly, Excel, Close };

// One row of a button table, with its position in twips inside the frame. The list is read only
// for Action::List; in the other rows it merely fills the field.
struct MenuButton {
    const char16_t *name;
    const char16_t *caption;
    int left;
    int top;
    Action action;
    ListId list;
};

// The buttons of Frame3, 1335 x 735 twips each. "&&" shows one ampersand.
constexpr MenuButton kMultiCourseButtons[] = {
    {u"Command13", u"&1. Grup", 1680, 720, Action::List, ListId::GYGKListe},
    {u"Command10", u"&2. Grup", 3120, 720, Action::List, ListId::EBListe},
    {u"Command7", u"&3. Grup", 4560, 720, Action::List, ListId::Liste3},
    {u"Command8", u"&4. Grup", 1680, 1680, Action::List, ListId::Liste4},
    {u"Command9", u"&5. Grup", 3120, 1680, Action::SortOnly, ListId::GYGKListe},
    {u"Command12", u"&Tüm Dersler (Excel)", 240, 2640, Action::Excel, ListId::GYGKListe},
    {u"Command3", u"&Tüm Dersler (Sadece Net)", 1680, 2640, Action::List, ListId::TamListe},
    {u"Command6", u"Tüm &Dersler", 3120, 2640, Action::List, ListId::TamListe2},
    {u"Command11", u"Tüm D&ersler (Sadece Doğru)", 4560, 2640, Action::List, ListId::TamListe3},
    {u"Command15", u"Tüm D&ersler             (D && Y && N)", 6000, 2640, Action::List, ListId::TamListe4},
    {u"Command5", u"&Kapat", 4560, 3480, Action::Close, ListId::GYGKListe},
};

// The buttons of Frame9, 1455 x 615 twips each.
constexpr MenuButton kSingleCourseButtons[] = {
    {u"Command22", u"&Liste", 240, 960, Action::List, ListId::ListeD},
    {u"Command37", u"Sadece &Numara Olan Liste", 2160, 960, Action::List, ListId::ListeDNo},
    {u"Command20", u"&Kapat", 4080, 960, Action::Close, ListId::ListeD},
};

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace

// Keeps references to services and order, so both must outlive the frame.
ListMenuFrame::ListMenuFrame(MainServices &services, ExamMode mode, ListSortOrder &order, QWidget *parent)
    : QFrame(parent), services_(services), mode_(mode), order_(order)
{
    const bool multi = mode == ExamMode::Multi;
    setObjectName(multi ? QStringLiteral("Frame3") : QStringLiteral("Frame9"));
    // The fixed size has to hold the button tables below. In the multi-course frame the rightmost
    // button ends at 6000 + 1335 = 7335 of 7575 and the lowest at 3480 + 735 = 4215 of 4335. A
    // button placed beyond that would be cut off.
    setFixedSize(twips(multi ? 7575 : 6015), twips(multi ? 4335 : 2895));
    setFrameShape(QFrame::Box);
    // A child widget paints its own palette's window colour only with this set; without it the
    // mode colour would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, modeColour(mode));
    setPalette(p);

    const int row = multi ? 240 : 360;
    auto *label = new QLabel(QStringLiteral("Sıralama Şeklini Seçin :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(formFont(8.25));
    // The label reaches to the sort choice beside it.
    label->setGeometry(twipsRect(multi ? 600 : 120, row, multi ? 2040 : 2760, 315));
    combo_ = new QComboBox(this);
    combo_->setObjectName(multi ? QStringLiteral("Combo2") : QStringLiteral("Combo6"));
    combo_->setEditable(false);
    combo_->setFont(formFont(8.25));
    combo_->addItems(multi ? multiCourseSortChoices() : singleCourseSortChoices());
    // Adding entries to an empty combo box selects the first one. Clearing that selection makes
    // the menu start without a sort choice.
    combo_->setCurrentIndex(-1);
    combo_->setGeometry(twipsRect(multi ? 2640 : 2880, row - 30, 2655, 315));

    const int width = multi ? 1335 : 1455;
    const int height = multi ? 735 : 615;
    // Generic because the two tables are arrays of different lengths and so of different types.
    const auto addButtons = [&](const auto &buttons) {
        for (const MenuButton &b : buttons) {
            auto *button = new QtListButton(QString::fromUtf16(b.caption), this);
            button->setObjectName(QString::fromUtf16(b.name));
            button->setGeometry(twipsRect(b.left, b.top, width, height));
            if (multi)
                button->setFont(formFont(8.25));
            const Action action = b.action;
            const ListId list = b.list;
            connect(button, &QPushButton::clicked, this, [this, action, list] {
                switch (action) {
                case Action::List: showList(list); break;
                case Action::SortOnly: Command9_Click(); break;
                case Action::Excel: Command12_Click(); break;
                case Action::Close: closeMenu(); break;
                }
            });
        }
    };
    if (multi)
        addButtons(kMultiCourseButtons);
    else
        addButtons(kSingleCourseButtons);
    // A child hidden explicitly stays hidden when its parent is shown, so the menu appears only
    // when it is asked for.
    hide();
}

void ListMenuFrame::setSortChoice(const QString &text)
{
    combo_->setCurrentIndex(combo_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString ListMenuFrame::sortChoice() const
{
    return combo_->currentText();
}

// With nothing selected the text is empty: the index keeps its earlier value and the caption
// becomes empty.
void ListMenuFrame::setOrder()
{
    if (mode_ == ExamMode::Multi)
        SetMultiCourseListOrder(order_, combo_->currentText());
    else
        SetSingleCourseListOrder(order_, combo_->currentText());
}

void ListMenuFrame::showList(ListId id)
{
    // The single-course buttons show the busy pointer while the viewer loads, on every way
    // out of the load.
    const bool busy = mode_ == ExamMode::Single;
    if (busy)
        ui().setBusy(true);
    const auto restore = qScopeGuard([busy] {
        if (busy)
            ui().setBusy(false);
    });
    // Must come before request.order is copied, or the viewer would sort by the choice of an
    // earlier click.
    setOrder();
    ListRequest request;
    request.programFolder = services_.programFolder();
    request.state = &services_.examState();
    request.order = order_;
    // The viewer keeps this function for later page headers, so it captures the services and not
    // the frame. Reading the setting inside the call lets a changed switch take effect on the next
    // header.
    MainServices *services = &services_;
    request.logoOnLists = [services] { return services->settings().logoOnLists; };
    request.fileDialog = &services_.fileDialog();
    ListViewerWindow::showList(id, request);
}

// Stores the sort choice without opening a list, so that a following export uses it.
void ListMenuFrame::Command9_Click()
{
    setOrder();
}

// Does nothing until an export has been set. Example: after Command9 with "Numara", changing the
// choice to "Toplam Puan" and clicking here still passes the index of "Numara".
void ListMenuFrame::Command12_Click()
{
    if (excelExport_)
        excelExport_(order_.ListSortIndex);
}

void ListMenuFrame::closeMenu()
{
    services_.unlockMainMenus();
    hide();
}

} // namespace tezra::lists
