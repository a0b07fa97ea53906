#pragma once

#include "base/ExamMode.h"
#include "base/SettingsFiles.h"
#include "services/LongRun.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>

namespace tezra {
class DataStore;
} // namespace tezra

namespace tezra::data {
class Recordset;
} // namespace tezra::data

namespace tezra::evaluation {

// What the two evaluations share: the long run and what it writes through, and the steps that
// both take the same way. An evaluation derives from it and adds its phases (services/LongRun.h).
class ResultsRun {
protected:
    ResultsRun(MainServices &services, QString &readerFilePath);

    // The exam's results table is open for the run: it becomes the store's, the mouse pointer
    // shows the run busy and the status line that the sheets are being imported.
    void resultsOpened(std::unique_ptr<data::Recordset> results);

    // OSGECICI of the mode, open. A table that is not open ends the run with nothing of it
    // kept (grading would otherwise empty the results and report an evaluation of no sheets
    // as complete): nullptr, with the operator told.
    data::Recordset *sheetsTable(ExamMode mode);

    // Grading begins: the status line says so, and Cevap of the mode is at the exam's row;
    // nullptr, with the operator told to check the keys, when the exam has none.
    data::Recordset *examKeys(ExamMode mode, const QString &examNo);

    // The refill of the exam's results table with the fields (TableRefill): the new rows go
    // into a table made from the old one's definition, which takes its place at the end,
    // within the transaction. False when it cannot begin.
    bool beginRefill(const QString &examNo, const QStringList &fields);

    // The sheet at `at` has an invalid key code: the sheets graded before it keep their rows,
    // without ranks (storeBefore(i) stores the row of sheet i, false once refused), and the
    // operator is told once they are in place. Always false: the run stops here.
    template <typename StoreRow>
    bool stopAtInvalidKey(std::size_t at, StoreRow storeBefore)
    {
        for (std::size_t before = 0; before < at && storeBefore(before); ++before) {
        }
        if (run_.writing() && refill_->finish())
            tellInvalidKey();
        return false;
    }

    // The reader file as its check left it: should another program write into it from then
    // on, the run stores nothing (each pass after the check reads it again from the start).
    void readerFileChecked(const QFile &file);

    // The reader file, read pass after pass, no longer reads as it did when it was checked:
    // another program changed it during the run. Nothing of the run is kept, and the operator
    // is told. Always false: the run stops here.
    bool readerFileChanged(const QString &path);

    // The ranking pass: the display restarted on total, the status line telling it, and every
    // one of `rows` rows stored once by store(i), in order, with stepsPerRow steps of the
    // display each; then the refill put in place and the run complete. False once refused.
    template <typename StoreRow>
    bool storeRanked(ProgressSteps &progress, double total, int stepsPerRow, std::size_t rows, StoreRow store)
    {
        progress.restart(total);
        rankingBegins();
        for (std::size_t i = 0; i < rows; ++i) {
            for (int s = 0; s < stepsPerRow; ++s)
                progress.step();
            if (!store(i))
                return false;
        }
        return completeRefill();
    }

    LongRun run_; // first: its exit runs after every other member is done with
    MainServices &services_;
    QString &readerFilePath_;
    DataStore &store_;
    std::optional<TableRefill> refill_;

private:
    const QFile *readerFile_ = nullptr;
    std::optional<settingsfiles::FileStamp> readerStamp_;

    static void tellInvalidKey();
    void rankingBegins();
    bool completeRefill();
};

} // namespace tezra::evaluation
