// Connections, definitions, values, compaction and transactions of the data layer.
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowWriter.h"
#include "data/StoredTables.h"
#include "support/DataFixture.h"
#include "support/KilledRun.h"
#include "support/Printers.h"
#include "support/SmallFolder.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::data;
using tezra::test::addValues;
using tezra::test::columnTexts;
using tezra::test::describe;
using tezra::test::indexNames;

namespace {

using F = FieldDef;

// A file or folder this process cannot write while the object lives: the write bits of its
// mode are taken away and, since file modes do not stop a process of root, the immutable flag
// of the file system is set as well. refused() tells whether a write is really refused here.
class Unwritable {
public:
    // folder_ is worked out from the member path_, not from the parameter, which has already been
    // moved from by then. This works only because path_ is declared before folder_ and so is
    // initialised first.
    explicit Unwritable(QString path) : path_(std::move(path)), folder_(QFileInfo(path_).isDir())
    {
        // The order of the three steps matters. The old mode is saved before the write bits go,
        // and the mode is changed before the immutable flag is set, because the kernel refuses a
        // mode change on an immutable file or folder.
        mode_ = QFile::permissions(path_);
        QFile::setPermissions(path_, mode_ & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        immutable(true);
    }
    // Undoes the constructor in reverse: the immutable flag has to go first, or restoring the mode
    // would be refused. It also runs when a test returns early through GTEST_SKIP or a failed
    // ASSERT, so the temporary folder can be removed afterwards.
    ~Unwritable()
    {
        immutable(false);
        QFile::setPermissions(path_, mode_);
    }
    // A copy would restore the mode and clear the flag when it died, while the other object still
    // counted on the path being unwritable.
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;

    // Finds out by trying instead of reading mode bits, since those do not bind root and the flag
    // may not be supported. A file is opened for writing without O_TRUNC, so a successful probe
    // leaves its content as it was. A folder is probed by creating a file in it.
    bool refused() const
    {
        const QByteArray name = QFile::encodeName(folder_ ? path_ + QStringLiteral("/probe") : path_);
        const int fd = ::open(name.constData(), folder_ ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        // When the probe file could be created it is removed at once, so tests that list the
        // folder do not find it.
        if (folder_)
            ::unlink(name.constData());
        return false;
    }

private:
    // Failures are passed over in silence: the file system may not know the flag, or the process
    // may lack the privilege to set it. For an ordinary user the mode bits are then enough, and
    // refused() gives the final answer.
    void immutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | (folder_ ? O_DIRECTORY : 0));
        if (fd < 0)
            return;
        int flags = 0;
        // The flags are read first and only the immutable bit is changed, so other attributes of
        // the file are kept. Without a successful read nothing is written back.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    // Has to stay ahead of folder_, whose initialiser reads it.
    QString path_;
    bool folder_;
    QFile::Permissions mode_;
};

class DatabaseTest : public test::DataFixture {
protected:
    // A table of names with an index on them, holding the given names in that order.
    void makeNames(Database &db, const QString &table, const QStringList &names)
    {
        // An ASSERT in this helper ends the helper alone, not the test that called it. The failure
        // is still recorded, but the calling test runs on with a table that may be incomplete.
        ASSERT_TRUE(db.createTable(table, {F::text(QStringLiteral("Ad"), 20), F::integer(QStringLiteral("No"))}).ok());
        ASSERT_TRUE(db.createIndex(table, IndexDef{QStringLiteral("Ad"), {QStringLiteral("Ad")}}).ok());
        auto rs = table_(db, table);
        ASSERT_TRUE(rs);
        // Counted up before use, so the numbers start at 1: the names Ali and Cem get No 1 and No
        // 2. Several tests rely on these numbers.
        int no = 0;
        for (const QString &name : names)
            ASSERT_TRUE(addValues(*rs, {{QStringLiteral("Ad"), name}, {QStringLiteral("No"), ++no}}));
    }
    // Inside makeNames the parameter called table hides the fixture's function of that name, so
    // the call goes through this forwarder.
    static std::unique_ptr<Recordset> table_(Database &db, const QString &name) { return table(db, name); }
};

// ---------------------------------------------------------------------------------------
// Opening

TEST_F(DatabaseTest, OpeningAMissingFileFailsAndCreatesNoFile)
{
    // SQLite can create a missing file when it opens one, so the empty folder afterwards is the
    // real check here: a mistyped path must not leave a new empty database behind.
    Result<std::unique_ptr<Database>> db = Database::open(path(QStringLiteral("sinav.db")));
    EXPECT_FALSE(db.ok());
    EXPECT_FALSE(db.message().isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_FALSE(Database::open(dir.path()).ok()) << "a folder is no database";
}

// Each case is written under the same file name, then opened and compared. A failed open has to
// leave three things behind: the same bytes, no extra file in the folder, and no connection still
// counted for the path.
TEST_F(DatabaseTest, AFileThatIsNoDatabaseFailsAndStaysByteForByte)
{
    // Pages of bytes under a header that is not SQLite's.
    QByteArray foreign(4096, '\0');
    // The length 16 is passed explicitly because the literal contains zero bytes. Without it
    // QByteArray would stop at the first one.
    foreign.replace(0, 16, QByteArray("\x00\x01\x00\x00Not a databa", 16));
    // Gives varied bytes that are the same on every run. For i = 16 the product is 592, and its
    // low byte is 80.
    for (int i = 16; i < foreign.size(); ++i)
        foreign[i] = char((i * 37) & 0xFF);
    // These 16 bytes are the genuine start of an SQLite file, including its closing zero byte, and
    // what follows is nonsense. A check of the first 16 bytes alone would accept this case, so it
    // has to be refused further on.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged += QByteArray(200, '\xFF');
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a binary file that is not an SQLite database", foreign},
        {"a text file", QByteArray("S_NO;TARIH\r\n1;01.02.2024\r\n")},
        {"an empty file", QByteArray()},
        {"a damaged header", damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("sinav.db");
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        Result<std::unique_ptr<Database>> db = Database::open(path(name));
        EXPECT_FALSE(db.ok());
        EXPECT_EQ(bytesOf(name), c.bytes);
        EXPECT_EQ(filesInFolder(), QStringList{name}) << "no journal or other file is left";
        EXPECT_EQ(Database::openConnectionCount(path(name)), 0);
    }
}

TEST_F(DatabaseTest, CreatingRefusesAnExistingFileAndWritesADatabaseAtOnce)
{
    {
        // The inner scope ends the connection before the file size is read, so the size is that of
        // a file nobody has open any more.
        auto db = create();
        ASSERT_TRUE(db);
    }
    // A new file is a database even before it holds a table.
    EXPECT_GT(QFileInfo(path(QStringLiteral("test.db"))).size(), 0);
    EXPECT_TRUE(open());
    // The bytes are compared as well as the status, since a create that failed only after
    // truncating the file would otherwise pass.
    const QByteArray before = bytesOf(QStringLiteral("test.db"));
    EXPECT_FALSE(Database::create(path(QStringLiteral("test.db"))).ok());
    EXPECT_EQ(bytesOf(QStringLiteral("test.db")), before);
}

// ---------------------------------------------------------------------------------------
// Connections

TEST_F(DatabaseTest, ManyConnectionsToOneFileWorkTogether)
{
    {
        auto db = create();
        ASSERT_TRUE(db->createTable(QStringLiteral("t"), {F::integer(QStringLiteral("n"))}).ok());
    }
    std::vector<std::unique_ptr<Database>> connections;
    // All eight stay open at the same time, and all eight recordsets are opened before the first
    // row exists. Each one therefore has to notice rows written later through the seven other
    // connections.
    for (int i = 0; i < 8; ++i)
        connections.push_back(open());
    EXPECT_EQ(Database::openConnectionCount(path(QStringLiteral("test.db"))), 8);
    std::vector<std::unique_ptr<Recordset>> recordsets;
    for (auto &db : connections)
        recordsets.push_back(table(*db, QStringLiteral("t")));
    // Connection i writes the value i, one after the other, so the expected table order below is 0
    // to 7 in every recordset.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(addValues(*recordsets[i], {{QStringLiteral("n"), i}}));
    for (auto &rs : recordsets)
        EXPECT_EQ(columnTexts(*rs, QStringLiteral("n")),
                  (QStringList{u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs}));
    // The count reaches 0 merely by destroying the objects. No explicit close is needed for a
    // connection to be given up.
    recordsets.clear();
    connections.clear();
    EXPECT_EQ(Database::openConnectionCount(path(QStringLiteral("test.db"))), 0);
}

TEST_F(DatabaseTest, AnOpenRecordsetNeverBlocksAnotherConnectionsWrite)
{
    // Reader and writer are two connections of the same process to one file. If the recordset kept
    // a read lock between two calls, the writer could not commit, whichever of the states below
    // the recordset was left in.
    auto reader = create();
    makeNames(*reader, QStringLiteral("t"), {u"Ali"_qs, u"Cem"_qs, u"Efe"_qs, u"Gül"_qs});
    auto rs = table(*reader, QStringLiteral("t"));
    auto writer = open();
    auto w = table(*writer, QStringLiteral("t"));
    ASSERT_TRUE(rs && w);

    // The reading recordset in each state it can be left in between two calls.
    const struct {
        // The states run in the order listed and build on one recordset. Every pass ends with the
        // recordset back in table order, so a state that needs the index has to select it itself.
        const char *state;
        std::function<void()> put;
    } states[] = {
        {"on its first row, a value read", [&] { ASSERT_TRUE(rs->moveFirst().ok()); rs->value(u"Ad"_qs); }},
        {"in index order after a seek", [&] { ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok()); ASSERT_TRUE(rs->seek({u"cem"_qs}).ok()); }},
        {"in the middle of a walk", [&] { ASSERT_TRUE(rs->moveNext().ok()); rs->value(u"No"_qs); }},
        {"past its last row", [&] { ASSERT_TRUE(rs->moveLast().ok()); ASSERT_TRUE(rs->moveNext().ok()); }},
        {"after a search", [&] { ASSERT_TRUE(rs->findFirst(u"Ad"_qs, u"efe"_qs).ok()); }},
    };
    // Numbers the new rows and counts them at once. Each state adds two, so the record count is 4
    // + 2 = 6 after the first state and 4 + 10 = 14 after the fifth.
    int added = 0;
    for (const auto &s : states) {
        SCOPED_TRACE(s.state);
        s.put();
        // The time is checked because a writer that had to wait might still succeed in the end.
        // Success alone would not show that the reader was out of its way.
        QElapsedTimer timer;
        timer.start();
        // A write of its own, and one inside a transaction.
        ASSERT_TRUE(addValues(*w, {{u"Ad"_qs, QStringLiteral("Yeni%1").arg(++added)}}));
        {
            Transaction t(*writer);
            ASSERT_TRUE(t.active());
            ASSERT_TRUE(addValues(*w, {{u"Ad"_qs, QStringLiteral("Yeni%1").arg(++added)}}));
            ASSERT_TRUE(t.commit().ok());
        }
        EXPECT_LT(timer.elapsed(), 1000) << "the writer waited for the reader";
        // The reader sees the committed rows at its next move or seek.
        ASSERT_TRUE(rs->moveFirst().ok());
        EXPECT_EQ(rs->recordCount(), 4 + added);
        ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
        // Looks for the row added last, written "Yeni2" and sought as "yeni2" in the first pass.
        // This shows both that the index order has the new row and that the index compares without
        // case.
        ASSERT_TRUE(rs->seek({QStringLiteral("yeni%1").arg(added)}).ok());
        EXPECT_FALSE(rs->noMatch());
        ASSERT_TRUE(rs->setIndex(QString()).ok());
    }

    // An edit and a deletion by the other connection are seen at the next move as well.
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    // In index order the rows begin Ali, Cem, Efe. The reader stands on Cem while the writer
    // changes Efe and deletes Cem, so the next move must find its way from a row that no longer
    // exists and must not return an older copy of Efe.
    ASSERT_TRUE(rs->seek({u"Cem"_qs}).ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Cem"_qs);
    ASSERT_TRUE(w->findFirst(u"Ad"_qs, u"Efe"_qs).ok() && !w->noMatch());
    ASSERT_TRUE(w->edit().ok());
    ASSERT_TRUE(w->setValue(u"No"_qs, 99).ok());
    ASSERT_TRUE(w->update().ok());
    ASSERT_TRUE(w->findFirst(u"Ad"_qs, u"Cem"_qs).ok() && !w->noMatch());
    ASSERT_TRUE(w->deleteCurrent().ok());
    ASSERT_TRUE(rs->moveNext().ok()) << "the row it stood on is gone; the walk goes on after it";
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Efe"_qs);
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 99);
    // Going back from Efe now reaches Ali directly, since Cem is gone in this direction too.
    ASSERT_TRUE(rs->movePrevious().ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Ali"_qs);
}

TEST_F(DatabaseTest, AnotherProgramWritesBesideAnOpenRecordset)
{
    auto db = create();
    makeNames(*db, QStringLiteral("t"), {u"Ali"_qs, u"Cem"_qs});
    auto rs = table(*db, QStringLiteral("t"));
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    ASSERT_TRUE(rs->seek({u"Cem"_qs}).ok());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 2);

    // Another program, which does not wait at all for a lock.
    sqlite3 *other = nullptr;
    // Plain SQLite is used on purpose instead of Database, so nothing in this process's data layer
    // can coordinate the two or pass on the change.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path(u"test.db"_qs)).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // With no waiting, any lock the recordset still held would show at once as a busy error
    // instead of being hidden by a successful retry.
    sqlite3_busy_timeout(other, 0);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO t (Ad, No) VALUES ('Bora', 3)", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    // BEGIN IMMEDIATE takes the write lock before the update, so this covers a transaction begun
    // explicitly, while the insert above it ran in one of its own.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE t SET No = 20 WHERE Ad = 'Cem'; COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);

    // A search reads the file and finds the new row; the order follows.
    ASSERT_TRUE(rs->findFirst(u"Ad"_qs, u"bora"_qs).ok());
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 3);
    // The search leaves the recordset on Bora within the selected index, whose order is now Ali,
    // Bora, Cem. The next row is therefore Cem, and its No is the 20 written by the other program,
    // not the 2 read earlier.
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Cem"_qs);
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 20);
    EXPECT_EQ(rs->recordCount(), 3);
}

TEST_F(DatabaseTest, ClosingAConnectionClosesItsRecordsets)
{
    auto db = create();
    makeNames(*db, QStringLiteral("t"), {u"Ali"_qs});
    auto a = table(*db, QStringLiteral("t"));
    auto b = table(*db, QStringLiteral("t"));
    ASSERT_TRUE(a && b);
    // Leaves one of the two recordsets in the middle of an edit, so that closing has an unsaved
    // row to drop: editing() must be false afterwards.
    ASSERT_TRUE(b->edit().ok());
    // close() ends the connection while the Database object lives on. The object can still be
    // asked for things afterwards, but it answers with failures.
    db->close();
    // A closed recordset behaves like an empty one: moves and new rows fail, values are invalid,
    // and it is at both ends at once. Callers that still hold one get an error instead of a crash.
    for (Recordset *rs : {a.get(), b.get()}) {
        EXPECT_FALSE(rs->isOpen());
        EXPECT_FALSE(rs->moveFirst().ok());
        EXPECT_FALSE(rs->addNew().ok());
        EXPECT_FALSE(rs->editing());
        EXPECT_FALSE(rs->value(u"Ad"_qs).isValid());
        EXPECT_EQ(rs->recordCount(), 0);
        EXPECT_TRUE(rs->eof() && rs->bof());
    }
    EXPECT_FALSE(db->openTable(QStringLiteral("t")).ok());
    // The Database object still exists here, so the count shows that close() itself gives up the
    // connection and does not leave it to the destructor.
    EXPECT_EQ(Database::openConnectionCount(path(QStringLiteral("test.db"))), 0);

    // A recordset may outlive its connection object, and the other way round.
    auto other = open();
    auto c = table(*other, QStringLiteral("t"));
    // The connection is destroyed first and the recordset c is used afterwards. A recordset
    // therefore may not reach for its connection without knowing that it is still there.
    other.reset();
    EXPECT_FALSE(c->isOpen());
}

// ---------------------------------------------------------------------------------------
// Names

TEST_F(DatabaseTest, TableFieldAndIndexNamesCompareWithoutCase)
{
    auto db = create();
    ASSERT_TRUE(db->createTable(QStringLiteral("Cevap"),
                                {F::text(QStringLiteral("S_NO"), 4), F::text(QStringLiteral("sozel_a"), 250)})
                    .ok());
    // The table, the index and the indexed field are each written in a case that differs from the
    // stored one, so the later lookups by "S_NO" have to match through all three.
    ASSERT_TRUE(db->createIndex(QStringLiteral("cevap"), IndexDef{QStringLiteral("S_No"), {QStringLiteral("s_no")}}).ok());
    for (const QString &name : {u"Cevap"_qs, u"cevap"_qs, u"CEVAP"_qs}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(db->hasTable(name));
        Result<std::unique_ptr<Recordset>> rs = db->openTable(name);
        ASSERT_TRUE(rs.ok());
        EXPECT_EQ((*rs)->tableName(), u"Cevap"_qs) << "the stored spelling";
    }
    auto rs = table(*db, QStringLiteral("cevap"));
    ASSERT_TRUE(addValues(*rs, {{u"s_no"_qs, u"7"_qs}, {u"SOZEL_A"_qs, u"ABC"_qs}}));
    ASSERT_TRUE(rs->setIndex(u"S_NO"_qs).ok()) << "index names too";
    ASSERT_TRUE(rs->seek({u"7"_qs}).ok());
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(u"S_No"_qs).toString(), u"7"_qs);
    EXPECT_EQ(rs->value(u"Sozel_A"_qs).toString(), u"ABC"_qs);
    EXPECT_TRUE(rs->hasField(u"SoZeL_a"_qs));
    EXPECT_FALSE(rs->hasField(u"sozel_b"_qs));

    // The same rule seen from the other side: names that differ only in case are duplicates. The
    // table, the field and the index are each refused, and the single table keeps its first
    // spelling.
    EXPECT_FALSE(db->createTable(QStringLiteral("CEVAP"), {F::integer(QStringLiteral("x"))}).ok());
    EXPECT_FALSE(db->addField(QStringLiteral("cevap"), F::text(QStringLiteral("Sozel_A"), 10)).ok());
    EXPECT_FALSE(db->createIndex(QStringLiteral("Cevap"), IndexDef{QStringLiteral("s_no"), {QStringLiteral("S_NO")}}).ok());
    EXPECT_EQ(db->tableNames(), QStringList{u"Cevap"_qs});
}

// SQLite keeps tables and indexes in one common set of names, so two tables could not both have an
// index stored as E_Adi. The data layer stores an index under its table's name and its own, joined
// by a dot, and shows callers the short name.
TEST_F(DatabaseTest, IndexNamesBelongToTheirTable)
{
    auto db = create();
    ASSERT_TRUE(CreateMultiCourseResultsTable(*db, QStringLiteral("oss1")).ok());
    ASSERT_TRUE(CreateMultiCourseResultsTable(*db, QStringLiteral("oss2")).ok());
    makeNames(*db, QStringLiteral("E_Adi"), {u"Ali"_qs}); // a table named like the index
    for (const QString &t : {u"oss1"_qs, u"oss2"_qs}) {
        Result<TableDef> def = db->tableDef(t);
        ASSERT_TRUE(def.ok());
        // Only the index list of this made-up definition matters, so it has no fields. Both tables
        // must show the same short names, with no trace of the stored prefix.
        EXPECT_EQ(indexNames(*def), indexNames(TableDef{t, {}, multiCourseResultsIndexes()}));
    }
    auto one = table(*db, QStringLiteral("oss1"));
    auto two = table(*db, QStringLiteral("oss2"));
    ASSERT_TRUE(addValues(*one, {{u"E_Adi"_qs, u"Zeki"_qs}}));
    ASSERT_TRUE(addValues(*one, {{u"E_Adi"_qs, u"Ahmet"_qs}}));
    ASSERT_TRUE(addValues(*two, {{u"E_Adi"_qs, u"Mehmet"_qs}}));
    ASSERT_TRUE(one->setIndex(u"E_Adi"_qs).ok());
    ASSERT_TRUE(two->setIndex(u"E_Adi"_qs).ok());
    // The two indexes share a name but not their content: each recordset lists just the rows of
    // its own table.
    EXPECT_EQ(columnTexts(*one, u"E_Adi"_qs), (QStringList{u"Ahmet"_qs, u"Zeki"_qs}));
    EXPECT_EQ(columnTexts(*two, u"E_Adi"_qs), QStringList{u"Mehmet"_qs});

    // A name taken on the same table fails; dropping one table leaves the other's index.
    EXPECT_FALSE(db->createIndex(QStringLiteral("oss1"), IndexDef{QStringLiteral("e_adi"), {QStringLiteral("E_Grno")}}).ok());
    EXPECT_TRUE(db->createIndex(QStringLiteral("oss1"), IndexDef{QStringLiteral("kit"), {u"E_KT"_qs, u"der_KPS"_qs}}).ok());
    EXPECT_TRUE(db->createIndex(QStringLiteral("oss2"), IndexDef{QStringLiteral("kit"), {u"E_KT"_qs, u"der_KPS"_qs}}).ok());
    // Lets go of the recordset on the table before that table is dropped.
    one.reset();
    ASSERT_TRUE(db->dropTable(QStringLiteral("oss1")).ok());
    ASSERT_TRUE(two->setIndex(u"E_Adi"_qs).ok());
    EXPECT_TRUE(db->tableDef(u"oss2"_qs)->findIndex(u"kit"_qs));
    EXPECT_TRUE(CreateMultiCourseResultsTable(*db, QStringLiteral("oss1")).ok()) << "its names are free again";
}

TEST_F(DatabaseTest, SelectingAMissingIndexFailsAndKeepsTheOrder)
{
    auto db = create();
    makeNames(*db, QStringLiteral("t"), {u"Cem"_qs, u"Ali"_qs, u"Efe"_qs});
    auto rs = table(*db, QStringLiteral("t"));
    ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
    // Selecting the index puts the recordset on its first row, Ali, so one move leads to Cem. Cem
    // is also the first row in table order, which is why the later checks of the whole column are
    // needed to tell the two orders apart.
    ASSERT_TRUE(rs->moveNext().ok());
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Cem"_qs);
    EXPECT_FALSE(rs->setIndex(u"Yok"_qs).ok());
    EXPECT_FALSE(rs->setIndex(u"No"_qs).ok()) << "a field is no index";
    EXPECT_EQ(rs->index(), u"Ad"_qs);
    EXPECT_EQ(rs->value(u"Ad"_qs).toString(), u"Cem"_qs) << "the current row stays";
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), (QStringList{u"Ali"_qs, u"Cem"_qs, u"Efe"_qs}));
    ASSERT_TRUE(rs->setIndex(QString()).ok());
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), (QStringList{u"Cem"_qs, u"Ali"_qs, u"Efe"_qs})) << "table order again";
}

// ---------------------------------------------------------------------------------------
// Definitions

TEST_F(DatabaseTest, FieldsReadBackInOrderWithTypeAndSize)
{
    auto db = create();
    // Covers each field type, both ends of the text sizes used here (1 and 255) and a name with
    // letters outside ASCII, so that a type or size lost on the way to the file shows up.
    const QList<FieldDef> fields{F::text(u"kisa"_qs, 1),      F::text(u"uzun"_qs, 255), F::integer(u"sayi"_qs),
                                 F::single(u"puan"_qs),       F::longInteger(u"adet"_qs), F::real(u"yuzde"_qs),
                                 F::text(u"Türkçe_ad"_qs, 30)};
    ASSERT_TRUE(db->createTable(u"t"_qs, fields).ok());
    // The index names its fields in another order than the table does, and one of them in
    // capitals. Read back, the order must be that of the index and the spelling that of the table.
    ASSERT_TRUE(db->createIndex(u"t"_qs, IndexDef{u"iki"_qs, {u"sayi"_qs, u"KISA"_qs}}).ok());
    ASSERT_TRUE(db->addField(u"t"_qs, F::single(u"sonra"_qs)).ok());
    // Dropping the connection makes the definition below come from the file and not from anything
    // the first connection remembered.
    db.reset();

    auto again = open();
    Result<TableDef> def = again->tableDef(u"T"_qs);
    ASSERT_TRUE(def.ok());
    EXPECT_EQ(def->name, u"t"_qs);
    EXPECT_EQ(describe(def->fields), describe(fields + QList<FieldDef>{F::single(u"sonra"_qs)}));
    ASSERT_EQ(def->indexes.size(), 1);
    EXPECT_EQ(def->indexes.first(), (IndexDef{u"iki"_qs, {u"sayi"_qs, u"kisa"_qs}})) << "fields as stored, in order";
}

TEST_F(DatabaseTest, DefinitionsFailWithoutChangingWhatExists)
{
    auto db = create();
    makeNames(*db, QStringLiteral("t"), {u"Ali"_qs, u"Cem"_qs});
    // A copy taken before the first refused step. Every later comparison is made with this one, so
    // damage from an early step cannot pass as the normal state in a later one.
    const TableDef before = *db->tableDef(u"t"_qs);

    const struct {
        const char *what;
        // Each step is held back as a function so that it runs inside the loop, under its own
        // trace and directly before the checks.
        std::function<Status()> step;
    } refused[] = {
        {"a table whose name exists", [&] { return db->createTable(u"T"_qs, {F::text(u"x"_qs, 5)}); }},
        {"a field that exists", [&] { return db->addField(u"t"_qs, F::integer(u"ad"_qs)); }},
        {"a field of a missing table", [&] { return db->addField(u"yok"_qs, F::integer(u"x"_qs)); }},
        {"an index whose name exists", [&] { return db->createIndex(u"t"_qs, IndexDef{u"AD"_qs, {u"No"_qs}}); }},
        {"an index on a missing field", [&] { return db->createIndex(u"t"_qs, IndexDef{u"x"_qs, {u"Soyad"_qs}}); }},
        {"an index of a missing table", [&] { return db->createIndex(u"yok"_qs, IndexDef{u"x"_qs, {u"Ad"_qs}}); }},
        {"dropping a missing table", [&] { return db->dropTable(u"yok"_qs); }},
        {"a table without fields", [&] { return db->createTable(u"bos"_qs, {}); }},
        {"a table with a field twice", [&] { return db->createTable(u"iki"_qs, {F::integer(u"a"_qs), F::integer(u"A"_qs)}); }},
        {"a text of no size", [&] { return db->createTable(u"sifir"_qs, {F::text(u"a"_qs, 0)}); }},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        const Status s = r.step();
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.message().isEmpty());
        // The refused steps include tables called "bos", "iki" and "sifir". None of them may exist
        // afterwards, not even in part.
        EXPECT_EQ(db->tableNames(), QStringList{u"t"_qs});
        const TableDef now = *db->tableDef(u"t"_qs);
        EXPECT_EQ(describe(now.fields), describe(before.fields));
        EXPECT_EQ(now.indexes, before.indexes);
        // Reads through the index, not just the definition: a refused step must also leave the
        // index usable and the rows in order.
        auto rs = table(*db, u"t"_qs);
        ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
        EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), (QStringList{u"Ali"_qs, u"Cem"_qs}));
    }
    ASSERT_TRUE(db->dropTable(u"T"_qs).ok());
    EXPECT_FALSE(db->openTable(u"t"_qs).ok());
    EXPECT_TRUE(db->tableNames().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Values

TEST_F(DatabaseTest, ValuesThatDoNotFitAreRefusedAndTheRestOfTheRowIsStored)
{
    auto db = create();
    ASSERT_TRUE(db->createTable(u"t"_qs, {F::text(u"no"_qs, 4), F::integer(u"sayi"_qs), F::single(u"puan"_qs),
                                          F::longInteger(u"adet"_qs), F::text(u"ad"_qs, 20)})
                    .ok());
    auto rs = table(*db, u"t"_qs);
    ASSERT_TRUE(addValues(*rs, {{u"no"_qs, u"1234"_qs}, {u"sayi"_qs, 7}, {u"puan"_qs, 1.5}, {u"adet"_qs, 9},
                                {u"ad"_qs, u"Eski"_qs}}));

    // Each case tries one value on a row holding 1234, 7, 1.5 and 9. Integers take -32768 to
    // 32767, and halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. One third comes back
    // as the nearest single, 0.3333333432674408. 1e39 is above the largest single, and 2147483648
    // is one more than a long integer holds.
    const struct {
        const char *field;
        QVariant value;
        bool accepted;
        // For a refused value this is the content from before the attempt, such as 7 for "sayi".
        QVariant stored; // what the field holds after the row is stored
    } cases[] = {
        {"no", u"12345"_qs, false, u"1234"_qs},
        {"no", u"4321"_qs, true, u"4321"_qs},
        {"no", 12, true, u"12"_qs},
        {"sayi", 32767, true, 32767},
        {"sayi", -32768, true, -32768},
        {"sayi", 32768, false, 7},
        {"sayi", -32769, false, 7},
        {"sayi", 2.5, true, 2},
        {"sayi", 3.5, true, 4},
        {"sayi", -2.5, true, -2},
        {"sayi", u" 12 "_qs, true, 12},
        {"sayi", u"on iki"_qs, false, 7},
        {"sayi", QString(), false, 7},
        {"puan", 1.0 / 3.0, true, 0.3333333432674408},
        {"puan", 1e39, false, 1.5},
        {"puan", u"2.25"_qs, true, 2.25},
        {"adet", 2147483647.0, true, 2147483647},
        {"adet", 2147483648.0, false, 9},
        {"ad", QVariant(), true, QVariant()},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        SCOPED_TRACE(field.toStdString() + " = " + c.value.toString().toStdString());
        ASSERT_TRUE(rs->moveFirst().ok());
        ASSERT_TRUE(rs->edit().ok());
        const QVariant old = rs->value(field);
        EXPECT_EQ(rs->setValue(field, c.value).ok(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(rs->value(field), old) << "a refused value leaves the field as it was";
        }
        // A second field is always changed in the same edit. After a refused value the update must
        // still store this one, which shows that the refusal did not spoil the rest of the edit.
        ASSERT_TRUE(rs->setValue(u"ad"_qs, c.accepted ? u"Yeni"_qs : u"Sonra"_qs).ok());
        // When "ad" is itself the field under test, the line above has just overwritten the tried
        // value, so it is set once more before the update.
        if (field == u"ad") {
            ASSERT_TRUE(rs->setValue(field, c.value).ok());
        }
        ASSERT_TRUE(rs->update().ok());
        // Read through another connection, so the values are the stored ones.
        auto other = open();
        auto read = table(*other, u"t"_qs);
        // Compared as variants, so the type counts along with the number, and the last case
        // expects an invalid variant for an emptied field.
        EXPECT_EQ(read->value(field), c.stored);
        if (field != u"ad") {
            EXPECT_EQ(read->value(u"ad"_qs).toString(), c.accepted ? u"Yeni"_qs : u"Sonra"_qs)
                << "the rest of the row is stored";
        }
        // Put the row back as it was.
        ASSERT_TRUE(rs->edit().ok());
        // "ad" is not put back, since every pass writes it anew before storing the row. The other
        // four must return to their starting values, because later cases expect them after a
        // refusal.
        ASSERT_TRUE(rs->setValue(u"no"_qs, u"1234"_qs).ok());
        ASSERT_TRUE(rs->setValue(u"sayi"_qs, 7).ok());
        ASSERT_TRUE(rs->setValue(u"puan"_qs, 1.5).ok());
        ASSERT_TRUE(rs->setValue(u"adet"_qs, 9).ok());
        ASSERT_TRUE(rs->update().ok());
    }

    // A new row with a refused value is stored with the field empty.
    ASSERT_TRUE(rs->addNew().ok());
    EXPECT_FALSE(rs->setValue(u"no"_qs, u"123456"_qs).ok());
    ASSERT_TRUE(rs->setValue(u"ad"_qs, u"Yeni satır"_qs).ok());
    ASSERT_TRUE(rs->update().ok());
    ASSERT_TRUE(rs->moveLast().ok());
    EXPECT_FALSE(rs->value(u"no"_qs).isValid());
    EXPECT_EQ(rs->value(u"ad"_qs).toString(), u"Yeni satır"_qs);
    // A field that was never set reads as an invalid variant, not as 0 or an empty text, so
    // callers can tell "no value" from a real one.
    EXPECT_EQ(rs->value(u"sayi"_qs).typeId(), QMetaType::UnknownType);
    ASSERT_TRUE(rs->moveFirst().ok());
    // The types callers get: a single is widened to double, an integer arrives as int.
    EXPECT_EQ(rs->value(u"puan"_qs).typeId(), QMetaType::Double);
    EXPECT_EQ(rs->value(u"sayi"_qs).typeId(), QMetaType::Int);
    EXPECT_EQ(rs->value(u"no"_qs).typeId(), QMetaType::QString);
}

// ---------------------------------------------------------------------------------------
// Compaction

TEST_F(DatabaseTest, CompactionCopiesDataAndIndexesIntoANewFile)
{
    const QString source = path(u"sinav.db"_qs);
    const QString target = path(u"osstavo.db"_qs);
    {
        auto db = create(u"sinav.db"_qs);
        // The names mix Turkish letters with plain ones, so the copied index can be checked for
        // alphabetical order and not just for its presence.
        makeNames(*db, u"Ogrenci"_qs, {u"Şule"_qs, u"Can"_qs, u"ılgın"_qs, u"Çetin"_qs});
        ASSERT_TRUE(CreateMultiCourseResultsTable(*db, u"oss12"_qs).ok());
        // Rows added and deleted again leave free pages that compaction drops.
        auto rs = table(*db, u"Ogrenci"_qs);
        // One transaction for all 500 rows; otherwise each row would be a commit of its own with
        // its own writes to disk.
        ASSERT_TRUE(db->beginTransaction().ok());
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, QStringLiteral("Geçici%1").arg(i)}, {u"No"_qs, 1000 + i}}));
        ASSERT_TRUE(db->commit().ok());
        ASSERT_TRUE(db->beginTransaction().ok());
        // Deleting the current row and then moving on is allowed: the move continues after the
        // deleted row, so none is skipped. The added rows are known by No 1000 and above, while
        // the four real names have 1 to 4.
        for (Status s = rs->moveFirst(); !rs->eof(); s = rs->moveNext()) {
            if (rs->value(u"No"_qs).toInt() >= 1000) {
                ASSERT_TRUE(rs->deleteCurrent().ok());
            }
        }
        ASSERT_TRUE(db->commit().ok());

        // Refused while a connection of the program has the source open.
        EXPECT_FALSE(Database::compact(source, target).ok());
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    QFile blocker(path(u"var.db"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("dolu");
    blocker.close();
    EXPECT_FALSE(Database::compact(source, path(u"var.db"_qs)).ok()) << "the target must not exist";
    // The refusal must leave the foreign file as it was, so its content is compared too.
    EXPECT_EQ(bytesOf(u"var.db"_qs), QByteArray("dolu"));
    EXPECT_FALSE(Database::compact(path(u"yok.db"_qs), target).ok());
    EXPECT_FALSE(QFileInfo::exists(target));

    // Succeeds only now that the scope above has closed the last connection to the source.
    ASSERT_TRUE(Database::compact(source, target).ok());
    auto before = open(u"sinav.db"_qs);
    auto after = open(u"osstavo.db"_qs);
    EXPECT_EQ(after->tableNames(), before->tableNames());
    for (const QString &t : before->tableNames()) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(describe(after->tableDef(t)->fields), describe(before->tableDef(t)->fields));
        EXPECT_EQ(after->tableDef(t)->indexes, before->tableDef(t)->indexes);
    }
    auto a = table(*after, u"Ogrenci"_qs);
    auto b = table(*before, u"Ogrenci"_qs);
    ASSERT_TRUE(a->setIndex(u"Ad"_qs).ok() && b->setIndex(u"Ad"_qs).ok());
    EXPECT_EQ(columnTexts(*a, u"Ad"_qs), columnTexts(*b, u"Ad"_qs));
    // The list is spelled out in addition to comparing the two files, since both could agree on a
    // wrong order. Ç follows C and Ş comes last, as in the Turkish alphabet; an order by character
    // code would put Çetin after all plain letters.
    EXPECT_EQ(columnTexts(*a, u"Ad"_qs), (QStringList{u"Can"_qs, u"Çetin"_qs, u"ılgın"_qs, u"Şule"_qs}));
    // The source still carries the pages freed by the 500 deleted rows, and the copy does not.
    EXPECT_LT(QFileInfo(target).size(), QFileInfo(source).size());
}

// ---------------------------------------------------------------------------------------
// Identifiers and values from input

TEST_F(DatabaseTest, ExamNumbersOfAnyCharactersGiveTablesThatAreJustNames)
{
    ASSERT_TRUE(createShippedDatabase(path(u"sinav.db"_qs), ShippedDatabase::Multi).ok());
    auto multi = open(u"sinav.db"_qs);
    {
        // This one row is the witness for all the numbers below. One of them spells out a
        // statement that would drop this very table if the name were ever run as SQL.
        auto sabit = table(*multi, u"sabit"_qs);
        ASSERT_TRUE(addValues(*sabit, {{u"S_NO"_qs, u"1"_qs}, {u"der_adi"_qs, u"Kurum"_qs}}));
    }
    const QStringList tablesBefore = multi->tableNames();

    const QString numbers[] = {u"1'2"_qs,        u"\""_qs,          u"[12]"_qs,     u"a;b"_qs,   u" 12 "_qs,
                               u"1\"; DROP TABLE sabit; --"_qs, u"');--"_qs, u"`x`"_qs, u"ç 1"_qs, u"sabit"_qs};
    for (const QString &number : numbers) {
        SCOPED_TRACE(number.toStdString());
        // The prefix goes before the number with nothing trimmed or replaced: " 12 " gives "oss 12
        // " with both spaces. For the number "sabit" the result is "osssabit", so the existing
        // table sabit is not the one created and dropped.
        const QString name = resultsTableName(number);
        EXPECT_EQ(name, u"oss"_qs + number);
        ASSERT_TRUE(CreateMultiCourseResultsTable(*multi, name).ok());
        EXPECT_TRUE(multi->hasTable(name));
        EXPECT_EQ(multi->tableDef(name)->fields.size(), 114);
        // Exactly one table more. A name that broke out of its quotes could create or remove
        // others, and the count would then be off.
        EXPECT_EQ(multi->tableNames().size(), tablesBefore.size() + 1);
        {
            auto rs = table(*multi, name);
            ASSERT_TRUE(rs);
            // The same characters are stored as values and then used to seek and to search, so
            // quotes and semicolons pass through both ways of looking up a row. The cuts to 4 and
            // 20 characters keep the text short enough to be accepted.
            ASSERT_TRUE(addValues(*rs, {{u"s_no"_qs, number.left(4)}, {u"E_Adi"_qs, number.left(20)}}));
            ASSERT_TRUE(rs->setIndex(u"E_Adi"_qs).ok());
            ASSERT_TRUE(rs->seek({number.left(20)}).ok());
            EXPECT_FALSE(rs->noMatch());
            ASSERT_TRUE(rs->findFirst(u"s_no"_qs, number.left(4)).ok());
            EXPECT_FALSE(rs->noMatch());
        }
        ASSERT_TRUE(multi->dropTable(name).ok());
        EXPECT_EQ(multi->tableNames(), tablesBefore);
        auto sabit = table(*multi, u"sabit"_qs);
        EXPECT_EQ(sabit->recordCount(), 1);
        EXPECT_EQ(sabit->value(u"der_adi"_qs).toString(), u"Kurum"_qs);
    }
}

// ---------------------------------------------------------------------------------------
// Transactions

TEST_F(DatabaseTest, UnfinishedTransactionsLeaveNoHalfWrittenRows)
{
    {
        auto db = create();
        makeNames(*db, u"t"_qs, {u"Ali"_qs});
    }
    const struct {
        const char *how;
        // An ASSERT inside one of these functions returns from that function alone, so the checks
        // after the ending still run.
        std::function<void(Database &)> end;
        bool kept;
    } endings[] = {
        {"committed", [](Database &db) { ASSERT_TRUE(db.commit().ok()); }, true},
        {"rolled back", [](Database &db) { ASSERT_TRUE(db.rollback().ok()); }, false},
        {"connection closed", [](Database &db) { db.close(); }, false},
        {"program ending", [](Database &) { Database::closeAll(); }, false},
    };
    // Both sizes go through all four endings. The small one keeps the ordinary path covered, where
    // the indexes are written along with each row.
    for (const int rows : {3, 3000}) { // 3000 rows of one transaction make the indexes again
        for (const auto &e : endings) {
            SCOPED_TRACE(std::string(e.how) + ", rows " + std::to_string(rows));
            auto db = open();
            auto rs = table(*db, u"t"_qs);
            ASSERT_TRUE(db->beginTransaction().ok());
            EXPECT_TRUE(db->inTransaction());
            for (int i = 0; i < rows; ++i)
                ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, QStringLiteral("Yeni%1").arg(i)}, {u"No"_qs, i}}));
            // The lookup takes place before the transaction ends. Even after 3000 rows, when the
            // indexes are being made again as a whole, a caller must be able to select the index
            // and find a row that was just added.
            ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok()) << "the indexes stay the table's inside the transaction";
            ASSERT_TRUE(rs->seek({u"yeni2"_qs}).ok());
            EXPECT_FALSE(rs->noMatch());
            e.end(*db);

            // A fresh connection is needed, since two of the endings have closed the first one. It
            // also shows what the file holds, not what the writer believed.
            auto check = open();
            Result<TableDef> def = check->tableDef(u"t"_qs);
            ASSERT_TRUE(def.ok());
            EXPECT_EQ(indexNames(*def), QStringList{u"Ad"_qs}) << "the index is there whatever the ending";
            auto after = table(*check, u"t"_qs);
            // The 1 is Ali from the setup. With 3000 rows this gives 3001 after the commit and 1
            // after every other ending.
            EXPECT_EQ(after->recordCount(), 1 + (e.kept ? rows : 0));
            if (e.kept) {
                // Keep the table small for the next ending.
                ASSERT_TRUE(check->beginTransaction().ok());
                // Removes all rows but Ali, so that the next ending can again expect exactly 1 +
                // rows.
                for (Status s = after->moveFirst(); !after->eof(); s = after->moveNext()) {
                    if (after->value(u"Ad"_qs).toString() != u"Ali") {
                        ASSERT_TRUE(after->deleteCurrent().ok());
                    }
                }
                ASSERT_TRUE(check->commit().ok());
                EXPECT_EQ(after->recordCount(), 1);
            }
        }
    }

    // A transaction object rolls back when it goes out of scope without a commit.
    auto db = open();
    auto rs = table(*db, u"t"_qs);
    {
        Transaction t(*db);
        ASSERT_TRUE(t.active());
        ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, u"Yarım"_qs}}));
        // Inside the scope the recordset already counts the uncommitted row. The count of 1 after
        // the scope is therefore a real change back.
        EXPECT_EQ(rs->recordCount(), 2);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rs->recordCount(), 1) << "the recordset sees the rollback";
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), QStringList{u"Ali"_qs});
}

TEST_F(DatabaseTest, ATransactionObjectWhoseCommitFailedRollsBackAtTheEndOfItsScope)
{
    {
        auto db = create();
        makeNames(*db, u"t"_qs, {u"Ali"_qs});
    }
    auto db = open();
    auto rs = table(*db, u"t"_qs);
    // Without this the failing commit would first wait out the busy timeout for the other program.
    ASSERT_TRUE(db->execute(u"PRAGMA busy_timeout=0"_qs).ok());
    // Another program reads the file, so the commit cannot write it and the transaction stays open.
    sqlite3 *other = test::otherProgram(path(u"test.db"_qs));
    // Inside BEGIN the SELECT keeps its read lock until COMMIT. A reader does not stop this
    // program from beginning and filling a transaction, only from writing it to the file at the
    // end.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Transaction t(*db);
        ASSERT_TRUE(t.active());
        ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, u"Yarım"_qs}}));
        // After a commit refused for a busy file, SQLite keeps the transaction open. The
        // destructor of t must therefore not take a tried commit for a finished one; it has to
        // roll back.
        EXPECT_FALSE(t.commit().ok());
    }
    EXPECT_FALSE(db->inTransaction()) << "the failed commit left nothing open";
    // Ends the other program's read, which would otherwise block the next write as well.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // A later write outside any transaction is stored, not kept in the forgotten one.
    ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, u"Sonra"_qs}}));
    db->close();
    auto check = open();
    auto stored = table(*check, u"t"_qs);
    EXPECT_EQ(columnTexts(*stored, u"Ad"_qs), (QStringList{u"Ali"_qs, u"Sonra"_qs}));
}

TEST_F(DatabaseTest, IndexesMadeInsideALargeTransactionKeepTheirOrderAndNames)
{
    auto db = create();
    ASSERT_TRUE(CreateMultiCourseResultsTable(*db, u"oss1"_qs).ok());
    ASSERT_TRUE(db->createTable(u"baska"_qs, {F::integer(u"x"_qs)}).ok());
    // Contains the full stored name that an index kit2 of oss1 would have, but behind another
    // table's prefix. Code that matched stored names by a part of them could take it for one of
    // oss1's indexes.
    ASSERT_TRUE(db->createIndex(u"baska"_qs, IndexDef{u"oss1.kit2"_qs, {u"x"_qs}}).ok()); // stored as "baska.oss1.kit2"
    // Made past the data layer, under exactly the name in which an index "kit3" of oss1 would be
    // stored. That is why creating kit3 on oss1 has to fail below, although oss1 has no such
    // index.
    ASSERT_TRUE(db->execute(u"CREATE INDEX \"oss1.kit3\" ON \"baska\" (\"x\")"_qs).ok()); // a name of the engine's
    auto rs = table(*db, u"oss1"_qs);
    ASSERT_TRUE(db->beginTransaction().ok());
    // Names run down while scores run up: the first row is Ad5000 with 0 and the last is Ad1 with
    // 4999. Neither index can be right just because the rows happened to arrive in name order.
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(addValues(*rs, {{u"E_Adi"_qs, QStringLiteral("Ad%1").arg(5000 - i)}, {u"E_KT"_qs, u"A"_qs},
                                    {u"der_KPS"_qs, i}}));
    // Comes in the middle of the transaction, after enough rows for the indexes to be made again
    // later. The new index must be added to that set, and its name must count as taken at once.
    EXPECT_TRUE(CreateBookletScoreIndex(*db, u"oss1"_qs).ok());
    EXPECT_FALSE(CreateBookletScoreIndex(*db, u"oss1"_qs).ok()) << "its name is taken now";
    EXPECT_FALSE(db->createIndex(u"oss1"_qs, IndexDef{u"kit3"_qs, {u"E_KT"_qs}}).ok()) << "the engine's name is taken";
    EXPECT_FALSE(db->createIndex(u"oss1"_qs, IndexDef{u"Numara"_qs, {u"E_KT"_qs}}).ok());
    QStringList expected = indexNames(TableDef{u""_qs, {}, multiCourseResultsIndexes()});
    expected.append(u"kit"_qs);
    EXPECT_EQ(indexNames(*db->tableDef(u"oss1"_qs)), expected);
    // The index sorts by booklet and then by score. All rows have the booklet A, so the score
    // decides and the last row is the one with 4999.
    ASSERT_TRUE(rs->setIndex(u"kit"_qs).ok());
    ASSERT_TRUE(rs->moveLast().ok());
    EXPECT_EQ(rs->value(u"der_KPS"_qs).toInt(), 4999);
    ASSERT_TRUE(rs->setIndex(u"E_Adi"_qs).ok());
    // Must hit Ad1 itself and not Ad10 or Ad1000, which begin the same way. Only Ad1 carries 4999,
    // since 5000 - 4999 = 1.
    ASSERT_TRUE(rs->seek({u"ad1"_qs}).ok());
    EXPECT_EQ(rs->value(u"der_KPS"_qs).toInt(), 4999);
    ASSERT_TRUE(db->commit().ok());

    auto check = open();
    EXPECT_EQ(indexNames(*check->tableDef(u"oss1"_qs)), expected);
    EXPECT_EQ(check->tableDef(u"oss1"_qs)->indexes.last(), (IndexDef{u"kit"_qs, {u"E_KT"_qs, u"der_KPS"_qs}}));
    // The first name has lost its "baska." prefix. The second never had one and is shown as the
    // engine stores it.
    EXPECT_EQ(indexNames(*check->tableDef(u"baska"_qs)), (QStringList{u"oss1.kit2"_qs, u"oss1.kit3"_qs}));
    auto after = table(*check, u"oss1"_qs);
    EXPECT_EQ(after->recordCount(), 5000);

    // A table dropped inside such a transaction is simply gone at its end.
    auto again = table(*db, u"oss1"_qs);
    ASSERT_TRUE(db->beginTransaction().ok());
    // Every row is deleted before the table goes, so the transaction is large enough to have index
    // work waiting for its end. The commit must cope with the table of that work no longer being
    // there.
    for (Status s = again->moveFirst(); !again->eof(); s = again->moveNext())
        ASSERT_TRUE(again->deleteCurrent().ok());
    again.reset();
    ASSERT_TRUE(db->dropTable(u"oss1"_qs).ok());
    ASSERT_TRUE(db->commit().ok());
    EXPECT_EQ(db->tableNames(), QStringList{u"baska"_qs});
}

// ---------------------------------------------------------------------------------------
// Databases that cannot be written

// A transaction on a database that cannot be written fails at its start, with the reason in
// Turkish; reading goes on, and nothing of the file changes.
TEST_F(DatabaseTest, ATransactionOnADatabaseThatCannotBeWrittenFailsAtItsStart)
{
    {
        auto db = create();
        makeNames(*db, u"t"_qs, {u"Ali"_qs, u"Veli"_qs});
    }
    const QString file = path(u"test.db"_qs);
    // The two cases fail for different reasons. In the first the file itself refuses writing; in
    // the second the file is writable by its own mode, but SQLite cannot create its journal beside
    // it.
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "a folder of mode 0555" : "a file of mode 0444");
        const QByteArray before = bytesOf(u"test.db"_qs);
        // Set up before the database is opened, so the connection already meets the write
        // protection when it opens the file. It lasts until the end of this pass.
        Unwritable unwritable(wholeFolder ? dir.path() : file);
        // Skipping returns from the test, and the destructor still gives the permissions back.
        if (!unwritable.refused())
            GTEST_SKIP() << "this file system lets the process write whatever the mode";
        auto db = open();
        ASSERT_TRUE(db);
        auto rs = table(*db, u"t"_qs);
        ASSERT_TRUE(rs);

        const Status begun = db->beginTransaction();
        EXPECT_FALSE(begun.ok());
        EXPECT_TRUE(begun.message().contains(u"veritabanına yazılamıyor"_qs)) << begun.message().toStdString();
        EXPECT_TRUE(begun.message().startsWith(file)) << "it names the file";
        EXPECT_FALSE(db->inTransaction());
        // The guard object has no status to return from its constructor, so a begin that failed
        // has to show through active().
        Transaction t(*db);
        EXPECT_FALSE(t.active());
        // Reading goes on as before.
        EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), (QStringList{u"Ali"_qs, u"Veli"_qs}));
        // Closed before the comparison, so anything written or left behind while closing would be
        // noticed too.
        db.reset();
        EXPECT_EQ(bytesOf(u"test.db"_qs), before);
        EXPECT_EQ(filesInFolder(), QStringList{u"test.db"_qs}) << "no journal is left";
    }
    // Writable again, the same file takes a transaction.
    auto db = open();
    ASSERT_TRUE(db->beginTransaction().ok());
    ASSERT_TRUE(db->commit().ok());
}

// ---------------------------------------------------------------------------------------
// Replacing a table inside a transaction

class TableReplacementTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(CreateMultiCourseResultsTable(*db, u"oss1"_qs).ok());
        // The order here fixes what the tests compare with: before is taken once all the indexes
        // exist, so it is the full definition a replacement must end up with. The three rows named
        // Eski stand for the old content.
        EnsureNumberIndex(*db, u"oss1"_qs);
        ASSERT_TRUE(CreateBookletScoreIndex(*db, u"oss1"_qs).ok());
        before = *db->tableDef(u"oss1"_qs);
        fill(*db, u"oss1"_qs, u"Eski"_qs, 3);
    }
    // rows rows named "<stem> <i>" with their number and score, through a row writer.
    static void fill(Database &db, const QString &table, const QString &stem, int rows)
    {
        // The numbers passed to setText and setNumber are positions in this list: 0 is E_Adi, 1 is
        // E_Grno, 2 is E_KPPUAN and 3 is E_KT. A change of the order here must be followed below.
        Result<std::unique_ptr<RowWriter>> w =
            RowWriter::open(db, table, {u"E_Adi"_qs, u"E_Grno"_qs, u"E_KPPUAN"_qs, u"E_KT"_qs});
        ASSERT_TRUE(w.ok()) << w.message().toStdString();
        // Row i gets the number 1000 + i, so row 10 is found under "1010". The scores go 0, 37,
        // 74, 10 and take each value from 0 to 100 once before repeating, so they never arrive
        // sorted.
        for (int i = 0; i < rows; ++i) {
            (*w)->setText(0, QStringLiteral("%1 %2").arg(stem).arg(i));
            (*w)->setText(1, QString::number(1000 + i));
            (*w)->setNumber(2, (i * 37) % 101);
            (*w)->setText(3, u"A"_qs);
            ASSERT_TRUE((*w)->addRow().ok());
        }
    }
    // Every stored table and index, as "type name on table", read by the engine.
    QStringList schema()
    {
        // Read from outside the tested connection, so it shows the committed state and the names
        // as stored, with their table prefixes.
        return test::otherProgramRows(path(u"test.db"_qs),
                                      "SELECT type, name, tbl_name FROM sqlite_master ORDER BY type, name", u' ');
    }
    QStringList names(Database &on)
    {
        auto rs = table(on, u"oss1"_qs);
        // A missing table gives a list with one marker text, so a comparison fails with a readable
        // message instead of a null recordset being used.
        return rs ? columnTexts(*rs, u"E_Adi"_qs) : QStringList{u"(no table)"_qs};
    }
    // The connection's page cache, read through a table of its own.
    static int pageCache(Database &on)
    {
        EXPECT_TRUE(on.execute(u"CREATE TABLE IF NOT EXISTS probe (v INTEGER)"_qs).ok());
        EXPECT_TRUE(on.execute(u"DELETE FROM probe"_qs).ok());
        EXPECT_TRUE(on.execute(u"INSERT INTO probe SELECT cache_size FROM pragma_cache_size"_qs).ok());
        auto rs = table(on, u"probe"_qs);
        return rs ? rs->value(u"v"_qs).toInt() : 0;
    }
    std::unique_ptr<Database> db;
    TableDef before;
};

TEST_F(TableReplacementTest, TheReplacementTakesTheNameTheDefinitionAndTheIndexes)
{
    const QStringList schemaBefore = schema();
    // Opened by name before the swap and kept open through it. It has to end up on the new table,
    // although the table it was opened on is gone by then.
    auto shown = table(*db, u"OSS1"_qs);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->setIndex(u"E_Adi"_qs).ok());
    ASSERT_TRUE(shown->moveFirst().ok());
    EXPECT_EQ(shown->value(u"E_Adi"_qs).toString(), u"Eski 0"_qs);

    ASSERT_TRUE(db->beginTransaction().ok());
    Result<QString> replacement = db->createReplacement(u"OSS1"_qs);
    ASSERT_TRUE(replacement.ok()) << replacement.message().toStdString();
    // Compared without case, since a name differing from oss1 only in case would be the same
    // table.
    EXPECT_NE(replacement->compare(u"oss1"_qs, Qt::CaseInsensitive), 0);
    Result<TableDef> empty = db->tableDef(*replacement);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(describe(empty->fields), describe(before.fields));
    EXPECT_TRUE(empty->indexes.isEmpty()) << "filled without indexes, made once at the end";
    fill(*db, *replacement, u"Yeni"_qs, 3000);
    // Still reads oss1 by its own name inside the transaction: the 3000 rows have gone to the
    // replacement, not to it.
    EXPECT_EQ(names(*db).size(), 3) << "the old table is untouched while the new one fills";
    ASSERT_TRUE(db->replaceTable(u"oss1"_qs, *replacement).ok());
    EXPECT_FALSE(db->hasTable(*replacement));
    ASSERT_TRUE(db->commit().ok());

    EXPECT_EQ(schema(), schemaBefore) << "same tables, same index names, on the same table";
    Result<TableDef> after = db->tableDef(u"oss1"_qs);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->name, u"oss1"_qs);
    EXPECT_EQ(describe(after->fields), describe(before.fields));
    EXPECT_EQ(after->indexes, before.indexes);

    // The recordset opened on the name before shows the new rows, in the order of its index.
    ASSERT_TRUE(shown->isOpen());
    ASSERT_TRUE(shown->moveFirst().ok());
    EXPECT_EQ(shown->recordCount(), 3000);
    EXPECT_EQ(shown->value(u"E_Adi"_qs).toString(), u"Yeni 0"_qs);
    // Written with the Turkish capital İ, which must match the small i in "Yeni 10". Row 10
    // carries the number 1010, which proves that the seek found that very row.
    ASSERT_TRUE(shown->seek({u"YENİ 10"_qs}).ok());
    EXPECT_FALSE(shown->noMatch());
    EXPECT_EQ(shown->value(u"E_Grno"_qs).toString(), u"1010"_qs);
    ASSERT_TRUE(shown->setIndex(u"Numara"_qs).ok());
    // The last of the 3000 rows: 1000 + 2999 = 3999.
    ASSERT_TRUE(shown->seek({u"3999"_qs}).ok());
    EXPECT_EQ(shown->value(u"E_Adi"_qs).toString(), u"Yeni 2999"_qs);

    db->close();
    auto check = open();
    EXPECT_EQ(check->tableDef(u"oss1"_qs)->indexes, before.indexes);
    EXPECT_EQ(names(*check).size(), 3000);
}

// Whatever ends the run before its commit, the old table stays whole and the replacement is gone.
TEST_F(TableReplacementTest, ARunEndedBeforeItsCommitLeavesTheOldTableWhole)
{
    const QStringList schemaBefore = schema();
    const QStringList namesBefore = names(*db);
    const QByteArray bytesBefore = bytesOf(u"test.db"_qs);
    enum class Ending { Killed, Closed, RolledBack };
    const struct {
        const char *what;
        Ending ending;
        bool replaced; // replaceTable has run before the end
    } endings[] = {
        {"killed while the new table fills", Ending::Killed, false},
        {"killed after the swap, before the commit", Ending::Killed, true},
        {"connection closed after the swap", Ending::Closed, true},
        {"rolled back after the swap", Ending::RolledBack, true},
    };
    // The fixture's connection is closed before any child process is started, because an SQLite
    // connection must not be carried across a fork. The comparison values above had to be read
    // before this.
    db.reset();
    for (const auto &e : endings) {
        SCOPED_TRACE(e.what);
        // Reports by its return value, since the fatal assertions of the test library need a
        // function that returns nothing. It leaves the transaction open on purpose; each ending
        // then finishes it in its own way.
        const auto run = [&](Database &on) {
            if (!on.beginTransaction().ok())
                return false;
            Result<QString> replacement = on.createReplacement(u"oss1"_qs);
            if (!replacement)
                return false;
            fill(on, *replacement, u"Yeni"_qs, 3000);
            // Without the swap, a filled replacement counts as the finished run, so the end comes
            // with both tables present.
            return !e.replaced || on.replaceTable(u"oss1"_qs, *replacement).ok();
        };
        if (e.ending == Ending::Killed) {
            // Exit code 3: the writes failed; 4: the kill did not end the child.
            const int status = test::inChildProcess(
                [&] {
                    // The child opens a connection of its own. It leaves through _exit or the
                    // signal, so neither the destructors nor the exit handlers it shares with the
                    // parent get to tidy up the transaction.
                    Result<std::unique_ptr<Database>> mine = Database::open(path(u"test.db"_qs));
                    if (!mine || !run(**mine))
                        _exit(3);
                    ::kill(::getpid(), SIGKILL);
                },
                4);
            ASSERT_TRUE(test::killedHard(status)) << "status " << status;
            EXPECT_TRUE(QFileInfo::exists(path(u"test.db-journal"_qs))) << "the kill left a journal to roll back";
        } else {
            auto mine = open();
            ASSERT_TRUE(run(*mine));
            // Checks that the change was really visible inside the transaction, so the old state
            // found below comes from the ending and not from a run that did nothing.
            EXPECT_EQ(names(*mine).size(), e.replaced ? 3000 : 3);
            if (e.ending == Ending::Closed)
                mine->close();
            else
                ASSERT_TRUE(mine->rollback().ok());
        }
        // After a kill, reading through this connection makes SQLite find the abandoned journal
        // and put the old pages back. No repair step of the program is involved.
        auto check = open();
        EXPECT_EQ(names(*check), namesBefore);
        EXPECT_EQ(schema(), schemaBefore);
        EXPECT_EQ(check->tableDef(u"oss1"_qs)->indexes, before.indexes);
        check.reset();
        // The strictest check, made once the connection is closed: not only are the rows the same,
        // but no page of the file differs.
        EXPECT_EQ(bytesOf(u"test.db"_qs), bytesBefore);
    }
}

// The index builds of a whole table sort in small runs with the page cache cut down for them;
// the cache is the connection's own again afterwards, whether the builds succeeded or not,
// and the indexes sorted from runs on disk hold every row in order.
TEST_F(TableReplacementTest, IndexBuildsGiveThePageCacheBackAndSortEveryRow)
{
    const int own = pageCache(*db);
    // SQLite gives a cache size in KiB as a negative number, so less than -4096 means more than 4
    // MiB. Were the cache no larger than that, cutting it down and forgetting to restore it might
    // go unnoticed.
    ASSERT_LT(own, -4096) << "a cache of its own, larger than the runs";

    // Replaced: 60,000 rows are more index entries than one run holds.
    constexpr int rows = 60000;
    ASSERT_TRUE(db->beginTransaction().ok());
    Result<QString> replacement = db->createReplacement(u"oss1"_qs);
    ASSERT_TRUE(replacement.ok());
    fill(*db, *replacement, u"Yeni"_qs, rows);
    ASSERT_TRUE(db->replaceTable(u"oss1"_qs, *replacement).ok());
    // Measured straight after the swap, still inside the transaction, so the cache has to be given
    // back by replaceTable itself and not by the commit.
    EXPECT_EQ(pageCache(*db), own);
    // Refused: a replacement without the indexed fields.
    ASSERT_TRUE(db->createTable(u"dar"_qs, {F::text(u"E_Adi"_qs, 20)}).ok());
    // The failing path has its own check because an early return is the easiest way to leave the
    // cache small.
    EXPECT_FALSE(db->replaceTable(u"oss1"_qs, u"dar"_qs).ok());
    EXPECT_EQ(pageCache(*db), own);
    ASSERT_TRUE(db->commit().ok());
    // A bulk write whose indexes are made again at the commit.
    ASSERT_TRUE(db->beginTransaction().ok());
    fill(*db, u"oss1"_qs, u"Ek"_qs, 3000);
    ASSERT_TRUE(db->commit().ok());
    EXPECT_EQ(pageCache(*db), own);

    // Lets the engine compare each index with its table. A single row "ok" means that no entry is
    // missing or out of order.
    EXPECT_EQ(test::otherProgramRows(path(u"test.db"_qs), "PRAGMA integrity_check"), QStringList{u"ok"_qs});
    auto rs = table(*db, u"oss1"_qs);
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->setIndex(u"Numara"_qs).ok());
    ASSERT_TRUE(rs->moveFirst().ok());
    EXPECT_EQ(rs->recordCount(), rows + 3000);
    int seen = 0;
    QString last;
    for (; !rs->eof(); ++seen) {
        const QString number = rs->value(u"E_Grno"_qs).toString();
        // Equal neighbours are allowed because the 3000 added rows repeat the numbers 1000 to
        // 3999. The numbers are text, so "10000" comes before "1001", and the comparison is one of
        // strings as well.
        EXPECT_LE(last, number);
        last = number;
        ASSERT_TRUE(rs->moveNext().ok());
    }
    // Counts the rows met along the index, which would differ from recordCount() if the index had
    // lost or doubled entries. The total is 60000 + 3000 = 63000.
    EXPECT_EQ(seen, rows + 3000);
}

// Where the engine's temporary folder has no room for the sort runs, the index builds fail: the
// replacement is refused, the old table stays in the transaction, and the page cache is the
// connection's own again.
TEST_F(TableReplacementTest, NoRoomForTheSortRunsRefusesTheReplacement)
{
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    test::SmallFolder small(mountPoint.path(), 1);
    if (!small.mounted())
        GTEST_SKIP() << "no memory filesystem can be mounted here";
    QFile filler(mountPoint.filePath(u"dolu"_qs));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'x');
    // Fills the small file system until nothing more fits. The flush is needed because QFile
    // buffers: a write can look successful although the disk has already refused the data.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    char *const ownTemporaryFolder = sqlite3_temp_directory;
    // SQLite expects this global to point to memory from its own allocator, hence sqlite3_mprintf
    // here and sqlite3_free in the guard. It applies to the whole process, so leaving it changed
    // would affect the tests that follow.
    sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(mountPoint.path()).constData());
    // Declared after the small folder and so run before it is unmounted: the engine never points
    // to a folder that is gone. It also covers the early returns of the assertions below.
    const auto restore = qScopeGuard([&] {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = ownTemporaryFolder;
    });
    const int own = pageCache(*db);

    ASSERT_TRUE(db->beginTransaction().ok());
    Result<QString> replacement = db->createReplacement(u"oss1"_qs);
    ASSERT_TRUE(replacement.ok());
    // As many rows as in the successful build above, so the sort has to go to disk, where there is
    // no room.
    fill(*db, *replacement, u"Yeni"_qs, 60000);
    const Status refused = db->replaceTable(u"oss1"_qs, *replacement);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().startsWith(u"oss1 tablosu yenilenemedi"_qs)) << refused.message().toStdString();
    // A refused replacement undoes its own steps only. Whether the rest of the transaction is kept
    // is left to the caller, who rolls back here.
    EXPECT_TRUE(db->inTransaction());
    EXPECT_EQ(names(*db).size(), 3);
    EXPECT_EQ(db->tableDef(u"oss1"_qs)->indexes, before.indexes);
    EXPECT_EQ(pageCache(*db), own);
    ASSERT_TRUE(db->rollback().ok());
    EXPECT_EQ(names(*db).size(), 3);
}

TEST_F(TableReplacementTest, AReplacementThatCannotTakeThePlaceLeavesBothTables)
{
    // Outside a transaction neither step runs.
    EXPECT_FALSE(db->createReplacement(u"oss1"_qs).ok());
    ASSERT_TRUE(db->createTable(u"dar"_qs, {F::text(u"E_Adi"_qs, 20)}).ok());
    EXPECT_FALSE(db->replaceTable(u"oss1"_qs, u"dar"_qs).ok());

    ASSERT_TRUE(db->beginTransaction().ok());
    EXPECT_FALSE(db->createReplacement(u"yok"_qs).ok());
    EXPECT_FALSE(db->replaceTable(u"oss1"_qs, u"yok"_qs).ok());
    // The two spellings mean one table, so the check has to compare without case, or the table
    // would be dropped in favour of itself.
    EXPECT_FALSE(db->replaceTable(u"oss1"_qs, u"OSS1"_qs).ok()) << "a table does not replace itself";
    // A replacement without the indexed fields: the indexes cannot be made on it, and both
    // tables are back as they were, inside the transaction that goes on.
    const Status refused = db->replaceTable(u"oss1"_qs, u"dar"_qs);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().startsWith(u"oss1 tablosu yenilenemedi"_qs)) << refused.message().toStdString();
    EXPECT_TRUE(db->inTransaction());
    EXPECT_TRUE(db->hasTable(u"dar"_qs));
    EXPECT_EQ(names(*db).size(), 3);
    EXPECT_EQ(db->tableDef(u"oss1"_qs)->indexes, before.indexes);
    // A free name is found beside a name that is taken.
    ASSERT_TRUE(db->createTable(u"oss1~yeni"_qs, {F::integer(u"x"_qs)}).ok());
    Result<QString> replacement = db->createReplacement(u"oss1"_qs);
    ASSERT_TRUE(replacement.ok());
    // The first choice is the table's name with "~yeni" after it. That name was taken a moment ago
    // by an unrelated table, so a number is added.
    EXPECT_EQ(*replacement, u"oss1~yeni2"_qs);
    ASSERT_TRUE(db->commit().ok());
    EXPECT_EQ(db->tableDef(u"oss1"_qs)->indexes, before.indexes);
}

// ---------------------------------------------------------------------------------------
// Freed pages

// Dropping a large table journals the few pages that change, not every page it frees.
TEST_F(DatabaseTest, DroppingALargeTableDoesNotRewriteItsPages)
{
    auto db = create();
    ASSERT_TRUE(db->createTable(u"buyuk"_qs, {F::text(u"Metin"_qs, 255)}).ok());
    ASSERT_TRUE(db->beginTransaction().ok());
    {
        Result<std::unique_ptr<RowWriter>> w = RowWriter::open(*db, u"buyuk"_qs);
        ASSERT_TRUE(w.ok());
        // Pads the number on the left with x to the full 255 characters: row 7 is 254 times x and
        // then 7. 8000 such rows make 2,040,000 bytes of text alone, which is why the file must be
        // larger than 2,000,000.
        for (int i = 0; i < 8000; ++i) {
            (*w)->setText(0, QStringLiteral("%1").arg(i, 255, 10, QChar(u'x')));
            ASSERT_TRUE((*w)->addRow().ok());
        }
    }
    ASSERT_TRUE(db->commit().ok());
    const qint64 size = QFileInfo(path(u"test.db"_qs)).size();
    ASSERT_GT(size, 2'000'000);
    ASSERT_TRUE(db->beginTransaction().ok());
    ASSERT_TRUE(db->dropTable(u"buyuk"_qs).ok());
    // Measured between the drop and the commit, while the rollback journal still exists. It holds
    // the old content of the pages changed so far, so its size shows how much the drop has
    // rewritten.
    const qint64 journal = QFileInfo(path(u"test.db-journal"_qs)).size();
    // At most a twentieth of the file. Journalling every freed page would make the journal about
    // as large as the file itself.
    EXPECT_LT(journal, size / 20) << "journal " << journal << " of a file of " << size;
    ASSERT_TRUE(db->commit().ok());
    EXPECT_FALSE(db->hasTable(u"buyuk"_qs));
}

// ---------------------------------------------------------------------------------------
// A file held by another program

// While another program holds the file, one step of the program waits one busy timeout at
// most, not one per read.
TEST_F(DatabaseTest, AFileHeldElsewhereIsWaitedForOncePerStep)
{
    {
        auto db = create();
        makeNames(*db, u"t"_qs, {u"Ali"_qs, u"Veli"_qs, u"Ayşe"_qs});
    }
    auto db = open();
    auto rs = table(*db, u"t"_qs);
    EXPECT_FALSE(db->heldElsewhere());
    sqlite3 *other = test::otherProgram(path(u"test.db"_qs));
    // It changes the file and then holds it, so that every read must go to the file.
    ASSERT_EQ(sqlite3_exec(other, "UPDATE t SET No=No+1; BEGIN EXCLUSIVE; SELECT count(*) FROM t", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    QElapsedTimer timer;
    timer.start();
    int failed = 0;
    // Each of the six passes makes two attempts that must fail, hence the 12. Waiting the full 3 s
    // for each of them would take 36 s.
    for (int i = 0; i < 6; ++i) {
        auto another = db->openTable(u"t"_qs);
        failed += another.ok() ? 0 : 1;
        failed += db->beginTransaction().ok() ? 0 : 1;
        rs->moveLast().ignore(); // may be served from what the recordset holds
    }
    const qint64 waited = timer.elapsed();
    EXPECT_EQ(failed, 12);
    // The upper limit lies well below two timeouts of 3 s. The lower limit is a little under one,
    // so a timer that runs slightly short does not fail the test.
    EXPECT_LT(waited, 4500) << "one busy timeout of 3 s, not one per read";
    EXPECT_GE(waited, 2900) << "the first read waits the timeout";
    EXPECT_TRUE(db->heldElsewhere());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // A free file is read at once, also right after.
    timer.start();
    ASSERT_TRUE(rs->moveFirst().ok());
    // Ali was stored with No 1 and the other program added 1, so 2 shows that the file was read
    // again after the hold.
    EXPECT_EQ(rs->value(u"No"_qs).toInt(), 2);
    ASSERT_TRUE(db->beginTransaction().ok());
    ASSERT_TRUE(db->commit().ok());
    EXPECT_LT(timer.elapsed(), 500);
}

// Right after a wait for the file ran out, another connection's short commit is still waited
// for: only a long hold makes a step give up at once.
TEST_F(DatabaseTest, AShortLockRightAfterALongHoldIsWaitedFor)
{
    {
        auto db = create();
        makeNames(*db, u"t"_qs, {u"Ali"_qs});
    }
    auto db = open();
    sqlite3 *other = test::otherProgram(path(u"test.db"_qs));
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Waits out a whole busy timeout, which puts the connection in the state this test is about:
    // it has just noted the file as held.
    EXPECT_FALSE(db->beginTransaction().ok());
    ASSERT_TRUE(db->heldElsewhere());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    // Another connection writes a row, holding the file for a moment while our begin asks.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO t (Ad) VALUES ('Veli')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Lets go of the file after about 15 ms, while the main thread is already asking for its
    // transaction. The lock is taken before the thread starts, so the begin is sure to meet it
    // unless it comes later than that.
    std::thread commit([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const Status begun = db->beginTransaction();
    // Joined before anything can leave the test: an ASSERT that returned with the thread still
    // joinable would end the whole program. The other connection may also be closed only when the
    // thread has finished with it.
    commit.join();
    sqlite3_close(other);
    ASSERT_TRUE(begun.ok()) << begun.message().toStdString();
    ASSERT_TRUE(db->commit().ok());
}


// The file stops counting as held elsewhere as soon as this program has a lock on it again,
// not a busy timeout after the wait ran out: the sheet editor then no longer calls a failed
// save "in use", and the next wait is a whole one again. A read that gets its lock clears
// what a read's wait noted; a wait for the write lock is cleared only by a write that gets it,
// since another program may go on holding the write lock while this one reads.
TEST_F(DatabaseTest, TheFileHeldElsewhereIsFreeAgainOnceALockIsHad)
{
    {
        auto db = create();
        makeNames(*db, u"t"_qs, {u"Ali"_qs, u"Ayşe"_qs});
    }
    // Changes the current row in one go and stops at the first step that fails, so false means
    // that the row was not stored.
    const auto rename = [](Recordset &rs, const QString &name) {
        return rs.edit().ok() && rs.setValue(u"Ad"_qs, name).ok() && rs.update().ok();
    };
    // Opening the table and moving both have to succeed, so a recordset that answered from rows it
    // already holds could not pass for a read of the file.
    const auto reads = [](Database &db, Recordset &rs) { return db.openTable(u"t"_qs).ok() && rs.moveFirst().ok(); };
    // Pairs a way of being held up with the step that should end it. Whether a read or a write ran
    // into the lock decides what may clear the note afterwards.
    struct Case {
        const char *name;
        const char *hold;    // how the other program holds the file
        bool writeWaits;     // the step that waits out its lock writes, else it reads
        const char *freeBy;  // what this program does once the other lets go
    };
    const Case cases[] = {
        {"a write waited; a write of a row gets its lock", "BEGIN EXCLUSIVE", true, "write"},
        {"a write waited; a transaction is begun", "BEGIN EXCLUSIVE", true, "begin"},
        {"a read waited; a read gets its lock", "BEGIN EXCLUSIVE", false, "read"},
        {"a read waited; a write of a row gets its lock", "BEGIN EXCLUSIVE", false, "write"},
        {"the write lock held, reads still go; a write gets it", "BEGIN IMMEDIATE; UPDATE t SET No=No", true, "write"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto db = open();
        auto rs = table(*db, u"t"_qs);
        ASSERT_TRUE(rs);
        sqlite3 *other = test::otherProgram(path(u"test.db"_qs));
        // It changes the file before it holds it, so that the reads must go to the file.
        const QByteArray hold = QByteArray("UPDATE t SET No=No+1; ") + k.hold;
        ASSERT_EQ(sqlite3_exec(other, hold.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(k.writeWaits ? rename(*rs, u"Veli"_qs) : reads(*db, *rs));
        ASSERT_TRUE(db->heldElsewhere());
        if (QByteArray(k.hold).startsWith("BEGIN IMMEDIATE")) {
            // Its write lock lets this program read, but the file is still held for writing.
            EXPECT_TRUE(reads(*db, *rs));
            EXPECT_TRUE(db->heldElsewhere());
        }
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);

        QElapsedTimer timer;
        timer.start();
        const QString step = QString::fromLatin1(k.freeBy);
        if (step == u"write") {
            // After a failed rename the recordset may still be in the middle of its edit, so it is
            // put on a row afresh. This move is only a read; where a write had waited, it is the
            // rename that must clear the note.
            ASSERT_TRUE(rs->moveFirst().ok());
            ASSERT_TRUE(rename(*rs, u"Veli"_qs));
        } else if (step == u"begin") {
            ASSERT_TRUE(db->beginTransaction().ok());
        } else {
            ASSERT_TRUE(reads(*db, *rs));
        }
        // Asked directly after the step, with no pause, so a note that merely ran out after some
        // time would still be there.
        EXPECT_FALSE(db->heldElsewhere());
        EXPECT_FALSE(rs->databaseHeldElsewhere()) << "what the sheet editor asks before it says \"in use\"";
        // Only the "begin" case leaves a transaction open. It is ended here so that the next case
        // finds the file free.
        if (db->inTransaction()) {
            ASSERT_TRUE(db->commit().ok());
        }
        EXPECT_LT(timer.elapsed(), 500);
    }
}

} // namespace
