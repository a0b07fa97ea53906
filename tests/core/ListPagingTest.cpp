// The lists read a page's rows when the page is asked for. Checked against the whole layout
// (every row read first, as a list of a few rows is): for every list, in a numeric order read
// through the engine's index and in the Turkish order of names, over row counts that end a
// page exactly, one short of it and one past it, the page count follows from the band
// heights alone and every page is the same box for box; the averages equal the plain sum of
// the rows in print order over their count.
#include "reporting/PagedRows.h"
#include "reporting/RecordsetRows.h"
#include "reporting/ReportLoader.h"
#include "reporting/ReportNumbers.h"
#include "lists/ListData.h"
#include "lists/ListDocument.h"
#include "lists/ListHooks.h"
#include "support/ListExam.h"
#include "support/ProgramFolder.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::lists;
using namespace tezra::reporting;

namespace {

// Rows on the first page and on each later page, and the pages of n rows, worked out from
// the band heights: the report header prints above the first page header, the report
// footer after the last row, on a page of its own when it does not fit under it.
struct PageArithmetic {
    int first = 0;
    int later = 0;
    int pagesOf(int n, const ReportDefinition &d) const
    {
        const int top = d.page.marginTop;
        const int bottom = d.page.paperHeight() - d.page.marginBottom - d.pageFooter.height;
        int pages = 1;
        int y = top + d.reportHeader.height + d.pageHeader.height + std::min(n, first) * d.detail.height;
        if (n > first) {
            pages += (n - first + later - 1) / later;
            y = top + d.pageHeader.height + ((n - first - 1) % later + 1) * d.detail.height;
        }
        return y + d.reportFooter.height > bottom ? pages + 1 : pages;
    }
};

PageArithmetic arithmeticOf(const ReportDefinition &d)
{
    const int top = d.page.marginTop;
    const int bottom = d.page.paperHeight() - d.page.marginBottom - d.pageFooter.height;
    return {(bottom - top - d.reportHeader.height - d.pageHeader.height) / d.detail.height,
            (bottom - top - d.pageHeader.height) / d.detail.height};
}

class ListPagingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.ok);
        ASSERT_TRUE(test::installReports(program.folder()));
    }

    // The exam number of an exam of n students in the mode, written the first time.
    QString examOf(ExamMode mode, int n)
    {
        const QString no = QStringLiteral("%1").arg(n);
        QSet<int> &written = mode == ExamMode::Multi ? multi : single;
        if (!written.contains(n)) {
            QList<test::ListStudent> students = test::manyListStudents(std::max(0, n - 5));
            students = students.mid(0, n);
            const auto r = mode == ExamMode::Multi ? test::writeMultiCourseExam(program.folder(), no, students)
                                                   : test::writeSingleCourseExam(program.folder(), no, students);
            EXPECT_TRUE(r);
            written.insert(n);
        }
        return no;
    }

    ReportDefinition definitionOf(const ListKind &kind)
    {
        auto def = loadReportDefinition(reportsFolder(program.folder()), QString::fromUtf16(kind.definitionName),
                                        listHooks(program.folder(), {}));
        EXPECT_TRUE(def.ok());
        return def.take();
    }

    test::ProgramFolder program;
    QSet<int> multi;
    QSet<int> single;
};

TEST_F(ListPagingTest, EveryListLaidOutPageByPageEqualsItsWholeLayout)
{
    for (ListId id : allLists()) {
        const ListKind &kind = listKind(id);
        const ReportDefinition definition = definitionOf(kind);
        const PageArithmetic pages = arithmeticOf(definition);
        ASSERT_GT(pages.first, 0);
        ASSERT_GT(pages.later, 0);
        const int counts[] = {0, 1, pages.first - 1, pages.first, pages.first + 1, pages.first + pages.later,
                              pages.first + 2 * pages.later, pages.first + 2 * pages.later + 1};
        const bool multiCourse = kind.mode == ExamMode::Multi;
        for (const QString &index : {multiCourse ? QStringLiteral("der_KPS") : QStringLiteral("der_sos"),
                                     QStringLiteral("E_Adi")}) {
            for (int n : counts) {
                const std::string label = QStringLiteral("%1 by %2, %3 rows")
                                              .arg(QString::fromUtf16(kind.definitionName), index)
                                              .arg(n)
                                              .toStdString();
                const QString examNo = examOf(kind.mode, n);
                CurrentExamState state = test::listExamState(examNo, examNo);
                const ListTexts texts = listTexts(kind, state, QStringLiteral("Sıra"));

                Result<ListData> data = openListData(kind, program.folder(), examNo, index);
                ASSERT_TRUE(data.ok()) << label << data.message().toStdString();
                auto lazy = makeListDocument(kind, *data, texts, program.folder(), [] { return false; });
                ASSERT_TRUE(lazy.ok()) << label;
                const auto *paged = dynamic_cast<const PagedRows *>(&(*lazy)->rows());
                ASSERT_NE(paged, nullptr) << label;
                EXPECT_EQ(paged->rowCount(), n) << label;

                auto rows = RecordsetRows::read(*data->orderedResults(), definition.fieldNames());
                ASSERT_TRUE(rows.ok()) << label;
                ReportDocument whole(definitionOf(kind), rows.take(), listHooks(program.folder(), {}));
                for (const auto &[object, text] : texts)
                    whole.setText(object, text);

                // The count follows from the heights, and no row was read for it.
                EXPECT_EQ((*lazy)->pageCount(), pages.pagesOf(n, definition)) << label;
                EXPECT_EQ(paged->blocksRead(), 0) << label;
                ASSERT_EQ((*lazy)->pageCount(), whole.pageCount()) << label;
                // The last page first, as a preview jumping there does, then every page.
                EXPECT_EQ(dumpPage((*lazy)->page(whole.pageCount() - 1)), dumpPage(whole.page(whole.pageCount() - 1)))
                    << label;
                for (int p = 0; p < whole.pageCount(); ++p)
                    ASSERT_EQ(dumpPage((*lazy)->page(p)), dumpPage(whole.page(p))) << label << " page " << p + 1;
                EXPECT_TRUE((*lazy)->status().ok()) << label;

                // Each average is the plain sum over the rows in print order, over their count.
                for (const Section *s : definition.sections()) {
                    for (const Item &item : s->items) {
                        if (item.kind != ItemKind::Average)
                            continue;
                        const int column = whole.rows().column(item.field);
                        double sum = 0;
                        int count = 0;
                        for (int r = 0; r < n; ++r) {
                            const QVariant v = whole.rows().value(r, column);
                            if (!v.isNull()) {
                                sum += v.toDouble();
                                ++count;
                            }
                        }
                        const std::optional<double> average = (*lazy)->average(item.name);
                        EXPECT_EQ(average.has_value(), count > 0) << label << ' ' << item.name.toStdString();
                        if (average && count > 0)
                            EXPECT_EQ(formatNumber(*average, item.decimals), formatNumber(sum / count, item.decimals))
                                << label << ' ' << item.name.toStdString();
                    }
                }
            }
        }
    }
}

} // namespace
