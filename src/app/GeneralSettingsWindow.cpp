/*
 * Builds the settings dialog in code, fills it from the settings file and writes the file back
 * when the button is pressed. The captions, checks_ and the array of switches share one index
 * order, so a box moved in one place must move in all of them, or a setting would be saved under
 * another's meaning. Closing the window in any other way writes nothing.
 */
#include "app/GeneralSettingsWindow.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "widgets/GuiModeColours.h"
#include "widgets/QtScreenPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tezra::app {

GeneralSettingsWindow::GeneralSettingsWindow(QString programFolder, Saved onSaved, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), folder_(std::move(programFolder)),
      onSaved_(std::move(onSaved))
{
    setObjectName(QStringLiteral("GenSabit"));
    setWindowTitle(QStringLiteral("Genel Sabitler"));
    // Closing destroys the window, so it has to be created with new, and a plain pointer kept to
    // it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips(7110), twips(5610));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    auto *frame = new QGroupBox(QStringLiteral("Bilgiler"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto *inner = new QVBoxLayout(frame);
    inner->setSpacing(10);

    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Kurum Adı"), frame);
    nameLabel->setObjectName(QStringLiteral("lblLabels_12"));
    institution_ = new QLineEdit(frame);
    institution_->setObjectName(QStringLiteral("txtFields_18"));
    // The limit also applies to setText(): a longer name in the file is cut to 50 characters on
    // loading, and the cut form is what the next save writes.
    institution_->setMaxLength(50);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(institution_, 1);
    inner->addLayout(nameRow);

    const QString captions[5] = {QStringLiteral("Listelerde Logo olsun"), QStringLiteral("İsimler Excel'den alınsın"),
                                 QStringLiteral("Puan 100 üzerinden hesaplansın"),
                                 QStringLiteral("Eksi (-) netler toplama dahil edilsin"),
                                 QStringLiteral("Baraj puanı buçuklu olsun")};
    for (int i = 0; i < 5; ++i) {
        checks_[i] = new QCheckBox(captions[i], frame);
        // Object names count from 1 while the array counts from 0: checks_[0] is "Check1" and
        // checks_[4] is "Check5".
        checks_[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        inner->addWidget(checks_[i]);
    }
    inner->addStretch();
    outer->addWidget(frame, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("&Tamam"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &GeneralSettingsWindow::Command1_Click);

    // Comes last because it writes into institution_ and checks_, which must exist by then.
    Form_Load();
}

void GeneralSettingsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

// When the file cannot be opened, the name stays empty and the boxes unchecked, with no message;
// pressing the button then saves whatever the window shows.
void GeneralSettingsWindow::Form_Load()
{
    const SettingsFile file = readSettingsFile(folder_);
    if (!file.opened)
        return;
    institution_->setText(file.institutionName);
    // The program writes 0 and 1; any other value, from a file edited by hand, counts as on,
    // as it does at start-up.
    const std::array<bool, 5> switches = file.switches();
    for (int i = 0; i < 5; ++i)
        checks_[i]->setChecked(switches[std::size_t(i)]);
}

// The file is written first. If that fails, the window stays open with its entries, so that the
// user can try again, and onSaved_ is not called.
void GeneralSettingsWindow::Command1_Click()
{
    std::array<bool, 5> switches{};
    for (int i = 0; i < 5; ++i)
        switches[i] = checks_[i]->isChecked();
    if (Status s = writeSettingsFile(folder_, institution_->text().trimmed(), switches); !s) {
        ui().message(QStringLiteral("Genel sabitler kaydedilemedi.") + LineBreak + s.message() + LineBreak +
                         QStringLiteral("Program klasörüne yazılabildiğinden emin olup tekrar deneyin."),
                     MessageIcon::Warning);
        return;
    }
    // The callback is optional, and calling an empty std::function would throw. It gets settings
    // made from the same switches that were just written, without reading the file again.
    if (onSaved_)
        onSaved_(settingsFromSwitches(switches));
    close();
}

} // namespace tezra::app
