#pragma once

#include <QFrame>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace tezra {
class MainServices;
}

namespace tezra::exams {

// The exam-number selector "Sınav Numarası" (Frame13), shown in place on the main window,
// which places it. Lists the exams of the current mode and takes a picked or typed number.
class ExamSelectorFrame : public QFrame {
    Q_OBJECT
public:
    ExamSelectorFrame(MainServices &services, QWidget *parent);

    // ShowExamNumberSelector: fills the list for the current mode and shows the selector
    // empty, in the mode's colour, with the focus in the combo box.
    void showSelector();

    QComboBox *combo() const { return combo12_; }

public slots:
    // "Tamam": closes the selector and makes the number current when it is accepted.
    void Command44_Click();
    // "İptal": closes the selector.
    void Command45_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MainServices &services_;
    QGroupBox *caption_ = nullptr;
    QComboBox *combo12_ = nullptr;
    QPushButton *command44_ = nullptr;
    QPushButton *command45_ = nullptr;
};

} // namespace tezra::exams
