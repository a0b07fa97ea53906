#pragma once

#include "base/ExamMode.h"

#include <QString>

#include <optional>

namespace tezra {
class MainServices;
}
namespace tezra::data {
class Database;
class Recordset;
} // namespace tezra::data

namespace tezra::sheets {

class RecordEditor;

// What the two sheet editors do beyond the record-editor pattern.

// "&Cevap Anahtarı Olarak Ata": the answers in the boxes, as they stand, become the key of the
// booklet in the booklet box for the current exam of the mode: its row of Cevap (found as the
// first row whose S_NO equals the exam number, added when there is none) and, in the
// multi-course mode, the one row of gecicicevap. A booklet other than "A" to "E" does
// nothing; without a current multi-course exam the operator is told and nothing is written.
// A key that cannot be stored is told, and ends the assignment. Then the delete question
// follows, headed by the notice of the assignment, but only while the boxes show a stored
// sheet: after "Temizle" or "Yeni Kayıt" the current sheet is not the one on screen.
void assignAsKey(MainServices &services, ExamMode mode, RecordEditor &editor);

// "&Kontrol" in the multi-course mode, after the menus are locked, up to the showing of the
// frame: the frame's state cleared, the file asked for (the answer, empty included, kept in
// readerFilePath, the path of the reader file chosen last) and imported into OSGECICI
// through Data1, whose first sheet the editor then shows.
enum class KontrolOutcome {
    Stopped,  // cancelled, no such file, or the import failed (told): the caller hides the frame,
              // unlocks the menus and sets the caption
    NoSheets, // "Dosyada bilgi bulunmamaktadır" shown, the menus unlocked, the caption set
    Imported, // the first sheet shown; the frame opens with the file's path as its caption
};
KontrolOutcome importForMultiCourseFrame(MainServices &services, QString &readerFilePath, RecordEditor &editor);

// The first activation of the single-course form: asks for the file's name (default "DBS"),
// appends ".dat", looks it up in the program folder and imports it into OSGECICI of the
// form's own connection. Returns the file's path for the write-back, or nothing when the
// import stopped (cancelled, no such file, a file that cannot be read: the form then closes
// without writing anything back).
std::optional<QString> importForSingleCourseForm(MainServices &services, data::Database *db, data::Recordset *rs,
                                                 RecordEditor &editor);

// "Çıkış" of either sheet editor, and the single-course form's close: the boxes cleared and
// every sheet written back into the reader file. A file that cannot be written is reported
// and leaves the editor open, the corrections kept in OSGECICI, so that the operator can try
// again; false then.
bool writeBackSheets(ExamMode mode, const QString &path, data::Recordset *rs, RecordEditor &editor);

// The message for a table of read sheets that cannot be opened.
QString sheetTableMissingMessage();

// The notice that heads the delete question after an assignment.
QString assignedNotice();

} // namespace tezra::sheets
