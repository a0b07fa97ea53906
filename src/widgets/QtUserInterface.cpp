/*
 * Answers the program's requests for messages, questions, text and file names with modal Qt
 * dialogs. Each such call builds its dialog over the window active at that moment, sets the
 * Turkish button texts, runs it and turns the outcome into a plain value. File requests share one
 * dialog class, which can check the folder before it closes. Ending the program closes the
 * databases first and then leaves without the normal cleanup.
 */
#include "widgets/QtUserInterface.h"

#include "data/Database.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace tezra {
namespace {

QWidget *owner()
{
    // Null when no window of the program is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

QString shownText(QString text)
{
    // The program's messages separate their lines with a carriage return alone.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The pair has to go first: it becomes one line break, whereas replacing lone carriage returns
    // before it would turn the pair into two.
    text.replace(u'\r', u'\n');
    return text;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? UserInterface::applicationTitle() : title;
}

// The program's file dialog: Qt's own (the same on every desktop), with Turkish labels, that
// keeps the choice open until the name meets the request's flags.
class ProgramFileDialog final : public QFileDialog {
public:
    ProgramFileDialog(const FileDialogRequest &request, AcceptMode mode) : QFileDialog(owner(), request.title), flags_(request.flags)
    {
        // Set before the other properties, as Qt asks for this option; the labels below depend on
        // Qt's own dialog, since a native one may keep its own.
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(mode);
        // Without FileMustExist a typed name of a file that does not exist is returned; the
        // callers report it.
        setFileMode(mode == AcceptOpen && flags_.testFlag(FileDialogFlag::FileMustExist) ? QFileDialog::ExistingFile
                                                                                         : QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the flag is passed inverted.
        setOption(QFileDialog::DontConfirmOverwrite, !flags_.testFlag(FileDialogFlag::ConfirmOverwrite));
        setNameFilters(request.filters);
        if (!request.defaultSuffix.isEmpty())
            setDefaultSuffix(request.defaultSuffix);
        if (!request.initialPath.isEmpty()) {
            const QFileInfo info(request.initialPath);
            // A folder is opened itself, while a file path gives its folder: /data/exam.txt opens
            // /data.
            setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
            // A save offers the name it was given when that is a name of its kind of file.
            if (mode == AcceptSave && !info.isDir() && !request.defaultSuffix.isEmpty() &&
                info.suffix().compare(request.defaultSuffix, Qt::CaseInsensitive) == 0)
                selectFile(info.fileName());
        }
        setLabelText(QFileDialog::LookIn, QStringLiteral("Konum:"));
        setLabelText(QFileDialog::FileName, QStringLiteral("Dosya adı:"));
        setLabelText(QFileDialog::FileType, QStringLiteral("Dosya türü:"));
        setLabelText(QFileDialog::Accept, mode == AcceptOpen ? QStringLiteral("&Aç") : QStringLiteral("&Kaydet"));
        setLabelText(QFileDialog::Reject, QStringLiteral("İptal"));
    }

    QString chosen()
    {
        if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
            return QString();
        return selectedFiles().constFirst();
    }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (flags_.testFlag(FileDialogFlag::FolderMustExist) && !files.isEmpty()) {
            const QFileInfo info(files.constFirst());
            // A name that is itself a folder goes on to the base class, which enters it. A file
            // name in a missing folder stops here, and returning without the base call keeps the
            // dialog open.
            if (!info.isDir() && !info.absoluteDir().exists()) {
                QMessageBox box(QMessageBox::Warning, windowTitle(),
                                QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral(" klasörü bulunamadı.\n") +
                                    QStringLiteral("Lütfen var olan bir klasör seçiniz."),
                                QMessageBox::NoButton, this);
                box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
                box.exec();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    FileDialogFlags flags_;
};

} // namespace

void QtUserInterface::message(const QString &text, MessageIcon icon, const QString &title)
{
    // No standard button is requested, so the only one shown is the button with the Turkish text.
    QMessageBox box(boxIcon(icon), titleOr(title), shownText(text), QMessageBox::NoButton, owner());
    box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    box.exec();
}

Answer QtUserInterface::question(const QString &text, Buttons buttons, MessageIcon icon, const QString &title)
{
    QMessageBox box(boxIcon(icon), titleOr(title), shownText(text), QMessageBox::NoButton, owner());
    QPushButton *ok = nullptr, *cancel = nullptr, *yes = nullptr, *no = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("İptal"), QMessageBox::RejectRole);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
        break;
    case Buttons::YesNoCancel:
        yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("İptal"), QMessageBox::RejectRole);
        break;
    }
    // Esc and the window's close button then count as Cancel; with Yes and No alone Qt takes the
    // single No-role button for this, and a lone OK button likewise.
    if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // The null test matters: with no button clicked, null would equal the unset ok pointer of a
    // Yes/No box and answer Ok.
    if (clicked && clicked == ok)
        return Answer::Ok;
    if (clicked && clicked == yes)
        return Answer::Yes;
    if (clicked && clicked == no)
        return Answer::No;
    return Answer::Cancel;
}

std::optional<QString> QtUserInterface::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(shownText(prompt));
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("Tamam"));
    dialog.setCancelButtonText(QStringLiteral("İptal"));
    // Cancelling is kept apart from confirming an empty box, which returns an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtUserInterface::openFileName(const FileDialogRequest &request)
{
    return ProgramFileDialog(request, QFileDialog::AcceptOpen).chosen();
}

QString QtUserInterface::saveFileName(const FileDialogRequest &request)
{
    return ProgramFileDialog(request, QFileDialog::AcceptSave).chosen();
}

void QtUserInterface::endProgram(int exitCode)
{
    // Unfinished transactions are rolled back with the connections; nothing else is saved.
    data::Database::closeAll();
    // _Exit runs no destructors or exit handlers and need not flush C streams, so buffered output
    // is written here.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void QtUserInterface::setBusy(bool busy)
{
    // Override cursors form a stack; without this test two busy calls would need two restores, and
    // a stray call with false could remove a cursor set elsewhere.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUserInterface::processEvents()
{
    // Repaints and timers run during long work, while clicks and keys stay queued, so the operator
    // cannot start another action in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tezra
