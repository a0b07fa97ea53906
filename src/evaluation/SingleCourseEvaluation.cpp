#include "evaluation/SingleCourseEvaluation.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "base/NumericValue.h"
#include "base/SettingsFiles.h"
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
#include "evaluation/ResultsRun.h"
#include "exams/StoredValues.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/LongRun.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "sheets/SheetLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tezra::evaluation {
namespace {

namespace results = data::results;

constexpr int kPositions = 100; // question positions of a single-course sheet

// The digits of a whole number without its leading zeros, with "-" before a value below 0;
// nothing for a text that is not a whole number.
std::optional<QString> wholeNumber(QStringView s)
{
    bool negative = false;
    if (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        s = s.sliced(1);
    }
    if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    while (s.size() > 1 && s[0] == u'0')
        s = s.sliced(1);
    if (s == u"0")
        negative = false;
    return negative ? QStringLiteral("-") + s.toString() : s.toString();
}

// The fields of the results row that the evaluation writes, and their columns in the row
// writer; -1 for a field the table lacks, which every row leaves out.
struct ResultsFields {
    static QStringList names()
    {
        return {results::examNo,       results::name,           results::number,        results::booklet,
                results::single::correct, results::single::wrong, results::answers,      results::single::net,
                results::single::score, results::single::rank,   results::single::groupRank};
    }
    explicit ResultsFields(const data::RowWriter &w)
        : s_no(w.column(results::examNo)), E_Adi(w.column(results::name)), E_Grno(w.column(results::number)),
          E_KT(w.column(results::booklet)), E_SD(w.column(results::single::correct)),
          E_SY(w.column(results::single::wrong)), E_CEVSOS(w.column(results::answers)),
          E_SN(w.column(results::single::net)), E_SOSPUAN(w.column(results::single::score)),
          der_sos(w.column(results::single::rank)), gder_sos(w.column(results::single::groupRank))
    {
    }
    int s_no, E_Adi, E_Grno, E_KT, E_SD, E_SY, E_CEVSOS, E_SN, E_SOSPUAN, der_sos, gder_sos;
};

struct GradedSheet {
    SingleCourseGrade grade;
    float net = 0;   // E_SN as stored
    float score = 0; // E_SOSPUAN as stored
};

// Opens the exam's results table, creating it when it cannot be opened. Asks before a table
// that exists is evaluated again. Returns nothing when the run ends here.
std::unique_ptr<data::Recordset> openResultsTable(data::Database &db, const QString &table, bool &cancelled)
{
    cancelled = false;
    Result<std::unique_ptr<data::Recordset>> opened = db.openTable(table);
    if (opened) {
        const Answer a = ui().question(QStringLiteral("Bu sınav daha önceden değerlendirilmiş.") + LineBreak
                                           + QStringLiteral("Tekrar değerlendirmek için Tamam'ı vazgeçmek için "
                                                            "İptal'i tıklatın."),
                                       Buttons::OkCancel);
        if (a != Answer::Ok) {
            cancelled = true;
            return nullptr;
        }
        return opened.take();
    }
    data::CreateSingleCourseResultsTable(db, table).ignore();
    opened = db.openTable(table);
    return opened ? opened.take() : nullptr;
}

} // namespace

SingleCourseLines::SingleCourseLines(QFile &file) : file_(file), failed_(!file.seek(0)), reader_(file, Layout.lineChars())
{
}

bool SingleCourseLines::next()
{
    while (!failed_ && reader_.next(line_)) {
        if (reader_.lastUnended() && line_.size() == 1 && line_[0] == sheets::EndOfFileMark)
            break; // no line at all
        ++lineCount_;
        if (sheets::isSheetLine(line_, reader_.lastUnended(), sheets::LineUse::SingleCourseEvaluation, Layout)) {
            ++sheetCount_;
            return true;
        }
    }
    failed_ = failed_ || reader_.failed();
    return false;
}

QString SingleCourseLines::field(const sheets::SheetColumn &column) const
{
    return cp1254::decode(column.of(line_).toByteArray());
}

SingleCourseSheet SingleCourseLines::sheet() const
{
    return {field(Layout.name()), field(Layout.number()), field(Layout.booklet()), field(Layout.answers())};
}

Result<SingleCourseFile> readSingleCourseFile(const QString &path)
{
    // A regular file only: a FIFO would block the read for ever, a device never end.
    QFile f;
    if (!settingsfiles::openRegularFile(path, f))
        return Result<SingleCourseFile>::failure(QStringLiteral("not a regular file"));
    SingleCourseLines lines(f);
    SingleCourseFile file;
    while (lines.next())
        file.sheets.push_back(lines.sheet());
    if (lines.failed())
        return Result<SingleCourseFile>::failure(f.errorString());
    file.lineCount = lines.lineCount();
    return file;
}

namespace {

// Replaces every row of OSGECICI by the sheets that next() gives, one at a time, until it
// gives none.
template <typename NextSheet>
Status storeSheets(data::Database &db, data::Recordset &osgecici, NextSheet next)
{
    if (Status emptied = osgecici.deleteAll(); !emptied)
        return emptied;
    const sheets::SheetLayout &layout = sheets::SingleCourseSheet;
    Result<std::unique_ptr<data::RowWriter>> opened =
        data::RowWriter::open(db, QStringLiteral("OSGECICI"),
                              {layout.name().fieldName(), layout.number().fieldName(), layout.booklet().fieldName(),
                               layout.answers().fieldName()});
    if (!opened)
        return opened.status();
    data::RowWriter &w = **opened;
    const std::array<int, 4> c = sheets::sheetColumns(w, layout);
    while (std::optional<SingleCourseSheet> s = next()) {
        w.setText(c[0], s->name);
        w.setText(c[1], s->number);
        w.setText(c[2], s->booklet);
        w.setText(c[3], s->answers);
        if (Status added = w.addRow(); !added)
            return added;
    }
    return Status::success();
}

} // namespace

Status storeSingleCourseSheets(data::Database &db, data::Recordset &osgecici, const std::vector<SingleCourseSheet> &sheets)
{
    std::size_t i = 0;
    return storeSheets(db, osgecici, [&]() -> std::optional<SingleCourseSheet> {
        if (i == sheets.size())
            return std::nullopt;
        return sheets[i++];
    });
}

SingleCourseGrade gradeSingleCourseSheet(QStringView key, QStringView answers)
{
    return gradeSingleCourseSheet(prepareKey(key, kPositions), answers);
}

SingleCourseGrade gradeSingleCourseSheet(const std::vector<PreparedCode> &key, QStringView answers)
{
    SingleCourseGrade g;
    g.graded = QString(kPositions, Qt::Uninitialized);
    QChar *mark = g.graded.data();
    for (qsizetype i = 0; i < kPositions; ++i) {
        const GradedPosition p = gradePosition(key[std::size_t(i)], answerAt(answers, i));
        switch (p.count) {
        case GradedPosition::Correct:
            ++g.correct;
            break;
        case GradedPosition::Wrong:
            ++g.wrong;
            break;
        case GradedPosition::None:
            break;
        case GradedPosition::InvalidKey:
            g.invalidKey = true;
            g.graded.truncate(i);
            return g;
        }
        mark[i] = p.mark;
    }
    return g;
}

double scoreCoefficient(const QVariant &sozSap)
{
    QString text = exams::storedText(sozSap);
    text.replace(u',', u'.');
    return numericValue(text);
}

QByteArray groupKey(QStringView number)
{
    const QString trimmed = text::trimBlanks(number);
    if (const std::optional<QString> whole = wholeNumber(trimmed))
        return '\1' + whole->toLatin1();
    return '\2' + text::textKey(trimmed);
}

bool sameGroup(QStringView a, QStringView b)
{
    return groupKey(a) == groupKey(b);
}

std::vector<int> groupRanks(const std::vector<QString> &groupNumbers, const std::vector<int> &overall)
{
    GroupNumbers groups;
    std::vector<int> group(groupNumbers.size());
    for (std::size_t i = 0; i < groupNumbers.size(); ++i)
        group[i] = groups.of(groupNumbers[i]);
    return groupRanks(group, groups.count(), overall);
}

int GroupNumbers::of(QStringView number)
{
    const QByteArray key = groupKey(number);
    auto it = groupOf_.constFind(key);
    if (it == groupOf_.constEnd())
        it = groupOf_.insert(key, int(groupOf_.size()));
    return it.value();
}

std::vector<int> groupRanks(const std::vector<int> &group, int groupCount, const std::vector<int> &overall)
{
    // Going through the rows in the order of their overall ranks, each row's group rank is
    // the count of its group so far.
    const std::size_t n = group.size();
    std::vector<int> byRank(n);
    for (std::size_t i = 0; i < n; ++i)
        byRank[std::size_t(overall[i] - 1)] = int(i);
    std::vector<int> counts(std::size_t(groupCount), 0);
    std::vector<int> ranks(n);
    for (int i : byRank)
        ranks[std::size_t(i)] = ++counts[std::size_t(group[std::size_t(i)])];
    return ranks;
}

namespace {

// The single-course evaluation as a long run (services/LongRun.h): its phases in the order they run.
class SingleCourseRun : ResultsRun {
public:
    SingleCourseRun(MainServices &services, QString &readerFilePath)
        : ResultsRun(services, readerFilePath), examNo_(services.examState().singleCourseExamNo)
    {
    }

    void run()
    {
        runPhases(*this, run_, &SingleCourseRun::readConstants, &SingleCourseRun::readInputs,
                  &SingleCourseRun::beginWriting, &SingleCourseRun::importSheets, &SingleCourseRun::grade,
                  &SingleCourseRun::rankAndStore);
    }

private:
    bool readConstants()
    {
        services_.setStatusText(QString());
        data::Recordset *sabit = store_.sabit(ExamMode::Single);
        if (!findExamConstants(services_, sabit, examNo_))
            return false;
        divisor_ = penaltyDivisor(sabit->value(QStringLiteral("dy")));
        services_.examState().firstCourseName = exams::storedText(sabit->value(QStringLiteral("Ders1")));
        coefficient_ = scoreCoefficient(sabit->value(QStringLiteral("SOZ_SAP")));
        return true;
    }

    // The reader file, named without its extension and addressed in the program folder; it
    // is read through once before anything is emptied, and kept open for the passes after.
    bool readInputs()
    {
        QString &readerFile = readerFilePath_;
        readerFile =
            ui().input(QStringLiteral("Transfer edilecek dosya adı"), QString(), QStringLiteral("DBS")).value_or(QString());
        if (readerFile.isEmpty())
            return false;
        readerFile += QStringLiteral(".dat");
        const QString path = QDir(services_.programFolder()).filePath(readerFile);
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            ui().message(messages::fileNotFound(readerFile));
            return false;
        }
        // A regular file only: a FIFO would block the read for ever, a device never end.
        if (!settingsfiles::openRegularFile(path, file_)) {
            ui().message(messages::fileUnreadable(readerFile));
            return false;
        }
        SingleCourseLines lines(file_);
        while (lines.next()) {
        }
        if (lines.failed()) {
            ui().message(messages::fileUnreadable(readerFile));
            return false;
        }
        if (lines.sheetCount() == 0) {
            ui().message(messages::noSheets(readerFile));
            return false;
        }
        lineCount_ = lines.lineCount();
        sheetCount_ = lines.sheetCount();
        readerFileChecked(file_);
        return true;
    }

    // From here to the exit the run is one transaction.
    bool beginWriting()
    {
        if (!run_.beginWriting(store_.single()))
            return false;
        const QString table = data::resultsTableName(examNo_);
        bool cancelled = false;
        std::unique_ptr<data::Recordset> results = openResultsTable(*run_.writing(), table, cancelled);
        if (!results) {
            run_.abandon();
            if (!cancelled)
                ui().message(messages::resultsTableUnavailable(table));
            return false;
        }
        resultsOpened(std::move(results));
        return true;
    }

    // A pass over the sheets of the file, which is read again from its beginning.
    SingleCourseLines sheets() { return SingleCourseLines(file_); }
    // The pass ended: true when it gave every sheet of the first reading.
    bool wholePass(const SingleCourseLines &lines, qint64 sheets) const
    {
        return !lines.failed() && lines.sheetCount() == sheets;
    }

    // OSGECICI emptied and refilled from the file. A table that is not open ends the run with
    // nothing of it kept, as in the multi-course run.
    bool importSheets()
    {
        data::Recordset *osgecici = sheetsTable(ExamMode::Single);
        if (!osgecici)
            return false;
        SingleCourseLines lines = sheets();
        const Status stored = storeSheets(*run_.writing(), *osgecici, [&lines]() -> std::optional<SingleCourseSheet> {
            if (!lines.next())
                return std::nullopt;
            return lines.sheet();
        });
        if (!run_.wrote(stored))
            return false;
        return wholePass(lines, sheetCount_) || readerFileChanged(readerFilePath_);
    }

    // Every sheet graded; what the ranking needs of each (its score as stored and its group)
    // is kept, the rest is graded again when its row is written. An invalid key code stops
    // with the sheets before it stored without ranks.
    bool grade()
    {
        data::Recordset *cevap = examKeys(ExamMode::Single, examNo_);
        if (!cevap || !beginRefill(examNo_, ResultsFields::names()))
            return false;
        fields_.emplace(refill_->writer());
        const BookletKeys keys(*cevap, kPositions);
        for (std::size_t b = 0; b < prepared_.size(); ++b)
            prepared_[b] = prepareKey(keys.keys[b], kPositions);

        ProgressSteps progress(services_.progressDisplay());
        progress.begin(importLineCount());
        scores_.reserve(std::size_t(sheetCount_));
        group_.reserve(std::size_t(sheetCount_));
        SingleCourseLines lines = sheets();
        for (std::size_t i = 0; lines.next(); ++i) {
            progress.step();
            const GradedSheet g = gradeSheet(lines);
            if (g.grade.invalidKey)
                return stopAtInvalidKey(i, storeInOrder(nullptr, nullptr));
            scores_.push_back(g.score);
            group_.push_back(groups_.of(lines.field(SingleCourseLines::Layout.number())));
        }
        return wholePass(lines, sheetCount_) || readerFileChanged(readerFilePath_);
    }

    // The ranks over all sheets and within the groups; every row written once, in the order
    // of the file, with both its ranks (one step of each ranking pass a row).
    bool rankAndStore()
    {
        const std::vector<int> overall = ranksByTotal(scores_);
        const std::vector<int> inGroup = groupRanks(group_, groups_.count(), overall);
        scores_ = {};
        group_ = {};
        ProgressSteps progress(services_.progressDisplay());
        return storeRanked(progress, 2 * importLineCount(), 2, overall.size(), storeInOrder(&overall, &inGroup));
    }

    double importLineCount() const { return 1.0 + double(lineCount_); }

    GradedSheet gradeSheet(const SingleCourseLines &lines) const
    {
        GradedSheet g;
        const QString booklet = lines.field(SingleCourseLines::Layout.booklet());
        g.grade = gradeSingleCourseSheet(prepared_[BookletKeys::index(booklet)],
                                         lines.field(SingleCourseLines::Layout.answers()));
        g.net = float(Net(g.grade.correct, g.grade.wrong, divisor_));
        g.score = float(double(g.net) * coefficient_);
        return g;
    }

    // Stores the rows of the sheets from the first, one a call, called for sheet 0, 1, 2, ...
    // in order, with their ranks when there are any; false once refused or when the file no
    // longer gives the sheets it gave.
    std::function<bool(std::size_t)> storeInOrder(const std::vector<int> *overall, const std::vector<int> *inGroup)
    {
        return [this, overall, inGroup, lines = std::make_shared<SingleCourseLines>(file_)](std::size_t i) {
            if (!lines->next())
                return readerFileChanged(readerFilePath_);
            return storeRow(*lines, overall ? &(*overall)[i] : nullptr, inGroup ? &(*inGroup)[i] : nullptr);
        };
    }

    // Adds the results row of a sheet; false once a write was refused.
    bool storeRow(const SingleCourseLines &lines, const int *overallRank, const int *groupRank)
    {
        const sheets::SheetLayout &layout = SingleCourseLines::Layout;
        const ResultsFields &F = *fields_;
        const GradedSheet g = gradeSheet(lines);
        data::RowWriter &w = refill_->writer();
        w.setText(F.s_no, examNo_);
        w.setText(F.E_Adi, lines.field(layout.name()));
        w.setText(F.E_Grno, lines.field(layout.number()));
        w.setText(F.E_KT, lines.field(layout.booklet()));
        w.setNumber(F.E_SD, g.grade.correct);
        w.setNumber(F.E_SY, g.grade.wrong);
        w.setText(F.E_CEVSOS, g.grade.graded);
        w.setNumber(F.E_SN, double(g.net));
        w.setNumber(F.E_SOSPUAN, double(g.score));
        if (overallRank)
            w.setNumber(F.der_sos, *overallRank);
        if (groupRank)
            w.setNumber(F.gder_sos, *groupRank);
        return refill_->addRow();
    }

    const QString examNo_;
    int divisor_ = 0;
    double coefficient_ = 0;
    QFile file_;
    qint64 lineCount_ = 0;
    qint64 sheetCount_ = 0;
    std::array<std::vector<PreparedCode>, BookletCount> prepared_;
    std::optional<ResultsFields> fields_;
    // Per sheet, for the ranking: its score as stored and its group.
    std::vector<float> scores_;
    std::vector<int> group_;
    GroupNumbers groups_;
};

} // namespace

void EvaluateSingleCourseExam(MainServices &services, QString &readerFilePath)
{
    SingleCourseRun(services, readerFilePath).run();
}

} // namespace tezra::evaluation
