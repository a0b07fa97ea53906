#include "sheets/SheetEditing.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "sheets/RecordEditor.h"

namespace tezra::sheets {

namespace {

// Writes the key into the booklet's field of the row found or added; every step that fails
// is skipped and the next one done.
void storeKeyRow(data::Recordset *cevap, const QString &examNo, const QString &field, const QString &key)
{
    if (!cevap || !cevap->isOpen())
        return;
    bool found = false;
    if (cevap->recordCount() > 0) {
        cevap->findFirst(QStringLiteral("S_NO"), examNo).ignore();
        found = !cevap->noMatch() && cevap->hasCurrent();
    }
    if (!(found ? cevap->edit() : cevap->addNew()).ok())
        return;
    cevap->setValue(field, key).ignore();
    cevap->setValue(QStringLiteral("S_NO"), examNo).ignore();
    if (!cevap->update().ok())
        cevap->cancelUpdate();
}

void storeCurrentExamKey(data::Recordset *gecici, const QString &field, const QString &key)
{
    if (!gecici || !gecici->isOpen() || !gecici->moveFirst().ok() || !gecici->edit().ok())
        return;
    gecici->setValue(field, key).ignore();
    if (!gecici->update().ok())
        gecici->cancelUpdate();
}

} // namespace

QString assignedNotice()
{
    return QStringLiteral("Cevap Anahtarı olarak atama tamam.") + LineBreak;
}

void assignAsKey(MainServices &services, ExamMode mode, RecordEditor &editor)
{
    const QString booklet = editor.boxes.at(box::booklet);
    if (booklet.size() != 1 || booklet.at(0) < u'A' || booklet.at(0) > u'E')
        return;
    const QString examNo = services.examState().examNo(mode);
    if (mode == ExamMode::Multi && examNo.isEmpty()) {
        ui().message(QStringLiteral("Seçili bir sınav yok; cevap anahtarı atanamadı.") + LineBreak +
                         QStringLiteral("Lütfen önce \"Sınav No Değiştir\" ile bir sınav seçiniz."),
                     MessageIcon::Warning);
        return;
    }
    const QString field = QStringLiteral("sozel_") + booklet.toLower();
    const QString key = editor.joinedSlices(QStringLiteral("E_CevSos"));
    DataStore &store = services.store();
    if (mode == ExamMode::Multi) {
        storeKeyRow(store.datPrimaryRS().recordset(), examNo, field, key);
        storeCurrentExamKey(store.geciciCevap(ExamMode::Multi), field, key);
    } else {
        storeKeyRow(store.data3().recordset(), examNo, field, key);
    }
    if (!editor.showsCurrentRow())
        return;
    services.deletePromptPrefix() = assignedNotice();
    editor.remove();
}

} // namespace tezra::sheets
