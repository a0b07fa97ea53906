#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;
class QPushButton;

namespace tezra::app {

// "Kullanıcı Girişi": asks for the installation's password and can change it. Only a
// successful login returns; cancelling ends the program.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QString programFolder, QWidget *parent = nullptr);

    bool OKisi = false;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void Command1_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showChangeBoxes(bool visible);

    QString folder_;
    QLineEdit *txtUserName_;
    QLineEdit *txtPassword_;
    QLineEdit *newPassword_;
    QLineEdit *newPasswordAgain_;
    QLabel *newLabel_;
    QLabel *againLabel_;
    QPushButton *changeButton_;
};

// The name of the user logged in to the desktop, or an empty text.
QString desktopUserName();

} // namespace tezra::app
