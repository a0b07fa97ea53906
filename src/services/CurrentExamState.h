#pragma once

#include "base/ExamMode.h"
#include "base/TurkishText.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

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
    // A course slot of the current multi-course exam.
    struct Course {
        QString name;                     // as stored; a stored name of length 0 is held as one blank
        std::optional<int> questionCount; // no value when the stored count is empty
        bool operator==(const Course &) const = default;
    };
    static constexpr int courseSlots = 30;
    // Slots 1 to 30 (course(1) is the first), as the selection of the exam loaded them and its
    // constants editor saved them last. The question analysis labels its positions with these
    // names and takes their runs from these counts.
    std::array<Course, courseSlots> courses;
    // The name of course slot 1 as the lists and the single-course mode read it. The two modes
    // share it: it holds whichever was set last of the multi-course exam's first course (its
    // selection, its editor's save) and the single-course exam's course (its selection, its
    // editor's save, its evaluation).
    QString firstCourseName;
    QString singleCourseQuestionCount;
    std::array<QString, 5> answerKeysMulti;  // booklets A to E
    std::array<QString, 5> answerKeysSingle; // booklets A to E
    // Whether the current multi-course exam applies the threshold rule (its sabit field B is not 0).
    bool thresholdEnabled = false;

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

    const Course &course(int slot) const { return courses[std::size_t(slot - 1)]; }
    // Sets a slot of the multi-course exam; slot 1 also names the first course of the lists.
    void setCourse(int slot, Course c)
    {
        if (slot == 1)
            firstCourseName = c.name;
        courses[std::size_t(slot - 1)] = std::move(c);
    }
    // The name the lists show for a slot: slot 1 is the shared first course name.
    const QString &courseName(int slot) const { return slot == 1 ? firstCourseName : course(slot).name; }
};

// Number of question positions of a key in each mode.
constexpr int keyLength(ExamMode mode)
{
    return mode == ExamMode::Multi ? 250 : 100;
}

// The title line of an exam's printouts: its date, " Tarihinde yapılan ", its number without
// blanks at its ends, then " numaralı " and what the printout calls the exam ("sınav").
inline QString examTitleLine(const QString &examDate, const QString &examNo, const QString &examCalled)
{
    return examDate + QStringLiteral(" Tarihinde yapılan ") + text::trimBlanks(examNo) + QStringLiteral(" numaralı ")
           + examCalled;
}

} // namespace tezra
