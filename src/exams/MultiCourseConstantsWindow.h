#pragma once

#include "exams/ConstantsEditorWindow.h"
#include "exams/ExamDefinitions.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tezra::exams {

// frmSABITLER "Sabitlerin Girilmesi": the constants of the current multi-course exam.
class MultiCourseConstantsWindow : public ConstantsEditorWindow {
    Q_OBJECT
public:
    MultiCourseConstantsWindow(MainServices &services, QWidget *owner);

    // Shows the one editor, creating it when none is open, or brings the open one to the front.
    static void showFor(MainServices &services, QWidget *owner);
    // The open editor, or nothing.
    static MultiCourseConstantsWindow *openWindow();

    void Form_Activate() override;
    // The texts of the boxes.
    MultiCourseBoxes boxes() const;

public slots:
    void Command1_Click(); // "Kay&det"
    void Command2_Click(); // "Çı&kış"
    void Command3_Click(); // "&Varsayılan"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBoxes(const MultiCourseBoxes &boxes);
    void txtFields_Change();
    void txtFields_LostFocus(int index);

    std::array<QLineEdit *, 16> txtFields1_{}; // indexes 0, 12, 13, 14, 15
    std::array<QLineEdit *, 30> text1_{};
    std::array<QLineEdit *, 60> txtFields_{};
    QCheckBox *check1_ = nullptr;
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
    QPushButton *command3_ = nullptr;
};

} // namespace tezra::exams
