// The results tables, the start-up upgrade, the names and student tables and the shipped
// databases.
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tezra;
using namespace tezra::data;
using tezra::test::addValues;
using tezra::test::columnTexts;
using tezra::test::describe;
using tezra::test::indexNames;

namespace {

using F = FieldDef;

// Expected layouts are written as "name Type" strings, the form in which describe() renders a
// field, so a whole table can be compared with one EXPECT_EQ that is sensitive to order.
QStringList spelled(std::initializer_list<const char16_t *> items)
{
    QStringList out;
    for (const char16_t *i : items)
        out.append(QString::fromUtf16(i));
    return out;
}

// Three Single fields per stem: correct, wrong, net or score.
void appendCourses(QStringList &out, const QStringList &stems)
{
    // The stem GY appends E_GYD, E_GYY and E_GYN, all Single. The three stay together and in this
    // order, since the layouts are compared position by position.
    for (const QString &stem : stems) {
        for (const char16_t *end : {u"D", u"Y", u"N"})
            out.append(u"E_"_qs + stem + QString::fromUtf16(end) + u" Single"_qs);
    }
}

// The multi-course results layout, position by position.
QStringList multiCourseLayout()
{
    // The list grows to 114 entries: 3 leading fields, 9 from three stems, 4 scores, 36 from
    // twelve stems, 8 mixed fields and 54 from the eighteen numbered stems below.
    QStringList f = spelled({u"s_no Text(4)", u"E_Adi Text(20)", u"E_Grno Text(10)"});
    appendCourses(f, spelled({u"GY", u"GK", u"EB"}));
    f += spelled({u"E_GYPUAN Single", u"E_GKPUAN Single", u"E_EBPUAN Single", u"E_KPPUAN Single"});
    appendCourses(f, spelled({u"TUR", u"MAT", u"ITA", u"COG", u"TKU", u"TYU", u"GEL", u"OGR", u"REH", u"PRO", u"OGY", u"OLC"}));
    f += spelled({u"E_ASP Single", u"der_GYE Single", u"der_GKU Single", u"der_EBI Single", u"der_KPS Single",
                  u"E_CEVSOS Text(250)", u"tt Single", u"E_KT Text(1)"});
    // The stems d13 to d30 come after all other fields, giving E_d13D, E_d13Y, E_d13N and so on up
    // to E_d30N.
    QStringList later;
    for (int k = 13; k <= 30; ++k)
        later.append(QStringLiteral("d%1").arg(k));
    appendCourses(f, later);
    return f;
}

QStringList singleCourseLayout()
{
    // 13 leading fields, 24 from eight stems and 16 trailing ones give 53. E_Grno is one character
    // wider here than in the multi-course layout, and E_KT stands near the front instead of before
    // the numbered stems.
    QStringList f = spelled({u"s_no Text(4)", u"E_Adi Text(20)", u"E_Grno Text(11)", u"E_KT Text(1)", u"E_FD Single",
                             u"E_FY Single", u"E_FN Single", u"E_SD Single", u"E_SY Single", u"E_SN Single",
                             u"E_FENPUAN Single", u"E_SOSPUAN Single", u"E_EAPUAN Single"});
    appendCourses(f, spelled({u"MAT", u"FIZ", u"KIM", u"BIY", u"TUR", u"TAR", u"COG", u"FEL"}));
    f += spelled({u"der_fen Single", u"der_sos Single", u"der_ea Single", u"gder_fen Single", u"gder_sos Single",
                  u"gder_ea Single", u"E_CEVFEN Text(100)", u"E_CEVSOS Text(100)", u"tt Single", u"E_FENALAN Single",
                  u"E_SOSALAN Single", u"E_EAALAN Single", u"E_FENAD Single", u"E_SOSAD Single", u"E_EAAD Single",
                  u"E_DERNO Text(5)"});
    return f;
}

// An index over one field. The two-argument form is for an index whose name differs from its
// field, such as Numara on E_Grno; the short form uses one word for both.
IndexDef one(const QString &name, const QString &field) { return IndexDef{name, {field}}; }
IndexDef one(const QString &name) { return one(name, name); }

// The order is part of the expectation, because index lists are compared as lists. It also decides
// what survives a failed creation: der_GYE is sixth, so five indexes precede it, and Numara comes
// last.
const QList<IndexDef> multiIndexes{one(u"E_Adi"_qs),   one(u"E_GYPUAN"_qs), one(u"E_GKPUAN"_qs), one(u"E_EBPUAN"_qs),
                                   one(u"E_KPPUAN"_qs), one(u"der_GYE"_qs),  one(u"der_GKU"_qs),  one(u"der_EBI"_qs),
                                   one(u"der_KPS"_qs),  one(u"Numara"_qs, u"E_Grno"_qs)};
// E_DERNO is third, which the failure test relies on. GrupSos is the only index here over two
// fields, and their order within it counts as well.
const QList<IndexDef> singleIndexes{one(u"E_Adi"_qs), one(u"E_SOSPUAN"_qs), one(u"E_DERNO"_qs), one(u"der_sos"_qs),
                                    IndexDef{u"GrupSos"_qs, {u"E_Grno"_qs, u"der_sos"_qs}}};

// Pairs a creation function with the layout it must produce, so one test body can run over both
// kinds of results table.
struct Layout {
    // Used as the trace label and also as the stem of the database file name, so it must be unique
    // among the layouts and valid in a file name.
    const char *what;
    std::function<Status(Database &, const QString &)> create;
    QStringList fields;
    QList<IndexDef> indexes;
};

QList<Layout> layouts()
{
    return {{"multi-course", CreateMultiCourseResultsTable, multiCourseLayout(), multiIndexes},
            {"single-course", CreateSingleCourseResultsTable, singleCourseLayout(), singleIndexes}};
}

class StoredTablesTest : public test::DataFixture {};

// ---------------------------------------------------------------------------------------
// Results tables

TEST_F(StoredTablesTest, ResultsTablesHaveTheirFieldsAndIndexesInOrder)
{
    // Checks the expected lists themselves first: a stem dropped from them fails here by count,
    // before it can look like a fault in the created table.
    ASSERT_EQ(multiCourseLayout().size(), 114);
    ASSERT_EQ(singleCourseLayout().size(), 53);
    for (const Layout &l : layouts()) {
        SCOPED_TRACE(l.what);
        const QString file = QString::fromLatin1(l.what) + u".db"_qs;
        {
            // The inner scope destroys the creating connection, so the definition checked below is
            // read back from the file through a new one and not from anything the first Database
            // object still holds.
            auto db = create(file);
            ASSERT_TRUE(l.create(*db, u"oss12"_qs).ok());
        }
        auto db = open(file);
        Result<TableDef> def = db->tableDef(u"oss12"_qs);
        ASSERT_TRUE(def.ok());
        EXPECT_EQ(describe(def->fields), l.fields);
        EXPECT_EQ(def->indexes, l.indexes);
        // The results table must be the only one listed, so creation may leave no helper table
        // behind.
        EXPECT_EQ(db->tableNames(), QStringList{u"oss12"_qs});
        // The fields the program writes under other capitals are the same fields.
        auto rs = table(*db, u"oss12"_qs);
        // The layouts spell these s_no, E_KT, E_CEVSOS and tt, so each lookup succeeds only if
        // field names are matched without regard to case.
        for (const QString &name : {u"S_No"_qs, u"E_Kt"_qs, u"e_cevsos"_qs, u"TT"_qs})
            EXPECT_TRUE(rs->hasField(name)) << name.toStdString();
    }
}

TEST_F(StoredTablesTest, CreatingAResultsTableWhoseNameIsTakenChangesNothing)
{
    for (const Layout &l : layouts()) {
        SCOPED_TRACE(l.what);
        auto db = create(QString::fromLatin1(l.what) + u".db"_qs);
        ASSERT_TRUE(l.create(*db, u"oss5"_qs).ok());
        // The extra field, the extra index and the row make this table differ from a fresh one. If
        // the failing call dropped and rebuilt the table, or added anything to it, the comparisons
        // below would show it.
        ASSERT_TRUE(db->addField(u"oss5"_qs, F::text(u"fazla"_qs, 3)).ok());
        ASSERT_TRUE(db->createIndex(u"oss5"_qs, IndexDef{u"kit"_qs, {u"E_KT"_qs}}).ok());
        // This recordset stays open across the refused creations and is read again after each, so
        // the row must also remain reachable through a recordset that was opened earlier.
        auto rs = table(*db, u"oss5"_qs);
        ASSERT_TRUE(addValues(*rs, {{u"E_Adi"_qs, u"Ayşe"_qs}, {u"fazla"_qs, u"x"_qs}}));
        const TableDef before = *db->tableDef(u"oss5"_qs);
        // The second spelling differs only in case and must be refused too, without a second table
        // appearing in the list.
        for (const QString &name : {u"oss5"_qs, u"OSS5"_qs}) {
            const Status s = l.create(*db, name);
            EXPECT_FALSE(s.ok());
            EXPECT_FALSE(s.message().isEmpty());
            const TableDef after = *db->tableDef(u"oss5"_qs);
            EXPECT_EQ(describe(after.fields), describe(before.fields));
            EXPECT_EQ(after.indexes, before.indexes);
            EXPECT_EQ(columnTexts(*rs, u"E_Adi"_qs), QStringList{u"Ayşe"_qs});
            EXPECT_EQ(db->tableNames(), QStringList{u"oss5"_qs});
        }
    }
}

// An index is stored under its table's name, a dot and its own name, and that full name can be
// used only once in a database. An index on another table that already holds the name makes
// creation fail at a chosen step.
TEST_F(StoredTablesTest, ACreationThatFailsAtAnIndexStopsThere)
{
    const struct {
        const char *what;
        std::function<Status(Database &, const QString &)> create;
        const char16_t *clash; // an index of another table that takes the name of this one's
        QStringList fields;
        // The indexes expected to exist after the failure: those that come before the clashing
        // one, in creation order. It is empty when the first index already clashes.
        QStringList made;
    } cases[] = {
        {"multi-course at its sixth index", CreateMultiCourseResultsTable, u"oss7.der_GYE", multiCourseLayout(),
         spelled({u"E_Adi", u"E_GYPUAN", u"E_GKPUAN", u"E_EBPUAN", u"E_KPPUAN"})},
        {"multi-course at its first index", CreateMultiCourseResultsTable, u"oss7.E_Adi", multiCourseLayout(), {}},
        {"single-course at its third index", CreateSingleCourseResultsTable, u"oss7.E_DERNO", singleCourseLayout(),
         spelled({u"E_Adi", u"E_SOSPUAN"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto db = create(QString::fromLatin1(c.what) + u".db"_qs);
        ASSERT_TRUE(db->createTable(u"baska"_qs, {F::integer(u"x"_qs)}).ok());
        // Plain SQL gives the index exactly the stored name that the results table will need
        // later. The name contains a dot, so it has to be quoted to be read as one identifier.
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE INDEX %1 ON \"baska\" (\"x\")").arg(quoted(QString::fromUtf16(c.clash))))
                        .ok());
        const Status s = c.create(*db, u"oss7"_qs);
        EXPECT_FALSE(s.ok());
        Result<TableDef> def = db->tableDef(u"oss7"_qs);
        ASSERT_TRUE(def.ok()) << "the table stays, with all its fields";
        // The fields are created together with the table, before any index, and a failed index
        // does not roll them back. A caller that gets a failure may therefore still find a
        // complete table with too few indexes.
        EXPECT_EQ(describe(def->fields), c.fields);
        EXPECT_EQ(indexNames(*def), c.made);
    }

    // The next multi-course evaluation adds the number index; the others stay missing.
    auto db = open(u"multi-course at its sixth index.db"_qs);
    // Creation stopped at the sixth index and never reached Numara, the tenth. The stored name
    // oss7.der_GYE is still taken in this file, but oss7.Numara is free, so this index can be
    // added.
    EnsureNumberIndex(*db, u"oss7"_qs);
    EXPECT_EQ(indexNames(*db->tableDef(u"oss7"_qs)),
              spelled({u"E_Adi", u"E_GYPUAN", u"E_GKPUAN", u"E_EBPUAN", u"E_KPPUAN", u"Numara"}));
    EXPECT_EQ(describe(db->tableDef(u"oss7"_qs)->fields), multiCourseLayout());
}

TEST_F(StoredTablesTest, EnsureNumberIndexChangesNothingWhenItCannotAddTheIndex)
{
    auto db = create();
    ASSERT_TRUE(CreateMultiCourseResultsTable(*db, u"oss3"_qs).ok());
    ASSERT_TRUE(db->createTable(u"oss4"_qs, {F::text(u"E_Adi"_qs, 20)}).ok()); // no E_Grno
    const QStringList tables = db->tableNames();
    const TableDef three = *db->tableDef(u"oss3"_qs);
    // Four reasons to do nothing: oss3 already has the index, oss9 does not exist, oss4 has no
    // E_Grno to index, and the last name is null. No status is examined, so the unchanged
    // definitions are the evidence.
    for (const QString &name : {u"oss3"_qs, u"oss9"_qs, u"oss4"_qs, QString()}) {
        SCOPED_TRACE(name.toStdString());
        EnsureNumberIndex(*db, name);
        EXPECT_EQ(db->tableNames(), tables);
        EXPECT_EQ(db->tableDef(u"oss3"_qs)->indexes, three.indexes);
        EXPECT_TRUE(db->tableDef(u"oss4"_qs)->indexes.isEmpty());
    }
    // A table that lacks it gets it at the end of its indexes.
    ASSERT_TRUE(db->createTable(u"oss8"_qs, multiCourseResultsFields()).ok());
    ASSERT_TRUE(db->createIndex(u"oss8"_qs, one(u"E_Adi"_qs)).ok());
    // The table was created as oss8, so this call also shows that its name is found whatever its
    // case.
    EnsureNumberIndex(*db, u"OSS8"_qs);
    EXPECT_EQ(db->tableDef(u"oss8"_qs)->indexes, (QList<IndexDef>{one(u"E_Adi"_qs), one(u"Numara"_qs, u"E_Grno"_qs)}));
}

// ---------------------------------------------------------------------------------------
// The start-up upgrade

// sabit of the first release: the exam, its date and institution, slots 1 to 12, the rule.
QList<FieldDef> oldSabit()
{
    // 30 fields: 4 at the front, 12 pairs of MunitN and MunitNss, then B and aoobp. The list seeds
    // the upgrade tests and is also the expected sabit of the shipped multi-course database, so a
    // change here affects both.
    QList<FieldDef> f{F::text(u"S_NO"_qs, 4), F::text(u"TARIH"_qs, 10), F::text(u"der_adi"_qs, 50), F::text(u"dy"_qs, 1)};
    for (int i = 1; i <= 12; ++i) {
        f.append(F::text(QStringLiteral("Munit%1").arg(i), 30));
        f.append(F::integer(QStringLiteral("Munit%1ss").arg(i)));
    }
    f.append(F::integer(u"B"_qs));
    f.append(F::text(u"aoobp"_qs, 50));
    return f;
}

QList<FieldDef> oldFrekans()
{
    // 12 fields: 4 that identify a question, 7 Long counters and Zorluk. The analysis fields are
    // left out on purpose, as the upgrade has to append them.
    QList<FieldDef> f{F::text(u"Kitap"_qs, 1), F::text(u"sozelsayisal"_qs, 30), F::integer(u"soruno"_qs),
                      F::text(u"dogru"_qs, 1)};
    for (const char16_t *n : {u"a", u"B", u"C", u"D", u"E", u"bos", u"gecersiz"})
        f.append(F::longInteger(QString::fromUtf16(n)));
    f.append(F::real(u"Zorluk"_qs));
    return f;
}

// Builds the slot fields the upgrade is expected to append. For the slot given as skip only the
// text field is left out; its ss field is still expected. Thus courseSlots(21, 30, 25) has 19
// entries, with Munit25ss but no Munit25. The default 0 skips nothing.
QStringList courseSlots(int from, int to, int skip = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i) {
        if (i != skip)
            out.append(QStringLiteral("Munit%1 Text(30)").arg(i));
        out.append(QStringLiteral("Munit%1ss Integer").arg(i));
    }
    return out;
}

// The four fields the upgrade appends to Frekans, in this order, after the fields already there.
const QStringList analysisFields = spelled({u"Ayirici Single", u"ZorUst Single", u"AyiriciUstUst Single", u"AyiriciUstAlt Single"});

TEST_F(StoredTablesTest, TheUpgradeAddsEachMissingFieldInOrderAndKeepsWhatExists)
{
    QList<FieldDef> partly = oldSabit();
    for (int i = 13; i <= 20; ++i) {
        partly.append(F::text(QStringLiteral("Munit%1").arg(i), 30));
        partly.append(F::integer(QStringLiteral("Munit%1ss").arg(i)));
    }
    // The upgrade must take this for Munit25 by name alone, ignoring case and type: it stays an
    // Integer and no second field is added. Munit25ss is still missing and gets appended, hence
    // the skip of 25 in the expected list.
    partly.append(F::integer(u"munit25"_qs)); // of another type, and spelled otherwise
    // The upgrade would add this field with a width of 25. As it exists with 50 it must stay so,
    // and the expected list for this case has no Aciklama after the slots.
    partly.append(F::text(u"Aciklama"_qs, 50));

    const struct {
        const char *what;
        QList<FieldDef> sabit;
        // Whether the database has a Frekans table before the upgrade; without one the upgrade
        // must still complete its work on sabit.
        bool frekans;
        QStringList sabitAfter;
    } cases[] = {
        {"first release", oldSabit(), true, describe(oldSabit()) + courseSlots(13, 30) + QStringList{u"Aciklama Text(25)"_qs}},
        {"slots to 20 and a description of 50", partly, true,
         describe(partly) + courseSlots(21, 30, 25)},
        {"no analysis table", oldSabit(), false,
         describe(oldSabit()) + courseSlots(13, 30) + QStringList{u"Aciklama Text(25)"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QString::fromLatin1(c.what) + u".db"_qs;
        {
            auto db = create(file);
            ASSERT_TRUE(db->createTable(u"sabit"_qs, c.sabit).ok());
            ASSERT_TRUE(db->createIndex(u"sabit"_qs, one(u"S_NO"_qs)).ok());
            // Declared after db and so destroyed before it when the scope ends; the recordset
            // never outlives its connection.
            auto sabit = table(*db, u"sabit"_qs);
            // One row with values in the last old slot, to show below that adding fields keeps the
            // existing data.
            ASSERT_TRUE(addValues(*sabit, {{u"S_NO"_qs, u"1"_qs}, {u"Munit12"_qs, u"Fizik"_qs}, {u"Munit12ss"_qs, 20}}));
            if (c.frekans) {
                ASSERT_TRUE(db->createTable(u"frekans"_qs, oldFrekans()).ok());
                ASSERT_TRUE(db->createIndex(u"frekans"_qs, IndexDef{u"Kitap"_qs, {u"Kitap"_qs, u"sozelsayisal"_qs, u"soruno"_qs}})
                                .ok());
                auto frekans = table(*db, u"Frekans"_qs);
                ASSERT_TRUE(addValues(*frekans, {{u"Kitap"_qs, u"A"_qs}, {u"soruno"_qs, 3}, {u"a"_qs, 12}}));
            }
        }
        auto db = open(file);
        // The upgrade runs at every start, so the second pass must find each field present and
        // leave the same definition, indexes and row.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "first start" : "second start");
            UpgradeExamDatabase(*db);
            Result<TableDef> sabit = db->tableDef(u"sabit"_qs);
            ASSERT_TRUE(sabit.ok());
            EXPECT_EQ(describe(sabit->fields), c.sabitAfter);
            EXPECT_EQ(indexNames(*sabit), QStringList{u"S_NO"_qs});
            auto rs = table(*db, u"sabit"_qs);
            EXPECT_EQ(rs->recordCount(), 1);
            EXPECT_EQ(rs->value(u"Munit12"_qs).toString(), u"Fizik"_qs);
            EXPECT_EQ(rs->value(u"Munit12ss"_qs).toInt(), 20);
            // Slot 30 exists after the upgrade in all three cases, but the row is older than the
            // field, so its value is null and not an empty text.
            EXPECT_FALSE(rs->value(u"Munit30"_qs).isValid());
            if (c.frekans) {
                Result<TableDef> frekans = db->tableDef(u"Frekans"_qs);
                EXPECT_EQ(describe(frekans->fields), describe(oldFrekans()) + analysisFields);
                EXPECT_EQ(indexNames(*frekans), QStringList{u"Kitap"_qs});
                auto f = table(*db, u"Frekans"_qs);
                // The value was written to the field as "a" and is read as "A", which again relies
                // on names matching without regard to case.
                EXPECT_EQ(f->value(u"A"_qs).toInt(), 12);
                EXPECT_FALSE(f->value(u"Ayirici"_qs).isValid()) << "new fields are empty in rows that exist";
            } else {
                EXPECT_FALSE(db->hasTable(u"Frekans"_qs)) << "the upgrade creates no table";
            }
        }
    }
}

TEST_F(StoredTablesTest, TheNamesTableIsMadeOnANewConnectionWhenMissing)
{
    // The shipped multi-course database has no Isimler table, so the first call below has to
    // create it.
    ASSERT_TRUE(createShippedDatabase(path(u"sinav.db"_qs), ShippedDatabase::Multi).ok());
    const QList<FieldDef> isimler{F::text(u"Sec_Kod"_qs, 10), F::text(u"Sec_Ad"_qs, 20), F::text(u"Rezerve1"_qs, 30),
                                  F::text(u"Rezerve2"_qs, 30)};
    auto first = open(u"sinav.db"_qs);
    // Kept only to compare addresses. CreateNamesTable takes over the connection and releases it
    // once it has opened its own, so this pointer must not be dereferenced afterwards.
    Database *given = first.get();
    std::unique_ptr<Database> db = CreateNamesTable(path(u"sinav.db"_qs), std::move(first));
    ASSERT_TRUE(db && db->isOpen());
    EXPECT_NE(db.get(), given) << "a connection of its own";
    EXPECT_EQ(Database::openConnectionCount(path(u"sinav.db"_qs)), 1) << "the given one is released";
    EXPECT_EQ(describe(db->tableDef(u"Isimler"_qs)->fields), describe(isimler));
    EXPECT_EQ(db->tableDef(u"Isimler"_qs)->indexes, QList<IndexDef>{one(u"Bir"_qs, u"Sec_Kod"_qs)});

    // A second start keeps the table, its rows and its index.
    {
        // The scope ends the recordset before db is handed to CreateNamesTable, which releases the
        // connection the recordset was opened on.
        auto rs = table(*db, u"isimler"_qs);
        ASSERT_TRUE(addValues(*rs, {{u"Sec_Kod"_qs, u"2024001"_qs}, {u"Sec_Ad"_qs, u"Ayşe Yılmaz"_qs}}));
    }
    const QStringList tables = db->tableNames();
    // Ownership goes in and comes back: db is empty after the move and is usable again only
    // through the returned pointer.
    db = CreateNamesTable(path(u"sinav.db"_qs), std::move(db));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->tableNames(), tables);
    auto rs = table(*db, u"Isimler"_qs);
    // The index has to be chosen before seek, which looks the key up in it. Bir covers Sec_Kod, so
    // the key is a code, and the row found supplies the name.
    ASSERT_TRUE(rs->setIndex(u"Bir"_qs).ok());
    ASSERT_TRUE(rs->seek({u"2024001"_qs}).ok());
    EXPECT_EQ(rs->value(1).toString(), u"Ayşe Yılmaz"_qs) << "the name is the field at position 1";
    rs.reset();

    // When the file cannot be opened again, the given connection is kept and used.
    auto elsewhere = create(u"baska.db"_qs);
    Database *kept = elsewhere.get();
    // There is no yok.db, and the attempt to open it must not create one. The table is then made
    // through the connection passed in, so Isimler ends up in baska.db.
    std::unique_ptr<Database> same = CreateNamesTable(path(u"yok.db"_qs), std::move(elsewhere));
    EXPECT_EQ(same.get(), kept);
    EXPECT_TRUE(same->hasTable(u"Isimler"_qs));
    EXPECT_FALSE(QFileInfo::exists(path(u"yok.db"_qs)));
    // With neither a file to open nor a connection to fall back on, the result is null, so callers
    // have to check it.
    EXPECT_EQ(CreateNamesTable(path(u"yok.db"_qs), nullptr), nullptr);
}

TEST_F(StoredTablesTest, TheStudentTableIsMadeOnceAndStopsAtItsFirstFailure)
{
    ASSERT_TRUE(createShippedDatabase(path(u"dbs.db"_qs), ShippedDatabase::Single).ok());
    auto db = open(u"dbs.db"_qs);
    ASSERT_TRUE(CreateStudentTable(*db).ok());
    const TableDef ogrenci = *db->tableDef(u"Ogrenci"_qs);
    EXPECT_EQ(describe(ogrenci.fields), spelled({u"s_no Text(4)", u"E_Adi Text(20)", u"E_Grno Text(3)", u"E_DERNO Text(5)"}));
    // The order matters for the failure case below: E_DERNO is made first, E_Adi second and the
    // two-field E_Grno last.
    EXPECT_EQ(ogrenci.indexes, (QList<IndexDef>{one(u"E_DERNO"_qs), one(u"E_Adi"_qs),
                                                IndexDef{u"E_Grno"_qs, {u"E_Grno"_qs, u"E_DERNO"_qs}}}));
    EXPECT_EQ(table(*db, u"Ogrenci"_qs)->recordCount(), 0);
    const QStringList tables = db->tableNames();
    EXPECT_FALSE(CreateStudentTable(*db).ok()) << "every later start stops at the table";
    EXPECT_EQ(db->tableNames(), tables);
    EXPECT_EQ(db->tableDef(u"Ogrenci"_qs)->indexes, ogrenci.indexes);

    auto other = create(u"diger.db"_qs);
    ASSERT_TRUE(other->createTable(u"baska"_qs, {F::integer(u"x"_qs)}).ok());
    // Takes the stored name of the second index, so creation succeeds for the table and E_DERNO,
    // fails at E_Adi and never tries E_Grno. As with the results tables, what was made before the
    // failure stays.
    ASSERT_TRUE(other->execute(u"CREATE INDEX \"Ogrenci.E_Adi\" ON \"baska\" (\"x\")"_qs).ok());
    EXPECT_FALSE(CreateStudentTable(*other).ok());
    EXPECT_EQ(indexNames(*other->tableDef(u"Ogrenci"_qs)), QStringList{u"E_DERNO"_qs});
}

// ---------------------------------------------------------------------------------------
// The shipped databases

struct ShippedTable {
    QString name;
    QStringList fields; // empty: not checked field by field
    // Compared for every table, even one whose fields are not checked, so an empty list states
    // that the table has no index.
    QList<IndexDef> indexes;
};

// The fields shared by Cevap and gecicicevap, for books a to e. Only Cevap has the leading S_NO,
// so keys(250, true) gives 6 fields and keys(250, false) gives 5.
QStringList keys(int width, bool withExam)
{
    QStringList f;
    if (withExam)
        f.append(u"S_NO Text(4)"_qs);
    for (const char16_t *b : {u"a", u"b", u"c", u"d", u"e"})
        f.append(u"sozel_"_qs + QString::fromUtf16(b) + QStringLiteral(" Text(%1)").arg(width));
    return f;
}

QStringList counts()
{
    // 14 fields shared by Frekans and Frekans1: 7 Long counters followed by 7 Double percentages.
    // Only the first counter is written in lower case.
    QStringList f;
    for (const char16_t *n : {u"a", u"B", u"C", u"D", u"E", u"bos", u"gecersiz"})
        f.append(QString::fromUtf16(n) + u" Long"_qs);
    for (const char16_t *n : {u"yuzdeA", u"yuzdeB", u"yuzdeC", u"yuzdeD", u"yuzdeE", u"yuzdeBos", u"yuzdeG"})
        f.append(QString::fromUtf16(n) + u" Double"_qs);
    return f;
}

TEST_F(StoredTablesTest, TheShippedDatabasesHoldExactlyTheirTables)
{
    // The sozel fields are 250 wide in the multi-course database and 100 in the single-course one,
    // while the sayisal fields added below are 100 in both.
    QStringList cevapMulti = keys(250, true);
    QStringList cevapSingle = keys(100, true);
    for (const char16_t *b : {u"a", u"b", u"c", u"d", u"e"}) {
        cevapMulti.append(u"sayisal_"_qs + QString::fromUtf16(b) + u" Text(100)"_qs);
        cevapSingle.append(u"sayisal_"_qs + QString::fromUtf16(b) + u" Text(100)"_qs);
    }
    const QList<IndexDef> sabitIndexes{one(u"S_NO"_qs), one(u"TARIH"_qs)};
    // The index is S_No while its field is S_NO, so the form with two arguments is needed.
    const IndexDef cevapIndex = one(u"S_No"_qs, u"S_NO"_qs);
    const IndexDef frekansIndex{u"Kitap"_qs, {u"Kitap"_qs, u"sozelsayisal"_qs, u"soruno"_qs}};
    // Frekans1 has grup as its second field, and its index takes grup in the same place, between
    // the book and the section.
    const IndexDef frekans1Index{u"Kitap"_qs, {u"Kitap"_qs, u"grup"_qs, u"sozelsayisal"_qs, u"soruno"_qs}};
    const QStringList frekansHead = spelled({u"Kitap Text(1)", u"sozelsayisal Text(30)", u"soruno Integer", u"dogru Text(1)"});
    const QStringList frekans1Head =
        spelled({u"Kitap Text(1)", u"grup Text(3)", u"sozelsayisal Text(30)", u"soruno Integer", u"dogru Text(1)"});

    const struct {
        ShippedDatabase kind;
        const char16_t *file;
        QList<ShippedTable> tables;
    } databases[] = {
        {ShippedDatabase::Multi,
         u"sinav.db",
         {{u"sabit"_qs, describe(oldSabit()), sabitIndexes},
          {u"Cevap"_qs, cevapMulti, {cevapIndex}},
          {u"gecicicevap"_qs, keys(250, false), {}},
          {u"OSGECICI"_qs,
           spelled({u"E_Adi Text(20)", u"E_Grno Text(10)", u"E_Kit Text(1)", u"E_CevSos Text(250)", u"E_DERNO Text(5)",
                    u"E_KT Text(1)", u"E_CevFen Text(250)"}),
           {}},
          {u"Frekans"_qs, frekansHead + counts() + QStringList{u"Zorluk Double"_qs}, {frekansIndex}},
          {u"Frekans1"_qs, frekans1Head + counts(), {frekans1Index}},
          {u"ossgenel"_qs, {}, {}},
          {u"Gruplar"_qs, spelled({u"E_Grno Text(3)", u"E_GrAd Text(50)"}), {one(u"E_Grno"_qs)}}}},
        {ShippedDatabase::Single,
         u"dbs.db",
         {{u"sabit"_qs,
           spelled({u"S_NO Text(4)", u"TARIH Text(10)", u"der_adi Text(50)", u"dy Text(1)", u"SOZ_SAP Text(6)",
                    u"sosss Text(3)", u"Ders1 Text(10)"}),
           sabitIndexes},
          {u"Cevap"_qs, cevapSingle, {cevapIndex}},
          {u"gecicicevap"_qs, keys(100, false), {}},
          {u"OSGECICI"_qs,
           spelled({u"E_Adi Text(20)", u"E_Grno Text(11)", u"E_Kt Text(1)", u"E_CevSos Text(100)", u"E_DERNO Text(5)"}),
           {}},
          {u"Frekans"_qs, frekansHead + counts() + spelled({u"Zorluk Double", u"Ayirici Single"}), {frekansIndex}},
          {u"Frekans1"_qs, frekans1Head + counts(), {frekans1Index}},
          {u"ossgenel"_qs, {}, {}}}},
        {ShippedDatabase::Placeholder,
         u"gecici.db",
         {{u"OSGECICI"_qs, {}, {}}, {u"Cevap"_qs, {}, {}}}},
    };
    for (const auto &d : databases) {
        const QString file = QString::fromUtf16(d.file);
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(createShippedDatabase(path(file), d.kind).ok());
        EXPECT_FALSE(createShippedDatabase(path(file), d.kind).ok()) << "an existing file is not overwritten";
        auto db = open(file);
        // The names are collected in the order the tables are listed above, which is not
        // alphabetical, and tableNames() must return them in that same order.
        QStringList expected;
        for (const ShippedTable &t : d.tables)
            expected.append(t.name);
        EXPECT_EQ(db->tableNames(), expected);
        for (const ShippedTable &t : d.tables) {
            SCOPED_TRACE(t.name.toStdString());
            Result<TableDef> def = db->tableDef(t.name);
            ASSERT_TRUE(def.ok());
            // An empty list means the fields are not compared; such a table must still exist, have
            // the listed indexes and open.
            if (!t.fields.isEmpty()) {
                EXPECT_EQ(describe(def->fields), t.fields);
            }
            EXPECT_EQ(def->indexes, t.indexes);
            EXPECT_TRUE(db->openTable(t.name).ok());
        }
        // The placeholder holds only OSGECICI and Cevap, so it has no gecicicevap row to check and
        // is not held to the list of required tables.
        if (d.kind != ShippedDatabase::Placeholder) {
            for (const QString &required : requiredTables())
                EXPECT_TRUE(db->openTable(required).ok()) << required.toStdString();
            auto gecici = table(*db, u"gecicicevap"_qs);
            EXPECT_EQ(gecici->recordCount(), 1) << "exactly its one row";
            // The single row is there but its field is null, so code that edits the current row
            // finds one without having to add it.
            EXPECT_FALSE(gecici->value(u"sozel_a"_qs).isValid());
            for (const QString &t : expected) {
                if (t != u"gecicicevap") {
                    EXPECT_EQ(table(*db, t)->recordCount(), 0) << t.toStdString();
                }
            }
        }
    }

    // At the first start the multi-course database gets what later releases added.
    auto multi = open(u"sinav.db"_qs);
    // Runs both start-up steps on a real shipped file: first the fields missing from existing
    // tables, then the names table, which takes over the connection and returns the one to use
    // from here on.
    UpgradeExamDatabase(*multi);
    multi = CreateNamesTable(path(u"sinav.db"_qs), std::move(multi));
    // Isimler is created after all shipped tables and so comes last in the list.
    EXPECT_EQ(multi->tableNames().last(), u"Isimler"_qs);
    EXPECT_EQ(describe(multi->tableDef(u"sabit"_qs)->fields),
              describe(oldSabit()) + courseSlots(13, 30) + QStringList{u"Aciklama Text(25)"_qs});
    // The shipped multi-course Frekans ends with Zorluk, so all four analysis fields are appended.
    // The single-course one already has Ayirici and is not upgraded here.
    EXPECT_EQ(describe(multi->tableDef(u"Frekans"_qs)->fields),
              frekansHead + counts() + QStringList{u"Zorluk Double"_qs} + analysisFields);
}

} // namespace
