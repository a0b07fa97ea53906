/*
 * Carries out the steps an evaluation run shares: opening the tables it works on, refilling the
 * results table and ending the run. A derived run calls them phase by phase and stops when one
 * returns false or nullptr, the operator having been told here in several of those cases. The
 * refill started by beginRefill is what completeRefill later puts in place, provided the reader
 * file still carries the stamp taken by readerFileChecked.
 */
#include "evaluation/ResultsRun.h"

#include "base/Status.h"
#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/ExamRowLookups.h"
#include "services/DataStore.h"
#include "services/MainServices.h"

namespace tezra::evaluation {

ResultsRun::ResultsRun(MainServices &services, QString &readerFilePath)
    : run_(services, messages::notStored, messages::databaseBusy), services_(services), readerFilePath_(readerFilePath), store_(services.store())
{
}

void ResultsRun::resultsOpened(std::unique_ptr<data::Recordset> results)
{
    store_.setResults(std::move(results));
    ui().setBusy(true);
    services_.setStatusText(status::importing);
}

data::Recordset *ResultsRun::sheetsTable(ExamMode mode)
{
    // The run is abandoned before the message appears, so nothing is pending while the operator
    // reads it.
    data::Recordset *osgecici = store_.osgecici(mode);
    if (!osgecici || !osgecici->isOpen()) {
        run_.abandon();
        ui().message(messages::sheetsTableUnavailable(QStringLiteral("tablo açık değil")));
        return nullptr;
    }
    return osgecici;
}

data::Recordset *ResultsRun::examKeys(ExamMode mode, const QString &examNo)
{
    services_.setStatusText(status::grading);
    data::Recordset *cevap = store_.cevap(mode);
    if (!findExamKeys(cevap, examNo)) {
        ui().message(messages::checkKeys());
        return nullptr;
    }
    return cevap;
}

bool ResultsRun::beginRefill(const QString &examNo, const QStringList &fields)
{
    // completeRefill and stopAtInvalidKey use refill_ without testing it, so they may run only
    // after this has returned true.
    refill_ = TableRefill::begin(run_, data::resultsTableName(examNo), fields);
    return refill_.has_value();
}

bool ResultsRun::readerFileChanged(const QString &path)
{
    run_.abandon();
    ui().message(messages::readerFileChanged(path));
    return false;
}

void ResultsRun::tellInvalidKey()
{
    ui().message(messages::invalidKey());
}

void ResultsRun::rankingBegins()
{
    services_.setStatusText(status::ranking);
}

void ResultsRun::readerFileChecked(const QFile &file)
{
    // Only the address is kept: the QFile must stay alive until completeRefill has compared the
    // stamps.
    readerFile_ = &file;
    readerStamp_ = settingsfiles::fileStamp(file);
}

bool ResultsRun::completeRefill()
{
    // The passes gave the sheets the check counted; a write into the file between them could
    // still have given one pass other answers than another.
    if (readerFile_ && settingsfiles::fileStamp(*readerFile_) != readerStamp_)
        return readerFileChanged(readerFilePath_);
    // The stamp is compared before this, because finish() puts the new rows in place of the old
    // table.
    if (!refill_->finish())
        return false;
    run_.complete(status::completed);
    return true;
}

} // namespace tezra::evaluation
