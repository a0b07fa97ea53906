#pragma once

#include <QString>

// The texts that the evaluations of both modes show: their status lines and their messages.
namespace tezra::evaluation {

namespace status {
inline const QString importing = QStringLiteral("Okunan kağıtlar transfer ediliyor...");
inline const QString grading = QStringLiteral("Değerlendiriliyor....");
inline const QString ranking = QStringLiteral("Sıralama yapılıyor...");
inline const QString completed = QStringLiteral("Değerlendirme işlemi tamamlandı. ");
} // namespace status

namespace messages {
// sabit has no row at all (no full stop), or none for the exam (with one).
QString noConstants(bool tableEmpty);
// The exam has no key row.
QString checkKeys();
// A key code that is not one of A to O, X or a blank, met while grading.
QString invalidKey();
// The reader file (or a workbook) that does not exist: the path, then " isimli dosya bulunamadı".
QString fileNotFound(const QString &path);
// A file that exists but could not be read (a FIFO or a device is not read at all).
QString fileUnreadable(const QString &path);
// A reader file that holds no sheet: nothing to evaluate, the earlier results stay.
QString noSheets(const QString &path);
// The reader file changed while the evaluation read it pass after pass.
QString readerFileChanged(const QString &path);
// The results table could be neither opened nor created.
QString resultsTableUnavailable(const QString &tableName);
// The evaluation could not take hold of the database to write (another program writing).
QString databaseBusy();
// A table could not be read: another program holds the database.
QString databaseInUse();
// The table of read sheets could not be opened or emptied.
QString sheetsTableUnavailable(const QString &reason);
// The results could not be stored (a write refused, the database not writable, the commit
// failed): why, and that nothing of the run was kept.
QString notStored(const QString &reason);
} // namespace messages

} // namespace tezra::evaluation
