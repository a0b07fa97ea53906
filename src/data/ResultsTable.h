#pragma once

#include "data/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

// The results table of an exam ("oss" followed by the exam number): what both evaluations
// write and the question analysis, the lists and the workbook read. Its field and index names
// are spelled here and in ResultsTable.cpp only; the stored layout (the fields in their order,
// their types and sizes, the indexes made with the table) is built from the same names, so a
// name used in code is always one the table has.
//
// Both modes share the fields of the sheet itself; each mode has its own figures.
namespace tezra::data::results {

// The sheet as the evaluation stored it, in both modes.
inline const QString examNo = QStringLiteral("s_no");
inline const QString name = QStringLiteral("E_Adi");
inline const QString number = QStringLiteral("E_Grno"); // the student or group number
inline const QString booklet = QStringLiteral("E_KT");
inline const QString answers = QStringLiteral("E_CEVSOS"); // the graded answers, one character a question

// What a course field holds: E_<stem>D, E_<stem>Y, E_<stem>N.
enum class CourseFigure { Correct, Wrong, Score };

// The multi-course table: 114 fields and ten indexes (multiCourseResultsFields() below).
namespace multi {

inline const QString total = QStringLiteral("E_KPPUAN"); // the sum of the course scores
inline const QString totalRank = QStringLiteral("der_KPS");

// The three course groups and their figures: E_GYD, E_GYY, E_GYN, E_GYPUAN and the rank der_GYE.
inline constexpr int GroupCount = 3;
enum class GroupFigure { Correct, Wrong, Net, Score };
QString groupField(int group, GroupFigure figure); // group 0 to 2
QString groupRank(int group);

// Course slots 1 to 30; slot k's fields carry stem k of multiCourseStems() ("TUR" ... "OLC",
// "d13" ... "d30").
inline constexpr int CourseSlots = 30;
QString courseField(int slot, CourseFigure figure); // slot 1 to 30

// Indexes made with the table: one on each field they are named after (the name, the group
// scores, the total, the ranks), Numara on the number, and kit (booklet, then total rank),
// which the question analysis adds when it is missing.
inline const QString numberIndex = QStringLiteral("Numara");
inline const QString bookletRankIndex = QStringLiteral("kit");

IndexDef bookletRankIndexDef();
IndexDef numberIndexDef();

} // namespace multi

// The single-course table: 53 fields and five indexes (singleCourseResultsFields() below).
// The course is stored as the course of the social field (E_SD, E_SY, E_SN, E_SOSPUAN); the
// other figures stay empty.
namespace single {

inline const QString correct = QStringLiteral("E_SD");
inline const QString wrong = QStringLiteral("E_SY");
inline const QString net = QStringLiteral("E_SN");
inline const QString score = QStringLiteral("E_SOSPUAN");
inline const QString rank = QStringLiteral("der_sos");
inline const QString groupRank = QStringLiteral("gder_sos"); // the rank within the group
inline const QString studentNo = QStringLiteral("E_DERNO");

// Indexes: one on the name, the score, the student number and the rank each (named after the
// field), and GrupSos (group, then rank).
inline const QString groupRankIndex = QStringLiteral("GrupSos");

} // namespace single

} // namespace tezra::data::results

namespace tezra::data {

// Name of the results table of an exam: "oss" followed directly by the number.
QString resultsTableName(const QString &examNumber);

// The stem of each multi-course slot, slot 1 first.
const QStringList &multiCourseStems();
// The stored layouts, in their field order, and the indexes made at creation.
const QList<FieldDef> &multiCourseResultsFields();
const QList<IndexDef> &multiCourseResultsIndexes();
const QList<FieldDef> &singleCourseResultsFields();
const QList<IndexDef> &singleCourseResultsIndexes();

} // namespace tezra::data
