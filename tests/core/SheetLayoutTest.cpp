// The read sheet of each mode, checked against what the shipped databases store, and the
// rule of which lines are sheets.
#include "sheets/SheetLayout.h"

#include "data/Database.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::sheets;

namespace {

// Holds the fixed-width sheet descriptions to two outside facts: the OSGECICI table of a newly
// created database of each mode, and the rule that decides which lines of a reader file count as
// sheets. The layout test creates one database per mode through the fixture, opens it again and
// walks the layout's columns beside the stored field definitions. The two line tests need no
// database: they hand byte strings straight to isSheetLine and to the column readers, so the state
// of one test does not reach another.
class SheetLayoutTest : public test::DataFixture {};

// Every column of a sheet is a text field of OSGECICI of its mode's database, exactly as wide,
// the columns follow each other without a gap, and the lines are as long as the reader writes
// them.
TEST_F(SheetLayoutTest, TheColumnsAreTheStoredFieldsOfOsgecici)
{
    // The layout is held by reference, not copied, because the last check of the loop compares its
    // address with the one sheetLayout returns.
    struct Case {
        const char *what;
        data::ShippedDatabase kind;
        const SheetLayout &layout;
        QString bookletField;
        int lineBytes;
        int answerRows;
    };
    const Case cases[] = {
        {"multi-course", data::ShippedDatabase::Multi, MultiCourseSheet, QStringLiteral("E_Kit"), 283, 5},
        {"single-course", data::ShippedDatabase::Single, SingleCourseSheet, QStringLiteral("E_Kt"), 134, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QString::fromLatin1(c.what) + QStringLiteral(".db");
        ASSERT_TRUE(data::createShippedDatabase(path(file), c.kind).ok());
        std::unique_ptr<data::Database> db = open(file);
        ASSERT_TRUE(db);
        Result<data::TableDef> def = db->tableDef(QStringLiteral("OSGECICI"));
        ASSERT_TRUE(def.ok());
        // Running sum of the widths seen so far. Each column must start exactly there, so a gap or
        // an overlap fails at the first column it moves, and the final sum must equal lineChars.
        int offset = 0;
        for (const SheetColumn &column : c.layout.columns) {
            SCOPED_TRACE(column.fieldName().toStdString());
            const int at = def->fieldIndex(column.fieldName());
            ASSERT_GE(at, 0);
            const data::FieldDef &field = def->fields.at(at);
            EXPECT_EQ(field.name, column.fieldName()) << "spelled as stored";
            EXPECT_EQ(field.type, data::FieldType::Text);
            EXPECT_EQ(field.size, column.width);
            EXPECT_EQ(column.offset, offset);
            offset += column.width;
        }
        EXPECT_EQ(c.layout.booklet().fieldName(), c.bookletField);
        EXPECT_EQ(c.layout.lineChars(), offset);
        // For the single-course sheet the columns add up to 20 + 11 + 1 + 100 = 132 characters,
        // and its 134 bytes leave two more for CR LF.
        EXPECT_EQ(c.layout.lineBytes(), c.lineBytes);
        EXPECT_EQ(c.layout.answerRows(), c.answerRows);
        EXPECT_EQ(c.layout.answerRows() * AnswerRowWidth, c.layout.answers().width);
        EXPECT_EQ(&sheetLayout(c.kind == data::ShippedDatabase::Multi ? ExamMode::Multi : ExamMode::Single), &c.layout);
    }
}

// The same line can be a sheet for one use and none for the other, so each case states both
// answers.
TEST(SheetLines, WhichLinesAreSheets)
{
    // The two runs fill the name and number columns exactly, 20 + 11 = 31 bytes. With nul20 alone
    // the line ends before the number column, and it still counts as a sheet.
    const QByteArray nul20(20, '\0'), nul11(11, '\0');
    struct Case {
        const char *what;
        QByteArray line;
        bool lastUnended;
        bool import;     // a sheet for "&Kontrol" and the single-course form
        bool evaluation; // a sheet for the single-course evaluation
    };
    const Case cases[] = {
        {"a sheet", "ALİ                 1          A", false, true, true},
        {"an empty line", "", false, false, true},
        {"the end-of-file mark as the last line", "\x1a", true, false, false},
        {"a Ctrl-Z line with a line end after it", "\x1a", false, true, true},
        {"a Ctrl-Z before a name", "\x1a" "ad", true, true, true},
        {"name and number all NUL", nul20 + nul11 + "A", false, true, false},
        {"only the name NUL", nul20 + "12345678901", false, true, true},
        {"a short line of NUL", nul20, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isSheetLine(c.line, c.lastUnended, LineUse::Import, SingleCourseSheet), c.import);
        EXPECT_EQ(isSheetLine(c.line, c.lastUnended, LineUse::SingleCourseEvaluation, SingleCourseSheet), c.evaluation);
    }
}

TEST(SheetLines, AColumnOfALineEndingEarlyIsShorterOrEmpty)
{
    // The name takes bytes 0 to 19 and the number starts at 20 but finds 4 of its 11 bytes.
    // Columns that start past the end give an empty view, not an error.
    const QByteArray line = "ADI                 1234";
    EXPECT_EQ(MultiCourseSheet.name().of(line), QByteArrayView("ADI                 "));
    EXPECT_EQ(MultiCourseSheet.number().of(line), QByteArrayView("1234"));
    EXPECT_TRUE(MultiCourseSheet.booklet().of(line).isEmpty());
    EXPECT_TRUE(MultiCourseSheet.answers().of(line).isEmpty());
}

} // namespace
