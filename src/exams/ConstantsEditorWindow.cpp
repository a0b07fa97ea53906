#include "exams/ConstantsEditorWindow.h"

#include "data/Database.h"
#include "exams/ExamDefinitions.h"
#include "data/Recordset.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtReturnWatcher.h"
#include "widgets/QtRecordNavigator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace tezra::exams {

ConstantsEditorWindow::ConstantsEditorWindow(MainServices &services, QWidget *owner, const QString &databaseFile)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint),
      services_(services)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setFont(formFont(8.25));

    // The window's own connection to the mode's database.
    if (auto db = data::Database::open(services_.store().filePath(databaseFile)); db.ok()) {
        db_ = db.take();
        if (auto rs = db_->openTable(QStringLiteral("sabit")); rs.ok())
            sabit_ = rs.take();
    }

    // Coming back from another window of the program runs the activation again; returning
    // from one of the program's modal messages, or from another program, does not.
    // The menu that opened the window, closing after it has appeared, is no such window: only
    // a window that takes the focus after this one has had it counts.
    returns_ = new ReturnWatcher(this, [this] {
        if (!closed_)
            Form_Activate();
    });
}

ConstantsEditorWindow::~ConstantsEditorWindow()
{
    sabit_.reset();
    db_.reset();
}

void ConstantsEditorWindow::setKeyButtons(QPushButton *defaultButton, QPushButton *cancelButton)
{
    defaultButton_ = defaultButton;
    cancelButton_ = cancelButton;
}

QWidget *ConstantsEditorWindow::createNavigator(int leftTwips, int topTwips, int widthTwips)
{
    QWidget *navigator = createRecordNavigator(this, QStringLiteral("Data1"), QStringLiteral("Data1"),
                                               [this] { return sabit_.get(); });
    navigator->setGeometry(twips(leftTwips), twips(topTwips), twips(widthTwips), twips(315));
    return navigator;
}

QPushButton *ConstantsEditorWindow::addButton(const QString &name, const QString &text, int leftTwips, int topTwips,
                                              int widthTwips)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setGeometry(twips(leftTwips), twips(topTwips), twips(widthTwips), twips(495));
    return button;
}

void ConstantsEditorWindow::showMessage(const QString &text, MessageIcon icon)
{
    ui().message(text, icon);
}

void ConstantsEditorWindow::activated(const ActivationResult &result)
{
    rowRefused_ = result.activation == Activation::NotCreated || result.activation == Activation::NumberTaken;
    if (!rowRefused_)
        return;
    // Said once the window is on the screen: the first activation runs while it is shown.
    const QString text = result.activation == Activation::NumberTaken ? result.status.message()
                                                                      : rowNotCreatedMessage(result.status.message());
    QTimer::singleShot(0, this, [this, text] {
        if (!closed_)
            showMessage(text, MessageIcon::Warning);
    });
}

bool ConstantsEditorWindow::rowReadyForSave(const QString &examNo)
{
    if (!rowRefused_)
        return true;
    if (Status s = newExamNumberAllowed(table(), examNo); !s) {
        showMessage(s.message(), MessageIcon::Warning);
        return false;
    }
    if (Status s = addExamRow(table(), examNo); !s) {
        showMessage(rowNotStoredMessage(s.message()), MessageIcon::Warning);
        return false;
    }
    rowRefused_ = false;
    return true;
}

void ConstantsEditorWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        returns_->reset();
        Form_Activate();
    }
}

void ConstantsEditorWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (closed_)
        return;
    closed_ = true;
    // Unloading: normal pointer, the connection closed, the menus enabled again.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    sabit_.reset();
    db_.reset();
    services_.unlockMainMenus();
}

void ConstantsEditorWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (cancelButton_)
            cancelButton_->click();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A button that has the focus takes Enter itself; otherwise the default button does,
        // while it is enabled.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget()); focused && focused->isEnabled())
            focused->click();
        else if (defaultButton_ && defaultButton_->isEnabled())
            defaultButton_->click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace tezra::exams
