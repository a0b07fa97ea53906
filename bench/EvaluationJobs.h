#pragma once

// The evaluation benchmarks' parts that the 1,000,000-sheet run shares: the program folder of
// an exam made ready in the benchmark's own process, the jobs that run in a fresh process of
// their own (Bench.h), and the check of what they left.

#include <QString>

namespace tezra::bench {

// Multi-course exam 1 (30 courses, 250 questions, keys of 5 booklets) and a reader file
// "okuyucu.dat" of that many sheets in the program folder; false, with the run failed, when
// they could not be made.
bool prepareMultiCourseExam(const QString &folder, int sheets);
// Single-course exam 1 and a reader file "DBS.dat" of that many sheets.
bool prepareSingleCourseExam(const QString &folder, int sheets);
// Whether the results table holds one ranked row for each sheet; marks the run failed if not.
bool multiCourseResultsRanked(const QString &folder, int sheets);
bool singleCourseResultsRanked(const QString &folder, int sheets);

// The jobs, run as "tezra_bench --job NAME FOLDER LIMIT": the evaluation command of the mode,
// first on the new exam and then again, each timed against LIMIT seconds (0: none) and kept
// as the figures "first" and "again"; the "&Kontrol" import of the mode's reader file, timed
// and kept as "import".
inline const char *const multiEvaluationJob = "evalmulti-run";
inline const char *const singleEvaluationJob = "evalsingle-run";
inline const char *const multiImportJob = "kontrol-multi";
inline const char *const singleImportJob = "kontrol-single";

} // namespace tezra::bench
