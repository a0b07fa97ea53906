#pragma once

#include "sheets/RecordEditor.h"

#include <QGroupBox>
#include <QString>
#include <QVariant>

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
    // readerFilePath: the path of the reader file chosen last, which "&Kontrol" sets and "Çıkış"
    // writes back into; the evaluations share it (the main window owns it).
    SheetEditorFrame(MainServices &services, QString &readerFilePath, QWidget *parent);

    // "&Kontrol" in either mode (the main window places the frame first): the multi-course
    // mode imports the chosen reader file into this frame, the single-course mode opens the
    // sheet form frmDBSGECICI.
    static void kontrol_Click(MainServices &services, SheetEditorFrame *frame, QWidget *owner);

    // ShowSheetRecord: the current sheet of Data1 into the boxes.
    void ShowSheetRecord();
    // The main window's activation while the frame shows: the sheet at the position the grid
    // handed back last (returnPosition).
    void Form_Activate();
    const QVariant &returnPosition() const { return returnPosition_; }
    void setReturnPosition(const QVariant &position) { returnPosition_ = position; }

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
    QString &readerFilePath_;
    QVariant returnPosition_;
    RecordEditor editor_;
    RecordEditorPanel *panel_ = nullptr;
    std::array<QLineEdit *, 8> txtFi_{};
    QPushButton *command24_ = nullptr;
};

} // namespace tezra::sheets
