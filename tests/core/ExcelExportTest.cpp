/*
 * Checks the export of a multi-course exam's results to an .xlsx file by running it on a small
 * real database and reading the finished workbook back cell by cell. A test of the export first
 * stores rows for the exam in the shared service state with evaluate(), then exports into a
 * temporary folder, and compares the sheet, the recorded messages and the launched paths with what
 * it stored. Further tests take away the database, the disk space or the whole process midway and
 * require that no partial workbook is left under a finished name. The last ones feed the workbook
 * writer and the workbook checker directly, partly with zip archives built by hand. Tests that
 * read cells back need Python with openpyxl and are skipped without it.
 */
#include "base/Clock.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "lists/ExcelExport.h"
#include "lists/WorkbookCheck.h"
#include "lists/XlsxWorkbook.h"
#include "services/CurrentExamState.h"
#include "support/DataFixture.h"
#include "support/ExamRows.h"
#include "support/FakeMainServices.h"
#include "support/Printers.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUserInterface.h"
#include "support/SmallFolder.h"
#include "support/WorkbookReadBack.h"
#include "support/XmlMutations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

using namespace tezra;
using namespace tezra::test;
using lists::ColumnLetters;

namespace {

// Pins the report date that cell G4 must show as 07.03.2026. It differs from the exam date
// 05.03.2026 in G5, so swapping the two cells would be noticed.
class FixedClock final : public Clock {
public:
    QDate today() const override { return QDate(2026, 3, 7); }
};

// A 1 x 1 pixel PNG.
QByteArray onePixelPng()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

// Names in Turkish alphabetical order (Ç after C, I before İ, Ş after S, Ö after O, Ü after U).
const QStringList sortedNames = {
    u"Acar Ali"_qs,     u"Aydın Ayşe"_qs, u"Bal Cem"_qs,      u"Can Deniz"_qs,   u"Çelik Ece"_qs,
    u"Demir Fatma"_qs,  u"Erdem Gül"_qs,  u"Gök Hakan"_qs,    u"Güneş İpek"_qs,  u"Işık Kemal"_qs,
    u"İnce Leyla"_qs,   u"Kaya Mert"_qs,  u"Koç Nur"_qs,      u"Olgun Oya"_qs,   u"Öztürk Pınar"_qs,
    u"Polat Rıza"_qs,   u"Sarı Selin"_qs, u"Şahin Tuna"_qs,   u"Tekin Umut"_qs,  u"Uçar Veli"_qs,
    u"Ünal Yasin"_qs,   u"Vural Zeynep"_qs, u"Yıldız Ömer"_qs, u"Zengin Çağla"_qs, u"Zorlu Şule"_qs};

// One results row as the test stores it: number, name, the 72 course fields of slots 1 to 24
// (no value where std::nullopt), the total and the rank; slot 25 also gets values, which the
// sheet must not show.
struct ResultRow {
    QString number;
    QString name;
    // Index 3 * k + j holds field j of slot k + 1 in the order D, Y, N; slot 2 therefore owns
    // indexes 3, 4 and 5.
    std::array<std::optional<double>, 72> courses;
    // Without a value the row is stored with no E_KPPUAN. makeRow() sets it for its rows, and the
    // layout test relies on that when it dereferences the total.
    std::optional<double> total;
    int rank = 0;
};

// Row i of an exam of n rows: its stored order differs from its number, name and rank order.
ResultRow makeRow(int i, int n)
{
    ResultRow r;
    // Multiplying by 13 modulo n gives distinct numbers as long as n is no multiple of 13: with n
    // = 25, rows 0, 1 and 2 get 2000, 2013 and 2001. Up to n = 3000 they stay four digits long, so
    // sorting them as text equals sorting them as numbers.
    r.number = QString::number(2000 + (i * 13) % n);
    // With n = 25 each name is used once (row 1 gets index 11, Kaya Mert), so sorting by name has
    // no ties. Larger exams repeat names.
    r.name = sortedNames[(i * 11) % n % sortedNames.size()];
    double total = 0;
    for (int k = 0; k < 24; ++k) {
        const double correct = (i * 7 + k) % 20;
        const double wrong = (i + k) % 5;
        // Rounded to single precision like the stored figure. The 0.1 steps have no exact binary
        // form, so a loss of digits on the way to the sheet shows up: i = 0, k = 1 gives 1 - 0.25
        // + 0.1 = 0.85.
        const float score = float(correct - wrong / 4.0 + 0.1 * (k % 3));
        r.courses[3 * k] = correct;
        r.courses[3 * k + 1] = wrong;
        r.courses[3 * k + 2] = double(score);
        total += score;
    }
    // Gives the layout test a row with blank cells in the middle. The total is already summed and
    // keeps course 2's score, which does no harm because tests compare the total only with its
    // stored value.
    if (i == 3) // a row whose course 2 has no values at all
        r.courses[3] = r.courses[4] = r.courses[5] = std::nullopt;
    r.total = double(float(total));
    // Ranks are a permutation of 1 to n as long as n is no multiple of 7. With n = 25, rows 0 to 4
    // rank 1, 8, 15, 22 and 4.
    r.rank = (i * 7) % n + 1;
    return r;
}

std::vector<ResultRow> makeRows(int n)
{
    std::vector<ResultRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(makeRow(i, n));
    return rows;
}

// The export is handed only the services, an index and options, yet its messages land in ui and
// its launches in launcher, so tests read the outcome from those two members. Both keep collecting
// until cleared, which matters to tests that export more than once.
class ExcelExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.ok);
        ASSERT_TRUE(output.isValid());
        // Must come before an export, because the report date is taken from this clock.
        setClock(&clock);
        CurrentExamState &s = services.state;
        // The exam number decides the results table: for 12 it is the table that some tests name
        // directly as oss12.
        s.multiCourseExamNo = QStringLiteral("12");
        s.examDateMulti = QStringLiteral("05.03.2026");
        // Thirty slots are filled although the sheet shows 24. Slots 25 to 30 leaking into it
        // would widen it past column 76.
        for (int k = 1; k <= 30; ++k) {
            s.setCourse(k, {QStringLiteral("Ders %1 ğüşİ").arg(k), 10 + k});
        }
        s.setCourse(5, {QString(), 15});                              // a slot without a name
        s.setCourse(6, {QStringLiteral("Ders 6 ğüşİ"), std::nullopt}); // a count without a value
        // A count of 0 is a value and must be printed as {0}, unlike the missing count of slot 6,
        // which leaves its cell empty.
        s.setCourse(7, {QStringLiteral("Ders 7 ğüşİ"), 0});
        // The first course's name as the single-course mode set it last.
        s.firstCourseName = QStringLiteral("Tek Ders");
    }
    // The clock is a member of the fixture, so the pointer given in SetUp must be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { setClock(nullptr); }

    // Makes the results table of the current exam and stores the rows in the order given.
    void evaluate(const std::vector<ResultRow> &rows)
    {
        // The table is named after the exam number in the state at this moment, so tests that
        // change the number do so after calling this.
        data::Database &db = *services.store().multi();
        const QString table = data::resultsTableName(services.state.multiCourseExamNo);
        // A failed ASSERT marks the test as failed but leaves only this helper; the body of the
        // calling test goes on.
        ASSERT_TRUE(data::CreateMultiCourseResultsTable(db, table).ok());
        Result<std::unique_ptr<data::Recordset>> rs = db.openTable(table);
        ASSERT_TRUE(rs.ok());
        const QStringList &stems = data::multiCourseStems();
        // One transaction covers the whole set, so storing 3,000 rows costs a single commit. The
        // rows count as stored only after the commit at the end.
        data::Transaction transaction(db);
        for (const ResultRow &r : rows) {
            // The last two entries fill fields of slots 25 and 30, which have no place in the
            // sheet.
            FieldValues values{{QStringLiteral("E_Grno"), r.number},
                               {QStringLiteral("E_Adi"), r.name},
                               {QStringLiteral("der_KPS"), r.rank},
                               {QStringLiteral("E_KT"), QStringLiteral("A")},
                               {QStringLiteral("E_d25D"), 99},
                               {QStringLiteral("E_d30N"), 98}};
            if (r.total)
                values.append({QStringLiteral("E_KPPUAN"), *r.total});
            // Field names are joined from E_, the slot's stem and one of D, Y or N for j = 0, 1,
            // 2. A missing value adds no entry, so the field stays empty rather than becoming 0.
            for (int k = 0; k < 24; ++k) {
                for (int j = 0; j < 3; ++j) {
                    if (r.courses[3 * k + j])
                        values.append({QStringLiteral("E_") + stems[k] + QChar(u"DYN"[j]), *r.courses[3 * k + j]});
                }
            }
            ASSERT_TRUE(addRow(rs->get(), values));
        }
        ASSERT_TRUE(transaction.commit().ok());
    }

    // Returns the path of the workbook, or an empty string when the export made none. The default
    // index gives rows in rank order; std::nullopt stands for no sort order chosen.
    QString exportNow(const std::optional<QString> &index = QStringLiteral("der_KPS"))
    {
        lists::ExcelExportOptions options;
        options.outputFolder = output.path();
        // Stands in for the picture converter: it notes the path asked for and returns the file's
        // bytes unchanged. Bytes that are no picture therefore reach the export as they are, and a
        // file that cannot be opened gives an empty array.
        options.pictureToPng = [this](const QString &path) {
            pictureAsked.append(path);
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        return lists::ExportAllCoursesToExcel(services, index, options);
    }

    void writeLogo(const QByteArray &bytes)
    {
        // The converter in exportNow() passes bytes through, so PNG data under this .bmp name
        // works as a logo. Opening for writing only also empties an earlier logo, so repeated
        // calls replace it.
        QFile f(QDir(services.programFolder()).filePath(QStringLiteral("logo.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Hidden files are listed too, so a leftover working file cannot escape the checks by its
    // name.
    QStringList outputFiles() const { return QDir(output.path()).entryList(QDir::Files | QDir::Hidden); }

    FixedClock clock;
    FakeMainServices services;
    ScriptedUserInterface ui;
    RecordingLauncher launcher;
    QTemporaryDir output;
    // Paths the converter was called with, in order. Being empty proves that the export never got
    // as far as converting a logo.
    QStringList pictureAsked;
};

// GTEST_SKIP returns from the function it stands in, so this macro belongs in the test body
// itself; in a helper it would leave only the helper.
#define SKIP_WITHOUT_READER()                                                                                      \
    if (!WorkbookReadBack::available())                                                                            \
    GTEST_SKIP() << "/usr/bin/python3 with openpyxl is missing"

QString cellName(int column, int row)
{
    // Columns count from 1, as in the sheet: cellName(4, 9) is D9. Only 1 to 78 have letters; the
    // other indexes give a name without a column.
    return ColumnLetters()[column] + QString::number(row);
}

// The rows in the order of the results table's rank index.
std::vector<ResultRow> byRank(std::vector<ResultRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const ResultRow &a, const ResultRow &b) { return a.rank < b.rank; });
    return rows;
}

// The spreadsheet's width in characters of a column whose width is stored as `stored`: the
// stored width carries five pixels of padding on a seven-pixel digit.
double characterWidth(double stored)
{
    // 5 / 7 is about 0.714, so column B's expected 5.71 characters correspond to a stored width of
    // about 6.42.
    return stored - 5.0 / 7.0;
}

} // namespace

TEST(ColumnLettersTest, NamesEverySheetColumnAndLeavesTheEndsEmpty)
{
    const std::array<QString, 81> letters = ColumnLetters();
    // The cases sit where the letters roll over, from Z (26) to AA (27) and from AZ (52) to BA
    // (53), and at both ends of the array. Index 0 is unused because columns count from 1, and 79
    // and 80 lie past the last name.
    const QList<std::pair<int, QString>> cases{{0, QString()},          {1, QStringLiteral("A")},
                                               {4, QStringLiteral("D")}, {26, QStringLiteral("Z")},
                                               {27, QStringLiteral("AA")}, {52, QStringLiteral("AZ")},
                                               {53, QStringLiteral("BA")}, {75, QStringLiteral("BW")},
                                               {76, QStringLiteral("BX")}, {78, QStringLiteral("BZ")},
                                               {79, QString()},         {80, QString()}};
    for (const auto &[index, name] : cases)
        EXPECT_EQ(letters[index], name) << index;
}

// The expected cells follow from one layout: a header down to row 8, data from row 9, and the
// averages in the row after the last one, here 9 + 25 = 34. Columns A to C hold serial number,
// number and name, D to BW three columns for each of 24 courses, and BX the total.
TEST_F(ExcelExportTest, ExamOf25RowsLaysOutTheWholeSheet)
{
    SKIP_WITHOUT_READER();
    const std::vector<ResultRow> rows = makeRows(25);
    evaluate(rows);
    writeLogo(onePixelPng());
    const auto databaseBytes = [&] {
        QFile f(services.program.path(files::multiDatabase));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray databaseBefore = databaseBytes();
    // Guards the comparison made after the export: two failed reads would both be empty and would
    // pass as an unchanged database.
    ASSERT_FALSE(databaseBefore.isEmpty());

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(ui.messages(), QStringList());
    // The finished workbook is handed to the launcher exactly once, under the path the export
    // returns.
    EXPECT_EQ(launcher.opened, QStringList{path});
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(output.path()).absoluteFilePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(outputFiles().size(), 1);
    // Names and scores in a shared temporary folder: the file is its owner's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    // Nothing written to the database, the menus neither locked nor unlocked.
    EXPECT_EQ(databaseBytes(), databaseBefore);
    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(u',').toStdString();
    // The picture is asked for once and by its full path in the program folder.
    EXPECT_EQ(pictureAsked, QStringList{QDir(services.programFolder()).filePath(QStringLiteral("logo.bmp"))});

    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book[u"sheets"].toArray(), QJsonArray{QStringLiteral("Sayfa 1")});
    // 8 header rows + 25 results + 1 averages row = 34; below, 3 leading columns + 24 * 3 course
    // columns + 1 total = 76.
    EXPECT_EQ(book[u"maxRow"].toInt(), 34);
    EXPECT_EQ(book[u"maxColumn"].toInt(), 76); // courses 25 to 30 appear nowhere

    // Header block.
    const QList<std::pair<QString, QString>> header{{QStringLiteral("D3"), QStringLiteral("Rapor Adı")},
                                                    {QStringLiteral("G3"), QStringLiteral("Tüm Liste")},
                                                    {QStringLiteral("D4"), QStringLiteral("Tarih")},
                                                    {QStringLiteral("G4"), QStringLiteral("07.03.2026")},
                                                    {QStringLiteral("D5"), QStringLiteral("Sınav Tarihi")},
                                                    {QStringLiteral("G5"), QStringLiteral("05.03.2026")}};
    for (const auto &[cell, text] : header) {
        // Type s is a text cell. The two dates must be texts as well, so that they appear exactly
        // as written here whatever the reader's date settings.
        EXPECT_EQ(book.cell(cell)[u"type"].toString(), QStringLiteral("s")) << cell.toStdString();
        EXPECT_EQ(book.text(cell), text) << cell.toStdString();
    }
    // Rows 1, 2 and 6 are spacers. They hold no values, though the format check further down still
    // expects their cells to exist.
    for (int row : {1, 2, 6}) {
        for (int column = 1; column <= 76; ++column)
            EXPECT_TRUE(book.value(cellName(column, row)).isNull()) << cellName(column, row).toStdString();
    }

    // Row 7: names and counts; row 8: captions.
    for (int k = 1; k <= 24; ++k) {
        // Each course spans three columns from 3 * k + 1. The name stands over the first and the
        // count over the third: D7 and F7 for course 1, BU7 and BW7 for course 24.
        const QString name = cellName(3 * k + 1, 7), count = cellName(3 * k + 3, 7);
        if (k == 5)
            EXPECT_TRUE(book.value(name).isNull());
        else
            // Course 1 too carries the multi-course exam's own name, not that of the
            // single-course exam chosen last.
            EXPECT_EQ(book.text(name), QStringLiteral("Ders %1 ğüşİ").arg(k)) << name.toStdString();
        // Only a missing count leaves the cell blank. Course 5, which has no name, still shows
        // {15}, and course 7 shows {0}.
        if (k == 6)
            EXPECT_TRUE(book.value(count).isNull());
        else
            EXPECT_EQ(book.text(count), k == 7 ? QStringLiteral("{0}") : QStringLiteral("{%1}").arg(10 + k));
        EXPECT_TRUE(book.value(cellName(3 * k + 2, 7)).isNull());
        EXPECT_EQ(book.text(cellName(3 * k + 1, 8)), QStringLiteral("D"));
        EXPECT_EQ(book.text(cellName(3 * k + 2, 8)), QStringLiteral("Y"));
        EXPECT_EQ(book.text(cellName(3 * k + 3, 8)), QStringLiteral("N"));
    }
    // The total has its caption in row 7, level with the course names, so BX8 beneath it stays
    // empty while the other columns have their captions in row 8.
    EXPECT_EQ(book.text(QStringLiteral("BX7")), QStringLiteral("Puan"));
    EXPECT_EQ(book.text(QStringLiteral("A8")), QStringLiteral("S/N"));
    EXPECT_EQ(book.text(QStringLiteral("B8")), QStringLiteral("No"));
    EXPECT_EQ(book.text(QStringLiteral("C8")), QStringLiteral("Ad Soyad"));
    EXPECT_TRUE(book.value(QStringLiteral("BX8")).isNull());

    // Data rows in rank order, values as stored; the averages beside their formulas.
    const std::vector<ResultRow> ordered = byRank(rows);
    // Rebuilds the averages from the stored values, apart from the workbook's own formulas. Blank
    // cells add nothing.
    std::array<double, 72> sums{};
    for (int i = 0; i < 25; ++i) {
        const int row = 9 + i;
        const ResultRow &r = ordered[size_t(i)];
        EXPECT_EQ(book.cell(cellName(1, row))[u"type"].toString(), QStringLiteral("n"));
        // Serial numbers follow the sheet's order, not the stored one, so they run from 1 to 25
        // whatever the sort.
        EXPECT_EQ(book.number(cellName(1, row)), i + 1);
        EXPECT_EQ(book.text(cellName(2, row)), r.number);
        EXPECT_EQ(book.text(cellName(3, row)), r.name);
        for (int c = 0; c < 72; ++c) {
            const QString cell = cellName(4 + c, row);
            if (r.courses[size_t(c)]) {
                // The stored single-precision value, to its last bit.
                EXPECT_EQ(float(book.number(cell)), float(*r.courses[size_t(c)])) << cell.toStdString();
                sums[size_t(c)] += *r.courses[size_t(c)];
            } else {
                EXPECT_TRUE(book.value(cell).isNull()) << cell.toStdString();
            }
        }
        EXPECT_EQ(float(book.number(cellName(76, row))), float(*r.total));
    }
    EXPECT_EQ(book.text(QStringLiteral("B34")), QStringLiteral("Ortalamalar"));
    // The averages row has no serial number, no text under the names and no average of the totals.
    for (const char *empty : {"A34", "C34", "BX34"})
        EXPECT_TRUE(book.value(QString::fromLatin1(empty)).isNull()) << empty;
    EXPECT_EQ(book.formula(QStringLiteral("D34")), QStringLiteral("=SUM(D9:D33)/25"));
    EXPECT_EQ(book.formula(QStringLiteral("BW34")), QStringLiteral("=SUM(BW9:BW33)/25"));
    for (int c = 0; c < 72; ++c) {
        const QString cell = cellName(4 + c, 34), l = ColumnLetters()[4 + c];
        EXPECT_EQ(book.formula(cell), QStringLiteral("=SUM(%1%2:%1%3)/25").arg(l).arg(9).arg(33));
        // Reads the value saved beside the formula, which a program shows without recalculating.
        // The divisor is the number of rows, not of filled cells: course 2 has 24 values in 25
        // rows and is still divided by 25.
        EXPECT_NEAR(book.number(cell), sums[size_t(c)] / 25, 1e-9) << cell.toStdString();
        EXPECT_EQ(book.cell(cell)[u"numberFormat"].toString(), QStringLiteral("0.00"));
    }
    EXPECT_TRUE(book.formula(QStringLiteral("BX34")).isEmpty());

    // Formats over the whole range A1:BX34: font size 6, bold G3 to G5, the averages turned
    // by 90 degrees from D to BX, left edges from row 8 to 34 on D, G, ..., BU and BX.
    for (int row = 1; row <= 34; ++row) {
        for (int column = 1; column <= 76; ++column) {
            const QString name = cellName(column, row);
            const QJsonObject c = book.cell(name);
            // An absent cell is a failure here even where no value is expected, because a blank
            // cell must exist in the file to carry its font and border.
            ASSERT_FALSE(c.isEmpty()) << name.toStdString();
            EXPECT_EQ(c[u"size"].toDouble(), 6) << name.toStdString();
            EXPECT_EQ(c[u"font"].toString(), QStringLiteral("Arial")) << name.toStdString();
            EXPECT_EQ(c[u"bold"].toBool(), column == 7 && row >= 3 && row <= 5) << name.toStdString();
            EXPECT_EQ(c[u"rotation"].toInt(), row == 34 && column >= 4 ? 90 : 0) << name.toStdString();
            // True for columns 4, 7, and so on up to 73 and 76: the first column of each course
            // and the total. The total fits the pattern since (76 - 4) is a multiple of 3.
            const bool ruled = row >= 8 && column >= 4 && (column - 4) % 3 == 0;
            EXPECT_EQ(c[u"left"].toString(), ruled ? QStringLiteral("thin") : QString()) << name.toStdString();
            if (ruled) {
                EXPECT_EQ(c[u"leftColor"].toString(), QStringLiteral("FF000000")) << name.toStdString();
            }
            // Columns D to BW of the averages row are left out, having been checked for 0.00
            // above. BX34 is turned like its neighbours but keeps the General format, as it holds
            // no average.
            if (row != 34 || column < 4 || column > 75) {
                EXPECT_EQ(c[u"numberFormat"].toString(), QStringLiteral("General")) << name.toStdString();
            }
        }
    }

    // Widths in characters, the averages row high enough for its turned values.
    const QList<std::pair<QString, double>> widths{{QStringLiteral("A"), 1.57},  {QStringLiteral("B"), 5.71},
                                                   {QStringLiteral("C"), 10.86}, {QStringLiteral("D"), 1.43},
                                                   {QStringLiteral("AK"), 1.43}, {QStringLiteral("BW"), 1.43},
                                                   {QStringLiteral("BX"), 2.86}};
    for (const auto &[column, width] : widths)
        EXPECT_NEAR(characterWidth(book.width(column)), width, 0.005) << column.toStdString();
    // BY is column 77, the first one past the sheet, and must not have a width of its own.
    EXPECT_LT(book.width(QStringLiteral("BY")), 0);
    // Turned text needs height instead of width; a row of ordinary height for size 6 would cut the
    // averages off.
    EXPECT_GE(book.height(34), 24);

    // Page: margins in inches, landscape, printed at 77 %.
    const QJsonObject margins = book.margins();
    // Margins are laid out in points and stored in inches, 72 points to the inch: 35 points are
    // about 0.486 inches.
    EXPECT_NEAR(margins[u"left"].toDouble(), 35.0 / 72, 1e-9);
    EXPECT_NEAR(margins[u"right"].toDouble(), 25.0 / 72, 1e-9);
    EXPECT_NEAR(margins[u"top"].toDouble(), 40.0 / 72, 1e-9);
    EXPECT_NEAR(margins[u"bottom"].toDouble(), 35.0 / 72, 1e-9);
    EXPECT_EQ(book[u"orientation"].toString(), QStringLiteral("landscape"));
    EXPECT_EQ(book[u"scale"].toInt(), 77);
    EXPECT_FALSE(book[u"fitToPage"].toBool());

    // The logo: 75 by 75 points (100 pixels) at 13 points (17 pixels) from the corner.
    const QJsonArray pictures = book.pictures();
    ASSERT_EQ(pictures.size(), 1);
    const QJsonObject logo = pictures[0].toObject();
    EXPECT_TRUE(logo[u"png"].toBool());
    // 13 points at 96 pixels to 72 points are 17.33 pixels, so the tolerance of one pixel allows
    // for rounding to whole pixels.
    EXPECT_NEAR(logo[u"leftPx"].toDouble(), 13 * 96.0 / 72, 1);
    EXPECT_NEAR(logo[u"topPx"].toDouble(), 13 * 96.0 / 72, 1);
    // The picture itself is 1 by 1 pixel, so this size must come from the sheet's layout and not
    // from the picture.
    EXPECT_NEAR(logo[u"widthPx"].toDouble(), 100, 0.5);
    EXPECT_NEAR(logo[u"heightPx"].toDouble(), 100, 0.5);
}

// With no rows the averages row moves up to row 9, directly under the captions. Formulas are left
// out because a division by 0 rows would show an error in each average cell, while the caption,
// borders and rotation remain.
TEST_F(ExcelExportTest, ExamWithoutRowsKeepsItsAveragesRowWithoutFormulas)
{
    SKIP_WITHOUT_READER();
    evaluate({});

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(ui.messages(), QStringList());
    EXPECT_EQ(launcher.opened, QStringList{path});
    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book[u"maxRow"].toInt(), 9);
    EXPECT_EQ(book.text(QStringLiteral("B9")), QStringLiteral("Ortalamalar"));
    EXPECT_EQ(book.text(QStringLiteral("D8")), QStringLiteral("D"));
    EXPECT_TRUE(book.pictures().isEmpty());
    for (int column = 1; column <= 76; ++column) {
        const QString name = cellName(column, 9);
        const QJsonObject c = book.cell(name);
        ASSERT_FALSE(c.isEmpty()) << name.toStdString();
        EXPECT_TRUE(book.formula(name).isEmpty()) << name.toStdString();
        // Column B holds the caption Ortalamalar and is the only cell of the row with a value.
        if (column != 2) {
            EXPECT_TRUE(book.value(name).isNull()) << name.toStdString();
        }
        EXPECT_EQ(c[u"size"].toDouble(), 6);
        EXPECT_EQ(c[u"rotation"].toInt(), column >= 4 ? 90 : 0) << name.toStdString();
        const bool ruled = column >= 4 && (column - 4) % 3 == 0;
        for (int row : {8, 9})
            EXPECT_EQ(book.cell(cellName(column, row))[u"left"].toString(), ruled ? QStringLiteral("thin") : QString())
                << cellName(column, row).toStdString();
    }
    EXPECT_GE(book.height(9), 24);
}

// An index that the results table lacks, an empty name and no choice at all fall back to the
// stored order, without a message and without failing the export.
TEST_F(ExcelExportTest, RowsFollowTheSortIndexOrTheStoredOrder)
{
    SKIP_WITHOUT_READER();
    const std::vector<ResultRow> rows = makeRows(25);
    evaluate(rows);
    std::vector<ResultRow> byNumber = rows, byName = rows;
    std::stable_sort(byNumber.begin(), byNumber.end(), [](auto &a, auto &b) { return a.number < b.number; });
    // Names are ordered by their place in sortedNames, because comparing the strings directly goes
    // by character code and would put names with Ç or Ş after those with Z.
    std::stable_sort(byName.begin(), byName.end(),
                     [](auto &a, auto &b) { return sortedNames.indexOf(a.name) < sortedNames.indexOf(b.name); });
    const auto numbers = [](const std::vector<ResultRow> &v) {
        QStringList out;
        for (const ResultRow &r : v)
            out.append(r.number);
        return out;
    };
    struct Case {
        const char *what;
        std::optional<QString> index;
        QStringList expected;
    };
    const QList<Case> cases{
        {"no index chosen yet", std::nullopt, numbers(rows)},
        {"Toplam Puan", QStringLiteral("der_KPS"), numbers(byRank(rows))},
        {"Numara", QStringLiteral("Numara"), numbers(byNumber)},
        {"Adı Soyadı, Turkish letter order", QStringLiteral("E_Adi"), numbers(byName)},
        {"an index of the single-course table", QStringLiteral("E_DERNO"), numbers(rows)},
        {"an empty name", QString(), numbers(rows)},
    };
    for (const Case &c : cases) {
        // The ui keeps messages from earlier exports, so it is cleared to judge each case by
        // itself.
        ui.clear();
        const QString path = exportNow(c.index);
        ASSERT_FALSE(path.isEmpty()) << c.what;
        EXPECT_EQ(ui.messages(), QStringList()) << c.what;
        WorkbookReadBack book(path);
        ASSERT_TRUE(book.ok) << book.error.toStdString();
        QStringList shown;
        for (int row = 9; row <= 33; ++row) {
            shown.append(book.text(cellName(2, row)));
            // The serial number belongs to the sheet row: row 9 is 1 and row 33 is 25 for each
            // sort order.
            EXPECT_EQ(book.number(cellName(1, row)), row - 8) << c.what;
        }
        EXPECT_EQ(shown, c.expected) << c.what;
    }
}

TEST_F(ExcelExportTest, TextsStayTextsAndKeepEveryCharacter)
{
    SKIP_WITHOUT_READER();
    // Each name would change if it were written as anything but plain text: one looks like a
    // formula, one like a signed number, one holds markup and one a control character.
    const QStringList names{u"=SUM(A1:A9)"_qs, u"+1"_qs, u"ĞÜŞİÖÇ ğüşıöç"_qs, u"Tab\tve\x01kontrol"_qs,
                            u"<b>&amp;</b>"_qs};
    // Numbers such as 0012 and 1e5 would lose their form if stored as numeric cells, and leading
    // spaces must survive too. The last entry is cut to ten digits, 1234567890.
    const QStringList numbers{u"0012"_qs, u"1e5"_qs, u"  7"_qs, u"-"_qs, u"12345678901"_qs.left(10)};
    std::vector<ResultRow> rows;
    for (int i = 0; i < names.size(); ++i) {
        ResultRow r = makeRow(i, 5);
        r.name = names[i];
        r.number = numbers[i];
        // Overrides the generated rank so that rank order equals list order and sheet row 9 + i
        // shows names[i].
        r.rank = i + 1;
        rows.push_back(r);
    }
    evaluate(rows);

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty()) << ui.messages().join(u'|').toStdString();
    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    for (int i = 0; i < names.size(); ++i) {
        for (const auto &[column, expected] : {std::pair{2, numbers[i]}, std::pair{3, names[i]}}) {
            const QString cell = cellName(column, 9 + i);
            EXPECT_EQ(book.cell(cell)[u"type"].toString(), QStringLiteral("s")) << cell.toStdString();
            EXPECT_TRUE(book.formula(cell).isEmpty()) << cell.toStdString();
            // A character that XML cannot carry is kept in the file's escape form _xHHHH_,
            // which spreadsheet programs turn back into the character.
            EXPECT_EQ(book.text(cell), QString(expected).replace(QChar(1), u"_x0001_"_qs)) << cell.toStdString();
        }
    }
    // Five rows put the averages in row 14. A name that looks like a formula must not disturb the
    // real ones.
    EXPECT_EQ(book.formula(QStringLiteral("D14")), QStringLiteral("=SUM(D9:D13)/5"));
}

TEST_F(ExcelExportTest, RefusalsMakeNoFile)
{
    struct Case {
        const char *what;
        QString examNo;
        bool evaluated;
        bool removeDatabase;
        QString message;
    };
    // The order matters: the last case moves the database away and nothing brings it back. The
    // second case names an exam without a results table while the database and the table of exam
    // 12 still exist, so only the table is missing there.
    const QList<Case> cases{
        {"no exam chosen", QString(), true, false, lists::messages::noExam()},
        {"exam not evaluated", QStringLiteral("77"), false, false, lists::messages::notEvaluated()},
        {"database missing", QStringLiteral("12"), true, true, lists::messages::notEvaluated()},
    };
    // Runs while the state still holds exam 12, because the cases below change the number.
    evaluate(makeRows(3));
    for (const Case &c : cases) {
        ui.clear();
        services.state.multiCourseExamNo = c.examNo;
        if (c.removeDatabase) {
            ASSERT_TRUE(QFile::rename(services.program.path(files::multiDatabase),
                                      services.program.path(QStringLiteral("elsewhere.db"))));
        }
        EXPECT_TRUE(exportNow().isEmpty()) << c.what;
        EXPECT_EQ(ui.messages(), QStringList{c.message}) << c.what;
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Tezra"));
        EXPECT_EQ(ui.shown[0].buttons, Buttons::Ok);
        EXPECT_TRUE(launcher.opened.isEmpty()) << c.what;
        EXPECT_EQ(outputFiles(), QStringList()) << c.what;
        // The refusal comes before the logo is looked at, not merely before the file is written.
        EXPECT_TRUE(pictureAsked.isEmpty()) << c.what;
    }
    // Looking for results must not create a new, empty database in place of the one that was moved
    // away.
    EXPECT_FALSE(QFileInfo::exists(services.program.path(files::multiDatabase)));
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(ExcelExportTest, LogoOnlyWhenLogoBmpHoldsAPicture)
{
    SKIP_WITHOUT_READER();
    evaluate(makeRows(2));
    struct Case {
        const char *what;
        std::optional<QByteArray> file;
        int pictures;
    };
    // The cases build on each other. The one without a file comes first, since each later case
    // leaves its logo.bmp behind for the next one to overwrite.
    const QList<Case> cases{
        {"no logo.bmp", std::nullopt, 0},
        {"logo.bmp that is no picture", QByteArray("BM this is not a picture"), 0},
        {"an empty logo.bmp", QByteArray(), 0},
        {"logo.bmp with a picture", onePixelPng(), 1},
    };
    for (const Case &c : cases) {
        if (c.file)
            writeLogo(*c.file);
        const QString path = exportNow();
        ASSERT_FALSE(path.isEmpty()) << c.what;
        WorkbookReadBack book(path);
        ASSERT_TRUE(book.ok) << book.error.toStdString();
        EXPECT_EQ(book.pictures().size(), c.pictures) << c.what;
        // A missing or unreadable logo costs only the picture. The sheet is complete either way,
        // with two rows and the averages in row 11.
        EXPECT_EQ(book.text(QStringLiteral("B11")), QStringLiteral("Ortalamalar")) << c.what;
    }
    // A folder of that name is no file.
    QFile::remove(QDir(services.programFolder()).filePath(QStringLiteral("logo.bmp")));
    ASSERT_TRUE(QDir(services.programFolder()).mkdir(QStringLiteral("logo.bmp")));
    // Drops the paths noted for the earlier cases, so an empty list below means that the folder
    // never reached the converter.
    pictureAsked.clear();
    EXPECT_FALSE(exportNow().isEmpty());
    EXPECT_TRUE(pictureAsked.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList());
}

TEST_F(ExcelExportTest, FieldsTheResultsTableLacksLeaveTheirCellsEmpty)
{
    SKIP_WITHOUT_READER();
    const std::vector<ResultRow> rows = makeRows(2);
    evaluate(rows);
    data::Database &db = *services.store().multi();
    const QString table = data::resultsTableName(services.state.multiCourseExamNo);
    const QString course1Correct = QStringLiteral("E_") + data::multiCourseStems()[0] + QStringLiteral("D");
    for (const QString &field : {QStringLiteral("E_Adi"), QStringLiteral("E_KPPUAN"), course1Correct}) {
        // A column that an index uses cannot be dropped, so its index goes first, under either of
        // the two names it may have.
        for (const QString &index : QStringList{field, table + QStringLiteral(".") + field})
            ASSERT_TRUE(db.execute(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(index)).ok());
        ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(table, field)).ok())
            << field.toStdString();
    }
    // Makes the export open the database anew and see the table without the dropped columns.
    services.store().closeConnections();

    // No sort index is given, so rows come in stored order and sheet row 9 + i belongs to rows[i].
    const QString path = exportNow(std::nullopt);

    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList());
    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    for (int row = 9; row <= 10; ++row) {
        EXPECT_EQ(book.text(cellName(2, row)), rows[size_t(row - 9)].number);
        for (int column : {3, 4, lists::sheet::totalColumn})
            EXPECT_TRUE(book.value(cellName(column, row)).isNull()) << cellName(column, row).toStdString();
        // The field next to a missing one must stay in its own column; course 1's second figure is
        // still in E and has not slipped into D.
        EXPECT_EQ(book.number(cellName(5, row)), *rows[size_t(row - 9)].courses[1]);
    }
    // A column without values still has its averages formula.
    EXPECT_EQ(book.formula(QStringLiteral("D11")), QStringLiteral("=SUM(D9:D10)/2"));
    EXPECT_EQ(book.formula(QStringLiteral("E11")), QStringLiteral("=SUM(E9:E10)/2"));
}

TEST_F(ExcelExportTest, AFileThatCannotBeWrittenIsToldWithItsPlace)
{
    evaluate(makeRows(2));
    const QString missing = QDir(output.path()).filePath(QStringLiteral("yok"));
    lists::ExcelExportOptions options;
    // The folder does not exist. The export must report that with the path instead of creating the
    // folder.
    options.outputFolder = missing;

    EXPECT_TRUE(lists::ExportAllCoursesToExcel(services, std::nullopt, options).isEmpty());

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel dosyası yazılamadı: ") + missing))
        << ui.messages()[0].toStdString();
    EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(ExcelExportTest, AWorkbookNothingCanOpenStaysWhereTheMessageSays)
{
    SKIP_WITHOUT_READER();
    evaluate(makeRows(2));
    // Makes the launcher fail to open what it is given, while still recording the path. The export
    // counts as successful: it returns the path, keeps the file and tells the user where it is.
    launcher.opens = false;

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(launcher.opened, QStringList{path});
    EXPECT_EQ(ui.messages(), QStringList{lists::messages::workbookNotOpened(path)});
    EXPECT_TRUE(ui.messages()[0].contains(path));
    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.formula(QStringLiteral("D11")), QStringLiteral("=SUM(D9:D10)/2"));
}

TEST_F(ExcelExportTest, ResultsThatCannotBeReadMakeNoWorkbook)
{
    evaluate(makeRows(300));
    // Closed before the file is damaged, so that the export reads the damaged file itself and not
    // through a connection opened earlier.
    services.store().closeConnections();
    ASSERT_TRUE(damageTable(services.program.path(files::multiDatabase), "oss12"));

    EXPECT_TRUE(exportNow().isEmpty());

    ASSERT_EQ(ui.messages().size(), 1);
    // Unreadable results get their own message with the cause after it, distinct from the one for
    // an exam that was never evaluated.
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Sınav sonuçları okunamadı: ")))
        << ui.messages()[0].toStdString();
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(outputFiles(), QStringList());
}

TEST_F(ExcelExportTest, AFullDiskLeavesNoHalfWrittenWorkbook)
{
    evaluate(makeRows(3000));
    // Files of this process may grow only to the limit, less than the workbook and its
    // scratch files need: writes beyond it fail as on a full disk. The library's scratch
    // files are cut short at the smaller limits, the workbook itself at the larger.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a failed write that the export can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (rlim_t limit : {rlim_t(4 * 1024), rlim_t(64 * 1024), rlim_t(1024 * 1024), rlim_t(6 * 1024 * 1024)}) {
        ui.clear();
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString path = exportNow();
        // Restored before the checks, because a failing ASSERT leaves the test at once and would
        // otherwise keep the limit for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);

        EXPECT_TRUE(path.isEmpty()) << limit;
        ASSERT_EQ(ui.messages().size(), 1) << limit;
        EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel dosyası yazılamadı: ") + output.path()))
            << ui.messages()[0].toStdString();
        EXPECT_TRUE(launcher.opened.isEmpty()) << limit;
        // Neither a workbook nor a working file may remain, whichever stage ran out of room.
        EXPECT_EQ(outputFiles(), QStringList()) << limit;
    }
    std::signal(SIGXFSZ, oldHandler);

    // With room again the same export succeeds.
    ui.clear();
    // Shows that the failed attempts left nothing behind, on disk or in the services, that blocks
    // a later export.
    EXPECT_FALSE(exportNow().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList());
}

TEST_F(ExcelExportTest, ANearlyFullFolderGivesAWholeWorkbookOrNone)
{
    // The library's scratch file of the sheet (about 2.6 KB a row) goes beside the workbook;
    // with too little room it is cut short, and the library does not notice. Each size below
    // leaves room for a different part of the work.
    evaluate(makeRows(3000));
    int refused = 0;
    // 3,000 rows at about 2.6 KB take some 7.8 MB of scratch space, so the sizes run from far too
    // little to just above that.
    for (int megabytes : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12}) {
        QTemporaryDir mountPoint;
        ASSERT_TRUE(mountPoint.isValid());
        // Declared after mountPoint and therefore destroyed before it, so the mount's owner is
        // gone by the time the temporary folder is removed.
        SmallFolder small(mountPoint.path(), megabytes);
        if (!small.mounted())
            GTEST_SKIP() << "no memory filesystem can be mounted here";
        ui.clear();
        // Some sizes let the export succeed, so launches from an earlier size must not be counted
        // for this one.
        launcher.opened.clear();
        lists::ExcelExportOptions options;
        options.outputFolder = mountPoint.path();

        const QString path = lists::ExportAllCoursesToExcel(services, QStringLiteral("der_KPS"), options);

        // Hidden files count as well, so scratch files left in the folder would be found.
        const QStringList left = QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden);
        if (path.isEmpty()) {
            ++refused;
            ASSERT_EQ(ui.messages().size(), 1) << megabytes;
            EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel dosyası yazılamadı: ") + mountPoint.path()))
                << ui.messages()[0].toStdString();
            EXPECT_EQ(left, QStringList()) << megabytes;
            EXPECT_TRUE(launcher.opened.isEmpty()) << megabytes;
        } else {
            // Whole: every part well-formed, and the sheet ends with the averages row after
            // all 3,000 rows.
            EXPECT_EQ(ui.messages(), QStringList()) << megabytes;
            EXPECT_EQ(left, QStringList{QFileInfo(path).fileName()}) << megabytes;
            // 3,000 rows from row 9 put the averages in row 3009. Asking for that last row and its
            // caption catches a sheet that was cut short yet still forms a readable archive.
            const Status whole = lists::checkWrittenWorkbook(
                path, lists::SheetEnd{"xl/worksheets/sheet1.xml", 3009, QStringLiteral("Ortalamalar")});
            EXPECT_TRUE(whole.ok()) << megabytes << " MB: " << whole.message().toStdString();
            // The reader is an extra check where it is installed; the workbook checker above does
            // its part without Python.
            if (WorkbookReadBack::available()) {
                const WorkbookReadBack book(path);
                ASSERT_TRUE(book.ok) << megabytes << " MB: " << book.error.toStdString();
                EXPECT_EQ(book.text(QStringLiteral("B3009")), QStringLiteral("Ortalamalar")) << megabytes;
            }
        }
    }
    // At least one size must have been too small, otherwise the refusal branch was never tried.
    EXPECT_GT(refused, 0);
}

TEST_F(ExcelExportTest, TextsXmlCannotHoldAreEscapedAndTheRestShown)
{
    SKIP_WITHOUT_READER();
    // Each text holds a character that XML 1.0 cannot carry; every one is written in the
    // escape form _xHHHH_ and the text around it stays.
    struct Case {
        QString name;
        QString shown;
    };
    // The zero characters, in the middle and at the start, would end the text early if it were
    // handled as a C string, and the letters after them would be lost.
    const QList<Case> cases{
        {u"Kaya\uFFFFMert"_qs, u"Kaya_xFFFF_Mert"_qs},
        {u"Öztürk\uFFFE Pınar"_qs, u"Öztürk_xFFFE_ Pınar"_qs},
        {QStringLiteral("Ali") + QChar(0) + QStringLiteral(" Veli"), u"Ali_x0000_ Veli"_qs},
        {QChar(0) + QStringLiteral("Baş"), u"_x0000_Baş"_qs},
        {u"Çelik\u0001\uFFFF"_qs, u"Çelik_x0001__xFFFF_"_qs},
    };
    std::vector<ResultRow> rows;
    for (int i = 0; i < cases.size(); ++i) {
        ResultRow r = makeRow(i, int(cases.size()));
        r.name = cases[i].name;
        // Keeps the cases in list order under the rank index, so case i is in row 9 + i.
        r.rank = i + 1;
        rows.push_back(r);
    }
    evaluate(rows);
    // The course name and the exam date come from the service state and not from the table, so
    // they need the same escaping. Course 2's name stands in column 3 * 2 + 1 = 7, cell G7.
    services.state.setCourse(2, {u"Kimya\uFFFF"_qs, 20});
    services.state.examDateMulti = QStringLiteral("05.03") + QChar(0) + QStringLiteral("2026");

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty()) << ui.messages().join(u'|').toStdString();
    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(book.text(cellName(3, 9 + i)), cases[i].shown) << i;
    EXPECT_EQ(book.text(QStringLiteral("G7")), u"Kimya_xFFFF_"_qs);
    EXPECT_EQ(book.text(QStringLiteral("G5")), u"05.03_x0000_2026"_qs);
}

TEST_F(ExcelExportTest, AnAverageBeyondTheLargestNumberIsLeftEmpty)
{
    SKIP_WITHOUT_READER();
    evaluate(makeRows(3));
    // Values the program never writes but a table may hold (the engine keeps any number in
    // any field): course 1's correct figures each finite, their sum not; one wrong figure
    // infinite.
    data::Database &db = *services.store().multi();
    const QString stem = data::multiCourseStems()[0];
    // 3 * 1.5e308 = 4.5e308 exceeds the largest double, about 1.8e308, although each single value
    // fits.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE oss12 SET E_%1D = 1.5e308").arg(stem)).ok());
    // 9e999 is too large for a double and is stored as infinity. With three rows the ranks follow
    // the stored order, so the second row is sheet row 10 and its cell E10.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE oss12 SET E_%1Y = 9e999 WHERE rowid = 2").arg(stem)).ok());
    // The tables were changed through this connection; the export starts with a new one.
    services.store().closeConnections();

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty());
    WorkbookReadBack book(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_TRUE(book.formula(QStringLiteral("D12")).isEmpty());
    EXPECT_TRUE(book.value(QStringLiteral("D12")).isNull());
    EXPECT_TRUE(book.hasCell(QStringLiteral("D12"))); // with the averages row's format
    EXPECT_EQ(book.number(QStringLiteral("D9")), 1.5e308);
    // The infinite value itself is left out, and its column averages the rest.
    EXPECT_TRUE(book.value(QStringLiteral("E10")).isNull());
    // The divisor stays at 3 even though one of the three cells is blank, in keeping with the rule
    // that averages go by rows and not by filled cells.
    EXPECT_EQ(book.formula(QStringLiteral("E12")), QStringLiteral("=SUM(E9:E11)/3"));
    EXPECT_EQ(book.formula(QStringLiteral("F12")), QStringLiteral("=SUM(F9:F11)/3"));
}

// Files of the folder named like a finished workbook.
QStringList workbooksIn(const QString &folder)
{
    // The pattern must match the whole name, so working files, which end in .xlsx.part, are not
    // listed.
    return QDir(folder).entryList({QStringLiteral("Tezra-Tum-Dersler-*.xlsx")}, QDir::Files | QDir::Hidden);
}

TEST_F(ExcelExportTest, AKilledExportLeavesNoWorkbookAndItsWorkingFileGoesLater)
{
    evaluate(makeRows(3000));
    // Closed before the forks, so that no child inherits an open database connection shared with
    // this process.
    services.store().closeConnections();
    // Exports killed at moments spread over their run.
    for (int killAfterMs : {0, 2, 5, 10, 20, 40, 80, 120, 160, 250}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves through _exit, which skips the fixture's destructors; run there,
            // they would remove the output folder that the parent still uses.
            exportNow();
            ::_exit(0);
        }
        ::usleep(useconds_t(killAfterMs) * 1000);
        ::kill(child, SIGKILL);
        // Waiting for the child ensures that it is gone, and no longer writing, when the folder is
        // listed.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A finished name may only stand on a whole file. The list is empty when the child died
        // early and holds one complete workbook when it finished before the signal.
        for (const QString &name : workbooksIn(output.path())) {
            const Status whole = lists::checkWrittenWorkbook(QDir(output.path()).filePath(name));
            EXPECT_TRUE(whole.ok()) << "killed after " << killAfterMs << " ms: " << name.toStdString() << " "
                                    << whole.message().toStdString();
            // Removed so that the listing at the end of the test shows only the planted files and
            // the last export's own.
            QFile::remove(QDir(output.path()).filePath(name));
        }
    }

    // The working files left behind: one as if another program's export were writing it
    // (it holds the lock), one just made, the others old and abandoned.
    const QDir folder(output.path());
    for (const char *name : {"Tezra-Tum-Dersler-held01.xlsx.part", "Tezra-Tum-Dersler-young1.xlsx.part",
                             "Tezra-Tum-Dersler-other.xlsx", "Tezra-Tum-Dersler-old001.xlsx.part"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList abandoned;
    // Besides the planted files this meets any working file that the killed exports left. All but
    // young1 are dated five minutes back, so age alone would condemn held01 too.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.contains(u"young1"))
            continue;
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-300), QFileDevice::FileModificationTime));
        // Only unlocked .part files are expected to go. The finished workbook other.xlsx is just
        // as old but must stay.
        if (name.endsWith(u".part") && !name.contains(u"held01"))
            abandoned.append(name);
    }
    EXPECT_FALSE(abandoned.isEmpty());
    QFile held(folder.filePath(QStringLiteral("Tezra-Tum-Dersler-held01.xlsx.part")));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    // A flock lock belongs to the opened file, not to the process, so the export's own attempt on
    // this file conflicts with it just as it would with another program's lock. The file must stay
    // open until the export is over.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    ui.clear();

    const QString path = exportNow();

    ASSERT_FALSE(path.isEmpty()) << ui.messages().join(u'|').toStdString();
    // Survivors are the locked file, the finished one, the young one and the new workbook. The
    // abandoned files must be gone, and both lists are sorted so that the folder's order does not
    // matter.
    QStringList expected{QStringLiteral("Tezra-Tum-Dersler-held01.xlsx.part"), QStringLiteral("Tezra-Tum-Dersler-other.xlsx"),
                         QStringLiteral("Tezra-Tum-Dersler-young1.xlsx.part"), QFileInfo(path).fileName()};
    expected.sort();
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(lists::checkWrittenWorkbook(path).ok());
}

namespace {

// The parts of a workbook, each by its name, inflated.
QList<std::pair<QByteArray, QByteArray>> workbookParts(const QString &path)
{
    // Stays empty when the file cannot be opened or has no end-of-directory record. Otherwise the
    // parts are found through the central directory at the archive's end, which lists each entry's
    // sizes and offset.
    QList<std::pair<QByteArray, QByteArray>> parts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return parts;
    const QByteArray zip = file.readAll();
    // Reads a little-endian number, starting from the last and highest byte: the bytes 34 12 give
    // 0x1234.
    const auto le = [&](qsizetype at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | quint8(zip[at + i]);
        return v;
    };
    // Searched from the back because the record stands at the end of the archive.
    const qsizetype end = zip.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0)
        return parts;
    // The record holds the directory's offset at byte 16 and the number of entries at byte 10.
    qsizetype at = le(end + 16, 4);
    for (quint32 i = 0, entries = le(end + 10, 2); i < entries; ++i) {
        const quint32 method = le(at + 10, 2), compressed = le(at + 20, 4), length = le(at + 24, 4);
        const quint32 nameLength = le(at + 28, 2), local = le(at + 42, 4);
        const QByteArray name = zip.mid(at + 46, nameLength);
        // Steps over the fixed 46 bytes, the name, the extra field and the comment to the next
        // entry. It must follow the reads above, which still need the old position.
        at += 46 + nameLength + le(at + 30, 2) + le(at + 32, 2);
        // The lengths of name and extra field are read again from the local header, since its
        // extra field may differ in length from the one in the directory.
        const qsizetype data = local + 30 + le(local + 26, 2) + le(local + 28, 2);
        QByteArray content = zip.mid(data, compressed);
        // Method 8 is deflate; other parts are taken as stored, without decompression.
        if (method == 8) {
            QByteArray inflated(length, '\0');
            z_stream z{};
            // A negative window size selects raw deflate data, as zip archives carry no zlib
            // header or checksum around them.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(content.data());
            z.avail_in = uInt(content.size());
            z.next_out = reinterpret_cast<Bytef *>(inflated.data());
            z.avail_out = uInt(inflated.size());
            // The output buffer already has the full length from the directory, so a single call
            // can finish the part.
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            content = inflated;
        }
        parts.append({name, content});
    }
    return parts;
}

} // namespace

TEST_F(ExcelExportTest, CheckerAndQtReaderAgreeOnMutationsOfEveryXmlPart)
{
    // Every XML part the library writes (the sheet, styles, theme, drawing, relationships,
    // properties) read whole by both, then mutated: both must call the same mutants
    // well-formed (XmlMutations.h tells where they rightly differ and leaves those out).
    evaluate(makeRows(2));
    writeLogo(onePixelPng());
    const QString path = exportNow();
    ASSERT_FALSE(path.isEmpty()) << ui.messages().join(u'|').toStdString();
    int xmlParts = 0;
    unsigned seed = 1000;
    for (const auto &[name, content] : workbookParts(path)) {
        // Leaves out parts that are not XML, such as the logo picture.
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        ++xmlParts;
        // Each part gets a fixed seed of its own, 1001 for the first, so a disagreement can be
        // reproduced.
        std::mt19937 random(++seed);
        // Both readers must accept the untouched part first, otherwise their agreement on its
        // mutants would say little.
        ASSERT_TRUE(qtReadsWhole(content)) << name.constData();
        ASSERT_EQ(checkInPieces(content, random, 16), XmlChecker::Fault::None) << name.constData();
        const Comparison c = compareOnMutants(content, seed, 1500);
        EXPECT_TRUE(c.disagreements.isEmpty()) << name.constData() << ": "
                                               << c.disagreements.join("\n").toStdString();
        // Guards against an empty success: of 1,500 mutants more than 1,000 must really have been
        // compared, and some must have stayed well-formed.
        EXPECT_GT(c.compared, 1000) << name.constData();
        EXPECT_GT(c.wellFormed, 0) << name.constData();
    }
    EXPECT_GE(xmlParts, 10);
}

TEST(XlsxWorkbookTest, OnlyAClosedWorkbookLeavesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString given = dir.filePath(QStringLiteral("given.xlsx"));
    {
        // Left without close(), so going out of scope must discard the workbook instead of writing
        // it.
        Result<std::unique_ptr<lists::XlsxWorkbook>> wb = lists::XlsxWorkbook::create(given);
        ASSERT_TRUE(wb.ok());
        EXPECT_NE((*wb)->addWorksheet(QStringLiteral("Sayfa 1")), nullptr);
    }
    EXPECT_FALSE(QFileInfo::exists(given));

    // A sheet name the library refuses is the failure close() reports; no file is made.
    const QString refused = dir.filePath(QStringLiteral("refused.xlsx"));
    Result<std::unique_ptr<lists::XlsxWorkbook>> wb = lists::XlsxWorkbook::create(refused);
    ASSERT_TRUE(wb.ok());
    // A slash is not allowed in a sheet name. The refusal shows at once as a null sheet and is
    // remembered, so that close() fails as well.
    EXPECT_EQ((*wb)->addWorksheet(QStringLiteral("a/b")), nullptr);
    EXPECT_FALSE((*wb)->ok());
    const Status closed = (*wb)->close();
    EXPECT_FALSE(closed.ok());
    EXPECT_FALSE(closed.message().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(refused));

    // A place that cannot take a file (a folder of that name) fails at close and stays.
    const QString folder = dir.filePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    Result<std::unique_ptr<lists::XlsxWorkbook>> blocked = lists::XlsxWorkbook::create(folder);
    // Creating the workbook does not touch the target yet, so a blocked place comes to light only
    // when it is closed.
    ASSERT_TRUE(blocked.ok());
    EXPECT_NE((*blocked)->addWorksheet(QStringLiteral("Sayfa 1")), nullptr);
    EXPECT_FALSE((*blocked)->close().ok());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

namespace {

// A zip archive of one part, "part.bin", whose data are the raw deflate stream given.
QByteArray oneMemberArchive(const QByteArray &stream, const QByteArray &content)
{
    // Appends a number in little-endian order: 0x04034b50 becomes the bytes 50 4B 03 04, the mark
    // that opens a zip entry.
    const auto le = [](QByteArray &b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    const QByteArray name("part.bin");
    // Taken over the uncompressed content, as the zip format requires, and not over the deflated
    // stream.
    const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(content.constData()),
                                      uInt(content.size())));
    QByteArray zip;
    // Local header: signature, version, flags, method 8 for deflate, empty time and date, then
    // checksum, both sizes, the name's length and no extra field.
    le(zip, 0x04034b50, 4);
    le(zip, 20, 2), le(zip, 0, 2), le(zip, 8, 2), le(zip, 0, 4);
    le(zip, crc, 4), le(zip, quint32(stream.size()), 4), le(zip, quint32(content.size()), 4);
    le(zip, quint32(name.size()), 2), le(zip, 0, 2);
    zip += name + stream;
    // The directory starts right after the part's data; the end record needs this offset.
    const quint32 directory = quint32(zip.size());
    // The directory entry repeats the checksum and sizes from the local header, and both places
    // must agree.
    le(zip, 0x02014b50, 4);
    le(zip, 20, 2), le(zip, 20, 2), le(zip, 0, 2), le(zip, 8, 2), le(zip, 0, 4);
    le(zip, crc, 4), le(zip, quint32(stream.size()), 4), le(zip, quint32(content.size()), 4);
    le(zip, quint32(name.size()), 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 4);
    // Offset of the local header, 0 because the only part begins the archive.
    le(zip, 0, 4);
    zip += name;
    // Taken before the end record is appended, since that record is not part of the directory.
    const quint32 directorySize = quint32(zip.size()) - directory;
    // End record: one entry on this disk and one in total, the directory's size and offset, and no
    // comment.
    le(zip, 0x06054b50, 4);
    le(zip, 0, 2), le(zip, 0, 2), le(zip, 1, 2), le(zip, 1, 2);
    le(zip, directorySize, 4), le(zip, directory, 4), le(zip, 0, 2);
    return zip;
}

} // namespace

TEST(XlsxWorkbookTest, AWholePartWhoseDataEndOnAReadBoundaryIsWhole)
{
    // A part whose first 64 KiB of deflated data give exactly 64 KiB of content and whose
    // stream goes on after them: the check must ask for more data rather than call it damaged.
    // The stream: n zeros compressed and flushed to a byte boundary, then a stored block that
    // ends at byte 65536, then an empty final block.
    constexpr int readChunk = 1 << 16;
    // Searches for a number of zeros whose compressed form is exactly n - 5 bytes long. Were the
    // head 7 bytes, n would have to be 12: then 5 header bytes and 65524 stored bytes bring both
    // data and content to 65536.
    for (int n = 8; n < 400; ++n) {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        QByteArray zeros(n, '\0');
        QByteArray head(1024, '\0');
        z.next_in = reinterpret_cast<Bytef *>(zeros.data());
        z.avail_in = uInt(zeros.size());
        z.next_out = reinterpret_cast<Bytef *>(head.data());
        z.avail_out = uInt(head.size());
        // A sync flush ends on a byte boundary without a final block, so further blocks can be
        // joined on by hand.
        ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
        // avail_out is the unused rest of the buffer; what remains is the compressed head alone.
        head.resize(head.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
        // Content up to the boundary: n + stored; data up to it: head + 5 + stored.
        const int stored = readChunk - int(head.size()) - 5;
        if (n + stored != readChunk)
            continue;
        QByteArray stream = head;
        // Opens a stored block that is not the last one. Its length follows in two little-endian
        // bytes and then inverted: 65524, or 0xFFF4, is written F4 FF 0B 00.
        stream.append(char(0x00));
        stream.append(char(stored & 0xFF)).append(char(stored >> 8));
        stream.append(char(~stored & 0xFF)).append(char((~stored >> 8) & 0xFF));
        // The content must match what the stream unpacks to, because the archive records its size
        // and checksum.
        QByteArray content = zeros + QByteArray(stored, 'x');
        stream += QByteArray(stored, 'x');
        ASSERT_EQ(stream.size(), readChunk);
        // An empty stored block marked as final. It yields no content, so after 64 KiB the checker
        // has used up its input and has all the content, yet has not seen the stream's end.
        stream += QByteArray("\x01\x00\x00\xff\xff", 5);

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("whole.xlsx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oneMemberArchive(stream, content));
        // Closing writes out buffered bytes, so the check sees the whole archive.
        file.close();
        const Status checked = lists::checkWrittenWorkbook(file.fileName());
        EXPECT_TRUE(checked.ok()) << checked.message().toStdString();

        // The same part cut short before its end mark is damaged.
        stream.chop(5);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The archive is rebuilt around the shortened stream, so its sizes and checksum still fit.
        // Only the missing final block can tell the checker that the part is damaged.
        file.write(oneMemberArchive(stream, content));
        file.close();
        EXPECT_FALSE(lists::checkWrittenWorkbook(file.fileName()).ok());
        // One fitting length is enough; the loop exists only to find it.
        return;
    }
    // Reached when no length fitted, so the test cannot pass without having checked an archive.
    FAIL() << "no stream of that shape found";
}
