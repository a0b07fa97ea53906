// The question-analysis command and its runs over a real program folder: the answers to
// "Hesaplanacak mı?", the refusals, the status line, the lock, the progress display, and
// table Frekans after every way out, a full disk and an ended program included.

#include "analysis/AnalysisCommand.h"
#include "analysis/AnalysisRun.h"
#include "analysis/FrekansReport.h"
#include "analysis/QuestionAnalysis.h"
#include "base/KeyCodes.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportLoader.h"
#include "services/DataStore.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/FailingDisk.h"
#include "support/FakeMainServices.h"
#include "support/KilledRun.h"
#include "support/ReadOnlyDatabase.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tezra;
using namespace tezra::test;

namespace {

const QStringList kFrekansFields{u"Kitap"_qs,
                                 u"sozelsayisal"_qs,
                                 u"soruno"_qs,
                                 u"dogru"_qs,
                                 u"a"_qs,
                                 u"B"_qs,
                                 u"C"_qs,
                                 u"D"_qs,
                                 u"E"_qs,
                                 u"bos"_qs,
                                 u"gecersiz"_qs,
                                 u"yuzdeA"_qs,
                                 u"yuzdeB"_qs,
                                 u"yuzdeC"_qs,
                                 u"yuzdeD"_qs,
                                 u"yuzdeE"_qs,
                                 u"yuzdeBos"_qs,
                                 u"yuzdeG"_qs,
                                 u"Zorluk"_qs,
                                 u"Ayirici"_qs,
                                 u"ZorUst"_qs,
                                 u"AyiriciUstAlt"_qs,
                                 u"AyiriciUstUst"_qs};

QString shown(const QVariant &v)
{
    return v.isNull() ? u"-"_qs : v.toString();
}

// Every row of a Frekans table in the order it was added, one line each, the fields in the
// order above (a field the table lacks as "-").
QStringList frekansLines(data::Database &db)
{
    Result<std::unique_ptr<data::Recordset>> rs = db.openTable(u"Frekans"_qs);
    if (!rs)
        return {u"cannot open: "_qs + rs.message()};
    QStringList out;
    for (Status s = (*rs)->moveFirst(); s.ok() && !(*rs)->eof(); s = (*rs)->moveNext()) {
        QStringList values;
        for (const QString &f : kFrekansFields)
            values.append(shown((*rs)->value(f)));
        out.append(values.join(u'|'));
    }
    return out;
}

// What a stored row of the analysis reads back as: Ayirici and the group counts are single
// precision fields in sinav.db; dbs.db has no group counts.
QStringList storedLines(const std::vector<analysis::FrekansRow> &rows, bool withGroupFields)
{
    QStringList out;
    for (const analysis::FrekansRow &r : rows) {
        QStringList v{r.booklet, r.course, QString::number(r.position), QString(r.key)};
        for (int c : r.options)
            v.append(QString::number(c));
        v.append(QString::number(r.blank));
        v.append(QString::number(r.invalid));
        for (double p : r.optionPercent)
            v.append(QVariant(p).toString());
        v.append(QVariant(r.blankPercent).toString());
        v.append(QVariant(r.invalidPercent).toString());
        auto opt = [](const auto &o, bool single) {
            if (!o)
                return u"-"_qs;
            return single ? QVariant(double(float(*o))).toString() : QVariant(double(*o)).toString();
        };
        v.append(opt(r.difficulty, false));
        v.append(opt(r.discrimination, true));
        if (withGroupFields) {
            v.append(opt(r.groupsCorrect, true));
            v.append(opt(r.topCorrect, true));
            v.append(opt(r.bottomCorrect, true));
        } else {
            v.append({u"-"_qs, u"-"_qs, u"-"_qs});
        }
        out.append(v.join(u'|'));
    }
    return out;
}

class AnalysisCommand : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.ok);
        CurrentExamState &s = app.state;
        s.multiCourseExamNo = u"7"_qs;
        s.setCourse(1, {u"Türkçe"_qs, 3});
        s.setCourse(2, {u" "_qs, 0});
        s.setCourse(3, {u"Matematik"_qs, 2});
        s.answerKeysMulti = {u"ABCDE"_qs, u"EDCBA"_qs, QString(), QString(), QString()};
        s.singleCourseExamNo = u"12"_qs;
        s.firstCourseName = u"Kimya"_qs;
        s.singleCourseQuestionCount = u"4"_qs;
        s.answerKeysSingle = {u"ABCD"_qs, u"XFGA"_qs, QString(), QString(), QString()};
    }

    data::Database &db(ExamMode mode) { return *app.store().database(mode); }

    // A results table of the mode with rows of booklet, graded answers and rank.
    void addResults(ExamMode mode, const QString &no, const QList<std::tuple<QString, QString, int>> &rows)
    {
        const QString table = data::resultsTableName(no);
        if (mode == ExamMode::Multi)
            ASSERT_TRUE(data::CreateMultiCourseResultsTable(db(mode), table).ok());
        else
            ASSERT_TRUE(data::CreateSingleCourseResultsTable(db(mode), table).ok());
        Result<std::unique_ptr<data::Recordset>> rs = db(mode).openTable(table);
        ASSERT_TRUE(rs.ok());
        data::Transaction transaction(db(mode));
        for (const auto &[booklet, answers, rank] : rows) {
            if (mode == ExamMode::Multi)
                ASSERT_TRUE(
                    addRow(rs->get(), {{u"E_KT"_qs, booklet}, {u"E_CEVSOS"_qs, answers}, {u"der_KPS"_qs, rank}}));
            else
                ASSERT_TRUE(
                    addRow(rs->get(), {{u"E_Kt"_qs, booklet}, {u"E_CevSos"_qs, answers}, {u"der_sos"_qs, rank}}));
        }
        ASSERT_TRUE(transaction.commit().ok());
    }

    // Rows standing in for the analysis of another exam.
    void addOldAnalysis(ExamMode mode)
    {
        ASSERT_TRUE(addRow(app.store().frekans(mode), {{u"Kitap"_qs, u"E"_qs},
                                                       {u"sozelsayisal"_qs, u"Eski"_qs},
                                                       {u"soruno"_qs, 1},
                                                       {u"dogru"_qs, u"A"_qs},
                                                       {u"a"_qs, 9}}));
        oldAnalysis = frekansLines(db(mode));
        ASSERT_EQ(oldAnalysis.size(), 1);
    }

    const QList<std::tuple<QString, QString, int>> kMultiRows{{u"A"_qs, u"ABCDE"_qs, 1}, {u"B"_qs, u"EDcba"_qs, 2},
                                                              {u"A"_qs, u"AB* E"_qs, 3}, {u"A"_qs, u"aaaaa"_qs, 4},
                                                              {u"A"_qs, QString(), 5},   {u"a"_qs, u"ABC"_qs, 6}};

    std::vector<analysis::FrekansRow> expectedMulti() const
    {
        std::vector<analysis::ResultRow> rows;
        for (const auto &[b, a, r] : kMultiRows)
            rows.push_back({b, a, double(r)});
        return analysis::analyzeMultiCourse({{u"Türkçe"_qs, 3}, {u" "_qs, 0}, {u"Matematik"_qs, 2}},
                                            app.state.answerKeysMulti, rows);
    }

    bool run(Answer answer)
    {
        ui.answerQuestion(answer);
        return analysis::fre1_Click(app);
    }

    void expectQuestionAsked()
    {
        ASSERT_FALSE(ui.shown.isEmpty());
        const ScriptedUserInterface::Shown &q = ui.shown.constFirst();
        EXPECT_EQ(q.kind, ScriptedUserInterface::Shown::Question);
        EXPECT_EQ(q.text, u"Hesaplanacak mı?"_qs);
        EXPECT_EQ(q.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(q.icon, MessageIcon::None);
        EXPECT_EQ(q.title, u"Tezra"_qs);
    }

    // What every answer leaves: the normal pointer, the menus open, the display hidden.
    void expectCommonEnd()
    {
        EXPECT_FALSE(ui.busy);
        EXPECT_FALSE(app.locked);
        ASSERT_FALSE(app.calls.isEmpty());
        EXPECT_EQ(app.calls.constLast(), u"progress hide"_qs);
    }

    FakeMainServices app;
    ScriptedUserInterface ui;
    QStringList oldAnalysis;
};

TEST_F(AnalysisCommand, YesAnalysesTheMultiCourseExamAndShowsTheReport)
{
    addResults(ExamMode::Multi, u"7"_qs, kMultiRows);
    addOldAnalysis(ExamMode::Multi);
    EXPECT_TRUE(run(Answer::Yes));
    expectQuestionAsked();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u" | ").toStdString();
    EXPECT_EQ(app.statusText, analysis::status::done);
    expectCommonEnd();
    EXPECT_EQ(app.calls.count(u"lock"_qs), 1);
    EXPECT_EQ(app.calls.count(u"unlock"_qs), 1);
    // Two passes over the six rows, each started afresh.
    EXPECT_EQ(app.calls.count(u"progress start"_qs), 2);
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)), storedLines(expectedMulti(), true));
    // Booklets A, a and B, five positions each.
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)).size(), 15);
    // The results table is left open for whoever reads it next; the single-course table untouched.
    ASSERT_TRUE(app.store().results());
    EXPECT_EQ(app.store().results()->tableName().toLower(), u"oss7"_qs);
    EXPECT_TRUE(frekansLines(db(ExamMode::Single)).isEmpty());
}

// Values another program stored, of kinds the fields do not declare, and marks beyond ASCII:
// the analysis counts them as the recordset reads them.
TEST_F(AnalysisCommand, ValuesOfEveryKindCountAsTheRecordsetReadsThem)
{
    addResults(ExamMode::Multi, u"7"_qs, kMultiRows);
    const QString insert = u"INSERT INTO oss7 (E_KT, E_CEVSOS, der_KPS) VALUES (?, ?, ?)"_qs;
    const QList<QVariantList> others{
        {u"A"_qs, u"ıİçAB"_qs, u"9abc"_qs},       // a rank that is a text, 0 as a number
        {QByteArray("B"), QByteArray("EDC\xff"), 2.5}, // blobs, one of broken UTF-8
        {u"A"_qs, 12345, QVariant()},               // answers that are a number; no rank
        {u"Ç"_qs, u"AB"_qs, 7},
        {u"A"_qs, u"iıIİ"_qs, 0.5},
    };
    for (const QVariantList &values : others)
        ASSERT_TRUE(db(ExamMode::Multi).execute(insert, values).ok());
    app.state.answerKeysMulti[0] = u"IICAB"_qs;

    std::vector<analysis::ResultRow> rows;
    {
        Result<std::unique_ptr<data::Recordset>> rs = db(ExamMode::Multi).openTable(u"oss7"_qs);
        ASSERT_TRUE(rs.ok());
        data::Recordset &r = **rs;
        for (Status st = r.moveFirst(); st.ok() && !r.eof(); st = r.moveNext()) {
            const QVariant rank = r.value(u"der_KPS"_qs);
            rows.push_back({r.value(u"E_KT"_qs).toString(), r.value(u"E_CEVSOS"_qs).toString(),
                            rank.isNull() ? std::nullopt : std::optional<double>(rank.toDouble())});
        }
    }
    ASSERT_EQ(rows.size(), std::size_t(kMultiRows.size() + others.size()));
    const std::vector<analysis::FrekansRow> expected = analysis::analyzeMultiCourse(
        {{u"Türkçe"_qs, 3}, {u" "_qs, 0}, {u"Matematik"_qs, 2}}, app.state.answerKeysMulti, rows);

    EXPECT_TRUE(run(Answer::Yes));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u" | ").toStdString();
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)), storedLines(expected, true));
}

TEST_F(AnalysisCommand, YesAnalysesTheSingleCourseExam)
{
    app.currentMode = ExamMode::Single;
    addResults(ExamMode::Single, u"12"_qs,
               {{u"A"_qs, u"AbC*"_qs, 1}, {u"B"_qs, u"A   "_qs, 2}, {u" "_qs, u"AAAA"_qs, 3}, {u"B"_qs, u"xa"_qs, 4}});
    addOldAnalysis(ExamMode::Single);
    EXPECT_TRUE(run(Answer::Yes));
    EXPECT_EQ(app.statusText, analysis::status::done);
    expectCommonEnd();
    EXPECT_EQ(app.calls.count(u"progress start"_qs), 1);
    // Percentages of the booklet's students; no group counts, Zorluk and Ayirici empty.
    const QStringList expected{
        u"A|Kimya|1|A|1|0|0|0|0|0|0|100|0|0|0|0|0|0|-|-|-|-|-"_qs,
        u"A|Kimya|2|B|0|1|0|0|0|0|0|0|100|0|0|0|0|0|-|-|-|-|-"_qs,
        u"A|Kimya|3|C|0|0|1|0|0|0|0|0|0|100|0|0|0|0|-|-|-|-|-"_qs,
        u"A|Kimya|4|D|0|0|0|0|0|0|1|0|0|0|0|0|0|100|-|-|-|-|-"_qs,
        u"B|Kimya|1|X|1|0|0|0|0|0|0|50|0|0|0|0|0|0|-|-|-|-|-"_qs,
        u"B|Kimya|2|F|1|0|0|0|0|1|0|50|0|0|0|0|50|0|-|-|-|-|-"_qs,
        u"B|Kimya|3|G|0|0|0|0|0|1|0|0|0|0|0|0|50|0|-|-|-|-|-"_qs,
        u"B|Kimya|4|A|0|0|0|0|0|1|0|0|0|0|0|0|50|0|-|-|-|-|-"_qs,
    };
    EXPECT_EQ(frekansLines(db(ExamMode::Single)), expected);
}

TEST_F(AnalysisCommand, RefusalsShowTheirMessageAndNoReport)
{
    struct Case {
        const char *name;
        ExamMode mode;
        bool examChosen;
        bool keepsOldAnalysis; // no exam: Frekans untouched; not evaluated: emptied
        QString message;
    };
    const Case cases[] = {
        {"multi-course, no exam", ExamMode::Multi, false, true, u"Sınav no girilmedi"_qs},
        {"multi-course, not evaluated", ExamMode::Multi, true, false, u"Bu sınav değerlendirilmemiş"_qs},
        {"single-course, no exam", ExamMode::Single, false, true, u"Sınav no girilmedi"_qs},
        {"single-course, not evaluated", ExamMode::Single, true, false, u"Bu sınav değerlendirilmemiş"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.currentMode = c.mode;
        app.state.examNo(c.mode) = c.examChosen ? u"99"_qs : QString();
        app.store().frekans(c.mode)->deleteAll().ignore();
        addOldAnalysis(c.mode);
        ui.clear();
        app.calls.clear();
        EXPECT_FALSE(run(Answer::Yes));
        EXPECT_EQ(ui.messages(), QStringList{c.message});
        const ScriptedUserInterface::Shown &m = ui.shown.constLast();
        EXPECT_EQ(m.icon, MessageIcon::None);
        EXPECT_EQ(m.title, u"Tezra"_qs);
        EXPECT_TRUE(app.statusText.isEmpty());
        expectCommonEnd();
        EXPECT_EQ(frekansLines(db(c.mode)), c.keepsOldAnalysis ? oldAnalysis : QStringList());
    }
}

TEST_F(AnalysisCommand, AnExamWithoutResultRowsLeavesFrekansEmptyAndShowsTheReport)
{
    addResults(ExamMode::Multi, u"7"_qs, {});
    addOldAnalysis(ExamMode::Multi);
    EXPECT_TRUE(run(Answer::Yes));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(app.statusText, analysis::status::done);
    EXPECT_TRUE(frekansLines(db(ExamMode::Multi)).isEmpty());
}

TEST_F(AnalysisCommand, NoShowsTheStoredAnalysisAndCancelDoesNothing)
{
    addResults(ExamMode::Multi, u"7"_qs, kMultiRows);
    addOldAnalysis(ExamMode::Multi);
    for (const Answer answer : {Answer::No, Answer::Cancel}) {
        SCOPED_TRACE(answer == Answer::No ? "No" : "Cancel");
        ui.clear();
        app.calls.clear();
        app.statusText = u"önceki"_qs;
        EXPECT_EQ(run(answer), answer == Answer::No);
        expectQuestionAsked();
        EXPECT_EQ(ui.shown.size(), 1);
        EXPECT_EQ(app.calls, QStringList{u"progress hide"_qs}) << "no lock, no progress";
        EXPECT_EQ(app.statusText, u"önceki"_qs);
        EXPECT_FALSE(ui.busy);
        EXPECT_EQ(frekansLines(db(ExamMode::Multi)), oldAnalysis);
    }
}

// A disk that fills up while the analysis is written, and a database another program holds:
// the operator is told, and the analysis stored before stays.
TEST_F(AnalysisCommand, ADatabaseErrorKeepsThePreviousAnalysis)
{
    addResults(ExamMode::Multi, u"7"_qs, kMultiRows);
    addOldAnalysis(ExamMode::Multi);
    {
        FailingDisk disk;
        app.store().closeConnections();
        ASSERT_TRUE(app.store().reopenConnections().ok());
        FailingDisk::failEveryWrite(SQLITE_FULL);
        EXPECT_FALSE(run(Answer::Yes));
        FailingDisk::heal();
        ASSERT_TRUE(FailingDisk::failed()) << "the analysis never reached the disk";
    }
    ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(u" | ").toStdString();
    const QString message = ui.messages().constFirst();
    EXPECT_TRUE(message.startsWith(u"Soru analizi kaydedilemedi: "_qs)) << message.toStdString();
    EXPECT_GT(message.indexOf(LineBreak + u"Önceki soru analizi değişmedi."_qs), 30) << "the engine's reason first";
    EXPECT_TRUE(app.statusText.isEmpty());
    expectCommonEnd();
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)), oldAnalysis);
    // The main window's own recordset sees the old row again, too.
    EXPECT_EQ(rowCount(app.store().frekans(ExamMode::Multi)), 1);

    // Another program writing the file: the analysis cannot begin.
    ui.clear();
    sqlite3 *other = otherProgram(db(ExamMode::Multi).path());
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(run(Answer::Yes));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().constFirst(), analysis::messages::databaseBusy());
    expectCommonEnd();
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)), oldAnalysis);

    // A database that cannot be written at all (a read-only mount): told with the reason.
    ui.clear();
    {
        ReadOnlyDatabase readOnly(app);
        if (!readOnly.made())
            GTEST_SKIP() << "the file system cannot mark a file read-only";
        EXPECT_FALSE(run(Answer::Yes));
    }
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().constFirst().startsWith(u"Soru analizi kaydedilemedi: "_qs))
        << ui.messages().constFirst().toStdString();
    EXPECT_TRUE(app.statusText.isEmpty());
    expectCommonEnd();
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)), oldAnalysis);
}

// The program killed while the analysis runs, or ending itself midway: the analysis stored
// before stays whole.
TEST_F(AnalysisCommand, RunEndedMidwayLeavesThePreviousAnalysis)
{
    QList<std::tuple<QString, QString, int>> many;
    for (int i = 0; i < 3000; ++i)
        many.append({u"ABCDE"_qs.mid(i % 5, 1), u"ABCDE"_qs, i + 1});
    addResults(ExamMode::Multi, u"7"_qs, many);
    addOldAnalysis(ExamMode::Multi);

    // The child returns only when the run pumps the events too rarely.
    const int status = test::inChildProcess([&] {
        test::KillingUserInterface killing(150);
        killing.answerQuestion(Answer::Yes);
        (void)analysis::fre1_Click(app);
    });
    ASSERT_TRUE(test::killedHard(status)) << "status " << status;
    EXPECT_EQ(frekansLines(db(ExamMode::Multi)), oldAnalysis);

    {
        test::EndingUserInterface ending(10);
        ending.answerQuestion(Answer::Yes);
        EXPECT_FALSE(analysis::fre1_Click(app));
    }
    Result<std::unique_ptr<data::Database>> reopened = data::Database::open(app.store().filePath(files::multiDatabase));
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(frekansLines(**reopened), oldAnalysis);
}

class FrekansWriter : public DataFixture {};

// A table that lacks fields, and values that do not fit their fields: those are passed over,
// the rest of every row is stored.
TEST_F(FrekansWriter, MissingFieldsAndRefusedValuesArePassedOver)
{
    std::unique_ptr<data::Database> db = create();
    using F = data::FieldDef;
    ASSERT_TRUE(db->createTable(u"Frekans"_qs,
                                {F::text(u"Kitap"_qs, 1), F::text(u"sozelsayisal"_qs, 5), F::integer(u"soruno"_qs),
                                 F::integer(u"a"_qs), F::real(u"yuzdeA"_qs), F::single(u"Ayirici"_qs)})
                    .ok());
    std::vector<analysis::FrekansRow> rows(2);
    rows[0].booklet = u"A"_qs;
    rows[0].course = u"Fizik"_qs;
    rows[0].position = 1;
    rows[0].options = {40000, 1, 2, 3, 4}; // more than a 16-bit field holds
    rows[0].optionPercent[0] = 12.5;
    rows[0].discrimination = 1.0 / 3;
    rows[1].booklet = u"B"_qs;
    rows[1].course = u"Matematik"_qs; // longer than the field
    rows[1].position = 2;
    rows[1].options[0] = 7;
    ASSERT_TRUE(analysis::writeFrekansRows(*db, rows).ok());
    EXPECT_EQ(frekansLines(*db), (QStringList{u"A|Fizik|1|-|-|-|-|-|-|-|-|12.5|-|-|-|-|-|-|-|"_qs
                                                  + QVariant(double(float(1.0 / 3))).toString() + u"|-|-|-"_qs,
                                              u"B|-|2|-|7|-|-|-|-|-|-|0|-|-|-|-|-|-|-|-|-|-|-"_qs}));
}

} // namespace

namespace {

// The report definitions of the repository, copied into the program folder as the build does.
bool copyDefinitions(const QString &programFolder)
{
    const QString target = reporting::reportsFolder(programFolder);
    return QDir().mkpath(target)
           && QFile::copy(QStringLiteral(TEZRA_SOURCE_DIR "/reports/Frekans.json"), target + u"/Frekans.json"_qs);
}

// The text boxes of a page, in the order laid out.
QStringList pageTexts(reporting::ReportDocument &doc, int page)
{
    QStringList out;
    for (const reporting::ReportBox &b : doc.page(page).boxes) {
        if (b.kind == reporting::ReportBox::Kind::Text && !b.text.isEmpty())
            out.append(b.inverted ? u"[" + b.text + u"]" : b.text);
    }
    return out;
}

} // namespace

// The report of a fresh analysis, on its own connection: the header lines, one group per
// exact booklet letter, the rows of two course slots of one name under one heading, the
// keyed option white on black.
TEST_F(AnalysisCommand, TheReportShowsTheStoredAnalysis)
{
    ASSERT_TRUE(copyDefinitions(app.folder.path()));
    app.state.setCourse(3, {u"TÜRKÇE"_qs, 1}); // the same name as slot 1, in capitals
    app.state.answerKeysMulti[0] = u"ABCX"_qs;
    app.state.institutionNameMulti = u"Tıp Fakültesi"_qs;
    app.state.examDateMulti = u"01.07.2026"_qs;
    app.state.multiCourseExamNo = u"7 "_qs;
    addResults(ExamMode::Multi, u"7 "_qs,
               {{u"A"_qs, u"ABCX"_qs, 1}, {u"a"_qs, u"BBBB"_qs, 2}, {u"A"_qs, u"Cb  "_qs, 3}});
    ASSERT_TRUE(run(Answer::Yes));

    Result<analysis::FrekansReport> report = analysis::loadFrekansReport(app.folder.path(), ExamMode::Multi, app.state);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    reporting::ReportDocument &doc = *report->document;
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = pageTexts(doc, 0);
    const QStringList headings{u"S No"_qs, u"Doğru"_qs, u"A"_qs,    u"%"_qs, u"B"_qs,    u"%"_qs,
                               u"C"_qs,    u"%"_qs,     u"D"_qs,    u"%"_qs, u"E"_qs,    u"%"_qs,
                               u"Boş"_qs,  u"%"_qs,     u"Geç."_qs, u"%"_qs, u"Zor."_qs, u"Ayır."_qs};
    QStringList expected{u"Tıp Fakültesi"_qs, u"01.07.2026 Tarihinde yapılan 7 numaralı Sınav"_qs,
                         u"Kitapçık"_qs,      u"A"_qs,
                         u"Bölüm"_qs,         u"Türkçe"_qs};
    expected += headings;
    // Positions 1 to 3 of Türkçe and 4 of TÜRKÇE: N = 2, no groups (n = 0).
    expected += QStringList{u"1"_qs, u"A"_qs,    u"[1]"_qs, u"[50,0]"_qs, u"0"_qs,    u"0,0"_qs,
                            u"1"_qs, u"50,0"_qs, u"0"_qs,   u"0,0"_qs,    u"0"_qs,    u"0,0"_qs,
                            u"0"_qs, u"0,0"_qs,  u"0"_qs,   u"0,0"_qs,    u"0,00"_qs, u"0,00"_qs};
    expected += QStringList{u"2"_qs, u"B"_qs,   u"0"_qs, u"0,0"_qs, u"[2]"_qs,  u"[100,0]"_qs,
                            u"0"_qs, u"0,0"_qs, u"0"_qs, u"0,0"_qs, u"0"_qs,    u"0,0"_qs,
                            u"0"_qs, u"0,0"_qs, u"0"_qs, u"0,0"_qs, u"0,00"_qs, u"0,00"_qs};
    expected += QStringList{u"3"_qs,   u"C"_qs,       u"0"_qs, u"0,0"_qs, u"0"_qs,    u"0,0"_qs,
                            u"[1]"_qs, u"[100,0]"_qs, u"0"_qs, u"0,0"_qs, u"0"_qs,    u"0,0"_qs,
                            u"1"_qs,   u"50,0"_qs,    u"0"_qs, u"0,0"_qs, u"0,00"_qs, u"0,00"_qs};
    expected +=
        QStringList{u"4"_qs,   u"X"_qs, u"0"_qs,   u"0,0"_qs, u"0"_qs,    u"0,0"_qs, u"0"_qs,   u"0,0"_qs,  u"0"_qs,
                    u"0,0"_qs, u"0"_qs, u"0,0"_qs, u"1"_qs,   u"50,0"_qs, u"0"_qs,   u"0,0"_qs, u"0,00"_qs, u"0,00"_qs};
    ASSERT_GE(texts.size(), expected.size()) << texts.join(u" | ").toStdString();
    EXPECT_EQ(texts.mid(0, expected.size()), expected) << texts.join(u" | ").toStdString();
    // Then booklet "a" as a group of its own, without a key.
    const QStringList rest = texts.mid(expected.size());
    ASSERT_GE(rest.size(), 4);
    EXPECT_EQ(rest.mid(0, 4), (QStringList{u"Kitapçık"_qs, u"a"_qs, u"Bölüm"_qs, u"Türkçe"_qs}));
    EXPECT_FALSE(rest.join(u' ').contains(u'[')) << "no key, no highlight";
}

// No table to read: the report still opens with its page header; a definition that does not
// load says which file.
TEST_F(AnalysisCommand, TheReportWithoutDataAndWithoutDefinition)
{
    Result<analysis::FrekansReport> missing =
        analysis::loadFrekansReport(app.folder.path(), ExamMode::Multi, app.state);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains(u"Frekans.json"_qs)) << missing.message().toStdString();

    ASSERT_TRUE(copyDefinitions(app.folder.path()));
    app.state.singleCourseExamNo = u" 12"_qs;
    ASSERT_TRUE(db(ExamMode::Single).execute(u"DROP TABLE \"Frekans\""_qs).ok());
    Result<analysis::FrekansReport> report =
        analysis::loadFrekansReport(app.folder.path(), ExamMode::Single, app.state);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(report->document->rows().rowCount(), 0);
    EXPECT_EQ(pageTexts(*report->document, 0), QStringList{u" Tarihinde yapılan 12 numaralı Ders Başarı Sınavı"_qs});
}
