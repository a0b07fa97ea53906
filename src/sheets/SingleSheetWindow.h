#pragma once

#include "services/DataControl.h"
#include "sheets/RecordEditor.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace tezra {
class MainServices;
class ReturnWatcher;
} // namespace tezra

namespace tezra::sheets {

class RecordEditorPanel;

// frmDBSGECICI "Okunan Kağıtların Kontrolü": the read sheets of a single-course exam, in
// OSGECICI of dbs.db on a connection of its own. Its first activation asks for the reader
// file and imports it; closing writes the sheets back unless the import stopped, and unlocks
// the main window's menus, which "&Kontrol" locked.
class SingleSheetWindow : public QWidget {
    Q_OBJECT
public:
    SingleSheetWindow(MainServices &services, QWidget *owner);

    // Shows a new form (each "&Kontrol" imports again), or brings the open one to the front.
    static void showFor(MainServices &services, QWidget *owner);
    static SingleSheetWindow *openWindow();

    // The import at the first activation, afterwards the sheet at the position the grid
    // handed back last.
    void Form_Activate();

    RecordEditor &editor() { return editor_; }
    RecordEditorPanel *panel() const { return panel_; }
    QLineEdit *txtFields(int index) const { return txtFields_.at(std::size_t(index)); }
    const QString &readerFileName() const { return ReaderFileNameSingle; }

public slots:
    void Command24_Click(); // "&Cevap Anahtarı Olarak Ata"
    void Image1_Click();    // "Çıkış"
    void Image11_Click();   // "Tablo"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MainServices &services_;
    DataControl datPrimaryRS_;
    RecordEditor editor_;
    QVariant returnPosition_;
    RecordEditorPanel *panel_ = nullptr;
    ReturnWatcher *returns_ = nullptr;
    std::array<QLineEdit *, 6> txtFields_{};
    QPushButton *command24_ = nullptr;
    QString ReaderFileNameSingle;
    bool FirstActivationSingle = true;
    bool ImportStoppedSingle = false;
    bool written_ = false;
    bool unloaded_ = false;
};

} // namespace tezra::sheets
