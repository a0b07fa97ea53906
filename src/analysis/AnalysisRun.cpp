#include "analysis/AnalysisRun.h"

#include "base/KeyCodes.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowWriter.h"
#include "data/SqlValues.h"
#include "data/StoredTables.h"
#include "evaluation/LongRun.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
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

// The mode's part of the run: what it reads of the exam state and of a results row.
struct ModeInputs {
    ExamMode mode;
    QString bookletField;
    QString answersField;
    QString rankField; // empty: the rows are not ranked
};

class AnalysisRun {
public:
    AnalysisRun(MainServices &services, ExamMode mode)
        : services_(services), store_(services.store()), mode_(mode), steps_(services.progressDisplay())
    {
    }

    bool run()
    {
        const CurrentExamState &state = services_.examState();
        const QString examNo = state.examNo(mode_);
        if (examNo.isEmpty()) {
            ui().message(messages::noExam);
            return false;
        }
        data::Database *db = store_.database(mode_);
        Recordset *frekans = store_.frekans(mode_);
        if (!db || !db->isOpen() || !frekans || !frekans->isOpen()) {
            ui().message(messages::notEvaluated);
            return false;
        }
        if (!db->beginTransaction().ok()) {
            ui().message(messages::databaseBusy());
            return false;
        }
        writing_ = db;
        // The analysis stored before is given up only inside the transaction: a failure from
        // here on puts it back.
        if (Status s = frekans->deleteAll(); !s)
            return fail(s);
        if (!frekans->setIndex(QStringLiteral("Kitap")).ok()) {
            ui().message(messages::notEvaluated);
            return false;
        }

        // The results table, left open for whoever reads it next.
        const QString tableName = data::resultsTableName(examNo);
        store_.results.reset();
        Result<std::unique_ptr<Recordset>> opened = db->hasTable(tableName) ? db->openTable(tableName)
                                                                            : Result<std::unique_ptr<Recordset>>::failure({});
        if (!opened) {
            ui().message(messages::notEvaluated);
            return false; // Frekans stays empty, as the exam has no analysis
        }
        store_.results = opened.take();

        QuestionAnalysis analysis = mode_ == ExamMode::Multi ? multiCourseAnalysis(state) : singleCourseAnalysis(state);
        if (Status s = readResults(*store_.results, analysis); !s)
            return fail(s);

        std::vector<FrekansRow> rows;
        if (mode_ == ExamMode::Multi && resultCount_ > 0) {
            steps_.restart(resultCount_);
            rows = analysis.rows([this] { steps_.step(); });
        } else {
            rows = analysis.rows();
        }
        services_.setStatusText(status::percentages);
        if (Status s = writeFrekansRows(*writing_, rows); !s)
            return fail(s);
        return true;
    }

    // Every way out: the transaction committed, the progress display hidden. Returns whether
    // what the run wrote is stored.
    bool exit()
    {
        bool stored = true;
        if (writing_ && writing_->inTransaction()) {
            if (Status s = writing_->commit(); !s) {
                if (writing_->inTransaction())
                    writing_->rollback().ignore();
                ui().message(messages::notStored(s.message()));
                stored = false;
            }
        }
        services_.progressDisplay().hide();
        return stored;
    }

private:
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

    // The first pass: every results row, in the table's order, with one progress step each.
    Status readResults(Recordset &results, QuestionAnalysis &analysis)
    {
        Result<int> count = results.countRows();
        if (!count)
            return count.status();
        resultCount_ = count.value();
        if (resultCount_ == 0)
            return Status::success();
        const bool multi = mode_ == ExamMode::Multi;
        const int booklet = results.fieldPosition(multi ? QStringLiteral("E_KT") : QStringLiteral("E_Kt"));
        const int answers = results.fieldPosition(multi ? QStringLiteral("E_CEVSOS") : QStringLiteral("E_CevSos"));
        const int rank = multi ? results.fieldPosition(QStringLiteral("der_KPS")) : -1;
        steps_.begin(resultCount_);
        // A row that cannot be read ends the walk with the engine's message.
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
            analysis.add(b.toString(), a.toString(), rankValue);
            s = results.moveNext();
        }
        if (!s)
            return s;
        return Status::success();
    }

    bool fail(const Status &s)
    {
        if (writing_ && writing_->inTransaction())
            writing_->rollback().ignore();
        writing_ = nullptr;
        services_.setStatusText(QString());
        ui().message(messages::notStored(s.message()));
        return false;
    }

    MainServices &services_;
    DataStore &store_;
    ExamMode mode_;
    evaluation::ProgressSteps steps_;
    data::Database *writing_ = nullptr; // the connection whose transaction the exit commits
    int resultCount_ = 0;
};

bool analyze(MainServices &services, ExamMode mode)
{
    AnalysisRun run(services, mode);
    const bool succeeded = run.run();
    const bool stored = run.exit();
    return succeeded && stored;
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
