/*
 * Connects the sheet editors with the reader file and the answer keys. An import fills a table
 * from the file and shows its first row in the editor, corrections are then made in that table,
 * and the write-back puts the rows into the file again. The caller keeps the path between import
 * and write-back. Problems are told to the operator here, so return values only say how the caller
 * goes on.
 */
#include "sheets/SheetEditing.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "services/FileDialogClass.h"
#include "sheets/AnswerKeys.h"
#include "sheets/ReaderFile.h"
#include "sheets/RecordEditor.h"

#include <QDir>
#include <QFileInfo>

namespace tezra::sheets {

QString sheetTableMissingMessage()
{
    return QStringLiteral("Okunan kağıtlar tablosu (OSGECICI) açılamadı.") + LineBreak +
           QStringLiteral("Lütfen dosya bakımını yapıp tekrar deneyiniz.");
}

KontrolOutcome importForMultiCourseFrame(MainServices &services, QString &readerFilePath, RecordEditor &editor)
{
    // Data1 may have been opened anew since the last import (file maintenance does so).
    editor.setRecordset(nullptr);
    // Detaching and clearing come before the file dialog, so a cancelled choice leaves no sheet of
    // an earlier import on screen.
    editor.clear();

    const QString path = services.fileDialog().ShowOpen(QStringLiteral("Dosya Aç"), QString(), FileKind::ReaderData);
    readerFilePath = path;
    if (path.isEmpty())
        return KontrolOutcome::Stopped;
    if (!QFileInfo(path).isFile()) {
        ui().message(path + QStringLiteral(" isimli dosya bulunamadı"));
        return KontrolOutcome::Stopped;
    }
    DataControl &data1 = services.store().data1();
    if (!data1.isOpen())
        data1.refresh().ignore();
    // The result of the refresh is ignored because this second check decides.
    if (!data1.isOpen()) {
        ui().message(sheetTableMissingMessage(), MessageIcon::Warning);
        return KontrolOutcome::Stopped;
    }
    // The editor gets the same recordset that the import fills, so it pages through the imported
    // rows.
    editor.setRecordset(data1.recordset(), data1.database());
    const Result<int> count = ImportSheetsMulti(path, *data1.database(), *data1.recordset());
    // Only a failed import stops here; a count of 0 is a valid result and is handled next.
    if (!count) {
        ui().message(count.message(), MessageIcon::Warning);
        return KontrolOutcome::Stopped;
    }
    if (count.value() == 0) {
        ui().message(QStringLiteral("Dosyada bilgi bulunmamaktadır"));
        services.updateCaption();
        services.unlockMainMenus();
        return KontrolOutcome::NoSheets;
    }
    data1.recordset()->moveFirst().ignore();
    editor.showRecord();
    return KontrolOutcome::Imported;
}

std::optional<QString> importForSingleCourseForm(MainServices &services, data::Database *db, data::Recordset *rs,
                                                 RecordEditor &editor)
{
    const std::optional<QString> typed =
        ui().input(QStringLiteral("Dosya Adını Giriniz"), UserInterface::applicationTitle(), QStringLiteral("DBS"));
    // Cancelling and confirming an empty name end the same way, without a message.
    if (!typed || typed->isEmpty())
        return std::nullopt;
    // "DBS" becomes "DBS.dat"; the message below names the file in this form, without its folder.
    const QString name = *typed + QStringLiteral(".dat");
    const QString path = QDir(services.programFolder()).filePath(name);
    if (!QFileInfo(path).isFile()) {
        ui().message(name + QStringLiteral(" isimli dosya bulunamadı"));
        return std::nullopt;
    }
    if (!db || !rs) {
        ui().message(sheetTableMissingMessage(), MessageIcon::Warning);
        return std::nullopt;
    }
    // The status carries no count, so a file without sheets is not told apart from one with
    // sheets.
    if (Status s = ImportSheetsSingle(path, *db, *rs); !s) {
        ui().message(s.message(), MessageIcon::Warning);
        return std::nullopt;
    }
    rs->moveFirst().ignore();
    editor.showRecord();
    return path;
}

bool writeBackSheets(ExamMode mode, const QString &path, data::Recordset *rs, RecordEditor &editor)
{
    // Text typed but not saved is dropped here; only what the table holds reaches the file.
    editor.clearFields();
    if (!rs) {
        // Nothing was imported through a table that cannot be opened; the file stays as it is.
        return true;
    }
    // One walk through every row: read in one pass, not block by block.
    rs->setWholeTableReads(true);
    const Status written = mode == ExamMode::Multi ? WriteBackSheetsMulti(path, *rs) : WriteBackSheetsSingle(path, *rs);
    if (!written) {
        // The editor stays open after a failure and pages on, so it returns to block reads. After
        // a success the setting stays until setRecordset turns it off.
        rs->setWholeTableReads(false);
        ui().message(written.message(), MessageIcon::Warning);
        return false;
    }
    return true;
}

QString assignedNotice()
{
    return QStringLiteral("Cevap Anahtarı olarak atama tamam.") + LineBreak;
}

void assignAsKey(MainServices &services, ExamMode mode, RecordEditor &editor)
{
    const QString booklet = editor.boxes.at(box::booklet);
    if (!bookletOf(booklet))
        return;
    const QString examNo = services.examState().examNo(mode);
    // Only the multi-course mode needs a number; the single-course mode goes on with whatever
    // examNo returns.
    if (mode == ExamMode::Multi && examNo.isEmpty()) {
        ui().message(QStringLiteral("Seçili bir sınav yok; cevap anahtarı atanamadı.") + LineBreak +
                         QStringLiteral("Lütfen önce \"Sınav No Değiştir\" ile bir sınav seçiniz."),
                     MessageIcon::Warning);
        return;
    }
    // The exam's key row, added when missing, then the booklet's key in it and, in the
    // multi-course mode, in gecicicevap. A key that was not stored is told, and the sheet it
    // came from is not offered for deletion under a notice that says it was.
    KeyBoxes keys;
    // Key row 0 comes from box 3, the first answer row, so the editor's layout needs at least as
    // many answer boxes as the mode has key rows.
    for (int row = 0; row < keyRowCount(mode); ++row)
        keys.rows[std::size_t(row)] = editor.boxes.at(box::firstAnswerRow + row);
    DataStore &store = services.store();
    data::Recordset *cevap = (mode == ExamMode::Multi ? store.datPrimaryRS() : store.data3()).recordset();
    // Null in the single-course mode, where only Cevap receives the key.
    data::Recordset *gecici = mode == ExamMode::Multi ? store.geciciCevap(ExamMode::Multi) : nullptr;
    // A failure is not told at this point; the status of saveKey decides whether the assignment
    // goes on.
    ensureKeyRow(cevap, examNo).ignore();
    if (Status saved = saveKey(cevap, gecici, examNo, mode, *bookletOf(booklet), keys); !saved) {
        ui().message(saved.message(), MessageIcon::Warning);
        return;
    }
    if (!editor.showsCurrentRow())
        return;
    // The key is already stored by now, so answering Cancel keeps the sheet and the key.
    editor.remove(assignedNotice());
}

} // namespace tezra::sheets
