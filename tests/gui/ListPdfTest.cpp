// The lists written to PDF and read back with `pdftotext -layout`: what a user prints.
#include "reporting/GuiReportPainter.h"
#include "lists/GuiListLogo.h"
#include "lists/ListData.h"
#include "lists/ListDocument.h"
#include "support/ListExam.h"
#include "support/PdfText.h"
#include "support/ProgramFolder.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::lists;

namespace {

using test::pdfPages;
using test::textLines;

// Each test gets its own program folder, filled by SetUp with the reports, a logo and one exam of
// each kind, both with the same 65 students. print() takes a list from there through data,
// document and PDF back to text, and the tests compare that text with the students kept here.
class ListPdfTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without the tool no page can be read back, so the test is skipped before any files are
        // prepared. GTEST_SKIP leaves SetUp, and the test body does not run.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(program.ok);
        ASSERT_TRUE(test::installReports(program.folder()));
        ASSERT_TRUE(defaultListLogo().save(program.path(QStringLiteral("reports/ListeLogo.png")), "PNG"));
        students = test::manyListStudents(65);
        // The two trailing blanks belong to the exam number: the state below must carry the same
        // string as the files written here. In print they are gone, as the heading expected is "12
        // numaralı sınav".
        ASSERT_TRUE(test::writeMultiCourseExam(program.folder(), QStringLiteral("12  "), students));
        ASSERT_TRUE(test::writeSingleCourseExam(program.folder(), QStringLiteral("5"), students));
        state = test::listExamState(QStringLiteral("12  "), QStringLiteral("5"));
    }

    // Lays the list out and writes it to <folder>/<name>.pdf; returns the pages read back.
    QStringList print(ListId id, const QString &index, const QString &caption)
    {
        const ListKind &kind = listKind(id);
        Result<ListData> data = openListData(kind, program.folder(), state.examNo(kind.mode), index);
        // ASSERT macros need a function returning void, so a failure is recorded with EXPECT and
        // an empty list is returned. Callers therefore check the number of pages before they index
        // into them.
        EXPECT_TRUE(data.ok()) << data.message().toStdString();
        if (!data)
            return {};
        // The logo switch is handed over as a callback that reads the fixture's field when it is
        // called, not as a value fixed here.
        auto doc = makeListDocument(kind, *data, listTexts(kind, state, caption), program.folder(),
                                    [this] { return logoOn; });
        EXPECT_TRUE(doc.ok()) << doc.message().toStdString();
        if (!doc)
            return {};
        // The file is named after the list alone, so printing TamListe a second time writes to the
        // same path as the first.
        const QString pdf = program.path(QString::fromUtf16(kind.definitionName) + QStringLiteral(".pdf"));
        Status s = reporting::writeReportPdf(**doc, pdf);
        EXPECT_TRUE(s.ok()) << s.message().toStdString();
        lastPdf = pdf;
        // LIST_PDF_DIR keeps a copy of every list written, for a person to look at.
        if (const QString keep = qEnvironmentVariable("LIST_PDF_DIR"); !keep.isEmpty()) {
            // QFile::copy does not overwrite, so a copy kept from an earlier run has to go first.
            QFile::remove(QDir(keep).filePath(QFileInfo(pdf).fileName()));
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
        }
        return pdfPages(pdf);
    }

    test::ProgramFolder program;
    QList<test::ListStudent> students;
    CurrentExamState state;
    bool logoOn = true;
    QString lastPdf;
};

TEST_F(ListPdfTest, TheMultiCourseListsOnPaper)
{
    const ListId lists[] = {ListId::GYGKListe, ListId::EBListe, ListId::Liste3, ListId::Liste4,
                            ListId::TamListe,  ListId::TamListe2, ListId::TamListe3, ListId::TamListe4};
    for (ListId id : lists) {
        const std::string label = QString::fromUtf16(listKind(id).definitionName).toStdString();
        const QStringList pages = print(id, QStringLiteral("der_KPS"), QStringLiteral("Toplam Puan"));
        // With a single page the check that the averages stand on the last page only would prove
        // nothing.
        ASSERT_GE(pages.size(), 2) << label;
        // Counts the student rows found so far and runs on across the pages, since the ranks do
        // not start again on a new page.
        int row = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList lines = textLines(pages[p]);
            ASSERT_GE(lines.size(), 4) << label;
            EXPECT_EQ(lines[0], QStringLiteral("İSTANBUL TIP FAKÜLTESİ")) << label;
            EXPECT_EQ(lines[1], QStringLiteral("12.06.2026 Tarihinde yapılan 12 numaralı sınav")) << label;
            EXPECT_EQ(lines[2], QStringLiteral("Sıralama Şekli : Toplam Puan")) << label;
            EXPECT_TRUE(pages[p].contains(QStringLiteral("TOPLAM"))) << label;
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Numara"))) << label;
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Adı Soyadı"))) << label;
            EXPECT_EQ(pages[p].contains(QStringLiteral("Ortalamalar")), p == pages.size() - 1) << label << " page " << p;
            // The rows by rank: each row line starts with its running number, the student
            // number and the name.
            for (const QString &line : lines) {
                // Only the next rank due is accepted. With row at 0 a line must start with "1 ",
                // then the number and name of the student ranked first; headings match nobody and
                // are passed over. A missing or misplaced row stops the count, and the comparison
                // with the number of students after the pages fails.
                const int k = row; // students are ranked 1, 2, ... so row r shows rank r + 1
                for (int i = 0; i < students.size(); ++i) {
                    if (students[i].rank == k + 1 && line.startsWith(QString::number(k + 1) + u' ' + students[i].number + u' ' + students[i].name)) {
                        ++row;
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(row, students.size()) << label;
    }
    // The success percentages under the averages of TamListe.
    const QStringList tam = print(ListId::TamListe, QStringLiteral("Numara"), QStringLiteral("Numara"));
    ASSERT_FALSE(tam.isEmpty());
    const QStringList last = textLines(tam.last());
    qsizetype ort = -1;
    // Stops at the first line that starts with the averages label; ort stays -1 when there is
    // none.
    for (qsizetype i = 0; i < last.size() && ort < 0; ++i)
        ort = last[i].startsWith(QStringLiteral("Ortalamalar ")) ? i : -1;
    // At least 1 and not 0, because the line above the averages is read next.
    ASSERT_GE(ort, 1);
    EXPECT_TRUE(last[ort - 1].startsWith(QStringLiteral("20 20 20 20"))) << last[ort - 1].toStdString();
    EXPECT_TRUE(last[ort - 1].endsWith(QStringLiteral(" 250"))) << last[ort - 1].toStdString();
    ASSERT_GT(last.size(), ort + 1);
    // Twelve courses and the total; the third course has no count and prints ",00".
    EXPECT_EQ(last[ort + 1].count(u','), 13) << last[ort + 1].toStdString();
    // The blank before the comma matters: it tells a figure printed without a leading digit from
    // one such as "50,00", which also contains ",00".
    EXPECT_TRUE(last[ort + 1].contains(QStringLiteral(" ,00 "))) << last[ort + 1].toStdString();
}

TEST_F(ListPdfTest, TheSingleCourseListsOnPaper)
{
    for (ListId id : {ListId::ListeD, ListId::ListeDNo}) {
        const std::string label = QString::fromUtf16(listKind(id).definitionName).toStdString();
        const QStringList pages = print(id, QStringLiteral("der_sos"), QStringLiteral("Puan"));
        ASSERT_GE(pages.size(), 2) << label;
        int row = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList lines = textLines(pages[p]);
            EXPECT_EQ(lines[0], QStringLiteral("SAĞLIK YÜKSEKOKULU")) << label;
            EXPECT_EQ(lines[1], QStringLiteral("03.07.2026 Tarihinde yapılan 5 numaralı Ders Başarı Sınavı")) << label;
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Sıralama Şekli Puan"))) << label;
            EXPECT_TRUE(pages[p].contains(QStringLiteral("TÜRKÇE"))) << label;
            // The two lists differ in the name column: ListeD prints it and ListeDNo leaves it
            // out, in the heading as well as in the rows.
            EXPECT_EQ(pages[p].contains(QStringLiteral("Adı Soyadı")), id == ListId::ListeD) << label;
            EXPECT_EQ(lines.last(), QString::number(p + 1)) << label << " page " << p;
            EXPECT_EQ(pages[p].contains(QStringLiteral("Ortalamalar")), p == pages.size() - 1) << label;
            for (const QString &line : lines) {
                for (int i = 0; i < students.size(); ++i) {
                    // The match goes by rank and number only, because a row of ListeDNo has no
                    // name to compare. The name is then checked on the matched line, where it must
                    // be present or absent according to the list.
                    if (students[i].rank == row + 1 && line.startsWith(QString::number(row + 1) + u' ' + students[i].number + u' ')) {
                        EXPECT_EQ(line.contains(students[i].name), id == ListId::ListeD) << label;
                        ++row;
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(row, students.size()) << label;
    }
}

} // namespace
