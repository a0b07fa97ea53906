#include "sheets/ReaderFile.h"

#include "base/Cp1254Codec.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tezra;
using tezra::test::addValues;
using tezra::test::columnTexts;

namespace {

QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

// Bytes that a lossy reading would change: Turkish letters, the bytes the code page leaves
// undefined, lower case, "*" and digits.
const QByteArray oddAnswers = QByteArray("\x81\x8D\x8E\x8F\x90\x9D\x9E") + "abc*0129" + "\xD0\xDD\xDE\xF0\xFD\xFE";

// A multi-course line from its fields, each filled up to its width.
QByteArray multiLine(const QByteArray &name, const QByteArray &number, const QByteArray &booklet,
                     const QByteArray &answers)
{
    return name.leftJustified(20, ' ') + number.leftJustified(10, ' ') + booklet.leftJustified(1, ' ')
           + answers.leftJustified(250, ' ');
}

QByteArray singleLine(const QByteArray &name, const QByteArray &number, const QByteArray &booklet,
                      const QByteArray &answers)
{
    return name.leftJustified(20, ' ') + number.leftJustified(11, ' ') + booklet.leftJustified(1, ' ')
           + answers.leftJustified(100, ' ');
}

QString text(const QByteArray &bytes)
{
    return cp1254::decode(bytes);
}

class ReaderFile : public test::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        ASSERT_TRUE(data::createShippedDatabase(path(QStringLiteral("sinav.db")), data::ShippedDatabase::Multi).ok());
        ASSERT_TRUE(data::createShippedDatabase(path(QStringLiteral("dbs.db")), data::ShippedDatabase::Single).ok());
        multiDb = open(QStringLiteral("sinav.db"));
        singleDb = open(QStringLiteral("dbs.db"));
        ASSERT_TRUE(multiDb && singleDb);
        multi = table(*multiDb, QStringLiteral("OSGECICI"));
        single = table(*singleDb, QStringLiteral("OSGECICI"));
        ASSERT_TRUE(multi && single);
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The values of one row of OSGECICI, by field name.
    static QStringList row(data::Recordset &rs, int position, const QStringList &fields)
    {
        EXPECT_TRUE(rs.setAbsolutePosition(position).ok());
        QStringList out;
        for (const QString &f : fields) {
            const QVariant v = rs.value(f);
            out.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return out;
    }

    // A single-course OSGECICI of the reader's four columns, in a database of the test's own.
    static void createSingleSheetTable(data::Database &db)
    {
        ASSERT_TRUE(db.createTable(QStringLiteral("OSGECICI"),
                                   {data::FieldDef::text(QStringLiteral("E_Adi"), 20),
                                    data::FieldDef::text(QStringLiteral("E_Grno"), 11),
                                    data::FieldDef::text(QStringLiteral("E_Kt"), 1),
                                    data::FieldDef::text(QStringLiteral("E_CevSos"), 100)})
                        .ok());
    }

    void addMultiSheet(const QString &name)
    {
        ASSERT_TRUE(addValues(*multi, {{QStringLiteral("E_Adi"), name}, {QStringLiteral("E_Grno"), QStringLiteral("1")},
                                       {QStringLiteral("E_Kit"), QStringLiteral("A")},
                                       {QStringLiteral("E_CevSos"), QStringLiteral("ABCDE")}}));
    }

    const QStringList multiFields{QStringLiteral("E_Adi"), QStringLiteral("E_Grno"), QStringLiteral("E_Kit"),
                                  QStringLiteral("E_CevSos")};
    const QStringList singleFields{QStringLiteral("E_Adi"), QStringLiteral("E_Grno"), QStringLiteral("E_Kt"),
                                   QStringLiteral("E_CevSos"), QStringLiteral("E_DERNO")};

    test::ScriptedUserInterface ui;
    std::unique_ptr<data::Database> multiDb, singleDb;
    std::unique_ptr<data::Recordset> multi, single;
};

struct LineCase {
    const char *what;
    QByteArray line;
    QList<QByteArray> fields; // E_Adi, E_Grno, E_Kit/E_Kt, E_CevSos as stored; none when skipped
    QByteArray written;       // the line written back, without CR LF
};

TEST_F(ReaderFile, MultiCourseLinesAreCutIntoTheirColumnsAndWrittenBackAtFullWidth)
{
    const QByteArray full = multiLine("Çağlar Şükrü", "2024000017", "B", oddAnswers);
    const QList<LineCase> cases{
        {"281 characters", full, {full.left(20), full.mid(20, 10), "B", full.mid(31)}, full},
        {"300 characters", full + QByteArray(19, 'Z'), {full.left(20), full.mid(20, 10), "B", full.mid(31)}, full},
        {"25 characters", "Ali Veli            12345", {"Ali Veli            ", "12345", "", ""},
         multiLine("Ali Veli", "12345", "", "")},
        // Alone at the end of the file it is filler, as the evaluation reads it (before a sheet
        // it is a sheet: TrailingFillerHoldsNoSheet).
        {"20 blanks", blanks(20), {}, {}},
        {"a lower-case booklet", multiLine("x", "1", "c", "e"), {"x" + blanks(19), "1" + blanks(9), "c", "e" + blanks(249)},
         multiLine("x", "1", "c", "e")},
        {"an empty line", "", {}, {}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("oku.dat"), c.line + "\r\n");
        Result<int> count = sheets::ImportSheetsMulti(path(QStringLiteral("oku.dat")), *multiDb, *multi);
        ASSERT_TRUE(count.ok()) << count.message().toStdString();
        EXPECT_FALSE(ui.busy) << "the normal pointer is back";
        if (c.fields.isEmpty()) {
            EXPECT_EQ(*count, 0);
            EXPECT_EQ(multi->recordCount(), 0);
        } else {
            EXPECT_EQ(*count, 1);
            ASSERT_EQ(multi->recordCount(), 1);
            QStringList expected;
            for (const QByteArray &f : c.fields)
                expected.append(text(f));
            EXPECT_EQ(row(*multi, 0, multiFields), expected);
        }
        ASSERT_TRUE(sheets::WriteBackSheetsMulti(path(QStringLiteral("oku.dat")), *multi).ok());
        EXPECT_EQ(bytesOf(QStringLiteral("oku.dat")), c.written.isEmpty() ? QByteArray() : c.written + "\r\n");
    }
}

TEST_F(ReaderFile, SingleCourseLinesAreCutIntoTheirColumnsAndABlankBookletIsA)
{
    const QByteArray full = singleLine("Gülşen Işık", "20240001234", "D", oddAnswers);
    const QList<LineCase> cases{
        {"132 characters", full, {full.left(20), full.mid(20, 11), "D", full.mid(32)}, full},
        {"a blank booklet", singleLine("x", "1", " ", "A"), {"x" + blanks(19), "1" + blanks(10), "A", "A" + blanks(99)},
         singleLine("x", "1", "A", "A")},
        {"31 characters: no booklet", singleLine("x", "12345678901", "", "").left(31),
         {"x" + blanks(19), "12345678901", "", ""}, singleLine("x", "12345678901", "", "")},
        {"150 characters", full + QByteArray(18, '9'), {full.left(20), full.mid(20, 11), "D", full.mid(32)}, full},
        {"an empty line", "", {}, {}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("DBS.dat"), c.line + "\r\n");
        Status s = sheets::ImportSheetsSingle(path(QStringLiteral("DBS.dat")), *singleDb, *single);
        ASSERT_TRUE(s.ok()) << s.message().toStdString();
        if (c.fields.isEmpty()) {
            EXPECT_EQ(single->recordCount(), 0);
        } else {
            ASSERT_EQ(single->recordCount(), 1);
            QStringList expected;
            for (const QByteArray &f : c.fields)
                expected.append(text(f));
            expected.append(QString()); // E_DERNO is written empty, not left Null
            EXPECT_EQ(row(*single, 0, singleFields), expected);
        }
        ASSERT_TRUE(sheets::WriteBackSheetsSingle(path(QStringLiteral("DBS.dat")), *single).ok());
        EXPECT_EQ(bytesOf(QStringLiteral("DBS.dat")), c.written.isEmpty() ? QByteArray() : c.written + "\r\n");
    }
}

// Every byte but the line breaks, in the names, numbers and answers of a file of many lines:
// the file comes back byte for byte.
TEST_F(ReaderFile, AFileAsTheReaderWritesItComesBackByteForByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    QByteArray multiFile, singleFile;
    for (int i = 0; i < 40; ++i) {
        const QByteArray rotated = all.mid(i * 7 % all.size()) + all.left(i * 7 % all.size());
        multiFile += multiLine(rotated.left(20), rotated.mid(20, 10), rotated.mid(30, 1), rotated.mid(31, 250)) + "\r\n";
        singleFile += singleLine(rotated.left(20), rotated.mid(20, 11), i % 2 ? " " : rotated.mid(31, 1),
                                 rotated.mid(40, 100));
        singleFile += "\r\n";
    }
    // A blank single-course booklet comes back as "A".
    QByteArray singleExpected = singleFile;
    for (qsizetype at = 31; at < singleExpected.size(); at += 134) {
        if (singleExpected.at(at) == ' ')
            singleExpected[at] = 'A';
    }

    writeFile(QStringLiteral("oku.dat"), multiFile);
    Result<int> count = sheets::ImportSheetsMulti(path(QStringLiteral("oku.dat")), *multiDb, *multi);
    ASSERT_TRUE(count.ok()) << count.message().toStdString();
    EXPECT_EQ(*count, 40);
    ASSERT_TRUE(sheets::WriteBackSheetsMulti(path(QStringLiteral("oku.dat")), *multi).ok());
    EXPECT_EQ(bytesOf(QStringLiteral("oku.dat")), multiFile);

    writeFile(QStringLiteral("DBS.dat"), singleFile);
    ASSERT_TRUE(sheets::ImportSheetsSingle(path(QStringLiteral("DBS.dat")), *singleDb, *single).ok());
    EXPECT_EQ(single->recordCount(), 40);
    ASSERT_TRUE(sheets::WriteBackSheetsSingle(path(QStringLiteral("DBS.dat")), *single).ok());
    EXPECT_EQ(bytesOf(QStringLiteral("DBS.dat")), singleExpected);
}

// Lines end at CR LF, at a CR or an LF alone and at the end of the file; empty lines hold no
// sheet and leave the file at the next write-back; the rows keep the file's order.
TEST_F(ReaderFile, ImportReplacesTheRowsByTheFileInItsOrder)
{
    addMultiSheet(QStringLiteral("eski 1"));
    addMultiSheet(QStringLiteral("eski 2"));
    addMultiSheet(QStringLiteral("eski 3"));
    writeFile(QStringLiteral("oku.dat"), "bir\r\n\r\niki\nuc\r\r\ndort");
    Result<int> count = sheets::ImportSheetsMulti(path(QStringLiteral("oku.dat")), *multiDb, *multi);
    ASSERT_TRUE(count.ok()) << count.message().toStdString();
    EXPECT_EQ(*count, 4);
    EXPECT_EQ(columnTexts(*multi, QStringLiteral("E_Adi")),
              (QStringList{QStringLiteral("bir"), QStringLiteral("iki"), QStringLiteral("uc"), QStringLiteral("dort")}));
    EXPECT_FALSE(multiDb->inTransaction());

    ASSERT_TRUE(sheets::WriteBackSheetsMulti(path(QStringLiteral("oku.dat")), *multi).ok());
    EXPECT_EQ(bytesOf(QStringLiteral("oku.dat")), multiLine("bir", "", "", "") + "\r\n" + multiLine("iki", "", "", "")
                                                      + "\r\n" + multiLine("uc", "", "", "") + "\r\n"
                                                      + multiLine("dort", "", "", "") + "\r\n");
}

// The reader's program ends a file with an end-of-file mark (Ctrl-Z) after the last line:
// no sheet, in either mode, with or without a line end after the last line. A Ctrl-Z that
// begins a line of characters is a sheet's name like any other.
TEST_F(ReaderFile, TheEndOfFileMarkIsNoSheet)
{
    const QByteArray a = multiLine("bir", "1", "A", "AB"), b = multiLine("iki", "2", "B", "BA");
    const QByteArray s1 = singleLine("bir", "1", "A", "AB"), s2 = singleLine("iki", "2", "B", "BA");
    struct Case {
        const char *what;
        bool multiCourse;
        QByteArray bytes;
        QStringList names;
    };
    const Case cases[] = {
        {"multi-course, after the last line end", true, a + "\r\n" + b + "\r\n\x1a", {u"bir"_qs, u"iki"_qs}},
        {"multi-course, right after the last line", true, a + "\r\n" + b + "\x1a", {u"bir"_qs, u"iki"_qs}},
        {"single-course, after the last line end", false, s1 + "\r\n" + s2 + "\r\n\x1a", {u"bir"_qs, u"iki"_qs}},
        {"a Ctrl-Z that begins a name", true, a + "\r\n\x1a" "ad\r\n", {u"bir"_qs, QChar(0x1a) + u"ad"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(u"oku.dat"_qs, c.bytes);
        data::Recordset &rs = c.multiCourse ? *multi : *single;
        Status imported = c.multiCourse ? sheets::ImportSheetsMulti(path(u"oku.dat"_qs), *multiDb, rs).status()
                                        : sheets::ImportSheetsSingle(path(u"oku.dat"_qs), *singleDb, rs);
        ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
        QStringList names;
        for (const QString &n : columnTexts(rs, u"E_Adi"_qs))
            names.append(n.trimmed());
        EXPECT_EQ(names, c.names);
        // Written back, the file holds the sheets and nothing the next evaluation would grade.
        ASSERT_TRUE((c.multiCourse ? sheets::WriteBackSheetsMulti(path(u"oku.dat"_qs), rs)
                                   : sheets::WriteBackSheetsSingle(path(u"oku.dat"_qs), rs))
                        .ok());
        EXPECT_EQ(bytesOf(u"oku.dat"_qs).size(), qsizetype(c.names.size()) * (c.multiCourse ? 283 : 134));
    }
}

// Lines far longer than a sheet (a file that is not the reader's, without line breaks for
// megabytes) give their first columns, and the breaks after them are still found, across
// the blocks the file is read in.
TEST_F(ReaderFile, OverlongLinesKeepTheirColumnsAndTheLinesAfterThem)
{
    const QByteArray huge = multiLine("uzun", "7", "B", "ABCDE") + QByteArray(5 << 20, 'x');
    writeFile(QStringLiteral("oku.dat"), huge + "\r\n" + multiLine("sonra", "8", "C", "E") + "\r\n" + huge);
    Result<int> count = sheets::ImportSheetsMulti(path(QStringLiteral("oku.dat")), *multiDb, *multi);
    ASSERT_TRUE(count.ok()) << count.message().toStdString();
    EXPECT_EQ(*count, 3);
    const QString answers = QStringLiteral("ABCDE").leftJustified(250, u' ');
    EXPECT_EQ(row(*multi, 0, multiFields), (QStringList{QStringLiteral("uzun").leftJustified(20, u' '),
                                                        QStringLiteral("7").leftJustified(10, u' '),
                                                        QStringLiteral("B"), answers}));
    EXPECT_EQ(row(*multi, 1, multiFields).at(0), QStringLiteral("sonra").leftJustified(20, u' '));
    EXPECT_EQ(row(*multi, 2, multiFields).at(3), answers);
}

// A file that exists but cannot be read (a folder, a FIFO), or that is gone, is reported and
// changes nothing.
TEST_F(ReaderFile, AFileThatCannotBeReadLeavesTheTableAsItWas)
{
    addMultiSheet(QStringLiteral("eski 1"));
    addMultiSheet(QStringLiteral("eski 2"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("klasor.dat")));
    // A FIFO without a writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("boru.dat"))).constData(), 0600), 0);
    for (const QString &name : {QStringLiteral("klasor.dat"), QStringLiteral("boru.dat"), QStringLiteral("yok.dat")}) {
        SCOPED_TRACE(name.toStdString());
        Result<int> count = sheets::ImportSheetsMulti(path(name), *multiDb, *multi);
        ASSERT_FALSE(count.ok());
        EXPECT_TRUE(count.message().contains(QStringLiteral("okunamadı"))) << count.message().toStdString();
        EXPECT_EQ(columnTexts(*multi, QStringLiteral("E_Adi")), (QStringList{QStringLiteral("eski 1"), QStringLiteral("eski 2")}));
        EXPECT_FALSE(ui.busy);
    }
}

// The import stores every row in one transaction: a row that cannot be stored half-way
// through the file leaves the table as it was before the import.
TEST_F(ReaderFile, AnImportThatFailsMidwayLeavesTheTableAsItWas)
{
    std::unique_ptr<data::Database> db = create();
    ASSERT_TRUE(db->createTable(QStringLiteral("OSGECICI"),
                                {data::FieldDef::text(QStringLiteral("E_Adi"), 20),
                                 data::FieldDef::text(QStringLiteral("E_Grno"), 10),
                                 data::FieldDef::text(QStringLiteral("E_Kit"), 1),
                                 data::FieldDef::text(QStringLiteral("E_CevSos"), 5)})
                    .ok());
    std::unique_ptr<data::Recordset> narrow = table(*db, QStringLiteral("OSGECICI"));
    ASSERT_TRUE(addValues(*narrow, {{QStringLiteral("E_Adi"), QStringLiteral("eski")}}));
    writeFile(QStringLiteral("oku.dat"), multiLine("bir", "1", "A", "ABCDE").trimmed() + "\r\n"
                                             + multiLine("iki", "2", "A", "ABCDEABCDE").trimmed() + "\r\n");

    Result<int> count = sheets::ImportSheetsMulti(path(QStringLiteral("oku.dat")), *db, *narrow);
    ASSERT_FALSE(count.ok());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(columnTexts(*narrow, QStringLiteral("E_Adi")), QStringList{QStringLiteral("eski")});
    std::unique_ptr<data::Database> other = open();
    std::unique_ptr<data::Recordset> seen = table(*other, QStringLiteral("OSGECICI"));
    EXPECT_EQ(columnTexts(*seen, QStringLiteral("E_Adi")), QStringList{QStringLiteral("eski")});
}

TEST_F(ReaderFile, AnEmptyTableGivesAnEmptyFile)
{
    writeFile(QStringLiteral("oku.dat"), multiLine("bir", "1", "A", "") + "\r\n");
    writeFile(QStringLiteral("DBS.dat"), singleLine("bir", "1", "A", "") + "\r\n");
    ASSERT_TRUE(sheets::WriteBackSheetsMulti(path(QStringLiteral("oku.dat")), *multi).ok());
    ASSERT_TRUE(sheets::WriteBackSheetsSingle(path(QStringLiteral("DBS.dat")), *single).ok());
    EXPECT_EQ(bytesOf(QStringLiteral("oku.dat")), QByteArray());
    EXPECT_EQ(bytesOf(QStringLiteral("DBS.dat")), QByteArray());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("DBS.dat"))));
}

// Values longer than the columns (a table of another layout) are cut, so every line keeps
// its width; characters the code page lacks become "?".
TEST_F(ReaderFile, EveryFieldIsCutToItsWidthOnWrite)
{
    std::unique_ptr<data::Database> db = create();
    ASSERT_TRUE(db->createTable(QStringLiteral("OSGECICI"),
                                {data::FieldDef::text(QStringLiteral("E_Adi"), 40),
                                 data::FieldDef::text(QStringLiteral("E_Grno"), 40),
                                 data::FieldDef::text(QStringLiteral("E_Kt"), 5),
                                 data::FieldDef::text(QStringLiteral("E_CevSos"), 200)})
                    .ok());
    std::unique_ptr<data::Recordset> wide = table(*db, QStringLiteral("OSGECICI"));
    ASSERT_TRUE(addValues(*wide, {{QStringLiteral("E_Adi"), QStringLiteral("Ω").repeated(30)},
                                  {QStringLiteral("E_Grno"), QStringLiteral("1").repeated(30)},
                                  {QStringLiteral("E_Kt"), QStringLiteral("ABC")},
                                  {QStringLiteral("E_CevSos"), QStringLiteral("D").repeated(150)}}));
    ASSERT_TRUE(sheets::WriteBackSheetsSingle(path(QStringLiteral("DBS.dat")), *wide).ok());
    EXPECT_EQ(bytesOf(QStringLiteral("DBS.dat")),
              QByteArray(20, '?') + QByteArray(11, '1') + "A" + QByteArray(100, 'D') + "\r\n");
}

// A write that fails half-way (here: the file size limit of the process, as a full disk
// would) leaves the reader file as it was, leaves no temporary file behind and keeps the
// sheets in the table.
TEST_F(ReaderFile, AWriteBackThatFailsMidwayLeavesTheOldFile)
{
    QByteArray original;
    for (int i = 0; i < 10; ++i)
        original += multiLine("eski", QByteArray::number(i), "A", "ABCDE") + "\r\n";
    writeFile(QStringLiteral("oku.dat"), original);
    for (int i = 0; i < 30; ++i)
        addMultiSheet(QStringLiteral("yeni %1").arg(i));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status s = sheets::WriteBackSheetsMulti(path(QStringLiteral("oku.dat")), *multi);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("Düzeltmeler kaybolmadı"))) << s.message().toStdString();
    EXPECT_EQ(bytesOf(QStringLiteral("oku.dat")), original);
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("dbs.db"), QStringLiteral("oku.dat"), QStringLiteral("sinav.db")}));
    EXPECT_EQ(multi->recordCount(), 30);
    EXPECT_FALSE(ui.busy);

    // Into a folder that is not there: nothing is written, and the failure is told.
    EXPECT_FALSE(sheets::WriteBackSheetsMulti(path(QStringLiteral("yok/oku.dat")), *multi).ok());
}

// Rows that cannot be read (a damaged page of the table, its index whole) fail the write-back
// at the first of them: the file keeps all its sheets rather than losing those after it.
TEST_F(ReaderFile, ATableThatCannotBeListedIsNoEmptyTable)
{
    // Another program takes the table away under the recordset: its rows cannot be listed
    // any more, and the write-back must not take that for an empty table.
    std::unique_ptr<data::Database> db = create(QStringLiteral("weg.db"));
    ASSERT_NO_FATAL_FAILURE(createSingleSheetTable(*db));
    std::unique_ptr<data::Recordset> rs = table(*db, QStringLiteral("OSGECICI"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(addValues(*rs, {{QStringLiteral("E_Adi"), QStringLiteral("bir")}}));
    {
        std::unique_ptr<data::Database> other = open(QStringLiteral("weg.db"));
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->execute(QStringLiteral("DROP TABLE \"OSGECICI\"")).ok());
    }
    const QByteArray original = singleLine("eski", "1", "A", "ABCDE") + "\r\n";
    writeFile(QStringLiteral("DBS.dat"), original);
    const Status s = sheets::WriteBackSheetsSingle(path(QStringLiteral("DBS.dat")), *rs);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("okunamadı"))) << s.message().toStdString();
    EXPECT_EQ(bytesOf(QStringLiteral("DBS.dat")), original);
}

TEST_F(ReaderFile, RowsThatCannotBeReadLeaveTheOldFile)
{
    {
        std::unique_ptr<data::Database> db = create(QStringLiteral("hasarli.db"));
        ASSERT_NO_FATAL_FAILURE(createSingleSheetTable(*db));
        ASSERT_TRUE(db->createIndex(QStringLiteral("OSGECICI"),
                                    data::IndexDef{QStringLiteral("Adi"), {QStringLiteral("E_Adi")}})
                        .ok());
        std::unique_ptr<data::Recordset> rs = table(*db, QStringLiteral("OSGECICI"));
        for (const char *name : {"bir", "iki", "üç"})
            ASSERT_TRUE(addValues(*rs, {{QStringLiteral("E_Adi"), QString::fromUtf8(name)}}));
    }
    ASSERT_TRUE(test::damageTable(path(QStringLiteral("hasarli.db")), "OSGECICI"));
    const QByteArray original = singleLine("eski", "1", "A", "ABCDE") + "\r\n";
    writeFile(QStringLiteral("DBS.dat"), original);

    std::unique_ptr<data::Database> db = open(QStringLiteral("hasarli.db"));
    ASSERT_TRUE(db);
    std::unique_ptr<data::Recordset> rs = table(*db, QStringLiteral("OSGECICI"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->setIndex(QStringLiteral("Adi")).ok());
    const Status s = sheets::WriteBackSheetsSingle(path(QStringLiteral("DBS.dat")), *rs);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("okunamadı"))) << s.message().toStdString();
    EXPECT_EQ(bytesOf(QStringLiteral("DBS.dat")), original);
    EXPECT_FALSE(ui.busy);
}

} // namespace
