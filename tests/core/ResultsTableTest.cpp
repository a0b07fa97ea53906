// The names by which the program reads and writes the results tables, held against the tables
// as the program makes them in the shipped databases: each is a field (or index) of its mode's
// table, spelled as stored.
#include "data/ResultsTable.h"

#include "data/Database.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::data;

namespace {

// Each test makes its own results table and reads the definition back from the database, so the
// names are checked against what was stored and not against a second list of fields.
class ResultsTableTest : public test::DataFixture {
protected:
    // The results table of exam 4 made in a shipped database of the given kind, read back.
    TableDef madeIn(ShippedDatabase kind)
    {
        const QString file = kind == ShippedDatabase::Multi ? QStringLiteral("sinav.db") : QStringLiteral("dbs.db");
        EXPECT_TRUE(createShippedDatabase(path(file), kind).ok());
        std::unique_ptr<Database> db = open(file);
        const QString table = resultsTableName(QStringLiteral("4"));
        // The table is made by the call that belongs to the database's kind, and a failure is
        // reported with the status message.
        const Status made = kind == ShippedDatabase::Multi ? CreateMultiCourseResultsTable(*db, table)
                                                           : CreateSingleCourseResultsTable(*db, table);
        EXPECT_TRUE(made.ok()) << made.message().toStdString();
        // The booklet index is a separate step that needs the table to exist already, and only the
        // multi-course table gets it.
        if (kind == ShippedDatabase::Multi)
            EXPECT_TRUE(CreateBookletScoreIndex(*db, table).ok());
        Result<TableDef> def = db->tableDef(table);
        EXPECT_TRUE(def.ok());
        // ASSERT macros need a function that returns nothing, so the checks here are EXPECT and
        // the helper runs on after a failed read. It then gives back a default definition instead
        // of taking a value from a failed result.
        return def.ok() ? def.value() : TableDef{};
    }
};

// Returns void so that ASSERT_GE can leave it. That ends this helper at the first absent name, but
// the calling test carries on.
void expectStored(const TableDef &def, const QStringList &names)
{
    for (const QString &name : names) {
        const int at = def.fieldIndex(name);
        ASSERT_GE(at, 0) << name.toStdString() << " is no field of " << def.name.toStdString();
        // Finding the field is not taken as proof of its spelling: the stored name is compared
        // with QString equality, which tells upper from lower case.
        EXPECT_EQ(def.fields.at(at).name, name) << "spelled as stored";
    }
}

void expectIndex(const TableDef &def, const QString &name, const QStringList &fields)
{
    const IndexDef *index = def.findIndex(name);
    ASSERT_TRUE(index) << name.toStdString();
    EXPECT_EQ(index->name, name) << "spelled as stored";
    // List equality also holds the order of the fields, which for an index of two fields decides
    // how the rows sort.
    EXPECT_EQ(index->fields, fields) << name.toStdString();
}

TEST_F(ResultsTableTest, TheMultiCourseNamesAreTheStoredFields)
{
    using namespace results;
    using namespace results::multi;
    const TableDef def = madeIn(ShippedDatabase::Multi);
    expectStored(def, {examNo, name, number, booklet, answers, total, totalRank});
    QStringList courses;
    // Course slots count from 1 up to and including CourseSlots, while the groups below count from
    // 0.
    for (int k = 1; k <= CourseSlots; ++k) {
        for (CourseFigure f : {CourseFigure::Correct, CourseFigure::Wrong, CourseFigure::Score})
            courses.append(courseField(k, f));
    }
    expectStored(def, courses);
    // Two names written out in full pin the mapping itself: slot 1 has a name of its own, slot 30
    // carries its number.
    EXPECT_EQ(courseField(1, CourseFigure::Correct), QStringLiteral("E_TURD"));
    EXPECT_EQ(courseField(30, CourseFigure::Score), QStringLiteral("E_d30N"));
    QStringList groupFields;
    for (int g = 0; g < GroupCount; ++g) {
        for (GroupFigure f : {GroupFigure::Correct, GroupFigure::Wrong, GroupFigure::Net, GroupFigure::Score})
            groupFields.append(groupField(g, f));
        groupFields.append(groupRank(g));
    }
    expectStored(def, groupFields);
    // Five names a group, the rank last: group 1 takes places 5 to 9, E_GKD to der_GKU. The
    // fifteen names also hold GroupCount to 3. The rank names end differently in each group, so
    // they cannot be formed from one suffix.
    EXPECT_EQ(groupFields, (QStringList{QStringLiteral("E_GYD"), QStringLiteral("E_GYY"), QStringLiteral("E_GYN"),
                                        QStringLiteral("E_GYPUAN"), QStringLiteral("der_GYE"), QStringLiteral("E_GKD"),
                                        QStringLiteral("E_GKY"), QStringLiteral("E_GKN"), QStringLiteral("E_GKPUAN"),
                                        QStringLiteral("der_GKU"), QStringLiteral("E_EBD"), QStringLiteral("E_EBY"),
                                        QStringLiteral("E_EBN"), QStringLiteral("E_EBPUAN"), QStringLiteral("der_EBI")}));
    // This index bears the same name as its one field, so a single constant serves for both. The
    // index on the number has a constant of its own.
    expectIndex(def, name, {name});
    expectIndex(def, totalRank, {totalRank});
    expectIndex(def, numberIndex, {number});
    expectIndex(def, bookletRankIndex, {booklet, totalRank});
}

TEST_F(ResultsTableTest, TheSingleCourseNamesAreTheStoredFields)
{
    using namespace results;
    using namespace results::single;
    const TableDef def = madeIn(ShippedDatabase::Single);
    expectStored(def, {examNo, name, number, booklet, answers, correct, wrong, net, score, rank, groupRank, studentNo});
    expectIndex(def, name, {name});
    expectIndex(def, studentNo, {studentNo});
    expectIndex(def, rank, {rank});
    // The group rank index starts with the number field and has the rank second; the reverse order
    // would fail here.
    expectIndex(def, groupRankIndex, {number, rank});
}

} // namespace
