/*
 * Shows the current exam's answer key as rows of boxes and moves the text between them and the
 * database. openForCurrentExam makes sure the key row exists, locks the menus and loads the first
 * booklet; from then on the booklet list loads, the save button stores, and the exit button hides
 * the frame and releases the menus. The same class serves both modes, with mode_ choosing the
 * object names, the number of rows and the record set. Edits live only in the boxes until they are
 * saved, and loading a booklet overwrites them.
 */
#include "sheets/AnswerKeyFrame.h"

#include "base/UserInterface.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtRecordNavigator.h"
#include "widgets/QtUpperCaseEntry.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <cmath>

namespace tezra::sheets {
namespace {

// The box indexes of the control array txtFields, by row on screen: the multi-course rows
// run 0, 2, 1, 3, 4 from the top (positions 1-50, 51-100, ...), the single-course rows 10, 11.
constexpr int multiBoxIndex[5] = {0, 2, 1, 3, 4};
constexpr int singleBoxIndex[2] = {10, 11};

// The legend of the special key codes.
struct LegendLine {
    const char16_t *code;
    const char16_t *meaning;
};
// F to O are the ten pairs of the five choices in order: AB, AC, AD, AE, BC, BD, BE, CD, CE, DE.
// The table is only displayed; nothing in this frame tests typed text against it.
constexpr LegendLine kLegend[] = {
    {u"boşluk", u"Soru İptal"},        {u"F", u"Hem A hem B doğru"}, {u"G", u"Hem A hem C doğru"},
    {u"H", u"Hem A hem D doğru"},      {u"I", u"Hem A hem E doğru"}, {u"J", u"Hem B hem C doğru"},
    {u"K", u"Hem B hem D doğru"},      {u"L", u"Hem B hem E doğru"}, {u"M", u"Hem C hem D doğru"},
    {u"N", u"Hem C hem E doğru"},      {u"O", u"Hem D hem E doğru"}, {u"X", u"Bütün şıklar doğru"},
};

} // namespace

QFont keyFont()
{
    QFont font = fixedFont(9.75);
    // QFont holds just the request, while QFontInfo describes the font really found, so a missing
    // typeface shows up here. The pitch must be fixed, or the ruler digits would drift away from
    // the characters below them.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9.75);
    }
    return font;
}

AnswerKeyFrame::AnswerKeyFrame(MainServices &services, ExamMode mode, QWidget *parent)
    : QFrame(parent), services_(services), mode_(mode)
{
    const bool multi = mode == ExamMode::Multi;
    setObjectName(multi ? QStringLiteral("Frame1") : QStringLiteral("Frame8"));
    setFixedSize(twips(11055), twips(multi ? 6375 : 6015));
    setFrameShape(QFrame::Box);
    // Without this a child widget does not paint its own background, and the mode colour set in
    // the palette would not be seen.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, modeColour(mode));
    setPalette(p);

    auto *left = new QVBoxLayout;
    left->setSpacing(twips(90));
    left->addWidget(createKeyRows());

    auto *bookletRow = new QHBoxLayout;
    auto *bookletLabel = new QLabel(QStringLiteral("Kitapçık Türü"), this);
    bookletLabel->setObjectName(multi ? QStringLiteral("Label1") : QStringLiteral("Label44"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(multi ? QStringLiteral("Combo1") : QStringLiteral("Combo5"));
    combo_->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("E")});
    // Adding items to an empty list selects the first one. Clearing that leaves no booklet chosen
    // until the frame is opened, and both loading and saving refuse index -1.
    combo_->setCurrentIndex(-1);
    combo_->setFixedWidth(twips(900));
    // activated is sent for a choice by the user, even of the booklet already shown, so picking
    // the same one again reloads the stored key over the boxes. It is not sent by setCurrentIndex.
    connect(combo_, &QComboBox::activated, this, &AnswerKeyFrame::Combo1_Click);
    // The navigator receives a function instead of a pointer, so no record set has to be fetched
    // while the frame is being built.
    QWidget *navigator = createRecordNavigator(this, multi ? QStringLiteral("datPrimaryRS") : QStringLiteral("Data3"),
                                               QString(), [this] { return cevap(); });
    navigator->setFixedSize(twips(3000), twips(315));
    bookletRow->addWidget(bookletLabel);
    bookletRow->addWidget(combo_);
    bookletRow->addSpacing(twips(240));
    bookletRow->addWidget(navigator);
    bookletRow->addStretch(1);
    left->addLayout(bookletRow);

    auto *warning = new QLabel(QStringLiteral("KİTAPÇIK TÜRÜNÜ DEĞİŞTİRMEDEN ÖNCE KAYDET TUŞUNA BASMAYI UNUTMAYIN."), this);
    warning->setObjectName(multi ? QStringLiteral("Label2") : QStringLiteral("Label45"));
    warning->setFont(formFont(12, true));
    warning->setAlignment(Qt::AlignCenter);
    warning->setWordWrap(true);
    left->addWidget(warning);

    auto *buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("Kay&det"), this);
    save_->setObjectName(multi ? QStringLiteral("Command1") : QStringLiteral("Command18"));
    exit_ = new QPushButton(QStringLiteral("Çı&kış"), this);
    exit_->setObjectName(multi ? QStringLiteral("Command2") : QStringLiteral("Command19"));
    for (QPushButton *b : {save_, exit_}) {
        b->setFixedSize(twips(1335), twips(495));
        b->setAutoDefault(false);
    }
    connect(save_, &QPushButton::clicked, this, &AnswerKeyFrame::Command1_Click);
    connect(exit_, &QPushButton::clicked, this, &AnswerKeyFrame::Command2_Click);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addSpacing(twips(600));
    buttons->addWidget(exit_);
    buttons->addStretch(1);
    left->addLayout(buttons);
    left->addStretch(1);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(twips(150), twips(120), twips(150), twips(120));
    outer->addLayout(left, 1);
    outer->addWidget(createLegend(), 0, Qt::AlignTop);

    // An explicit hide keeps the frame closed when the parent window is shown; openForCurrentExam
    // is what makes it visible.
    hide();
}

QWidget *AnswerKeyFrame::createKeyRows()
{
    auto *rows = new QWidget(this);
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(twips(90));
    grid->setVerticalSpacing(0);
    const QFont font = keyFont();
    const QFontMetricsF metrics(font);
    for (int row = 0; row < rowCount(); ++row) {
        const int index = mode_ == ExamMode::Multi ? multiBoxIndex[row] : singleBoxIndex[row];
        auto *box = new KeyBox(rows);
        box->setObjectName(QStringLiteral("txtFields_%1").arg(index));
        box->setFont(font);
        // The limit keeps a box to its own slice of the key, since the text of each row is stored
        // at a fixed offset.
        box->setMaxLength(keyRowLength);
        UpperCaseEntry::installAnswerEntry(box);
        // Room for 50 characters, the cursor and the box's margins on both sides.
        box->setFixedWidth(int(std::ceil(metrics.horizontalAdvance(QString(keyRowLength, u'W')))) + 2 * box->textLeft()
                           + 4);
        // Only the first rowCount() entries are filled. In the single-course mode the others stay
        // null, so each loop over boxes_ must stop at rowCount().
        boxes_[std::size_t(row)] = box;

        // The rulers are given the box, so it is created first although it stands below them in
        // the grid.
        auto *tens = new AnswerRuler(tensRuler(row), box, rows);
        tens->setObjectName(QStringLiteral("tensRuler_%1").arg(row));
        auto *units = new AnswerRuler(unitsRuler(), box, rows);
        units->setObjectName(QStringLiteral("unitsRuler_%1").arg(row));
        const int top = row * 4;
        grid->addWidget(tens, top, 1);
        grid->addWidget(units, top + 1, 1);
        grid->addWidget(box, top + 2, 1, Qt::AlignLeft);
        grid->setRowMinimumHeight(top + 3, twips(120));
        if (mode_ == ExamMode::Single && row == 0) {
            auto *test = new QLabel(QStringLiteral("Test"), rows);
            test->setObjectName(QStringLiteral("Label43"));
            grid->addWidget(test, top + 2, 0);
        }
    }
    grid->setColumnStretch(1, 1);
    // Each call links one box to the next, so the loop starts at 1; five rows need four links, 0-1
    // to 3-4.
    for (int row = 1; row < rowCount(); ++row)
        setTabOrder(boxes_[std::size_t(row - 1)], boxes_[std::size_t(row)]);
    return rows;
}

QWidget *AnswerKeyFrame::createLegend()
{
    auto *legend = new QWidget(this);
    legend->setObjectName(mode_ == ExamMode::Multi ? QStringLiteral("Frame6") : QStringLiteral("Frame10"));
    auto *grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(twips(150));
    grid->setVerticalSpacing(twips(30));
    auto *heading = new QLabel(QStringLiteral("Hatalı Sorular için"), legend);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    int line = 1;
    for (const LegendLine &l : kLegend) {
        auto *code = new QLabel(QString::fromUtf16(l.code), legend);
        code->setFont(keyFont());
        auto *meaning = new QLabel(QString::fromUtf16(l.meaning), legend);
        grid->addWidget(code, line, 0);
        grid->addWidget(meaning, line, 1);
        ++line;
    }
    return legend;
}

// Looks the record set up again on every use, so the frame keeps no pointer of its own. The result
// may be null or closed; the key functions it is passed to check for both.
data::Recordset *AnswerKeyFrame::cevap() const
{
    DataControl &control = mode_ == ExamMode::Multi ? services_.store().datPrimaryRS() : services_.store().data3();
    return control.recordset();
}

// Returns the text as typed, without padding; keyFromBoxes adds the blanks when saving. Rows
// beyond rowCount() keep their default value.
KeyBoxes AnswerKeyFrame::boxes() const
{
    KeyBoxes b;
    for (int row = 0; row < rowCount(); ++row)
        b.rows[std::size_t(row)] = boxes_[std::size_t(row)]->text();
    return b;
}

void AnswerKeyFrame::showBoxes(const KeyBoxes &b)
{
    for (int row = 0; row < rowCount(); ++row)
        boxes_[std::size_t(row)]->setText(b.rows[std::size_t(row)]);
}

bool AnswerKeyFrame::openForCurrentExam()
{
    const QString examNo = services_.examState().examNo(mode_);
    // The mode is compared first because each frame works on one mode's tables; a frame of the
    // other mode must not open over the wrong exam.
    if (services_.mode() != mode_ || examNo.isEmpty())
        return false;
    // This comes before the menus are locked. On a failure the frame is still hidden, so its exit
    // button could not be reached to unlock them again.
    if (Status s = ensureKeyRow(cevap(), examNo); !s) {
        ui().message(QStringLiteral("Bu sınavın cevap anahtarı satırı eklenemedi.") + LineBreak
                         + QStringLiteral("Veritabanının yazılabildiğini denetleyip tekrar deneyin."),
                     MessageIcon::Warning);
        return false;
    }
    services_.lockMainMenus();
    show();
    raise();
    // Selecting the booklet by code sends no activated signal, so the load has to be called
    // directly.
    combo_->setCurrentIndex(0);
    Combo1_Click();
    boxes_[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

void AnswerKeyFrame::Combo1_Click()
{
    const int booklet = combo_->currentIndex();
    if (booklet < 0)
        return;
    KeyBoxes b = boxes();
    // When the exam's row is not found, loadKey returns false before changing b, and the boxes
    // keep their text.
    if (loadKey(cevap(), services_.examState().examNo(mode_), mode_, booklet, b))
        showBoxes(b);
}

void AnswerKeyFrame::Command1_Click()
{
    // Only the multi-course mode has a second table to update. The null pointer tells saveKey to
    // stop after the first one.
    data::Recordset *gecici = mode_ == ExamMode::Multi ? services_.store().geciciCevap(ExamMode::Multi) : nullptr;
    // An unselected list passes -1, which saveKey turns into a failure with its own message. A
    // successful save shows nothing.
    if (Status s = saveKey(cevap(), gecici, services_.examState().examNo(mode_), mode_, combo_->currentIndex(), boxes());
        !s)
        ui().message(s.message(), MessageIcon::Warning);
}

// Stores nothing. Text left unsaved stays in the hidden boxes until the next opening loads booklet
// "A" over it.
void AnswerKeyFrame::Command2_Click()
{
    hide();
    services_.unlockMainMenus();
}

} // namespace tezra::sheets
