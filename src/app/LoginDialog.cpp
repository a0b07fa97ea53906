/*
 * Runs the password dialog that stands between program start and the main window. The constructor
 * builds the boxes and starts in the small layout; Command1_Click reveals the two boxes for a new
 * password. cmdOK_Click checks the typed password first and, only after it is accepted, checks and
 * stores a new one. Each failed step shows a message and leaves the dialog open, so exec() returns
 * only through accept() or reject(), and the caller reads OKisi to tell the two apart.
 */
#include "app/LoginDialog.h"

#include "app/InstallationSettings.h"
#include "app/PasswordStore.h"
#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtScreenPlacement.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tezra::app {
namespace {

const QString loginTitle = QStringLiteral("Kullanıcı Girişi");

// The limit of 64 lets a new password longer than the 12 characters named in the message in
// cmdOK_Click reach canStorePassword() whole, rather than being cut silently while typing.
QLineEdit *passwordBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // "*"
    box->setMaxLength(64);
    return box;
}

} // namespace

// Tries USER, then LOGNAME, then the last part of the home path: with both variables empty and the
// home folder /home/user1 the result is "user1". The result is cut to 255 characters.
QString desktopUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        name = QDir::home().dirName();
    return name.left(255);
}

LoginDialog::LoginDialog(QString programFolder, QWidget *parent) : QDialog(parent), folder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(loginTitle);
    // CustomizeWindowHint limits the title bar to what is listed here: a title and a close button,
    // with no minimise or maximise. The close button ends up in reject(), like Esc.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(18, 16, 18, 14);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const auto label = [this](int index, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("lblLabels_%1").arg(index));
        return l;
    };
    txtUserName_ = new QLineEdit(this);
    txtUserName_->setObjectName(QStringLiteral("txtUserName"));
    txtUserName_->setText(desktopUserName());
    txtPassword_ = passwordBox(QStringLiteral("txtPassword"), this);
    newPassword_ = passwordBox(QStringLiteral("Text1_0"), this);
    newPasswordAgain_ = passwordBox(QStringLiteral("Text1_1"), this);
    newLabel_ = label(2, QStringLiteral("Yeni Şifre"));
    againLabel_ = label(3, QStringLiteral("Yeni Şifre Tekrar"));

    grid->addWidget(label(0, QStringLiteral("Kullanıcı Adı")), 0, 0);
    grid->addWidget(txtUserName_, 0, 1);
    grid->addWidget(label(1, QStringLiteral("Şifre")), 1, 0);
    grid->addWidget(txtPassword_, 1, 1);
    grid->addWidget(newLabel_, 2, 0);
    grid->addWidget(newPassword_, 2, 1);
    grid->addWidget(againLabel_, 3, 0);
    grid->addWidget(newPasswordAgain_, 3, 1);

    auto *ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses "Tamam" wherever the focus is. The other two buttons have autoDefault off
    // because a QDialog otherwise makes a focused push button the default one.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    changeButton_ = new QPushButton(QStringLiteral("Şifre &Değiştir"), this);
    changeButton_->setObjectName(QStringLiteral("Command1"));
    changeButton_->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(changeButton_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, &LoginDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &LoginDialog::cmdCancel_Click);
    connect(changeButton_, &QPushButton::clicked, this, &LoginDialog::Command1_Click);

    // The change boxes must be hidden before the small fixed height is set, which has no room for
    // their two rows.
    showChangeBoxes(false);
    setFixedSize(twips(5400), twips(2760));
    centreOnScreen(this);
}

void LoginDialog::showChangeBoxes(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{newLabel_, againLabel_, newPassword_, newPasswordAgain_})
        w->setVisible(visible);
}

void LoginDialog::showEvent(QShowEvent *event)
{
    // The focus is set on showing, since the user name box was created first and would otherwise
    // come first in the tab order.
    QDialog::showEvent(event);
    txtPassword_->setFocus();
}

// Works one way: the button is disabled and nothing returns to the small layout. Only the height
// grows, from 2760 to 4800 twips; boxes left empty still give a plain login.
void LoginDialog::Command1_Click()
{
    showChangeBoxes(true);
    changeButton_->setEnabled(false);
    setFixedSize(twips(5400), twips(4800));
}

void LoginDialog::cmdOK_Click()
{
    const LoginCheck check = checkLoginPassword(folder_, txtPassword_->text());
    if (check == LoginCheck::NotInstalled) {
        ui().message(QStringLiteral("Bu kurulumda bir giriş şifresi tanımlanmamış.") + LineBreak +
                         QStringLiteral("Lütfen kurulum komutunu çalıştırarak varsayılan şifreyi belirleyin."),
                     MessageIcon::Critical, loginTitle);
        return;
    }
    if (check == LoginCheck::Refused) {
        ui().message(QStringLiteral("Gecersiz Kullanıcı Adı veya Şifre! Lütfen tekrar deneyin"), MessageIcon::None,
                     loginTitle);
        txtPassword_->setFocus();
        txtPassword_->selectAll();
        return;
    }
    const QString wanted = newPassword_->text();
    // An empty first box means that no change is wanted, so the second box is not looked at and
    // the login goes on.
    if (!wanted.isEmpty()) {
        if (wanted != newPasswordAgain_->text()) {
            ui().message(QStringLiteral("Yeni şifreler uyumsuz lütfen tekrar deneyin"));
            return;
        }
        if (!canStorePassword(wanted)) {
            ui().message(QStringLiteral("Yeni şifre kaydedilemedi.") + LineBreak +
                         QStringLiteral("Şifre 1 ile 12 karakter arasında olmalı ve yalnızca klavyedeki harf, rakam "
                                        "ve işaretlerden oluşmalıdır. Lütfen başka bir şifre girin."));
            newPassword_->setFocus();
            newPassword_->selectAll();
            return;
        }
        // Writing comes last, after the comparison and canStorePassword(), so a mistyped or
        // unsuitable new password never touches the stored one. A failed write also keeps the
        // dialog open, although the old password was accepted.
        if (Status s = writeStoredPassword(folder_, wanted); !s) {
            ui().message(QStringLiteral("Yeni şifre kaydedilemedi.") + LineBreak + s.message() + LineBreak +
                         QStringLiteral("Program klasörüne yazılabildiğinden emin olup tekrar deneyin."));
            return;
        }
    }
    OKisi = true;
    accept();
}

void LoginDialog::cmdCancel_Click()
{
    reject();
}

// Cancel, Esc and the close button all meet here. If endProgram() returns, the base call still
// closes the dialog, and the caller then finds OKisi false.
void LoginDialog::reject()
{
    OKisi = false;
    ui().endProgram(0);
    QDialog::reject();
}

} // namespace tezra::app
