#pragma once

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "support/ExamRows.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>

#include <gtest/gtest.h>

namespace tezra::test {

// Copies the report definitions of the repository into the program folder, as the build
// does (the test targets know the source folder as TEZRA_SOURCE_DIR).
inline bool installReports(const QString &folder)
{
    const QDir source(QDir(QStringLiteral(TEZRA_SOURCE_DIR)).filePath(QStringLiteral("reports")));
    QDir(folder).mkpath(QStringLiteral("reports"));
    bool ok = true;
    for (const QString &f : source.entryList({QStringLiteral("*.json")}, QDir::Files))
        ok = QFile::copy(source.filePath(f), QDir(folder).filePath(QStringLiteral("reports/") + f)) && ok;
    return ok;
}

// One evaluated sheet of the list fixtures.
struct ListStudent {
    QString number;
    QString name;
    double total; // E_KPPUAN, or E_SOSPUAN in the single-course mode
    int rank;     // der_KPS, or der_sos
};

// Five students, in the order the evaluation stored them: Turkish names, one student
// number shorter than the ten characters of the field, ranks by total.
inline QList<ListStudent> listStudents()
{
    return {
        {QStringLiteral("2024000003"), QStringLiteral("ŞAHİN ÇAĞLA"), 61.25, 3},
        {QStringLiteral("2024000001"), QStringLiteral("ÖZTÜRK İSMAİL"), 88.5, 1},
        {QStringLiteral("77"), QStringLiteral("ACAR ÜMİT"), 40.125, 5},
        {QStringLiteral("2024000005"), QStringLiteral("IŞIK GÜL"), 72.0, 2},
        {QStringLiteral("2024000004"), QStringLiteral("ÇELİK DOĞAN"), 55.75, 4},
    };
}

// The five students and `extra` more, enough for lists of several pages: the ranks follow
// the totals (the highest total is rank 1), all totals distinct.
inline QList<ListStudent> manyListStudents(int extra)
{
    static const char16_t *const surnames[] = {u"YILDIZ", u"KAYA", u"DEMİR", u"ŞİMŞEK", u"ÇETİN", u"GÜNEŞ", u"ÖZDEMİR"};
    static const char16_t *const names[] = {u"AYŞE", u"MEHMET", u"İREM", u"ĞÖKHAN", u"ÜLKÜ", u"ŞULE", u"ÇINAR"};
    QList<ListStudent> out = listStudents();
    for (int i = 0; i < extra; ++i)
        out.append({QStringLiteral("30%1").arg(i, 8, 10, QLatin1Char('0')),
                     QString::fromUtf16(surnames[i % 7]) + u' ' + QString::fromUtf16(names[(i / 7) % 7]) + QString::number(i),
                     20.0 + (i * 37 % 101) * 0.25 + i * 0.001, 0});
    QList<int> byTotal(out.size());
    for (int i = 0; i < out.size(); ++i)
        byTotal[i] = i;
    std::stable_sort(byTotal.begin(), byTotal.end(), [&](int a, int b) { return out[a].total > out[b].total; });
    for (int r = 0; r < byTotal.size(); ++r)
        out[byTotal[r]].rank = r + 1;
    return out;
}

// The correct count, wrong count and score of course slot k for the i-th student: slot 3
// of the second student is empty (no value), as a slot the exam does not use.
inline QVariant listCourseValue(int student, int slot, char letter)
{
    if (student == 1 && slot == 3)
        return QVariant();
    switch (letter) {
    case 'D': return double(slot + student);
    case 'Y': return double((slot * 7 + student) % 5);
    default: return (slot + student) * 0.75 + 0.125;
    }
}

// Writes the evaluated multi-course exam into the results table "oss" + examNo of
// sinav.db in the program folder.
inline testing::AssertionResult writeMultiCourseExam(const QString &folder, const QString &examNo,
                                                     const QList<ListStudent> &students = listStudents())
{
    auto db = data::Database::open(QDir(folder).filePath(files::multiDatabase));
    if (!db)
        return testing::AssertionFailure() << db.message().toStdString();
    const QString table = data::resultsTableName(examNo);
    if (Status s = data::CreateMultiCourseResultsTable(**db, table); !s)
        return testing::AssertionFailure() << s.message().toStdString();
    auto rs = (*db)->openTable(table);
    if (!rs)
        return testing::AssertionFailure() << rs.message().toStdString();
    const QStringList &stems = data::multiCourseStems();
    for (int i = 0; i < students.size(); ++i) {
        FieldValues values{{QStringLiteral("E_Grno"), students[i].number},
                           {QStringLiteral("E_Adi"), students[i].name},
                           {QStringLiteral("E_KPPUAN"), students[i].total},
                           {QStringLiteral("der_KPS"), students[i].rank}};
        for (int slot = 1; slot <= 24; ++slot) {
            for (char letter : {'D', 'Y', 'N'})
                values.append({QStringLiteral("E_") + stems[slot - 1] + QLatin1Char(letter), listCourseValue(i, slot, letter)});
        }
        if (auto r = addRow(rs->get(), values); !r)
            return r;
    }
    return testing::AssertionSuccess();
}

// Writes the evaluated single-course exam into "oss" + examNo of dbs.db.
inline testing::AssertionResult writeSingleCourseExam(const QString &folder, const QString &examNo,
                                                      const QList<ListStudent> &students = listStudents())
{
    auto db = data::Database::open(QDir(folder).filePath(files::singleDatabase));
    if (!db)
        return testing::AssertionFailure() << db.message().toStdString();
    const QString table = data::resultsTableName(examNo);
    if (Status s = data::CreateSingleCourseResultsTable(**db, table); !s)
        return testing::AssertionFailure() << s.message().toStdString();
    auto rs = (*db)->openTable(table);
    if (!rs)
        return testing::AssertionFailure() << rs.message().toStdString();
    for (int i = 0; i < students.size(); ++i) {
        FieldValues values{{QStringLiteral("E_Grno"), students[i].number},
                           {QStringLiteral("E_Adi"), students[i].name},
                           {QStringLiteral("E_DERNO"), students[i].number.right(5)},
                           {QStringLiteral("E_SD"), 10 + i},
                           {QStringLiteral("E_SY"), i % 3},
                           {QStringLiteral("E_SN"), 10 + i - (i % 3) * 0.25},
                           {QStringLiteral("E_SOSPUAN"), students[i].total},
                           {QStringLiteral("gder_sos"), 1},
                           {QStringLiteral("der_sos"), students[i].rank}};
        if (auto r = addRow(rs->get(), values); !r)
            return r;
    }
    return testing::AssertionSuccess();
}

// The exam state after the multi-course exam examNo and the single-course exam singleNo
// were made current.
inline CurrentExamState listExamState(const QString &examNo, const QString &singleNo = QString())
{
    CurrentExamState s;
    s.multiCourseExamNo = examNo;
    s.singleCourseExamNo = singleNo;
    s.institutionNameMulti = QStringLiteral("İSTANBUL TIP FAKÜLTESİ");
    s.examDateMulti = QStringLiteral("12.06.2026");
    s.institutionNameSingle = QStringLiteral("SAĞLIK YÜKSEKOKULU");
    s.examDateSingle = QStringLiteral("03.07.2026");
    for (int slot = 1; slot <= 30; ++slot) {
        CurrentExamState::Course c;
        c.name = slot <= 12 ? QStringLiteral("DERS %1").arg(slot) : QStringLiteral(" ");
        if (slot <= 12)
            c.questionCount = 20;
        s.setCourse(slot, c);
    }
    s.setCourse(1, {QStringLiteral("TÜRKÇE"), 20});
    s.setCourse(3, {QStringLiteral(" "), std::nullopt}); // a course without a name and without a count
    s.setCourse(13, {QStringLiteral(" "), 30});           // a count beyond the twelve listed courses
    return s;
}

} // namespace tezra::test
