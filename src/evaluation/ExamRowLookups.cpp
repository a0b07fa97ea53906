#include "evaluation/ExamRowLookups.h"

#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "evaluation/EvaluationMessages.h"
#include "exams/StoredValues.h"
#include "services/MainServices.h"

namespace tezra::evaluation {

bool findExamConstants(MainServices &services, data::Recordset *sabit, const QString &examNo)
{
    bool tableEmpty = true;
    if (sabit && sabit->isOpen()) {
        sabit->setIndex(QStringLiteral("S_NO")).ignore();
        // A read that fails (another program holding the database) is no missing row: the
        // constants editor would open on a table it cannot read either.
        const Result<int> rows = sabit->countRows();
        Status sought = rows ? Status::success() : rows.status();
        tableEmpty = rows && rows.value() == 0;
        if (sought && !tableEmpty)
            sought = sabit->seek({examNo});
        if (!sought) {
            ui().message(messages::databaseInUse());
            return false;
        }
        if (!tableEmpty && !sabit->noMatch() && sabit->hasCurrent())
            return true;
    }
    ui().message(messages::noConstants(tableEmpty));
    services.sabit_Click();
    return false;
}

bool findExamKeys(data::Recordset *cevap, const QString &examNo)
{
    return exams::seekExamRow(cevap, QStringLiteral("S_No"), examNo);
}

} // namespace tezra::evaluation
