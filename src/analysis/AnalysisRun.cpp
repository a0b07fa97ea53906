#include "analysis/AnalysisRun.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/ResultsTable.h"
#include "data/RowWriter.h"
#include "data/SqlValues.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/LongRun.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

#include <optional>

namespace tezra::analysis {

namespace messages {

QString databaseBusy()
{
    return QStringLiteral("Veritabanına şu anda yazılamıyor.") + LineBreak
           + QStringLiteral("Başka bir programın veritabanını kullanmadığını denetleyip soru analizini tekrar yapın.");
}

QString notStored(const QString &reason)
{
    return QStringLiteral("Soru analizi kaydedilemedi: ") + reason + LineBreak
           + QStringLiteral("Önceki soru analizi değişmedi. Diskte yer olduğunu ve program klasörüne "
                            "yazılabildiğini denetleyip soru analizini tekrar yapın.");
}

} // namespace messages

namespace {

using data::Recordset;

// The fields of Frekans that the analyses write, in the order of FrekansRow.
const QStringList &frekansFields()
{
    static const QStringList fields{
        QStringLiteral("Kitap"),   QStringLiteral("sozelsayisal"), QStringLiteral("soruno"),
        QStringLiteral("dogru"),   QStringLiteral("a"),            QStringLiteral("B"),
        QStringLiteral("C"),       QStringLiteral("D"),            QStringLiteral("E"),
        QStringLiteral("bos"),     QStringLiteral("gecersiz"),     QStringLiteral("yuzdeA"),
        QStringLiteral("yuzdeB"),  QStringLiteral("yuzdeC"),       QStringLiteral("yuzdeD"),
        QStringLiteral("yuzdeE"),  QStringLiteral("yuzdeBos"),     QStringLiteral("yuzdeG"),
        QStringLiteral("Zorluk"),  QStringLiteral("Ayirici"),      QStringLiteral("ZorUst"),
        QStringLiteral("AyiriciUstAlt"), QStringLiteral("AyiriciUstUst")};
    return fields;
}

// The analysis of one mode as a long run (services/LongRun.h): its phases in the order
// they run, then the one exit, which commits the transaction (or rolls it back and tells why),
// restores the pointer, unlocks the menus and hides the progress display.
class AnalysisRun {
public:
    AnalysisRun(MainServices &services, ExamMode mode)
        : services_(services), store_(services.store()), mode_(mode), steps_(services.progressDisplay()),
          exit_(services,
                [this](const QString &reason) {
                    notStored_ = true;
                    return messages::notStored(reason);
                },
                messages::databaseBusy)
    {
    }

    // Whether the analysis succeeded: false after a refusal, and when nothing of it is stored.
    bool run()
    {
        runPhases(*this, exit_, &AnalysisRun::checkExam, &AnalysisRun::emptyFrekans,
                              &AnalysisRun::openResults, &AnalysisRun::countMarks, &AnalysisRun::storeRows);
        return succeeded_ && !notStored_;
    }

private:
    bool refuse(const QString &message)
    {
        ui().message(message);
        succeeded_ = false;
        return false;
    }

    bool checkExam()
    {
        if (services_.examState().examNo(mode_).isEmpty())
            return refuse(messages::noExam);
        return true;
    }

    // The analysis stored before is given up only inside the transaction: a failure from here
    // on puts it back.
    bool emptyFrekans()
    {
        data::Database *db = store_.database(mode_);
        frekans_ = store_.frekans(mode_);
        if (!db || !db->isOpen() || !frekans_ || !frekans_->isOpen())
            return refuse(messages::notEvaluated);
        if (!exit_.beginWriting(db)) {
            succeeded_ = false;
            return false;
        }
        if (!exit_.wrote(frekans_->deleteAll()))
            return false;
        if (!frekans_->setIndex(QStringLiteral("Kitap")).ok())
            return refuse(messages::notEvaluated);
        return true;
    }

    // The results table, left open for whoever reads it next. Without one the exam has no
    // analysis: Frekans stays empty.
    bool openResults()
    {
        data::Database &db = *exit_.writing();
        const QString tableName = data::resultsTableName(services_.examState().examNo(mode_));
        store_.setResults(nullptr);
        if (!db.hasTable(tableName))
            return refuse(messages::notEvaluated);
        Result<std::unique_ptr<Recordset>> opened = db.openTable(tableName);
        if (!opened)
            return refuse(messages::notEvaluated);
        store_.setResults(opened.take());
        return true;
    }

    // The first pass: every results row, in the table's order, with one progress step each.
    // A row that cannot be read ends the run with nothing of it kept.
    bool countMarks()
    {
        const CurrentExamState &state = services_.examState();
        analysis_.emplace(mode_ == ExamMode::Multi ? multiCourseAnalysis(state) : singleCourseAnalysis(state));
        Recordset &results = *store_.results();
        Result<int> count = results.countRows();
        if (!exit_.wrote(count.status()))
            return false;
        resultCount_ = count.value();
        if (resultCount_ == 0)
            return true;
        const bool multi = mode_ == ExamMode::Multi;
        const int booklet = results.fieldPosition(data::results::booklet);
        const int answers = results.fieldPosition(data::results::answers);
        const int rank = multi ? results.fieldPosition(data::results::multi::totalRank) : -1;
        steps_.begin(resultCount_);
        Status s = results.moveFirst();
        while (s.ok() && !results.eof()) {
            steps_.step();
            std::optional<double> rankValue;
            if (rank >= 0) {
                const QVariant r = results.value(rank);
                if (!r.isNull())
                    rankValue = r.toDouble();
            }
            const QVariant b = booklet >= 0 ? results.value(booklet) : QVariant();
            const QVariant a = answers >= 0 ? results.value(answers) : QVariant();
            analysis_->add(b.toString(), a.toString(), rankValue);
            s = results.moveNext();
        }
        return exit_.wrote(s);
    }

    // The second pass (the 27 % groups, multi-course only), the percentages, and the rows.
    bool storeRows()
    {
        std::vector<FrekansRow> rows;
        if (mode_ == ExamMode::Multi && resultCount_ > 0) {
            steps_.restart(resultCount_);
            rows = analysis_->rows([this] { steps_.step(); });
        } else {
            rows = analysis_->rows();
        }
        services_.setStatusText(status::percentages);
        return exit_.wrote(writeFrekansRows(*exit_.writing(), rows));
    }

    QuestionAnalysis multiCourseAnalysis(const CurrentExamState &state) const
    {
        std::vector<AnalysisCourse> courses;
        for (int k = 1; k <= CurrentExamState::courseSlots; ++k) {
            const CurrentExamState::Course &c = state.course(k);
            // A slot without a name has a single blank; a count without a value takes no position.
            courses.push_back({c.name.isEmpty() ? QStringLiteral(" ") : c.name, c.questionCount.value_or(0)});
        }
        return QuestionAnalysis::multiCourse(courses, state.answerKeysMulti);
    }

    QuestionAnalysis singleCourseAnalysis(const CurrentExamState &state) const
    {
        return QuestionAnalysis::singleCourse(state.firstCourseName, state.singleCourseQuestionCount,
                                              state.answerKeysSingle);
    }

    MainServices &services_;
    DataStore &store_;
    ExamMode mode_;
    ProgressSteps steps_;
    Recordset *frekans_ = nullptr;
    std::optional<QuestionAnalysis> analysis_;
    int resultCount_ = 0;
    bool succeeded_ = true; // AnalysisSucceeded
    bool notStored_ = false;
    LongRun exit_; // last: its exit runs before the members above are gone
};

bool analyze(MainServices &services, ExamMode mode)
{
    AnalysisRun run(services, mode);
    return run.run();
}

} // namespace

Status writeFrekansRows(data::Database &db, const std::vector<FrekansRow> &rows)
{
    Result<std::unique_ptr<data::RowWriter>> opened = data::RowWriter::open(db, QStringLiteral("Frekans"), frekansFields());
    if (!opened)
        return opened.status();
    data::RowWriter &writer = **opened;
    // Column of each field in the order of frekansFields(); -1 for one the table lacks.
    std::array<int, 23> c{};
    for (int i = 0; i < int(c.size()); ++i)
        c[std::size_t(i)] = writer.column(frekansFields().at(i));
    // A value that does not fit its field is passed over like a field the table lacks.
    auto set = [&writer](int column, const QVariant &value) {
        data::sql::Value fitted;
        if (column >= 0 && data::sql::fitValue(writer.field(column), value, fitted).ok())
            writer.setValue(column, value);
    };
    auto setOptional = [&set](int column, const auto &value) {
        if (value)
            set(column, *value);
    };
    for (const FrekansRow &row : rows) {
        set(c[0], row.booklet);
        set(c[1], row.course);
        set(c[2], row.position);
        set(c[3], QString(row.key));
        for (int o = 0; o < 5; ++o)
            set(c[std::size_t(4 + o)], row.options[std::size_t(o)]);
        set(c[9], row.blank);
        set(c[10], row.invalid);
        for (int o = 0; o < 5; ++o)
            set(c[std::size_t(11 + o)], row.optionPercent[std::size_t(o)]);
        set(c[16], row.blankPercent);
        set(c[17], row.invalidPercent);
        setOptional(c[18], row.difficulty);
        setOptional(c[19], row.discrimination);
        setOptional(c[20], row.groupsCorrect);
        setOptional(c[21], row.topCorrect);
        setOptional(c[22], row.bottomCorrect);
        if (Status s = writer.addRow(); !s)
            return s;
    }
    return writer.status();
}

bool AnalyzeItemsMultiCourse(MainServices &services)
{
    return analyze(services, ExamMode::Multi);
}

bool AnalyzeItemsSingleCourse(MainServices &services)
{
    return analyze(services, ExamMode::Single);
}

} // namespace tezra::analysis
