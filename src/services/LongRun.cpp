#include "services/LongRun.h"

#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/RowWriter.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

namespace tezra {

namespace {

// A refused write: the value, then the reason (which names the field).
QString refusedValue(const QString &value, const QString &reason)
{
    return QStringLiteral("\"%1\" yazılamadı (%2)").arg(value.trimmed(), reason);
}

} // namespace

void ProgressSteps::begin(double total)
{
    ProgressState &state = display_.state();
    state.total = total;
    state.count = 0;
    display_.start();
    shown_ = ProgressDigits{0, 0};
    sinceEvents_.start();
}

void ProgressSteps::restart(double total)
{
    display_.hide();
    begin(total);
}

void ProgressSteps::step()
{
    constexpr qint64 eventsEveryMs = 50;
    ProgressState &state = display_.state();
    state.count += 1;
    const std::optional<ProgressDigits> digits = progressDigits(state);
    // The display keeps its digits when there are none to show (100 % and more).
    const bool changed = digits && digits != shown_;
    if (changed || sinceEvents_.elapsed() >= eventsEveryMs) {
        if (changed) {
            display_.showPercent();
            shown_ = digits;
        }
        ui().processEvents();
        sinceEvents_.start();
    }
}

LongRun::LongRun(MainServices &services, std::function<QString(const QString &)> notStored,
                 std::function<QString()> busy)
    : services_(services), notStored_(std::move(notStored)), busy_(std::move(busy))
{
}

bool LongRun::beginWriting(data::Database *db)
{
    if (!db || !db->isOpen()) {
        ui().message(busy_());
        return false;
    }
    // Another program writing is told as such; a database that cannot be written at all
    // (read-only file, mount or folder) is told with the engine's reason, like a failed store.
    if (const Status begun = db->beginTransaction(); !begun) {
        ui().message(begun.isBusy() ? busy_() : notStored_(begun.message()));
        return false;
    }
    writing_ = db;
    return true;
}

void LongRun::abandon()
{
    if (writing_ && writing_->inTransaction())
        writing_->rollback().ignore();
    writing_ = nullptr;
}

bool LongRun::wrote(const Status &written, const QVariant &value)
{
    if (refusal_)
        return false;
    if (written)
        return true;
    refusal_ = value.isValid() ? refusedValue(value.toString(), written.message()) : written.message();
    return false;
}

bool LongRun::wrote(const data::RowWriter &writer, const Status &added)
{
    if (refusal_)
        return false;
    if (const std::optional<data::Refusal> &r = writer.refusal()) {
        refusal_ = r->field.isEmpty() ? r->message : refusedValue(r->value.toString(), r->message);
        return false;
    }
    return wrote(added);
}

std::optional<TableRefill> TableRefill::begin(LongRun &run, const QString &table, const QStringList &fields)
{
    data::Database *db = run.writing();
    if (!db) {
        run.wrote(Status::failure(QStringLiteral("işlem başlatılmadı")));
        return std::nullopt;
    }
    QString replacement;
    if (db->hasTable(table)) {
        Result<QString> made = db->createReplacement(table);
        if (!run.wrote(made.status()))
            return std::nullopt;
        replacement = made.value();
    }
    Result<std::unique_ptr<data::RowWriter>> writer =
        data::RowWriter::open(*db, replacement.isEmpty() ? table : replacement, fields);
    if (!run.wrote(writer.status()))
        return std::nullopt;
    return TableRefill(run, table, replacement, writer.take());
}

TableRefill::TableRefill(LongRun &run, QString table, QString replacement, std::unique_ptr<data::RowWriter> writer)
    : run_(&run), table_(std::move(table)), replacement_(std::move(replacement)), writer_(std::move(writer))
{
}
TableRefill::TableRefill(TableRefill &&) noexcept = default;
TableRefill &TableRefill::operator=(TableRefill &&) noexcept = default;
TableRefill::~TableRefill() = default;

bool TableRefill::addRow()
{
    return run_->wrote(*writer_, writer_->addRow());
}

bool TableRefill::finish()
{
    if (run_->refused())
        return false;
    if (replacement_.isEmpty())
        return true;
    writer_.reset(); // its statement is on the table that is about to be renamed
    return run_->wrote(run_->writing()->replaceTable(table_, replacement_));
}

void LongRun::finish()
{
    if (finished_)
        return;
    finished_ = true;
    std::optional<QString> failure;
    if (writing_ && writing_->inTransaction()) {
        if (refusal_) {
            failure = refusal_;
        } else if (Status s = writing_->commit(); !s) {
            failure = s.message();
        }
        if (failure && writing_->inTransaction())
            writing_->rollback().ignore();
    } else if (refusal_) {
        failure = refusal_; // the transaction was lost on the way (a full disk): nothing stayed
    }
    writing_ = nullptr;
    if (failure) {
        services_.setStatusText(QString());
        ui().message(notStored_(*failure));
    } else if (completion_) {
        services_.setStatusText(*completion_);
    }
    ui().setBusy(false);
    services_.unlockMainMenus();
    services_.progressDisplay().hide();
}

} // namespace tezra
