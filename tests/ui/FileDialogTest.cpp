// The program's file dialog, driven through its boxes: what each flag lets through.
#include "widgets/QtUserInterface.h"

#include "support/Printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tezra;

namespace {

// Plays the operator: each step waits for the modal window it names and acts on it. Steps
// that never meet their window leave the dialog to a cancel after a few seconds.
class Operator {
public:
    // A step returns false for a window that is not its own and is tried again on the next tick,
    // so steps may be queued before any window exists.
    void type(const QString &path)
    {
        steps_.push_back([this, path](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            // This is the object name of the name box in Qt's own file dialog. A native dialog has
            // no such child, and the step would then wait until the run gives up.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            // Read before setText replaces it, as this is the one moment the dialog's own
            // suggestion can be seen.
            offered = name->text();
            name->setText(path);
            // Queued so that the step returns and is counted first. Accepting may open a message
            // box with its own event loop, and a direct call would stay inside this step until
            // that box closed.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return true;
        });
    }
    // Answers a message box with the button of the given role; its text is kept.
    void answer(QMessageBox::ButtonRole role)
    {
        steps_.push_back([this, role](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            boxes.append(box->text());
            for (QAbstractButton *b : box->buttons()) {
                if (box->buttonRole(b) == role) {
                    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
                    return true;
                }
            }
            // No button has the wanted role: the box is closed anyway and the step counts as done,
            // so the run goes on and the test's own checks decide.
            box->reject();
            return true;
        });
    }
    // Accepts the name the dialog offers.
    void acceptOffered()
    {
        steps_.push_back([this](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                offered = name->text();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return true;
        });
    }
    void cancel()
    {
        steps_.push_back([](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return true;
        });
    }

    // Runs the queued steps while show blocks. The modal dialog's event loop keeps the timers
    // firing, and each tick offers the active window to the next step. Steps and position are not
    // reset afterwards, so use a fresh Operator for each run.
    QString run(const std::function<QString()> &show)
    {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // A window just acted on is passed over, because its queued accept or click may not
            // have run yet and the next step would hit it too early.
            if (!modal || !modal->isVisible() || modal == lastActedOn_ || next_ >= steps_.size())
                return;
            if (steps_[next_](modal)) {
                lastActedOn_ = modal;
                ++next_;
            }
        });
        // A message box closes and the file dialog comes back: the dialog may be acted on again.
        QTimer release;
        // Forgets the window as soon as another one, or none, is active. The pointer is compared
        // and not followed, so it does not matter if that window has been deleted.
        QObject::connect(&release, &QTimer::timeout, [this] {
            if (QApplication::activeModalWidget() != lastActedOn_)
                lastActedOn_ = nullptr;
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            while (QWidget *modal = QApplication::activeModalWidget()) {
                modal->close();
                if (auto *d = qobject_cast<QDialog *>(modal))
                    d->reject();
                break;
            }
        });
        // The timers must be running before show is called, since it returns only when the dialog
        // has closed. The release timer ticks four times as often as the step timer, so a change
        // of window is noticed between steps.
        timer.start(20);
        release.start(5);
        giveUp.start(8000);
        const QString chosen = show();
        // Catches a message box that did not appear. With type, answer and type queued, a dialog
        // that accepts the first path leaves the position at 1 of 3, even if the path returned
        // looks right.
        EXPECT_EQ(next_, steps_.size()) << "steps left undone";
        return chosen;
    }

    // Texts of the answered message boxes, in the order they came up.
    QStringList boxes;
    QString offered;

private:
    // Each step returns true once it has dealt with the window it was given.
    std::vector<std::function<bool(QWidget *)>> steps_;
    std::size_t next_ = 0;
    QWidget *lastActedOn_ = nullptr;
};

class FileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // rapor.pdf is the one file that exists in the folder. It is closed when this local goes
        // out of scope, before the test body starts.
        QFile existing(path(QStringLiteral("rapor.pdf")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("%PDF-1.4\n");
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    FileDialogRequest request(FileDialogFlags flags, const QString &filter, const QString &suffix = QString()) const
    {
        FileDialogRequest r;
        r.title = QStringLiteral("Dosya Aç");
        // Starts in the folder without naming a file. Tests that check the offered name set
        // initialPath themselves.
        r.initialPath = dir.path();
        r.filters = {filter};
        r.defaultSuffix = suffix;
        r.flags = flags;
        return r;
    }

    QTemporaryDir dir;
    QtUserInterface ui;
};

} // namespace

// The folder "yok" does not exist, so the first path brings up a message and the dialog stays open
// for the second one.
TEST_F(FileDialogTest, AFolderThatMustExistKeepsTheDialogOpenUntilItDoes)
{
    Operator op;
    op.type(path(QStringLiteral("yok/okuma.dat")));
    op.answer(QMessageBox::AcceptRole);
    op.type(path(QStringLiteral("okuma.dat"))); // the folder exists, the file need not
    const QString chosen = op.run([&] {
        return ui.openFileName(request(FileDialogFlag::FolderMustExist, QStringLiteral("Veri Dosyaları (*.dat)")));
    });
    EXPECT_EQ(chosen, path(QStringLiteral("okuma.dat")));
    ASSERT_EQ(op.boxes.size(), 1);
    // The message names the folder, not the file, and writes it with the platform's separators.
    EXPECT_TRUE(op.boxes[0].startsWith(QDir::toNativeSeparators(path(QStringLiteral("yok"))) +
                                       QStringLiteral(" klasörü bulunamadı.")))
        << op.boxes[0].toStdString();
}

// The same path that is refused under FolderMustExist comes back unchanged here, though neither
// the folder nor the file exists.
TEST_F(FileDialogTest, WithoutFlagsATypedNameIsReturnedAsItIs)
{
    Operator op;
    op.type(path(QStringLiteral("yok/okuma.dat")));
    const QString chosen =
        op.run([&] { return ui.openFileName(request({}, QStringLiteral("Veri Dosyaları (*.dat)"))); });
    EXPECT_EQ(chosen, path(QStringLiteral("yok/okuma.dat")));
    EXPECT_TRUE(op.boxes.isEmpty());
}

TEST_F(FileDialogTest, AFileThatMustExistIsTheOnlyChoice)
{
    Operator op;
    op.type(path(QStringLiteral("okuma.pdf")));
    op.answer(QMessageBox::AcceptRole);
    op.type(path(QStringLiteral("rapor.pdf")));
    const QString chosen =
        op.run([&] { return ui.openFileName(request(FileDialogFlag::FileMustExist, QStringLiteral("PDF Dosyaları (*.pdf)"))); });
    EXPECT_EQ(chosen, path(QStringLiteral("rapor.pdf")));
    // One box for two typed names: okuma.pdf is refused, and rapor.pdf from SetUp passes without a
    // question.
    EXPECT_EQ(op.boxes.size(), 1);
}

TEST_F(FileDialogTest, ASaveAsksBeforeReplacingAndAddsTheExtension)
{
    {
        Operator op;
        op.type(path(QStringLiteral("rapor.pdf")));
        op.answer(QMessageBox::NoRole);
        // Answering No returns to the file dialog instead of ending it, so it needs a cancel of
        // its own. The result is then an empty string.
        op.cancel();
        const QString chosen = op.run([&] {
            return ui.saveFileName(request(FileDialogFlag::FolderMustExist | FileDialogFlag::ConfirmOverwrite,
                                           QStringLiteral("PDF Dosyaları (*.pdf)"), QStringLiteral("pdf")));
        });
        EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
        EXPECT_EQ(op.boxes.size(), 1);
    }
    {
        // Without the flag an existing file is taken at once; a name without extension gets one.
        Operator op;
        // "rapor" becomes "rapor.pdf" through the default suffix. That file exists, yet no box
        // appears because ConfirmOverwrite is not among the flags.
        op.type(path(QStringLiteral("rapor")));
        const QString chosen = op.run([&] {
            return ui.saveFileName(request(FileDialogFlag::FolderMustExist, QStringLiteral("PDF Dosyaları (*.pdf)"),
                                           QStringLiteral("pdf")));
        });
        EXPECT_EQ(chosen, path(QStringLiteral("rapor.pdf")));
        EXPECT_TRUE(op.boxes.isEmpty());
    }
}

TEST_F(FileDialogTest, ASaveOffersTheNameItIsGivenWhenItIsOfItsKind)
{
    {
        Operator op;
        op.acceptOffered();
        FileDialogRequest r = request(FileDialogFlag::FolderMustExist, QStringLiteral("PDF Dosyaları (*.pdf)"),
                                      QStringLiteral("pdf"));
        // A path with a file name offers that name. The space and the Ğ check that it survives the
        // way into the box and back.
        r.initialPath = path(QStringLiteral("Liste Ğ.pdf"));
        EXPECT_EQ(op.run([&] { return ui.saveFileName(r); }), path(QStringLiteral("Liste Ğ.pdf")));
        EXPECT_EQ(op.offered, QStringLiteral("Liste Ğ.pdf"));
    }
    {
        // The reader file opened last is not offered as the name of a PDF.
        Operator op;
        op.type(path(QStringLiteral("rapor2")));
        FileDialogRequest r = request(FileDialogFlag::FolderMustExist, QStringLiteral("PDF Dosyaları (*.pdf)"),
                                      QStringLiteral("pdf"));
        r.initialPath = path(QStringLiteral("okuma.dat"));
        EXPECT_EQ(op.run([&] { return ui.saveFileName(r); }), path(QStringLiteral("rapor2.pdf")));
        // okuma.dat does not fit the *.pdf filter, so the box starts empty. The typed "rapor2"
        // still gets its suffix.
        EXPECT_TRUE(op.offered.isEmpty()) << op.offered.toStdString();
    }
}
