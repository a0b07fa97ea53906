/*
 * Shows the small panel where an exam is picked or typed, and hands the text to
 * confirmExamSelection. The constructor leaves it hidden with an empty list; showSelector has to
 * run before use, because both the entries and the colour depend on the mode current at that
 * moment. Enter in the combo box goes through the event filter, and elsewhere through
 * keyPressEvent, so both routes end in a button click.
 */
#include "exams/ExamSelectorFrame.h"

#include "exams/ExamSelection.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "widgets/GuiModeColours.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace tezra::exams {

ExamSelectorFrame::ExamSelectorFrame(MainServices &services, QWidget *parent)
    : QFrame(parent), services_(services)
{
    setObjectName(QStringLiteral("Frame13"));
    setWindowTitle(QStringLiteral("Sınav Numarası"));
    setFixedSize(twips(3855), twips(2655));
    setAutoFillBackground(true);

    caption_ = new QGroupBox(QStringLiteral("Sınav Numarası"), this);
    caption_->setGeometry(0, 0, width(), height());

    combo12_ = new QComboBox(this);
    combo12_->setObjectName(QStringLiteral("Combo12"));
    combo12_->setEditable(true);
    // A typed number is only read by Tamam; it does not become an entry, so the list keeps to the
    // exams read from the table.
    combo12_->setInsertPolicy(QComboBox::NoInsert);
    combo12_->setGeometry(twips(840), twips(720), twips(2175), twips(315));
    combo12_->installEventFilter(this);
    combo12_->lineEdit()->installEventFilter(this);

    command44_ = new QPushButton(QStringLiteral("Tamam"), this);
    command44_->setObjectName(QStringLiteral("Command44"));
    command44_->setGeometry(twips(2040), twips(1560), twips(1095), twips(495));
    command44_->setDefault(true);
    connect(command44_, &QPushButton::clicked, this, &ExamSelectorFrame::Command44_Click);

    command45_ = new QPushButton(QStringLiteral("İptal"), this);
    command45_->setObjectName(QStringLiteral("Command45"));
    command45_->setGeometry(twips(480), twips(1560), twips(1095), twips(495));
    connect(command45_, &QPushButton::clicked, this, &ExamSelectorFrame::Command45_Click);

    hide();
}

void ExamSelectorFrame::showSelector()
{
    services_.repaintToolbar();
    combo12_->clear();
    hide();
    const ExamMode mode = services_.mode();
    combo12_->addItems(examListEntries(services_.store(), mode));
    QPalette p = palette();
    p.setColor(QPalette::Window, modeColour(mode));
    setPalette(p);
    // Adding entries to an empty combo box makes the first one current. Without this line its text
    // would show, and Tamam would confirm an exam that nobody picked.
    combo12_->setEditText(QString());
    show();
    raise();
    combo12_->setFocus(Qt::OtherFocusReason);
}

// The selector closes whatever the outcome: the result of confirmExamSelection is not used, so
// after a refusal it has to be opened again.
void ExamSelectorFrame::Command44_Click()
{
    const QString text = combo12_->currentText();
    hide();
    confirmExamSelection(services_, text);
}

void ExamSelectorFrame::Command45_Click()
{
    hide();
}

bool ExamSelectorFrame::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == combo12_ || watched == combo12_->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Tamam is the default button while the selector is shown.
            command44_->click();
            return true;
        }
        if (key == Qt::Key_Escape)
            return true; // no cancel button here: Esc does nothing
    }
    return QFrame::eventFilter(watched, event);
}

// Qt gives a default button its Enter key only inside a QDialog, so this frame clicks by hand:
// with the focus on İptal, Enter cancels; otherwise it confirms.
void ExamSelectorFrame::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && isAncestorOf(button))
            button->click();
        else
            command44_->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace tezra::exams
