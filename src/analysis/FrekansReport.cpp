/*
 * Builds the printable question-analysis report: loadFrekansReport loads the layout, reads the
 * table of the exam mode, joins both in a document and fills in two header lines. The rows go
 * through PrintedRows, which leaves its source as it was read and translates each printed row
 * number into a source row. That translation comes from frekansPrintOrder, which works on plain
 * lists of booklet letters and course names and touches no database. Without the layout there is
 * no report; without the table there is still a document.
 */
#include "analysis/FrekansReport.h"

#include "base/TurkishText.h"
#include "data/Recordset.h"
#include "reporting/RecordsetRows.h"
#include "reporting/ReportLoader.h"
#include "services/CurrentExamState.h"
#include "services/OwnConnection.h"

#include <algorithm>
#include <numeric>

namespace tezra::analysis {

namespace {

// The rows of Frekans in print order, each course group under one spelling of its name.
class PrintedRows final : public reporting::RowSource {
public:
    // Works out the whole order once, so that later calls of value only look up a row number. The
    // source is shared and must not change its rows afterwards, since order_ holds positions in
    // it.
    explicit PrintedRows(std::shared_ptr<const reporting::RowSource> rows) : rows_(std::move(rows))
    {
        booklet_ = rows_->column(QStringLiteral("Kitap"));
        course_ = rows_->column(QStringLiteral("sozelsayisal"));
        std::vector<QString> booklets, courses;
        const int n = rows_->rowCount();
        booklets.reserve(std::size_t(n));
        courses.reserve(std::size_t(n));
        for (int r = 0; r < n; ++r) {
            booklets.push_back(rows_->value(r, booklet_).toString());
            courses.push_back(rows_->value(r, course_).toString());
        }
        order_ = frekansPrintOrder(booklets, courses);
    }
    int rowCount() const override { return int(order_.rows.size()); }
    int column(const QString &field) const override { return rows_->column(field); }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || row >= rowCount())
            return {};
        // The course name is the one value replaced, so that all rows of a group carry the same
        // text. A null name stays null instead of turning into a string, and a negative column
        // never counts as the course column.
        if (column == course_ && column >= 0) {
            const QVariant v = rows_->value(order_.rows[std::size_t(row)], column);
            return v.isNull() ? v : QVariant(order_.courseShown[std::size_t(row)]);
        }
        return rows_->value(order_.rows[std::size_t(row)], column);
    }

private:
    std::shared_ptr<const reporting::RowSource> rows_;
    int booklet_ = -1;
    int course_ = -1;
    PrintOrder order_;
};

} // namespace

FrekansTexts frekansTexts(ExamMode mode, const CurrentExamState &state)
{
    const bool multi = mode == ExamMode::Multi;
    FrekansTexts t;
    t.text7 = multi ? state.institutionNameMulti : state.institutionNameSingle;
    t.text14 = examTitleLine(multi ? state.examDateMulti : state.examDateSingle, state.examNo(mode),
                             multi ? QStringLiteral("Sınav") : QStringLiteral("Ders Başarı Sınavı"));
    return t;
}

PrintOrder frekansPrintOrder(const std::vector<QString> &booklets, const std::vector<QString> &courses)
{
    // Lists of unequal length are cut to the shorter one, so every row number below is valid in
    // both.
    const std::size_t n = std::min(booklets.size(), courses.size());
    PrintOrder out;
    out.rows.resize(n);
    std::iota(out.rows.begin(), out.rows.end(), 0);
    // Within a run of letters that the index holds equal, each exact letter together (in the
    // order of its characters), the index order kept otherwise.
    std::vector<QByteArray> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = text::textKey(booklets[i]);
    // For rows 0 "A", 1 "a", 2 "A", whose keys are equal, the result is 0, 2, 1: "A" sorts before
    // "a" by character code, and the stable sort keeps row 0 ahead of row 2.
    std::stable_sort(out.rows.begin(), out.rows.end(), [&](int a, int b) {
        const std::size_t x = std::size_t(a), y = std::size_t(b);
        if (keys[x] != keys[y])
            return keys[x] < keys[y]; // as the index orders them
        return booklets[x] < booklets[y];
    });
    // A course group shows the first spelling of its name within its booklet.
    out.courseShown.reserve(n);
    QString shown;
    QByteArray groupKey;
    QString groupBooklet;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = std::size_t(out.rows[i]);
        const QByteArray key = text::textKey(courses[r]);
        // Only neighbouring rows are compared, so this relies on the sort above having brought
        // each booklet together. The first row opens a group whatever its values are, even empty
        // ones that equal the initial state.
        if (i == 0 || booklets[r] != groupBooklet || key != groupKey) {
            shown = courses[r];
            groupKey = key;
            groupBooklet = booklets[r];
        }
        out.courseShown.push_back(shown);
    }
    return out;
}

Result<FrekansReport> loadFrekansReport(const QString &programFolder, ExamMode mode, const CurrentExamState &state)
{
    Result<reporting::ReportDefinition> definition =
        reporting::loadReportDefinition(reporting::reportsFolder(programFolder), QStringLiteral("Frekans"));
    if (!definition)
        return definition.status();
    FrekansReport report;
    // Starts as an empty source, so the document gets a valid one even if opening or reading fails
    // below.
    std::shared_ptr<const reporting::RowSource> rows =
        std::make_shared<reporting::TableRowSource>(QStringList(), QVector<QVariantList>());
    // A step that fails leaves the report without rows; the rest still runs.
    OwnTable frekans = openOwnTable(programFolder, mode, QStringLiteral("frekans"), QStringLiteral("Kitap"));
    if (frekans.ok()) {
        Result<std::shared_ptr<reporting::RecordsetRows>> read =
            reporting::RecordsetRows::read(*frekans.table, definition->fieldNames());
        if (read)
            rows = std::make_shared<PrintedRows>(read.take());
    }
    // The connection moves into the report and so outlives this function. The definition is given
    // away in the next statement, so its field names have to be read before that.
    report.db = std::move(frekans.db);
    report.document = std::make_shared<reporting::ReportDocument>(definition.take(), std::move(rows));
    const FrekansTexts texts = frekansTexts(mode, state);
    report.document->setText(QStringLiteral("Text7"), texts.text7);
    report.document->setText(QStringLiteral("Text14"), texts.text14);
    return report;
}

} // namespace tezra::analysis
