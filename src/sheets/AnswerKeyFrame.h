#pragma once

#include "base/ExamMode.h"
#include "sheets/AnswerKeys.h"
#include "sheets/QtAnswerRuler.h"

#include <QFrame>
#include <QLineEdit>

#include <array>

class QComboBox;
class QPushButton;

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

// The answer-key frame of the main window, one per mode: "Frame1" in the multi-course mode
// (five rows of 50 key codes, txtFields(0) to (4), saved into Cevap and gecicicevap of
// sinav.db) and "Frame8" in the single-course mode (two rows, txtFields(10) and (11), saved
// into Cevap of dbs.db). The main window places it; it holds the menu lock while it is open.
class AnswerKeyFrame : public QFrame {
    Q_OBJECT
public:
    AnswerKeyFrame(MainServices &services, ExamMode mode, QWidget *parent);

    ExamMode mode() const { return mode_; }
    // The opening by "&Cevap Anahtarları": without a current exam of the frame's mode it does
    // nothing and returns false. Otherwise it locks the menus, shows the frame, adds the
    // exam's key row when it has none and loads booklet "A".
    bool openForCurrentExam();

    // The box of a row on screen (0 at the top) and the booklet list (Combo1 or Combo5).
    KeyBox *keyBox(int row) const { return boxes_[std::size_t(row)]; }
    int rowCount() const { return keyRowCount(mode_); }
    QComboBox *bookletList() const { return combo_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *exitButton() const { return exit_; }

    KeyBoxes boxes() const;
    void showBoxes(const KeyBoxes &boxes);

public slots:
    // Loads the chosen booklet.
    void Combo1_Click();
    // "Kay&det": saves the boxes as the chosen booklet's key.
    void Command1_Click();
    // "Çı&kış": hides the frame and unlocks the menus.
    void Command2_Click();

private:
    QWidget *createKeyRows();
    QWidget *createLegend();
    data::Recordset *cevap() const;

    MainServices &services_;
    ExamMode mode_;
    std::array<KeyBox *, 5> boxes_{};
    QComboBox *combo_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *exit_ = nullptr;
};

// The font of the boxes, the rulers and the legend codes: Courier New 9.75 points, or the
// system's fixed-pitch font where that is missing.
QFont keyFont();

} // namespace tezra::sheets
