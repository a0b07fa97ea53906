#pragma once

#include "sheets/RecordEditor.h"

#include <QGroupBox>

#include <array>

class QLineEdit;
class QPushButton;

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

class RecordEditorPanel;

// Frame2 of the main window: the read sheets of a multi-course exam, in OSGECICI of
// sinav.db through the main window's data control Data1, one at a time. Opened by "&Kontrol",
// closed by its "Çıkış", which writes the sheets back into the reader file; the menus stay
// locked in between.
class SheetEditorFrame : public QGroupBox {
    Q_OBJECT
public:
    SheetEditorFrame(MainServices &services, QWidget *parent);

    // "&Kontrol" in either mode (the main window places the frame first): the multi-course
    // mode imports the chosen reader file into this frame, the single-course mode opens the
    // sheet form frmDBSGECICI.
    static void kontrol_Click(MainServices &services, SheetEditorFrame *frame, QWidget *owner);

    // ShowSheetRecord: the current sheet of Data1 into the boxes.
    void ShowSheetRecord();
    // The main window's activation while the frame shows: the sheet at SelectedPosition.
    void Form_Activate();

    RecordEditor &editor() { return editor_; }
    RecordEditorPanel *panel() const { return panel_; }
    // The box txtFi(index).
    QLineEdit *txtFi(int index) const { return txtFi_.at(std::size_t(index)); }

public slots:
    void Command24_Click(); // "&Cevap Anahtarı Olarak Ata"
    void Image1_Click();    // "Çıkış"
    void Image11_Click();   // "Tablo"

private:
    void importAndShow();

    MainServices &services_;
    RecordEditor editor_;
    RecordEditorPanel *panel_ = nullptr;
    std::array<QLineEdit *, 8> txtFi_{};
    QPushButton *command24_ = nullptr;
};

} // namespace tezra::sheets
