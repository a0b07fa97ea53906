#include "evaluation/SingleCourseEvaluation.h"

#include "base/Cp1254Codec.h"
#include "base/KeyCodes.h"
#include "base/NumericValue.h"
#include "base/SettingsFiles.h"
#include "base/TurkishText.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "evaluation/EvaluationSupport.h"
#include "evaluation/Grading.h"
#include "exams/StoredValues.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace tezra::evaluation {
namespace {

constexpr int kPositions = 100; // question positions of a single-course sheet
constexpr QChar kEndOfFileMark = QChar(0x1A);

bool allNul(QStringView s, qsizetype length)
{
    return s.size() == length && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isNull(); });
}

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

// The fields of the results row that the evaluation writes, found once.
struct ResultsFields {
    explicit ResultsFields(const data::Recordset &rs)
        : s_no(rs.fieldPosition(QStringLiteral("s_no"))), E_Adi(rs.fieldPosition(QStringLiteral("E_Adi"))),
          E_Grno(rs.fieldPosition(QStringLiteral("E_Grno"))), E_KT(rs.fieldPosition(QStringLiteral("E_KT"))),
          E_SD(rs.fieldPosition(QStringLiteral("E_SD"))), E_SY(rs.fieldPosition(QStringLiteral("E_SY"))),
          E_CEVSOS(rs.fieldPosition(QStringLiteral("E_CEVSOS"))), E_SN(rs.fieldPosition(QStringLiteral("E_SN"))),
          E_SOSPUAN(rs.fieldPosition(QStringLiteral("E_SOSPUAN"))),
          der_sos(rs.fieldPosition(QStringLiteral("der_sos"))), gder_sos(rs.fieldPosition(QStringLiteral("gder_sos")))
    {
    }
    int s_no, E_Adi, E_Grno, E_KT, E_SD, E_SY, E_CEVSOS, E_SN, E_SOSPUAN, der_sos, gder_sos;
};

struct GradedSheet {
    SingleCourseGrade grade;
    float net = 0;   // E_SN as stored
    float score = 0; // E_SOSPUAN as stored
};

// Adds one results row; a row that cannot be stored is skipped, as every failing step is.
void addResultsRow(data::Recordset &rs, const ResultsFields &f, const QString &examNo, const SingleCourseSheet &sheet,
                   const GradedSheet &g, const int *overallRank, const int *groupRank)
{
    if (!rs.addNew().ok())
        return;
    rs.setValue(f.s_no, examNo).ignore();
    rs.setValue(f.E_Adi, sheet.name).ignore();
    rs.setValue(f.E_Grno, sheet.number).ignore();
    rs.setValue(f.E_KT, sheet.booklet).ignore();
    rs.setValue(f.E_SD, g.grade.correct).ignore();
    rs.setValue(f.E_SY, g.grade.wrong).ignore();
    rs.setValue(f.E_CEVSOS, g.grade.graded).ignore();
    rs.setValue(f.E_SN, double(g.net)).ignore();
    rs.setValue(f.E_SOSPUAN, double(g.score)).ignore();
    if (overallRank)
        rs.setValue(f.der_sos, *overallRank).ignore();
    if (groupRank)
        rs.setValue(f.gder_sos, *groupRank).ignore();
    if (!rs.update().ok())
        rs.cancelUpdate();
}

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

Result<SingleCourseFile> readSingleCourseFile(const QString &path)
{
    // A regular file only: a FIFO would block the read for ever, a device never end.
    QFile f;
    if (!settingsfiles::openRegularFile(path, f))
        return Result<SingleCourseFile>::failure(QStringLiteral("not a regular file"));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Result<SingleCourseFile>::failure(f.errorString());
    const QString text = cp1254::decode(bytes);

    SingleCourseFile file;
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        qsizetype next = end;
        if (next < size) {
            next += (text[next] == u'\r' && next + 1 < size && text[next + 1] == u'\n') ? 2 : 1;
        }
        const QStringView line = QStringView(text).sliced(start, end - start);
        start = next;
        if (end == size && line.size() == 1 && line[0] == kEndOfFileMark)
            break;
        ++file.lineCount;
        const QStringView name = line.left(20);
        const QStringView number = line.size() > 20 ? line.sliced(20).left(11) : QStringView();
        if (allNul(name, 20) && allNul(number, 11))
            continue;
        SingleCourseSheet sheet;
        sheet.name = name.toString();
        sheet.number = number.toString();
        sheet.booklet = line.size() > 31 ? line.sliced(31, 1).toString() : QString();
        sheet.answers = line.size() > 32 ? line.sliced(32).left(kPositions).toString() : QString();
        file.sheets.push_back(std::move(sheet));
    }
    return file;
}

Status storeSingleCourseSheets(data::Recordset &osgecici, const std::vector<SingleCourseSheet> &sheets)
{
    Status result = osgecici.deleteAll();
    const ReadSheetFields fields(osgecici, QStringLiteral("E_Kt"));
    for (const SingleCourseSheet &s : sheets) {
        if (Status stored = addReadSheet(osgecici, fields, s.name, s.number, s.booklet, s.answers); !stored)
            result = stored;
    }
    return result;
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
    // Each group gets a number; going through the rows in the order of their overall ranks,
    // each row's group rank is the count of its group so far.
    const std::size_t n = groupNumbers.size();
    QHash<QByteArray, int> groupOf;
    std::vector<int> group(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QByteArray key = groupKey(groupNumbers[i]);
        auto it = groupOf.constFind(key);
        if (it == groupOf.constEnd())
            it = groupOf.insert(key, int(groupOf.size()));
        group[i] = it.value();
    }
    std::vector<int> byRank(n);
    for (std::size_t i = 0; i < n; ++i)
        byRank[std::size_t(overall[i] - 1)] = int(i);
    std::vector<int> counts(std::size_t(groupOf.size()), 0);
    std::vector<int> ranks(n);
    for (int i : byRank)
        ranks[std::size_t(i)] = ++counts[std::size_t(group[std::size_t(i)])];
    return ranks;
}

void EvaluateSingleCourseExam(MainServices &services)
{
    DataStore &store = services.store();
    CurrentExamState &state = services.examState();
    const QString examNo = state.singleCourseExamNo;
    services.setStatusText(QString());

    // The exam's constants.
    data::Recordset *sabit = store.sabit(ExamMode::Single);
    if (!findExamConstants(services, sabit, examNo)) {
        leaveEvaluation(services);
        return;
    }
    const int divisor = penaltyDivisor(sabit->value(QStringLiteral("dy")));
    state.firstCourseName = exams::storedText(sabit->value(QStringLiteral("Ders1")));
    const double coefficient = scoreCoefficient(sabit->value(QStringLiteral("SOZ_SAP")));

    // The reader file, named without its extension and addressed in the program folder; it
    // is read whole before anything is emptied.
    QString &readerFile = services.readerFilePath();
    readerFile = ui().input(QStringLiteral("Transfer edilecek dosya adı"), QString(), QStringLiteral("DBS")).value_or(QString());
    if (readerFile.isEmpty()) {
        leaveEvaluation(services);
        return;
    }
    readerFile += QStringLiteral(".dat");
    const QString path = QDir(services.programFolder()).filePath(readerFile);
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        ui().message(messages::fileNotFound(readerFile));
        leaveEvaluation(services);
        return;
    }
    Result<SingleCourseFile> file = readSingleCourseFile(path);
    if (!file) {
        ui().message(messages::fileUnreadable(readerFile));
        leaveEvaluation(services);
        return;
    }
    const std::vector<SingleCourseSheet> &sheets = file->sheets;

    // From here to the exit the run is one transaction.
    data::Database *db = store.single();
    if (!db || !db->beginTransaction().ok()) {
        ui().message(messages::databaseBusy());
        leaveEvaluation(services);
        return;
    }

    const QString table = data::resultsTableName(examNo);
    bool cancelled = false;
    std::unique_ptr<data::Recordset> results = openResultsTable(*db, table, cancelled);
    if (!results) {
        db->rollback().ignore();
        if (!cancelled)
            ui().message(messages::resultsTableUnavailable(table));
        leaveEvaluation(services);
        return;
    }
    store.results = std::move(results);
    data::Recordset &rs = *store.results;

    ui().setBusy(true);
    services.setStatusText(status::importing);
    if (data::Recordset *osgecici = store.osgecici(ExamMode::Single))
        storeSingleCourseSheets(*osgecici, sheets).ignore();
    const double importLineCount = 1.0 + double(file->lineCount);

    services.setStatusText(status::grading);
    data::Recordset *cevap = store.cevap(ExamMode::Single);
    if (!findExamKeys(cevap, examNo)) {
        ui().message(messages::checkKeys());
        leaveEvaluation(services, db);
        return;
    }
    rs.deleteAll().ignore();

    // Grading in memory; the ranks follow when every sheet could be graded.
    const BookletKeys keys(*cevap, kPositions);
    std::array<std::vector<PreparedCode>, 5> prepared;
    for (std::size_t b = 0; b < prepared.size(); ++b)
        prepared[b] = prepareKey(keys.keys[b], kPositions);
    std::vector<GradedSheet> graded(sheets.size());
    std::size_t gradedCount = 0;
    for (; gradedCount < sheets.size(); ++gradedCount) {
        const SingleCourseSheet &s = sheets[gradedCount];
        GradedSheet &g = graded[gradedCount];
        g.grade = gradeSingleCourseSheet(prepared[BookletKeys::index(s.booklet)], s.answers);
        if (g.grade.invalidKey)
            break;
        g.net = float(Net(g.grade.correct, g.grade.wrong, divisor));
        g.score = float(double(g.net) * coefficient);
    }
    const bool complete = gradedCount == sheets.size();
    std::vector<int> overall;
    std::vector<int> inGroup;
    if (complete) {
        std::vector<float> scores(sheets.size());
        std::vector<QString> groups(sheets.size());
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            scores[i] = graded[i].score;
            groups[i] = sheets[i].number;
        }
        overall = ranksByTotal(scores);
        inGroup = groupRanks(groups, overall);
    }

    // One row per sheet, in the order of the file, each written once with its ranks.
    const ResultsFields fields(rs);
    ProgressSteps progress(services.progressDisplay());
    progress.begin(importLineCount);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        progress.step();
        if (i == gradedCount) {
            ui().message(messages::invalidKey());
            leaveEvaluation(services, db);
            return;
        }
        addResultsRow(rs, fields, examNo, sheets[i], graded[i], complete ? &overall[i] : nullptr,
                      complete ? &inGroup[i] : nullptr);
    }

    // The two ranking passes, as the operator sees them.
    progress.restart(2 * importLineCount);
    services.setStatusText(status::ranking);
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < sheets.size(); ++i)
            progress.step();
    }
    services.setStatusText(status::completed);
    leaveEvaluation(services, db);
}

} // namespace tezra::evaluation
