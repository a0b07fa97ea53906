#pragma once

#include "base/ExamMode.h"

#include <QString>
#include <QVariant>

#include <array>

namespace tezra {

// The current exam of each mode and what was loaded for it. One copy for the whole
// program, held by the main window; it starts empty and is never saved.
struct CurrentExamState {
    QString multiCourseExamNo;
    QString singleCourseExamNo;
    QString institutionNameMulti;
    QString examDateMulti;
    QString institutionNameSingle;
    QString examDateSingle;
    std::array<QString, 31> courseNames;               // slots 1 to 30; slot 1 also single-course
    std::array<std::array<QVariant, 31>, 3> courseTable; // [1][i] name, [2][i] question count
    QString singleCourseQuestionCount;
    std::array<QString, 5> answerKeysMulti;  // booklets A to E
    std::array<QString, 5> answerKeysSingle; // booklets A to E
    int thresholdEnabled = 0;

    const QString &examNo(ExamMode mode) const
    {
        return mode == ExamMode::Multi ? multiCourseExamNo : singleCourseExamNo;
    }
    QString &examNo(ExamMode mode) { return mode == ExamMode::Multi ? multiCourseExamNo : singleCourseExamNo; }
    std::array<QString, 5> &answerKeys(ExamMode mode)
    {
        return mode == ExamMode::Multi ? answerKeysMulti : answerKeysSingle;
    }
    const std::array<QString, 5> &answerKeys(ExamMode mode) const
    {
        return mode == ExamMode::Multi ? answerKeysMulti : answerKeysSingle;
    }
};

// Number of question positions of a key in each mode.
constexpr int keyLength(ExamMode mode)
{
    return mode == ExamMode::Multi ? 250 : 100;
}

} // namespace tezra
