/*
 * Edits the row of the current multi-course exam: a few single boxes and a grid of 30 course
 * slots, each with a name, a question count and a threshold derived from that count. The widgets
 * sit in arrays addressed by box index, while MultiCourseBoxes is addressed by slot; boxes() and
 * setBoxes() translate between the two, and activation and saving work on that copy. Leaving a
 * count box fills in its threshold, and a changed count or threshold decides anew whether saving
 * is enabled.
 */
#include "exams/MultiCourseConstantsWindow.h"

#include "data/Recordset.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtScreenPlacement.h"
#include "widgets/QtUpperCaseEntry.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tezra::exams {

namespace {

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height = 315)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return l;
}

// Sets a box's text only when it differs, so that only a real change counts as one.
void setBoxText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

MultiCourseConstantsWindow::MultiCourseConstantsWindow(MainServices &services, QWidget *owner)
    : ConstantsEditorWindow(services, owner, files::multiDatabase)
{
    setObjectName(QStringLiteral("frmSABITLER"));
    setWindowTitle(QStringLiteral("Sabitlerin Girilmesi"));
    setFixedSize(twips(11670), twips(8925));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, modeColour(ExamMode::Multi));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    // The table can be missing here; the window is then still built in full, from an empty
    // definition, and no box is disabled for a lacking field.
    const data::TableDef definition = table() ? table()->definition() : data::TableDef{};
    // Makes one edit box with the height of a grid line. An empty field name marks a box that has
    // no field of its own, as the thresholds do, and skips the check against the table.
    auto box = [&](const QString &name, int left, int top, int width, const QString &field, int designed) {
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        b->setGeometry(twips(left), twips(top), twips(width), twips(315));
        b->setMaxLength(boxLength(definition, field, designed));
        // A field that this database lacks cannot hold anything: its box stays disabled.
        if (table() && !field.isEmpty() && definition.fieldIndex(field) < 0)
            b->setEnabled(false);
        return b;
    };

    // Single boxes, top left.
    label(this, QStringLiteral("Sınav No"), 120, 150, 2520);
    txtFields1_[15] = box(QStringLiteral("txtFields1_15"), 2760, 120, 735, QStringLiteral("S_NO"), 4);
    // The number is for display only. Activation and saving take the exam from examState(), so
    // typing another one here could not switch exams.
    txtFields1_[15]->setEnabled(false);
    label(this, QStringLiteral("Tarih"), 120, 510, 2520);
    txtFields1_[14] = box(QStringLiteral("txtFields1_14"), 2760, 480, 1335, QStringLiteral("TARIH"), 10);
    label(this, QStringLiteral("Kurum Adı"), 120, 870, 2520);
    txtFields1_[13] = box(QStringLiteral("txtFields1_13"), 2760, 840, 3255, QStringLiteral("der_adi"), 50);
    label(this, QStringLiteral("Kaç Yanlış 1 Doğruyu Götürsün?"), 120, 1230, 2520);
    txtFields1_[12] = box(QStringLiteral("txtFields1_12"), 2760, 1200, 375, QStringLiteral("dy"), 1);
    // Shares the line of the penalty box, which ends at 2760 + 375 = 3135, just before 3240.
    createNavigator(3240, 1200, 2775);
    check1_ = new QCheckBox(QStringLiteral("Baraj Olsun"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(twips(120), twips(1560), twips(2520), twips(315));

    // Description and the reminder, top right.
    label(this, QStringLiteral("Sınav Açıklaması"), 6360, 150, 5040);
    txtFields1_[0] = box(QStringLiteral("txtFields1_0"), 6360, 420, 5040, QStringLiteral("Aciklama"), 50);
    QLabel *reminder = label(this, QStringLiteral("Genel Sabitleri Kontrol ettiniz mi?"), 6360, 900, 5040, 600);
    QFont big = font();
    big.setPointSizeF(14.25);
    reminder->setFont(big);
    reminder->setAlignment(Qt::AlignCenter);

    // The course grid: slots 1 to 15 on the left, 16 to 30 on the right.
    for (int half = 0; half < 2; ++half) {
        const int x = half * 5880;
        label(this, QStringLiteral("Ders Adı"), x + 1080, 2040, 2160);
        label(this, QStringLiteral("Soru Sayısı"), x + 3360, 2040, 960);
        label(this, QStringLiteral("Baraj"), x + 4380, 2040, 900);
        for (int row = 1; row <= 15; ++row) {
            // For example, half 1 and row 3 give slot 18 at x 5880 and y 2340 + 2 * 360 = 3060,
            // bound to Munit18 and Munit18ss. The last row ends at 7380 + 315 = 7695, above the
            // buttons at 8160.
            const int slot = half * 15 + row;
            const int y = 2340 + (row - 1) * 360;
            // Two digits padded with a zero: slot 3 reads "Ders 03". The field names below use the
            // plain number, Munit3.
            label(this, QStringLiteral("Ders %1").arg(slot, 2, 10, QChar(u'0')), x + 120, y + 30, 900);
            const int n = nameBoxIndex(slot);
            text1_[n] = box(QStringLiteral("Text1_%1").arg(n), x + 1080, y, 2160, QStringLiteral("Munit%1").arg(slot), 20);
            const int c = countBoxIndex(slot);
            txtFields_[c] = box(QStringLiteral("txtFields_%1").arg(c), x + 3360, y, 900,
                                QStringLiteral("Munit%1ss").arg(slot), 3);
            const int t = thresholdBoxIndex(slot);
            txtFields_[t] = box(QStringLiteral("txtFields_%1").arg(t), x + 4380, y, 900, QString(), 4);
            // Not typed by the user: txtFields_LostFocus derives it from the count, and setBoxes
            // fills it on activation.
            txtFields_[t]->setEnabled(false);
            UpperCaseEntry::install(txtFields_[c]);
            // Lets eventFilter see this count box lose the focus.
            txtFields_[c]->installEventFilter(this);
        }
    }
    // Covers all 60 boxes, so the grid must have filled the whole array by now. The save button
    // does not exist yet and txtFields_Change uses it unchecked, so no count or threshold text may
    // be set before the button is made below.
    for (QLineEdit *b : txtFields_)
        connect(b, &QLineEdit::textChanged, this, &MultiCourseConstantsWindow::txtFields_Change);

    command1_ = addButton(QStringLiteral("Command1"), QStringLiteral("Kay&det"), 2520, 8160, 1455);
    // Stays off until a count or threshold changes and multiCourseSaveEnabled agrees; edits to the
    // other boxes do not trigger that test.
    command1_->setEnabled(false);
    command3_ = addButton(QStringLiteral("Command3"), QStringLiteral("&Varsayılan"), 5100, 8160, 1455);
    command2_ = addButton(QStringLiteral("Command2"), QStringLiteral("Çı&kış"), 7680, 8160, 1455);
    connect(command1_, &QPushButton::clicked, this, &MultiCourseConstantsWindow::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &MultiCourseConstantsWindow::Command2_Click);
    connect(command3_, &QPushButton::clicked, this, &MultiCourseConstantsWindow::Command3_Click);
    setKeyButtons(command1_, command2_);

    centreOnScreen(this);
}

void MultiCourseConstantsWindow::showFor(MainServices &services, QWidget *owner)
{
    showOne<MultiCourseConstantsWindow>(services, owner);
}

// The result is a plain pointer that does not notice the window being destroyed, so ask again
// instead of keeping it.
MultiCourseConstantsWindow *MultiCourseConstantsWindow::openWindow()
{
    return openOne<MultiCourseConstantsWindow>().data();
}

// Slots count from 1, so element 0 of the three slot arrays is left as it was constructed.
MultiCourseBoxes MultiCourseConstantsWindow::boxes() const
{
    MultiCourseBoxes b;
    b.examNo = txtFields1_[15]->text();
    b.date = txtFields1_[14]->text();
    b.institution = txtFields1_[13]->text();
    b.penalty = txtFields1_[12]->text();
    b.description = txtFields1_[0]->text();
    b.threshold = check1_->isChecked();
    for (int slot = 1; slot <= courseSlots; ++slot) {
        b.names[slot] = text1_[nameBoxIndex(slot)]->text();
        b.counts[slot] = txtFields_[countBoxIndex(slot)]->text();
        b.thresholds[slot] = txtFields_[thresholdBoxIndex(slot)]->text();
    }
    return b;
}

// A count or threshold that really changes runs txtFields_Change at once, and that reads the whole
// window. The names go in first so that those tests already see the new ones.
void MultiCourseConstantsWindow::setBoxes(const MultiCourseBoxes &b)
{
    setBoxText(txtFields1_[15], b.examNo);
    setBoxText(txtFields1_[14], b.date);
    setBoxText(txtFields1_[13], b.institution);
    setBoxText(txtFields1_[12], b.penalty);
    setBoxText(txtFields1_[0], b.description);
    for (int slot = 1; slot <= courseSlots; ++slot)
        setBoxText(text1_[nameBoxIndex(slot)], b.names[slot]);
    for (int slot = 1; slot <= courseSlots; ++slot)
        setBoxText(txtFields_[countBoxIndex(slot)], b.counts[slot]);
    check1_->setChecked(b.threshold);
    for (int slot = 1; slot <= courseSlots; ++slot)
        setBoxText(txtFields_[thresholdBoxIndex(slot)], b.thresholds[slot]);
}

// Starts from what the window shows, so the activation can take present texts into account, and
// puts back what it leaves in b. Texts that stay equal cause no change signal. The result is
// passed on only after the boxes are filled.
void MultiCourseConstantsWindow::Form_Activate()
{
    MultiCourseBoxes b = boxes();
    const ActivationResult result = activateMultiCourseEditor(
        table(), services_.examState().multiCourseExamNo, services_.settings().halfPointThresholds, b,
        services_.examState());
    setBoxes(b);
    activated(result);
}

void MultiCourseConstantsWindow::txtFields_Change()
{
    command1_->setEnabled(multiCourseSaveEnabled(boxes()));
}

// Derives the threshold of the slot whose count box was left. An index that belongs to no count
// box gives slot 0 and does nothing. A new threshold text in turn runs txtFields_Change.
void MultiCourseConstantsWindow::txtFields_LostFocus(int index)
{
    const int slot = slotOfCountBox(index);
    if (slot == 0)
        return;
    setBoxText(txtFields_[thresholdBoxIndex(slot)],
               thresholdText(txtFields_[index]->text(), services_.settings().halfPointThresholds));
}

bool MultiCourseConstantsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden window is skipped, so focus lost after it has gone derives nothing. The event is
    // still passed on below, because the box needs it for its own focus handling.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        for (int slot = 1; slot <= courseSlots; ++slot) {
            const int index = countBoxIndex(slot);
            if (watched == txtFields_[index]) {
                txtFields_LostFocus(index);
                break;
            }
        }
    }
    return ConstantsEditorWindow::eventFilter(watched, event);
}

void MultiCourseConstantsWindow::Command1_Click()
{
    if (!rowReadyForSave(services_.examState().multiCourseExamNo))
        return;
    MultiCourseBoxes b = boxes();
    const Status saved = saveMultiCourseExam(table(), services_.examState().multiCourseExamNo, b, services_.examState());
    // Written back before the result is looked at, so after a failed save the window stays open
    // showing the texts as the save left them.
    setBoxes(b);
    if (!saved) {
        showMessage(saved.message(), MessageIcon::Warning);
        return;
    }
    close();
}

void MultiCourseConstantsWindow::Command2_Click()
{
    close();
}

void MultiCourseConstantsWindow::Command3_Click()
{
    showMessage(QStringLiteral("Bu bölüm henüz hazırlanmamıştır"), MessageIcon::Critical);
}

} // namespace tezra::exams
