#pragma once

#include "exams/ConstantsEditorWindow.h"
#include "exams/ExamDefinitions.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace tezra::exams {

// frmSABITd "Sabitlerin Girilmesi": the constants of the current single-course exam.
class SingleCourseConstantsWindow : public ConstantsEditorWindow {
    Q_OBJECT
public:
    SingleCourseConstantsWindow(MainServices &services, QWidget *owner);

    // Shows the one editor, creating it when none is open, or brings the open one to the front.
    static void showFor(MainServices &services, QWidget *owner);
    // The open editor, or nothing.
    static SingleCourseConstantsWindow *openWindow();

    void Form_Activate() override;
    SingleCourseBoxes boxes() const;

public slots:
    void Command1_Click(); // "Kay&det"
    void Command2_Click(); // "Çı&kış"

private:
    void setBoxes(const SingleCourseBoxes &boxes);

    std::array<QLineEdit *, 16> txtFields_{}; // indexes 0, 5, 10, 12, 13, 14, 15
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
};

} // namespace tezra::exams
