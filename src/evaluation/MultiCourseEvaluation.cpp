#include "evaluation/MultiCourseEvaluation.h"

#include "base/TurkishText.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/ResultsTable.h"
#include "data/RowWriter.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationMessages.h"
#include "evaluation/ExamRowLookups.h"
#include "evaluation/Grading.h"
#include "evaluation/GradingRules.h"
#include "evaluation/MultiCourseGrading.h"
#include "evaluation/MultiCourseReaderFile.h"
#include "evaluation/NamesWorkbook.h"
#include "evaluation/ResultsRun.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/LongRun.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "sheets/SheetLayout.h"

#include <QFileInfo>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace tezra::evaluation {

namespace {

using data::Recordset;
namespace results = data::results;

const QString dialogTitle = QStringLiteral("Dosya Aç");

// The fields that the evaluation writes in a results table, and their columns in the row
// writer; -1 for a field the table lacks, which every row leaves out.
struct ResultsFields {
    using GroupFigure = results::multi::GroupFigure;
    using CourseFigure = results::CourseFigure;

    static QStringList names()
    {
        QStringList f{results::examNo, results::name,          results::booklet,         results::number,
                      results::answers, results::multi::total, results::multi::totalRank};
        for (int g = 0; g < CourseGroups; ++g) {
            for (GroupFigure figure : {GroupFigure::Correct, GroupFigure::Wrong, GroupFigure::Score})
                f.append(results::multi::groupField(g, figure));
        }
        for (int k = 1; k <= CourseSlots; ++k) {
            for (CourseFigure figure : {CourseFigure::Correct, CourseFigure::Wrong, CourseFigure::Score})
                f.append(results::multi::courseField(k, figure));
        }
        return f;
    }

    explicit ResultsFields(const data::RowWriter &w)
        : examNo(w.column(results::examNo)), name(w.column(results::name)), booklet(w.column(results::booklet)),
          number(w.column(results::number)), graded(w.column(results::answers)),
          total(w.column(results::multi::total)), rank(w.column(results::multi::totalRank))
    {
        for (int g = 0; g < CourseGroups; ++g) {
            groupCorrect[std::size_t(g)] = w.column(results::multi::groupField(g, GroupFigure::Correct));
            groupWrong[std::size_t(g)] = w.column(results::multi::groupField(g, GroupFigure::Wrong));
            groupScore[std::size_t(g)] = w.column(results::multi::groupField(g, GroupFigure::Score));
        }
        for (int k = 0; k < CourseSlots; ++k) {
            correct[std::size_t(k)] = w.column(results::multi::courseField(k + 1, CourseFigure::Correct));
            wrong[std::size_t(k)] = w.column(results::multi::courseField(k + 1, CourseFigure::Wrong));
            score[std::size_t(k)] = w.column(results::multi::courseField(k + 1, CourseFigure::Score));
        }
    }

    int examNo, name, booklet, number, graded, total, rank;
    std::array<int, CourseGroups> groupCorrect{}, groupWrong{}, groupScore{};
    std::array<int, CourseSlots> correct{}, wrong{}, score{};
};

// E_KT: the booklet letter as read when it is a booklet in either case, otherwise "A".
QString resultsBooklet(const QString &booklet)
{
    if (bookletOf(booklet.toUpper()))
        return booklet;
    return QStringLiteral("A");
}

class MultiCourseRun : ResultsRun {
public:
    MultiCourseRun(MainServices &services, QString &readerFilePath)
        : ResultsRun(services, readerFilePath), settings_(services.settings()),
          progress_(services.progressDisplay())
    {
    }

    // The phases in their order (services/LongRun.h).
    void run()
    {
        runPhases(*this, run_, &MultiCourseRun::readConstants, &MultiCourseRun::readInputs,
                  &MultiCourseRun::beginWriting, &MultiCourseRun::importSheets, &MultiCourseRun::gradeAndStore);
    }

private:
    // The exam's constants from sabit, or false after the message and the constants editor.
    bool readConstants()
    {
        services_.setStatusText(QString());
        Recordset *sabit = store_.sabit(ExamMode::Multi);
        if (!findExamConstants(services_, sabit, services_.examState().multiCourseExamNo))
            return false;
        // B: 0 turns the threshold rule off; any other value, no value included, turns it on.
        const QVariant b = sabit->value(QStringLiteral("B"));
        const bool thresholdOn = sabit->hasField(QStringLiteral("B")) && (b.isNull() || b.toDouble() != 0);
        services_.examState().thresholdEnabled = thresholdOn;
        rules_.thresholdEnabled = thresholdOn;
        rules_.penaltyDivisor = penaltyDivisor(sabit->value(QStringLiteral("dy")));
        rules_.includeNegativeNets = settings_.includeNegativeNets;
        rules_.scoreOutOf100 = settings_.scoreOutOf100;
        std::array<int, CourseSlots> counts{};
        for (int k = 0; k < CourseSlots; ++k)
            counts[std::size_t(k)] = sabit->value(QStringLiteral("Munit%1ss").arg(k + 1)).toInt(); // no value: 0
        layout_.emplace(counts, settings_.halfPointThresholds);
        return true;
    }

    // The reader file and, when names come from Excel, the names workbook: chosen, found and
    // read through before anything is changed. The reader file stays open for the passes.
    bool readInputs()
    {
        QString &readerPath = readerFilePath_;
        readerPath = services_.fileDialog().ShowOpen(dialogTitle, QString(), FileKind::ReaderData);
        if (!chosenFileExists(readerPath))
            return false;
        Result<MultiCourseRecords> records = MultiCourseRecords::read(readerPath);
        if (!records) {
            ui().message(records.message());
            return false;
        }
        if (records->sheetCount() == 0) {
            ui().message(messages::noSheets(readerPath));
            return false;
        }
        records_.emplace(records.take());
        readerFileChecked(records_->file());

        if (!settings_.namesFromExcel)
            return true;
        ui().message(QStringLiteral("DAT dosyası seçildi. Şimdi lütfen isimlerin alınacağı Excel dosyasını seçin"));
        const QString workbookPath = services_.fileDialog().ShowOpen(dialogTitle, QString(), FileKind::NamesWorkbook);
        if (!chosenFileExists(workbookPath))
            return false;
        Result<std::vector<NameRow>> students = readNamesWorkbookInWindow(workbookPath, services_.programFolder());
        if (!students) {
            ui().message(students.message());
            return false;
        }
        students_.emplace(students.take());
        return true;
    }

    // A cancelled dialog ends the evaluation without a message, a path of no file with one.
    static bool chosenFileExists(const QString &path)
    {
        if (path.isEmpty())
            return false;
        if (!QFileInfo(path).isFile()) {
            ui().message(messages::fileNotFound(path));
            return false;
        }
        return true;
    }

    // Opens the one transaction of the evaluation, refills Isimler and opens the results
    // table, creating it on the first evaluation of the exam.
    bool beginWriting()
    {
        data::Database *db = store_.multi();
        const QString tableName = data::resultsTableName(services_.examState().multiCourseExamNo);
        store_.setResults(nullptr);
        if (!db || !db->isOpen()) {
            ui().message(messages::resultsTableUnavailable(tableName));
            return false;
        }
        if (!run_.beginWriting(db))
            return false;
        if (students_ && !refillNames(*db))
            return false;

        // Opening a table reads the order of all its rows: only the opening below does that.
        if (!db->hasTable(tableName))
            data::CreateMultiCourseResultsTable(*db, tableName).ignore(); // the first evaluation of the exam
        else
            data::EnsureNumberIndex(*db, tableName);
        Result<std::unique_ptr<Recordset>> results = db->openTable(tableName);
        if (!results) {
            // Nothing of this evaluation stays: no other table is emptied in its place.
            run_.abandon();
            ui().message(messages::resultsTableUnavailable(tableName));
            return false;
        }
        resultsOpened(results.take());
        return true;
    }

    // Isimler: emptied and filled with the workbook's rows through a row writer; the lookup
    // keeps what was stored, the first row of a number winning. A value that does not fit its
    // field is left out of its row (a number too long is then no number to look up); a row
    // the database refuses ends the run with nothing of it kept.
    bool refillNames(data::Database &db)
    {
        const QString table = QStringLiteral("Isimler");
        Result<std::unique_ptr<Recordset>> opened = db.openTable(table);
        if (!opened)
            return true;
        store_.setIsimler(opened.take());
        // An empty table stays empty; counting first would read every row.
        if (!run_.wrote(store_.isimler()->deleteAll()))
            return false;
        Result<std::unique_ptr<data::RowWriter>> writing = data::RowWriter::open(db, table);
        if (!run_.wrote(writing.status()))
            return false;
        data::RowWriter &writer = **writing;
        // The first two fields hold the number and the name; a value is set only when it fits.
        const auto stored = [&writer](int column, const QString &value) {
            data::sql::Value fitted;
            if (column >= writer.columnCount() || !data::sql::fitValue(writer.field(column), value, fitted))
                return false;
            writer.setValue(column, value);
            return true;
        };
        for (const NameRow &student : *students_) {
            const bool numberStored = stored(0, student.number);
            const bool nameStored = stored(1, student.name);
            if (!run_.wrote(writer, writer.addRow()))
                return false;
            if (numberStored) {
                const QByteArray key = text::textKey(student.number);
                if (!names_.contains(key))
                    names_.insert(key, nameStored ? student.name : QString());
            }
        }
        lookUpNames_ = !students_->empty();
        return true;
    }

    // OSGECICI emptied and refilled from the reader file, names looked up in Isimler. A table
    // that is not open ends the run with nothing of it kept: grading would
    // otherwise empty the results and report an evaluation of no sheets as complete.
    bool importSheets()
    {
        importLineCount_ = records_->reads() + 1;
        Recordset *osgecici = sheetsTable(ExamMode::Multi);
        if (!osgecici || !run_.wrote(osgecici->deleteAll()))
            return false;
        const sheets::SheetLayout &layout = sheets::MultiCourseSheet;
        Result<std::unique_ptr<data::RowWriter>> opened = data::RowWriter::open(
            *run_.writing(), QStringLiteral("OSGECICI"),
            {layout.name().fieldName(), layout.number().fieldName(), layout.booklet().fieldName(),
             layout.answers().fieldName()});
        if (!run_.wrote(opened.status()))
            return false;
        data::RowWriter &writer = **opened;
        const std::array<int, 4> c = sheets::sheetColumns(writer, layout);
        MultiCourseRecords::Pass sheet = records_->pass();
        int count = 0;
        for (; sheet.next(); ++count) {
            const QString no = sheet.number();
            writer.setText(c[0], sheetName(sheet, no));
            writer.setText(c[1], no);
            writer.setText(c[2], sheet.booklet());
            writer.setText(c[3], sheet.answers());
            if (!run_.wrote(writer, writer.addRow()))
                return false;
        }
        return wholePass(sheet, count) || readerFileChanged(readerFilePath_);
    }

    // The name of a sheet: from the names workbook when its number is there, else as read.
    QString sheetName(const MultiCourseRecords::Pass &sheet, const QString &number) const
    {
        if (lookUpNames_) {
            if (auto it = names_.constFind(text::textKey(number)); it != names_.constEnd())
                return *it;
        }
        return sheet.name();
    }

    // A pass ended: true when it gave every sheet of the first reading.
    bool wholePass(const MultiCourseRecords::Pass &pass, int sheets) const
    {
        return !pass.failed() && sheets == records_->sheetCount();
    }

    bool gradeAndStore()
    {
        const QString &examNo = services_.examState().multiCourseExamNo;
        Recordset *cevap = examKeys(ExamMode::Multi, examNo);
        if (!cevap)
            return false;
        const BookletKeys texts(*cevap, MultiCoursePositions);
        for (std::size_t b = 0; b < keys_.size(); ++b)
            keys_[b] = CompiledKey(texts.keys[b]);
        if (!beginRefill(examNo, ResultsFields::names()))
            return false;
        fields_.emplace(refill_->writer());

        // Grading: the totals that rank the sheets, all that is kept of a sheet. Grading is
        // cheap beside storing a row, so each sheet is graded again when its row is written.
        ProgressSteps steps(progress_);
        steps.begin(importLineCount_);
        std::vector<float> totals;
        totals.reserve(std::size_t(records_->sheetCount()));
        MultiCourseRecords::Pass sheet = records_->pass();
        for (std::size_t i = 0; sheet.next(); ++i) {
            steps.step();
            const SheetGrade grade = gradeSheet(sheet, false);
            if (grade.invalidKey)
                return stopAtInvalidKey(i, storeInOrder(nullptr));
            totals.push_back(float(scoreMultiCourseSheet(grade, *layout_, rules_).total));
        }
        if (!wholePass(sheet, int(totals.size())))
            return readerFileChanged(readerFilePath_);

        // Ranking: every row is written once, with its rank, in the order of the sheets.
        const std::vector<int> ranks = ranksByTotal(totals);
        totals = {};
        return storeRanked(steps, importLineCount_, 1, ranks.size(), storeInOrder(&ranks));
    }

    SheetGrade gradeSheet(const MultiCourseRecords::Pass &sheet, bool withGradedString = true) const
    {
        const CompiledKey &key = keys_[BookletKeys::index(sheet.booklet())];
        const QByteArrayView answers = sheet.answerBytes();
        return withGradedString ? gradeMultiCourseSheet(key, answers, *layout_)
                                : countMultiCourseSheet(key, answers, *layout_);
    }

    // Stores the rows of the sheets from the first, one a call, called for sheet 0, 1, 2, ...
    // in order, with their ranks when there are any; false once refused or when the file no
    // longer gives the sheets it gave.
    std::function<bool(std::size_t)> storeInOrder(const std::vector<int> *ranks)
    {
        return [this, ranks, sheet = std::make_shared<MultiCourseRecords::Pass>(records_->pass())](std::size_t i) {
            if (!sheet->next())
                return readerFileChanged(readerFilePath_);
            return storeRow(*sheet, ranks ? std::optional<int>((*ranks)[i]) : std::nullopt);
        };
    }

    // Adds the results row of a sheet; false once a write was refused.
    bool storeRow(const MultiCourseRecords::Pass &sheet, std::optional<int> rank)
    {
        const ResultsFields &f = *fields_;
        const SheetGrade grade = gradeSheet(sheet);
        const SheetScores scores = scoreMultiCourseSheet(grade, *layout_, rules_);
        const QString number = sheet.number();
        const QString booklet = sheet.booklet();
        data::RowWriter &w = refill_->writer();
        w.setText(f.examNo, services_.examState().multiCourseExamNo);
        w.setText(f.name, sheetName(sheet, number));
        w.setText(f.booklet, resultsBooklet(booklet));
        w.setText(f.number, number);
        for (int g = 0; g < CourseGroups; ++g) {
            w.setNumber(f.groupCorrect[std::size_t(g)], scores.groupCorrect[std::size_t(g)]);
            w.setNumber(f.groupWrong[std::size_t(g)], scores.groupWrong[std::size_t(g)]);
            w.setNumber(f.groupScore[std::size_t(g)], scores.groupScore[std::size_t(g)]);
        }
        for (int k = 0; k < CourseSlots; ++k) {
            w.setNumber(f.correct[std::size_t(k)], grade.correct[std::size_t(k)]);
            w.setNumber(f.wrong[std::size_t(k)], grade.wrong[std::size_t(k)]);
            w.setNumber(f.score[std::size_t(k)], scores.courseScore[std::size_t(k)]);
        }
        w.setText(f.graded, grade.graded.isEmpty() ? QStringLiteral(" ") : grade.graded);
        w.setNumber(f.total, scores.total);
        if (rank)
            w.setNumber(f.rank, *rank);
        return refill_->addRow();
    }

    const GeneralSettings settings_; // taken once, at the start
    ProgressDisplay &progress_;
    ScoreRules rules_;
    std::optional<CourseLayout> layout_;
    std::optional<MultiCourseRecords> records_;
    std::optional<std::vector<NameRow>> students_;
    QHash<QByteArray, QString> names_;
    bool lookUpNames_ = false;
    std::array<CompiledKey, 5> keys_; // of booklets A to E
    int importLineCount_ = 0;
    std::optional<ResultsFields> fields_;
};

} // namespace

void EvaluateMultiCourseExam(MainServices &services, QString &readerFilePath)
{
    MultiCourseRun(services, readerFilePath).run();
}

} // namespace tezra::evaluation
