#pragma once

#include "base/Progress.h"
#include "base/Status.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tezra::data {
class Database;
class RowWriter;
} // namespace tezra::data

// The shape of a long run over an exam's data (each evaluation, the question analysis): the
// run's exit, its progress and the refill of a whole table. The feature that runs it brings
// its own messages.
//
// A run is a class with a LongRun member and phases: member functions that return whether
// the run goes on. runPhases() calls them in order until one stops, then the exit. The exit
// is LongRun's: finish() or, should a run end any other way, its destructor; it runs once and
// every way out passes through it:
//   - the run's one transaction (begun by beginWriting) is ended: rolled back when a write
//     was refused (wrote) or the run gave up its writes (abandon), committed otherwise; a
//     commit that fails is rolled back too. A refusal and a failed commit are told: what was
//     refused, and that the earlier results stand;
//   - the completion text the run reached (complete) goes to the status line only once the
//     commit has succeeded, so a run that stored nothing never reports itself complete;
//   - the mouse pointer is restored, the menus unlocked, the progress display hidden.
// The phases themselves tell the operator why they stop; the exit adds only what it finds.
namespace tezra {

class MainServices;
class ProgressDisplay;

// The progress of one pass: begin() sets the step total, resets the count and starts the
// display; step() adds one and shows the percentage. The display is painted again, and the
// event queue let run once, when the percentage it shows changes, and at least every 50 ms
// in between, so that a pass of many thousand sheets does not pay for a thousand repaints.
class ProgressSteps {
public:
    explicit ProgressSteps(ProgressDisplay &display) : display_(display) {}
    void begin(double total);
    // A second pass with its own total: hides the display, then begins.
    void restart(double total);
    void step();

private:
    ProgressDisplay &display_;
    std::optional<ProgressDigits> shown_;
    QElapsedTimer sinceEvents_;
};

class LongRun {
public:
    // notStored builds the message of a run whose writes were not kept, from the reason; busy
    // the message of a database another program is writing.
    LongRun(MainServices &services, std::function<QString(const QString &)> notStored, std::function<QString()> busy);
    ~LongRun() { finish(); }
    LongRun(const LongRun &) = delete;
    LongRun &operator=(const LongRun &) = delete;

    MainServices &services() const { return services_; }

    // Begins the run's one transaction on db. False, with the operator told, when db is not
    // open or the transaction cannot begin.
    [[nodiscard]] bool beginWriting(data::Database *db);
    // The connection of the transaction, while one is open.
    data::Database *writing() const { return writing_; }
    // Nothing of the run is kept: the transaction is rolled back now; the caller tells why.
    void abandon();

    // A write of the run: true when it succeeded. The first failure is the run's refusal
    // (the exit rolls back and tells it: the value being written, when one is given, and the
    // reason); after it every further write counts as refused, so the phases stop at the first.
    bool wrote(const Status &written, const QVariant &value = QVariant());
    // A row written through a row writer of the run: the writer's first refusal (the field's
    // value and why, or the engine's message) becomes the run's, as with wrote().
    bool wrote(const data::RowWriter &writer, const Status &added);
    bool refused() const { return refusal_.has_value(); }

    // The run reached its end: the exit commits and then shows the text in the status line.
    void complete(const QString &statusText) { completion_ = statusText; }

    // The exit (see above). Runs once; later calls do nothing.
    void finish();

private:
    MainServices &services_;
    std::function<QString(const QString &)> notStored_;
    std::function<QString()> busy_;
    data::Database *writing_ = nullptr;
    std::optional<QString> refusal_;
    std::optional<QString> completion_;
    bool finished_ = false;
};

// A table a run writes as a whole (the results of an exam): the rows go into a new table made
// from the stored definition of the old one, which replaces the old one inside the run's
// transaction, so that a run that ends midway leaves the old rows whole. A table that does
// not exist yet is written directly. The writer covers the fields asked for; a field the
// table lacks is left out of every row.
class TableRefill {
public:
    // Nothing, with the refusal kept in run, when the new table or its writer cannot be made.
    [[nodiscard]] static std::optional<TableRefill> begin(LongRun &run, const QString &table, const QStringList &fields);
    TableRefill(TableRefill &&) noexcept;
    TableRefill &operator=(TableRefill &&) noexcept;
    ~TableRefill();

    data::RowWriter &writer() { return *writer_; }
    // Adds the row built in the writer; false once anything of the run was refused.
    bool addRow();
    // Puts the new rows in place of the old ones (within the transaction); false, with the
    // refusal kept in run, when that fails.
    bool finish();

private:
    TableRefill(LongRun &run, QString table, QString replacement, std::unique_ptr<data::RowWriter> writer);
    LongRun *run_;
    QString table_;
    QString replacement_; // empty: the rows go into the table itself
    std::unique_ptr<data::RowWriter> writer_;
};

// Calls the phases of run in order, each a member function returning bool, until one returns
// false; then the exit of the run's LongRun `exit`.
template <typename Run, typename... Phases>
void runPhases(Run &run, LongRun &exit, Phases... phases)
{
    (... && (run.*phases)());
    exit.finish();
}

} // namespace tezra
