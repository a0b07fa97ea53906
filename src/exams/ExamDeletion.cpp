#include "exams/ExamDeletion.h"

#include "base/TurkishText.h"
#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "exams/ExamSelection.h"
#include "exams/StoredValues.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"

namespace tezra::exams {
namespace {

QString failureMessage(const QString &number)
{
    return number + QStringLiteral(" numaralı sınav silinemedi; sınavın hiçbir kaydı değiştirilmedi.\r"
                                   "Lütfen açık pencereleri kapatıp tekrar deneyiniz.");
}

// The steps of one deletion inside the open transaction; false at the first step that fails.
bool deleteExam(DataStore &store, ExamMode mode, data::Database &db, const QString &answer)
{
    const QString tableName = data::resultsTableName(withoutTrailingBlanks(answer));
    auto dropResults = [&] {
        if (!db.hasTable(tableName))
            return true; // never evaluated
        // The main window's results recordset may still hold the table from an earlier
        // evaluation or analysis; its users open it anew before each use.
        if (store.results() && store.results()->tableName().compare(tableName, Qt::CaseInsensitive) == 0)
            store.setResults(nullptr);
        return db.dropTable(tableName).ok();
    };
    auto deleteKeys = [&] {
        data::Recordset *cevap = store.cevap(mode);
        if (!cevap || !cevap->isOpen())
            return false;
        if (!seekExamRow(cevap, QStringLiteral("S_No"), answer))
            return true; // no key was ever saved
        return cevap->deleteCurrent().ok();
    };
    auto deleteDefinition = [&] {
        data::Recordset *sabit = store.sabit(mode);
        return seekExamRow(sabit, QStringLiteral("S_NO"), answer) && sabit->deleteCurrent().ok();
    };
    if (mode == ExamMode::Multi)
        return dropResults() && deleteKeys() && deleteDefinition();
    return deleteKeys() && deleteDefinition() && dropResults();
}

void deleteAnswered(MainServices &services, const QString &answer)
{
    const ExamMode mode = services.mode();
    const QString &current = services.examState().examNo(mode);
    // Compared as the seek compares numbers, so the current exam's row is never the one found.
    if (!current.isEmpty() && text::equalTurkish(answer, current)) {
        ui().message(QStringLiteral("Şu an aktif olan dosyayı silmeye çalıştınız.\r"
                                         "Sınav No Değiştirdikten sonra deneyiniz."));
        return;
    }

    DataStore &store = services.store();
    data::Database *db = store.database(mode);
    if (!db || !seekExamRow(store.sabit(mode), QStringLiteral("S_NO"), answer))
        return; // no such exam: nothing to delete

    data::Transaction transaction(*db);
    if (!transaction.active() || !deleteExam(store, mode, *db, answer)) {
        ui().message(failureMessage(answer), MessageIcon::Critical);
        return; // the transaction rolls back
    }
    if (!transaction.commit().ok()) {
        if (db->inTransaction())
            db->rollback().ignore();
        ui().message(failureMessage(answer), MessageIcon::Critical);
    }
}

} // namespace

void sinavsil_Click(MainServices &services)
{
    services.lockMainMenus();
    const std::optional<QString> answer = ui().input(QStringLiteral("Silinecek sınav numarasını giriniz"));
    if (answer && !answer->isEmpty())
        deleteAnswered(services, *answer);
    services.unlockMainMenus();
}

} // namespace tezra::exams
