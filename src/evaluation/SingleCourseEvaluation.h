#pragma once

#include "base/Status.h"
#include "sheets/SheetLayout.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

namespace tezra {
class MainServices;
}

namespace tezra::data {
class Database;
class Recordset;
} // namespace tezra::data

namespace tezra::evaluation {

struct PreparedCode;

// The evaluation of the current single-course exam, run by "&Değerlendirme" after it has
// locked the menus and started the progress display. Every way out passes through one exit
// that restores the mouse pointer, unlocks the menus and hides the progress display.
// readerFilePath: the path of the reader file chosen last, which the typed name (with ".dat")
// replaces.
void EvaluateSingleCourseExam(MainServices &services, QString &readerFilePath);

// The pieces of the single-course evaluation, each on its own for the tests and the benchmark.

// One line of the single-course reader file, cut by position: name 1-20, number 21-31, booklet
// 32, answers 33-132; a short line gives shorter or empty fields. Nothing is trimmed or mapped.
struct SingleCourseSheet {
    QString name;
    QString number;
    QString booklet;
    QString answers;
};

struct SingleCourseFile {
    std::vector<SingleCourseSheet> sheets;
    // The lines read, the skipped ones included.
    qint64 lineCount = 0;
};

// One pass over the sheets of the single-course reader file, from its beginning, line by line
// in blocks, never holding the file whole. Lines end at CR LF, LF or CR; a last line without
// its end counts; an end-of-file mark (Ctrl-Z) that stands alone after the last line is no
// line. A line whose name and number are all NUL characters is skipped; every other line, an
// empty one included, is a sheet.
class SingleCourseLines {
public:
    static constexpr const sheets::SheetLayout &Layout = sheets::SingleCourseSheet;
    // The file, open for reading, is read from its beginning.
    explicit SingleCourseLines(QFile &file);
    // Moves to the next sheet; false at the end of the file or when it cannot be read (failed()).
    bool next();
    bool failed() const { return failed_; }
    // The lines read so far, the skipped ones included, and the sheets among them.
    qint64 lineCount() const { return lineCount_; }
    qint64 sheetCount() const { return sheetCount_; }

    // The fields of the sheet, cut as SingleCourseSheet says.
    QString field(const sheets::SheetColumn &column) const;
    SingleCourseSheet sheet() const;

private:
    QFile &file_;
    bool failed_;
    sheets::LineReader reader_;
    QByteArray line_;
    qint64 lineCount_ = 0;
    qint64 sheetCount_ = 0;
};

// Reads the whole file as SingleCourseLines does. Fails when the file cannot be opened or read.
[[nodiscard]] Result<SingleCourseFile> readSingleCourseFile(const QString &path);

// Replaces every row of OSGECICI (osgecici over the table, on db) by the sheets, in their
// order, inside the caller's transaction; stops at the first value or row refused.
[[nodiscard]] Status storeSingleCourseSheets(data::Database &db, data::Recordset &osgecici,
                                             const std::vector<SingleCourseSheet> &sheets);

// The grading of one sheet over positions 1 to 100.
struct SingleCourseGrade {
    int correct = 0;
    int wrong = 0;
    QString graded; // the graded answer string, 100 characters
    bool invalidKey = false;
};
SingleCourseGrade gradeSingleCourseSheet(QStringView key, QStringView answers);
// The same against a key made ready with prepareKey (100 positions).
SingleCourseGrade gradeSingleCourseSheet(const std::vector<PreparedCode> &key, QStringView answers);

// The coefficient SOZ_SAP as a number: the text's leading number, a decimal comma read as a
// decimal point; a text that holds no number gives 0.
double scoreCoefficient(const QVariant &sozSap);


// The group of a group number (E_Grno): numbers of one whole-number value, blanks around the
// digits aside and of any length, are one group ("07", " 7", "7"); any other text is the group
// of the texts equal to it once the blanks around it are dropped (text equality: Turkish,
// without regard to case). groupKey gives equal keys exactly for one group.
QByteArray groupKey(QStringView number);
bool sameGroup(QStringView a, QStringView b);

// Ranks within the groups: 1, 2, 3, ... among the rows of one group in the order of their
// overall ranks, which are the numbers 1 to N each once (as ranksByTotal gives them).
std::vector<int> groupRanks(const std::vector<QString> &groupNumbers, const std::vector<int> &overall);

// The groups of the group numbers met, each numbered 0, 1, 2, ... in the order first met, so
// that a row keeps a small number for its group and not its text.
class GroupNumbers {
public:
    int of(QStringView number);
    int count() const { return int(groupOf_.size()); }

private:
    QHash<QByteArray, int> groupOf_;
};
// The same over the groups' numbers (GroupNumbers), groupCount of them.
std::vector<int> groupRanks(const std::vector<int> &group, int groupCount, const std::vector<int> &overall);

} // namespace tezra::evaluation
