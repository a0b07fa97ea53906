/*
 * Edits the row of the current single-course exam in seven labelled boxes built from one local
 * table. The box numbers in that table are also the positions in txtFields_, and boxes() and
 * setBoxes() rely on the same numbers to move texts to and from SingleCourseBoxes. Activation
 * fills the boxes through that structure, and saving reads them back; the exam itself comes from
 * examState() both times.
 */
#include "exams/SingleCourseConstantsWindow.h"

#include "data/Recordset.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtScreenPlacement.h"
#include "widgets/QtUpperCaseEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tezra::exams {

SingleCourseConstantsWindow::SingleCourseConstantsWindow(MainServices &services, QWidget *owner)
    : ConstantsEditorWindow(services, owner, files::singleDatabase)
{
    setObjectName(QStringLiteral("frmSABITd"));
    setWindowTitle(QStringLiteral("Sabitlerin Girilmesi"));
    setFixedSize(twips(4815), twips(4500));

    // Without a table the definition is empty, and the boxes are still created.
    const data::TableDef definition = table() ? table()->definition() : data::TableDef{};
    struct Row {
        int index;
        const char16_t *label;
        const char16_t *field;
        int top;
        int width;
        int length;
        int labelHeight;
    };
    // Positions and sizes are in twips. An index must stay below 16, the size of txtFields_, and a
    // changed one must also be changed in boxes() and setBoxes(). The order of the rows sets the
    // order in which Tab visits the boxes. The penalty label is 480 high to give its long text
    // room to wrap; it ends at 1980, before the next row at 2100.
    const Row rows[] = {
        {14, u"Sınav Numarası", u"S_NO", 240, 735, 4, 315},
        {13, u"Tarih", u"TARIH", 660, 1335, 10, 315},
        {12, u"Kurum Adı", u"der_adi", 1080, 2415, 50, 315},
        {10, u"Kaç Yanlış 1 Doğruyu Götürsün?", u"dy", 1500, 375, 1, 480},
        {0, u"Ders Adı", u"Ders1", 2100, 2415, 10, 315},
        {5, u"Soru Sayısı", u"sosss", 2520, 500, 3, 315},
        {15, u"Katsayı", u"SOZ_SAP", 2940, 1000, 6, 315},
    };
    for (const Row &r : rows) {
        auto *l = new QLabel(QString::fromUtf16(r.label), this);
        l->setObjectName(QStringLiteral("lblLabels_%1").arg(r.index));
        l->setWordWrap(true);
        l->setGeometry(twips(120), twips(r.top), twips(1860), twips(r.labelHeight));
        auto *b = new QLineEdit(this);
        b->setObjectName(QStringLiteral("txtFields_%1").arg(r.index));
        b->setGeometry(twips(2040), twips(r.top), twips(r.width), twips(315));
        b->setMaxLength(boxLength(definition, QString::fromUtf16(r.field), r.length));
        UpperCaseEntry::install(b);
        txtFields_[r.index] = b;
    }
    // Has to follow the loop that creates the box. The number is shown but not editable, since
    // saving goes by the one in examState().
    txtFields_[14]->setEnabled(false);
    // Placed on the penalty line, to the right of its box, which ends at 2040 + 375 = 2415.
    createNavigator(2520, 1500, 2175);

    command1_ = addButton(QStringLiteral("Command1"), QStringLiteral("Kay&det"), 720, 3600, 1335);
    command2_ = addButton(QStringLiteral("Command2"), QStringLiteral("Çı&kış"), 2760, 3600, 1335);
    connect(command1_, &QPushButton::clicked, this, &SingleCourseConstantsWindow::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &SingleCourseConstantsWindow::Command2_Click);
    setKeyButtons(command1_, command2_);

    centreOnScreen(this);
}

void SingleCourseConstantsWindow::showFor(MainServices &services, QWidget *owner)
{
    showOne<SingleCourseConstantsWindow>(services, owner);
}

// Ask for the pointer each time it is needed; a kept copy would dangle once the editor is
// destroyed.
SingleCourseConstantsWindow *SingleCourseConstantsWindow::openWindow()
{
    return openOne<SingleCourseConstantsWindow>().data();
}

SingleCourseBoxes SingleCourseConstantsWindow::boxes() const
{
    SingleCourseBoxes b;
    b.examNo = txtFields_[14]->text();
    b.date = txtFields_[13]->text();
    b.institution = txtFields_[12]->text();
    b.penalty = txtFields_[10]->text();
    b.course = txtFields_[0]->text();
    b.questionCount = txtFields_[5]->text();
    b.coefficient = txtFields_[15]->text();
    return b;
}

// Replaces every text, even an equal one; no change signal is connected in this class, so that
// sets off nothing here.
void SingleCourseConstantsWindow::setBoxes(const SingleCourseBoxes &b)
{
    txtFields_[14]->setText(b.examNo);
    txtFields_[13]->setText(b.date);
    txtFields_[12]->setText(b.institution);
    txtFields_[10]->setText(b.penalty);
    txtFields_[0]->setText(b.course);
    txtFields_[5]->setText(b.questionCount);
    txtFields_[15]->setText(b.coefficient);
}

// The present texts go into the activation and whatever it leaves in b is shown, before the base
// class receives the result.
void SingleCourseConstantsWindow::Form_Activate()
{
    SingleCourseBoxes b = boxes();
    const ActivationResult result =
        activateSingleCourseEditor(table(), services_.examState().singleCourseExamNo, services_.programFolder(), b);
    setBoxes(b);
    activated(result);
}

// Closes only after a successful save. If the row is not ready or the save fails, the window stays
// open with the typed texts untouched, because nothing is written back to the boxes.
void SingleCourseConstantsWindow::Command1_Click()
{
    if (!rowReadyForSave(services_.examState().singleCourseExamNo))
        return;
    const Status saved =
        saveSingleCourseExam(table(), services_.examState().singleCourseExamNo, boxes(), services_.examState());
    if (!saved) {
        showMessage(saved.message(), MessageIcon::Warning);
        return;
    }
    close();
}

void SingleCourseConstantsWindow::Command2_Click()
{
    close();
}

} // namespace tezra::exams
