/*
 * Creates the tables and indexes of the program's databases, adds later fields to a multi-course
 * database, and writes new database files. For a new file, createShippedDatabase opens it and
 * picks a schema builder; the two mode schemas describe their differences in a ModeTables and hand
 * it to createModeTables, which works through its steps with runSteps. Creation stops at the first
 * failing Status, whereas the start-up upgrades drop failures and carry on. No state is kept
 * between calls: each function works on the connection it is given or opens itself. A table has to
 * exist before its indexes and rows, so the order of steps matters.
 */
#include "data/StoredTables.h"

#include "data/Recordset.h"
#include "data/ResultsTable.h"

#include <functional>

namespace tezra::data {
namespace {

using F = FieldDef;

// Calls the steps in list order and returns the first failure without running the rest; an empty
// list succeeds. The function objects are all built before the loop starts, but their bodies run
// only here, so a step can rely on the tables made by the steps before it.
Status runSteps(std::initializer_list<std::function<Status()>> steps)
{
    for (const auto &step : steps) {
        if (Status s = step(); !s)
            return s;
    }
    return Status::success();
}

} // namespace

// The table comes first because the indexes refer to its fields. Nothing is undone here on
// failure: if the second of three indexes fails, the table and the first index remain and the
// third is not tried.
static Status createTableWithIndexes(Database &db, const QString &name, const QList<FieldDef> &fields,
                                     const QList<IndexDef> &indexes)
{
    if (Status s = db.createTable(name, fields); !s)
        return s;
    for (const IndexDef &index : indexes) {
        if (Status s = db.createIndex(name, index); !s)
            return s;
    }
    return Status::success();
}

Status CreateMultiCourseResultsTable(Database &db, const QString &tableName)
{
    return createTableWithIndexes(db, tableName, multiCourseResultsFields(), multiCourseResultsIndexes());
}

Status CreateSingleCourseResultsTable(Database &db, const QString &tableName)
{
    return createTableWithIndexes(db, tableName, singleCourseResultsFields(), singleCourseResultsIndexes());
}

void EnsureNumberIndex(Database &db, const QString &tableName)
{
    // Finding the index already present is an ordinary case for this call, so the Status is
    // dropped instead of being reported.
    db.createIndex(tableName, results::multi::numberIndexDef()).ignore();
}

Status CreateBookletScoreIndex(Database &db, const QString &tableName)
{
    return db.createIndex(tableName, results::multi::bookletRankIndexDef());
}

void UpgradeExamDatabase(Database &multi)
{
    // Continues the slots that createMultiCourseSchema ends at 12: i = 13 adds Munit13 and
    // Munit13ss, i = 30 the last pair, 36 fields in all. Keep the types and the width 30 equal to
    // those of the first slots. One refused field does not hold up the others.
    for (int i = 13; i <= 30; ++i) {
        multi.addField(QStringLiteral("sabit"), F::text(QStringLiteral("Munit%1").arg(i), 30)).ignore();
        multi.addField(QStringLiteral("sabit"), F::integer(QStringLiteral("Munit%1ss").arg(i))).ignore();
    }
    multi.addField(QStringLiteral("sabit"), F::text(QStringLiteral("Aciklama"), 25)).ignore();
    // createMultiCourseSchema passes an empty frekansExtra, so a new multi-course Frekans gets
    // these fields only here.
    for (const char16_t *name : {u"Ayirici", u"ZorUst", u"AyiriciUstUst", u"AyiriciUstAlt"})
        multi.addField(QStringLiteral("Frekans"), F::single(QString::fromUtf16(name))).ignore();
}

std::unique_ptr<Database> CreateNamesTable(const QString &multiPath, std::unique_ptr<Database> current)
{
    // The old connection is still open at this point, because current owns it until the function
    // returns.
    Result<std::unique_ptr<Database>> reopened = Database::open(multiPath);
    // current gives up its connection only when reopening failed. Otherwise the old connection is
    // destroyed along with the parameter, so the caller must go on with the returned pointer.
    std::unique_ptr<Database> db = reopened.ok() ? reopened.take() : std::move(current);
    // Null here means that reopening failed and no usable connection was passed in; the caller
    // receives that null.
    if (!db)
        return db;
    const QString name = QStringLiteral("Isimler");
    if (!db->hasTable(name)) {
        const QList<FieldDef> fields{F::text(QStringLiteral("Sec_Kod"), 10), F::text(QStringLiteral("Sec_Ad"), 20),
                                     F::text(QStringLiteral("Rezerve1"), 30), F::text(QStringLiteral("Rezerve2"), 30)};
        // The index is tried only on a table created just now; an Isimler that already existed is
        // left untouched. A failure of either step still returns the open connection.
        if (db->createTable(name, fields).ok())
            db->createIndex(name, IndexDef{QStringLiteral("Bir"), {QStringLiteral("Sec_Kod")}}).ignore();
    }
    return db;
}

Status CreateStudentTable(Database &single)
{
    const QString name = QStringLiteral("Ogrenci");
    const QList<FieldDef> fields{F::text(QStringLiteral("s_no"), 4), F::text(QStringLiteral("E_Adi"), 20),
                                 F::text(QStringLiteral("E_Grno"), 3), F::text(QStringLiteral("E_DERNO"), 5)};
    // The third index spans two fields: entries with equal E_Grno are ordered by E_DERNO.
    const QList<IndexDef> indexes{
        IndexDef{QStringLiteral("E_DERNO"), {QStringLiteral("E_DERNO")}},
        IndexDef{QStringLiteral("E_Adi"), {QStringLiteral("E_Adi")}},
        IndexDef{QStringLiteral("E_Grno"), {QStringLiteral("E_Grno"), QStringLiteral("E_DERNO")}}};
    return createTableWithIndexes(single, name, fields, indexes);
}

QStringList requiredTables()
{
    return {QStringLiteral("sabit"),   QStringLiteral("Cevap"),    QStringLiteral("gecicicevap"),
            QStringLiteral("Frekans"), QStringLiteral("Frekans1"), QStringLiteral("ossgenel")};
}

namespace {

QList<FieldDef> keyFields(int width)
{
    QList<FieldDef> f;
    // QChar(b) appends the letter itself, not its code: the first field is sozel_a and the last
    // sozel_e.
    for (char16_t b = u'a'; b <= u'e'; ++b)
        f.append(F::text(QStringLiteral("sozel_") + QChar(b), width));
    return f;
}

// Shared by Frekans and Frekans1, so a field added here appears in both tables and in both modes.
QList<FieldDef> countFields()
{
    QList<FieldDef> f;
    for (const char16_t *name : {u"a", u"B", u"C", u"D", u"E", u"bos", u"gecersiz"})
        f.append(F::longInteger(QString::fromUtf16(name)));
    for (const char16_t *name : {u"yuzdeA", u"yuzdeB", u"yuzdeC", u"yuzdeD", u"yuzdeE", u"yuzdeBos", u"yuzdeG"})
        f.append(F::real(QString::fromUtf16(name)));
    return f;
}

// The tables both mode databases carry; they differ in the widths of the answers, the exam
// definition and the read sheets, and in the fields of the question analysis.
struct ModeTables {
    // Width of the sozel_ fields in Cevap and gecicicevap; the sayisal_ fields do not follow it.
    int answerWidth;
    QList<FieldDef> sabit;
    QList<FieldDef> osgecici;
    // Appended to Frekans as its last fields; Frekans1 does not get them. May be empty.
    QList<FieldDef> frekansExtra;
};

// t.sabit must contain S_NO and TARIH, since indexes are created on both. The steps capture the
// local lists by reference, which holds because runSteps finishes before this function returns.
Status createModeTables(Database &db, const ModeTables &t)
{
    QList<FieldDef> cevap{F::text(QStringLiteral("S_NO"), 4)};
    cevap += keyFields(t.answerWidth);
    // These five are 100 wide in both modes, giving Cevap 11 fields together with S_NO and the
    // sozel_ ones.
    for (char16_t b = u'a'; b <= u'e'; ++b)
        cevap.append(F::text(QStringLiteral("sayisal_") + QChar(b), 100));

    QList<FieldDef> frekans{F::text(QStringLiteral("Kitap"), 1), F::text(QStringLiteral("sozelsayisal"), 30),
                            F::integer(QStringLiteral("soruno")), F::text(QStringLiteral("dogru"), 1)};
    frekans += countFields();
    frekans.append(F::real(QStringLiteral("Zorluk")));
    frekans += t.frekansExtra;

    // Unlike Frekans, this table has grup as its second field and ends after the counts, without
    // Zorluk.
    QList<FieldDef> frekans1{F::text(QStringLiteral("Kitap"), 1), F::text(QStringLiteral("grup"), 3),
                             F::text(QStringLiteral("sozelsayisal"), 30), F::integer(QStringLiteral("soruno")),
                             F::text(QStringLiteral("dogru"), 1)};
    frekans1 += countFields();

    // Index names are looked up elsewhere: findExamConstants selects S_NO on sabit and
    // findExamKeys selects S_No on Cevap, so renaming one breaks the search for an exam.
    // gecicicevap receives one row of defaults as soon as it exists.
    return runSteps({
        [&] { return db.createTable(QStringLiteral("sabit"), t.sabit); },
        [&] { return db.createIndex(QStringLiteral("sabit"), IndexDef{QStringLiteral("S_NO"), {QStringLiteral("S_NO")}}); },
        [&] { return db.createIndex(QStringLiteral("sabit"), IndexDef{QStringLiteral("TARIH"), {QStringLiteral("TARIH")}}); },
        [&] { return db.createTable(QStringLiteral("Cevap"), cevap); },
        [&] { return db.createIndex(QStringLiteral("Cevap"), IndexDef{QStringLiteral("S_No"), {QStringLiteral("S_NO")}}); },
        [&] { return db.createTable(QStringLiteral("gecicicevap"), keyFields(t.answerWidth)); },
        [&] { return db.execute(QStringLiteral("INSERT INTO \"gecicicevap\" DEFAULT VALUES")); },
        [&] { return db.createTable(QStringLiteral("OSGECICI"), t.osgecici); },
        [&] { return db.createTable(QStringLiteral("Frekans"), frekans); },
        [&] {
            return db.createIndex(QStringLiteral("Frekans"),
                                  IndexDef{QStringLiteral("Kitap"),
                                           {QStringLiteral("Kitap"), QStringLiteral("sozelsayisal"), QStringLiteral("soruno")}});
        },
        [&] { return db.createTable(QStringLiteral("Frekans1"), frekans1); },
        [&] {
            return db.createIndex(QStringLiteral("Frekans1"),
                                  IndexDef{QStringLiteral("Kitap"),
                                           {QStringLiteral("Kitap"), QStringLiteral("grup"), QStringLiteral("sozelsayisal"),
                                            QStringLiteral("soruno")}});
        },
        [&] { return db.createTable(QStringLiteral("ossgenel"), {F::text(QStringLiteral("Aciklama"), 50)}); },
    });
}

Status createMultiCourseSchema(Database &db)
{
    // sabit as the start-up upgrade expects to find it: course slots 1 to 12, no description.
    QList<FieldDef> sabit{F::text(QStringLiteral("S_NO"), 4), F::text(QStringLiteral("TARIH"), 10),
                          F::text(QStringLiteral("der_adi"), 50), F::text(QStringLiteral("dy"), 1)};
    for (int i = 1; i <= 12; ++i) {
        sabit.append(F::text(QStringLiteral("Munit%1").arg(i), 30));
        sabit.append(F::integer(QStringLiteral("Munit%1ss").arg(i)));
    }
    sabit.append(F::integer(QStringLiteral("B")));
    sabit.append(F::text(QStringLiteral("aoobp"), 50));
    // The booklet field is E_Kit here but E_Kt in the single-course table, and E_KT is a separate
    // field of this one. ReadSheetFields is given the booklet name for that reason.
    const QList<FieldDef> osgecici{F::text(QStringLiteral("E_Adi"), 20),   F::text(QStringLiteral("E_Grno"), 10),
                                   F::text(QStringLiteral("E_Kit"), 1),    F::text(QStringLiteral("E_CevSos"), 250),
                                   F::text(QStringLiteral("E_DERNO"), 5),  F::text(QStringLiteral("E_KT"), 1),
                                   F::text(QStringLiteral("E_CevFen"), 250)};
    // The common tables come first, so a failure among them leaves Gruplar uncreated.
    return runSteps({
        [&] { return createModeTables(db, ModeTables{250, sabit, osgecici, {}}); },
        [&] {
            return db.createTable(QStringLiteral("Gruplar"),
                                  {F::text(QStringLiteral("E_Grno"), 3), F::text(QStringLiteral("E_GrAd"), 50)});
        },
        [&] { return db.createIndex(QStringLiteral("Gruplar"), IndexDef{QStringLiteral("E_Grno"), {QStringLiteral("E_Grno")}}); },
    });
}

Status createSingleCourseSchema(Database &db)
{
    const QList<FieldDef> sabit{F::text(QStringLiteral("S_NO"), 4),    F::text(QStringLiteral("TARIH"), 10),
                                F::text(QStringLiteral("der_adi"), 50), F::text(QStringLiteral("dy"), 1),
                                F::text(QStringLiteral("SOZ_SAP"), 6),  F::text(QStringLiteral("sosss"), 3),
                                F::text(QStringLiteral("Ders1"), 10)};
    const QList<FieldDef> osgecici{F::text(QStringLiteral("E_Adi"), 20), F::text(QStringLiteral("E_Grno"), 11),
                                   F::text(QStringLiteral("E_Kt"), 1), F::text(QStringLiteral("E_CevSos"), 100),
                                   F::text(QStringLiteral("E_DERNO"), 5)};
    // Answers are 100 wide here against 250 in the multi-course schema, matching E_CevSos above.
    // Ayirici is created at once because UpgradeExamDatabase is meant for the multi-course
    // database.
    return createModeTables(db, ModeTables{100, sabit, osgecici, {F::single(QStringLiteral("Ayirici"))}});
}

// Creates just two tables, with no indexes and no sabit, so the exam look-ups cannot work on this
// database.
Status createPlaceholderSchema(Database &db)
{
    QList<FieldDef> cevap{F::text(QStringLiteral("S_NO"), 4)};
    cevap += keyFields(250);
    return runSteps({
        [&] {
            return db.createTable(QStringLiteral("OSGECICI"),
                                  {F::text(QStringLiteral("E_Adi"), 20), F::text(QStringLiteral("E_Grno"), 10),
                                   F::text(QStringLiteral("E_Kit"), 1), F::text(QStringLiteral("E_CevSos"), 250)});
        },
        [&] { return db.createTable(QStringLiteral("Cevap"), cevap); },
    });
}

} // namespace

Status createShippedDatabase(const QString &path, ShippedDatabase kind)
{
    Result<std::unique_ptr<Database>> created = Database::create(path);
    if (!created)
        return created.status();
    // db owns the connection from here on and closes it on return, whether or not the schema
    // succeeded.
    std::unique_ptr<Database> db = created.take();
    Status s;
    switch (kind) {
    case ShippedDatabase::Multi:
        // As an installed database of the first release: the start-up upgrade adds the later
        // course slots, the description and the analysis fields, and the names table.
        s = createMultiCourseSchema(*db);
        break;
    case ShippedDatabase::Single:
        s = createSingleCourseSchema(*db);
        break;
    case ShippedDatabase::Placeholder:
        s = createPlaceholderSchema(*db);
        break;
    }
    return s;
}

} // namespace tezra::data
