#pragma once

#include "services/GeneralSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace tezra::app {

// "Genel Sabitler": shows sinav.ini and rewrites it. Modeless and outside the menu lock.
class GeneralSettingsWindow : public QDialog {
    Q_OBJECT
public:
    using Saved = std::function<void(const GeneralSettings &)>;
    GeneralSettingsWindow(QString programFolder, Saved onSaved, QWidget *parent = nullptr);

public slots:
    void Command1_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();

    QString folder_;
    Saved onSaved_;
    QLineEdit *institution_;
    QCheckBox *checks_[5];
};

} // namespace tezra::app
