#pragma once

#include "app/GeneralSettings.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace tezra::app {

// "Genel Sabitler": shows sinav.ini and rewrites it. Modeless and outside the menu lock.
class GeneralSettingsWindow : public QWidget {
    Q_OBJECT
public:
    using Saved = std::function<void(const GeneralSettings &)>;
    GeneralSettingsWindow(QString programFolder, Saved onSaved, QWidget *parent = nullptr);

public slots:
    void Command1_Click();

private:
    void Form_Load();

    QString folder_;
    Saved onSaved_;
    QLineEdit *institution_;
    QCheckBox *checks_[5];
};

} // namespace tezra::app
