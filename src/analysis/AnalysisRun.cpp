#include "analysis/AnalysisRun.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "data/ColumnScan.h"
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
using Kind = data::ColumnScan::Kind;

// A field of Frekans that the analyses write, with what it holds of a row: a null value
// leaves the field without one.
struct FrekansField {
    QString name;
    QVariant (*value)(const FrekansRow &row);
};

template <typename T>
QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

const std::vector<FrekansField> &frekansFields()
{
    using R = const FrekansRow &;
    static const std::vector<FrekansField> fields{
        {QStringLiteral("Kitap"), [](R r) { return QVariant(r.booklet); }},
        {QStringLiteral("sozelsayisal"), [](R r) { return QVariant(r.course); }},
        {QStringLiteral("soruno"), [](R r) { return QVariant(r.position); }},
        {QStringLiteral("dogru"), [](R r) { return QVariant(QString(r.key)); }},
        {QStringLiteral("a"), [](R r) { return QVariant(r.options[0]); }},
        {QStringLiteral("B"), [](R r) { return QVariant(r.options[1]); }},
        {QStringLiteral("C"), [](R r) { return QVariant(r.options[2]); }},
        {QStringLiteral("D"), [](R r) { return QVariant(r.options[3]); }},
        {QStringLiteral("E"), [](R r) { return QVariant(r.options[4]); }},
        {QStringLiteral("bos"), [](R r) { return QVariant(r.blank); }},
        {QStringLiteral("gecersiz"), [](R r) { return QVariant(r.invalid); }},
        {QStringLiteral("yuzdeA"), [](R r) { return QVariant(r.optionPercent[0]); }},
        {QStringLiteral("yuzdeB"), [](R r) { return QVariant(r.optionPercent[1]); }},
        {QStringLiteral("yuzdeC"), [](R r) { return QVariant(r.optionPercent[2]); }},
        {QStringLiteral("yuzdeD"), [](R r) { return QVariant(r.optionPercent[3]); }},
        {QStringLiteral("yuzdeE"), [](R r) { return QVariant(r.optionPercent[4]); }},
        {QStringLiteral("yuzdeBos"), [](R r) { return QVariant(r.blankPercent); }},
        {QStringLiteral("yuzdeG"), [](R r) { return QVariant(r.invalidPercent); }},
        {QStringLiteral("Zorluk"), [](R r) { return orNull(r.difficulty); }},
        {QStringLiteral("Ayirici"), [](R r) { return orNull(r.discrimination); }},
        {QStringLiteral("ZorUst"), [](R r) { return orNull(r.groupsCorrect); }},
        {QStringLiteral("AyiriciUstAlt"), [](R r) { return orNull(r.topCorrect); }},
        {QStringLiteral("AyiriciUstUst"), [](R r) { return orNull(r.bottomCorrect); }},
    };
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

    // The first pass: every results row, in the table's order, with one progress step each,
    // read in one pass over the fields the analysis needs. A row that cannot be read ends the
    // run with nothing of it kept.
    bool countMarks()
    {
        const CurrentExamState &state = services_.examState();
        analysis_.emplace(mode_ == ExamMode::Multi ? multiCourseAnalysis(state) : singleCourseAnalysis(state));
        const bool multi = mode_ == ExamMode::Multi;
        QStringList fields{data::results::booklet, data::results::answers};
        if (multi)
            fields.append(data::results::multi::totalRank);
        Result<std::unique_ptr<data::ColumnScan>> opened =
            data::ColumnScan::open(*exit_.writing(), store_.results()->tableName(), fields);
        if (!exit_.wrote(opened.status()))
            return false;
        data::ColumnScan &scan = **opened;
        Result<qint64> count = scan.countRows();
        if (!exit_.wrote(count.status()))
            return false;
        resultCount_ = int(count.value());
        if (resultCount_ == 0)
            return true;
        analysis_->reserve(resultCount_);
        constexpr int booklet = 0, answers = 1, rank = 2;
        steps_.begin(resultCount_);
        while (scan.next()) {
            steps_.step();
            std::optional<double> rankValue;
            if (multi)
                rankValue = rankOf(scan, rank);
            if (scan.kind(booklet) == Kind::Text && scan.kind(answers) == Kind::Text)
                analysis_->addUtf8(scan.bytes(booklet), scan.bytes(answers), rankValue);
            else
                analysis_->add(scan.value(booklet).toString(), scan.value(answers).toString(), rankValue);
        }
        return exit_.wrote(scan.status());
    }

    // A rank as a recordset's value reads as a number; none for a null.
    static std::optional<double> rankOf(const data::ColumnScan &scan, int column)
    {
        switch (scan.kind(column)) {
        case Kind::Null:
            return std::nullopt;
        case Kind::Integer:
        case Kind::Real:
            return scan.number(column);
        default:
            return scan.value(column).toDouble();
        }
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
    const std::vector<FrekansField> &fields = frekansFields();
    QStringList names;
    for (const FrekansField &f : fields)
        names.append(f.name);
    Result<std::unique_ptr<data::RowWriter>> opened = data::RowWriter::open(db, QStringLiteral("Frekans"), names);
    if (!opened)
        return opened.status();
    data::RowWriter &writer = **opened;
    // Each field with its column; a field the table lacks is left out.
    std::vector<std::pair<int, const FrekansField *>> columns;
    for (const FrekansField &f : fields) {
        if (const int column = writer.column(f.name); column >= 0)
            columns.emplace_back(column, &f);
    }
    for (const FrekansRow &row : rows) {
        for (const auto &[column, field] : columns) {
            // A value that does not fit its field is passed over like a field the table lacks.
            const QVariant value = field->value(row);
            data::sql::Value fitted;
            if (value.isValid() && data::sql::fitValue(writer.field(column), value, fitted).ok())
                writer.setValue(column, value);
        }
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
