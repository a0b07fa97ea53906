// What the data layer does when the engine fails under it: a transaction the engine gave up
// (disk full, an error of the disk), a damaged page, a statement that no longer prepares, and
// commits of another program that a count must see.
#include "data/Database.h"
#include "data/Recordset.h"
#include "support/DataFixture.h"
#include "support/FailingDisk.h"
#include "support/Printers.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::data;
using tezra::test::addValues;
using tezra::test::columnTexts;
using tezra::test::FailingDisk;
using tezra::test::indexNames;

namespace {

using F = FieldDef;

// Each test builds test.db through makeTable, whose own connection is gone when it returns, and
// then opens the file anew. Tests that provoke a fault make the FailingDisk before they open a
// database, so that C++ destroys the connection first and the disk after it.
class EngineErrorTest : public test::DataFixture {
protected:
    // A table of wide rows, so that a few hundred of them fill many pages.
    void makeTable(int rows)
    {
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(u"t"_qs, {F::text(u"Ad"_qs, 255), F::integer(u"No"_qs), F::integer(u"Puan"_qs)}).ok());
        // Ad is indexed while No and Puan are not. The read tests rely on this: a search on No has
        // to go to the table's rows, and Puan can be dropped by another program because no index
        // uses it.
        ASSERT_TRUE(db->createIndex(u"t"_qs, IndexDef{u"Ad"_qs, {u"Ad"_qs}}).ok());
        auto rs = table(*db, u"t"_qs);
        // One transaction around the rows spares a commit for each of them, which matters with
        // 20000 rows.
        ASSERT_TRUE(db->beginTransaction().ok());
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, name(i)}, {u"No"_qs, i}, {u"Puan"_qs, i % 7}}));
        ASSERT_TRUE(db->commit().ok());
    }
    // name(3) is "Ad00003 " followed by 180 x, 188 characters in all, which fits the field's 255.
    // The zero padding makes text order equal to number order for up to five digits.
    static QString name(int i) { return QStringLiteral("Ad%1 ").arg(i, 5, 10, QChar(u'0')) + QString(180, u'x'); }

    // A plain SQLite connection beside the data layer, so its commits pass the Database object by.
    // The caller closes it with sqlite3_close.
    sqlite3 *otherProgram() { return test::otherProgram(path(u"test.db"_qs)); }
};

} // namespace

// ---------------------------------------------------------------------------------------
// A transaction the engine gave up

TEST_F(EngineErrorTest, AWriteTransactionTheEngineRolledBackStoresNothingAndSaysSo)
{
    // The table starts empty, so a count other than 0 after the failed transaction can only come
    // from rows that leaked out of it.
    makeTable(0);
    const struct {
        const char *what;
        int code;
    } faults[] = {{"disk full", SQLITE_FULL}, {"disk error", SQLITE_IOERR_WRITE}};
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.what);
        FailingDisk disk;
        auto db = open();
        ASSERT_TRUE(db);
        // A small page cache, so that the transaction writes into the file long before its end.
        ASSERT_TRUE(db->execute(u"PRAGMA cache_size=10"_qs).ok());
        auto rs = table(*db, u"t"_qs);
        ASSERT_TRUE(db->beginTransaction().ok());
        int failedAt = -1;
        // 5000 rows of 188 characters, stored in the table and again in the index, are far more
        // than ten cached pages hold, so a write to the file has to come before the loop ends. The
        // loop stops at the first refused row.
        for (int i = 0; i < 5000 && failedAt < 0; ++i) {
            // The fault is armed after twenty accepted rows (0 to 19), so the transaction already
            // holds work to lose. A refusal before row 20 would have another cause, which the
            // check of failedAt below rules out.
            if (i == 20)
                FailingDisk::failNextWrite(fault.code);
            if (!addValues(*rs, {{u"Ad"_qs, name(i)}, {u"No"_qs, i}}))
                failedAt = i;
        }
        ASSERT_TRUE(FailingDisk::failed()) << "the rows never reached the disk";
        ASSERT_GE(failedAt, 20);
        EXPECT_TRUE(db->inTransaction()) << "the transaction is the caller's until it ends it";

        // The disk works again; the rest of the transaction must not be stored on its own.
        for (int i = 0; i < 30; ++i)
            EXPECT_FALSE(addValues(*rs, {{u"Ad"_qs, QStringLiteral("Sonra%1").arg(i)}})) << "row " << i;
        // Either a successful move or an empty table will do here, since the rows may already be
        // gone from the connection's view.
        ASSERT_TRUE(rs->moveFirst().ok() || rs->recordCount() == 0);
        EXPECT_FALSE(rs->deleteCurrent().ok());
        EXPECT_FALSE(rs->deleteAll().ok());
        // The refusal has to hold for statements given to the database itself too, not just for
        // the recordset: after its own rollback SQLite is back in autocommit mode and would store
        // each statement at once.
        EXPECT_FALSE(db->execute(u"INSERT INTO t (Ad) VALUES ('Elle')"_qs).ok());
        EXPECT_FALSE(db->createTable(u"yeni"_qs, {F::integer(u"No"_qs)}).ok());
        const Status committed = db->commit();
        EXPECT_FALSE(committed.ok()) << "the commit reports the loss";
        // The Turkish text means "rolled back": the caller must learn that the work is lost, not
        // merely that the commit failed.
        EXPECT_TRUE(committed.message().contains(u"geri alındı"_qs)) << committed.message().toStdString();
        EXPECT_FALSE(db->inTransaction());

        // A second connection reads what is in the file, independent of what the first one
        // believes.
        auto check = open();
        auto stored = table(*check, u"t"_qs);
        EXPECT_EQ(stored->recordCount(), 0) << "nothing of the transaction is stored";
        EXPECT_FALSE(check->hasTable(u"yeni"_qs));

        // The connection goes on: the next transaction writes and commits.
        ASSERT_TRUE(db->beginTransaction().ok());
        ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, u"Yeniden"_qs}}));
        ASSERT_TRUE(db->commit().ok());
        // This recordset counted 0 before, so the 1 also shows that it does not hold on to an old
        // count.
        EXPECT_EQ(stored->recordCount(), 1);
        // Empties the table for the next fault, whose pass again expects a count of 0.
        ASSERT_TRUE(check->execute(u"DELETE FROM t"_qs).ok());
    }
}

// The same loss as in the test before, but the transaction is ended by the Transaction object
// going out of scope without a commit.
TEST_F(EngineErrorTest, ATransactionTheEngineRolledBackEndsWithARollbackAsWell)
{
    makeTable(0);
    FailingDisk disk;
    auto db = open();
    ASSERT_TRUE(db->execute(u"PRAGMA cache_size=10"_qs).ok());
    auto rs = table(*db, u"t"_qs);
    {
        // The inner block sets the moment of the rollback: t is destroyed at its closing brace,
        // and the checks after it see the state that its destructor leaves.
        Transaction t(*db);
        ASSERT_TRUE(t.active());
        bool failed = false;
        for (int i = 0; i < 5000 && !failed; ++i) {
            if (i == 5)
                FailingDisk::failNextWrite(SQLITE_FULL);
            failed = !addValues(*rs, {{u"Ad"_qs, name(i)}});
        }
        ASSERT_TRUE(failed);
        // The engine has already dropped its transaction, yet the data layer must still count the
        // caller's as open; otherwise a new one could start here and t would end the wrong one.
        EXPECT_FALSE(db->beginTransaction().ok()) << "no transaction inside the one still open";
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rs->recordCount(), 0);
    ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, u"Tek"_qs}})) << "a write outside any transaction works again";
    // The single name proves both that the new row was stored and that none of the earlier ones
    // came back.
    EXPECT_EQ(columnTexts(*rs, u"Ad"_qs), QStringList{u"Tek"_qs});
}

// ---------------------------------------------------------------------------------------
// Read errors

TEST_F(EngineErrorTest, ADamagedPageFailsTheReadsWithTheEnginesMessage)
{
    makeTable(3); // the rows fit in the table's first page
    // The damage is done before open(), so the connection below has no sound copy of the page in
    // its cache.
    ASSERT_TRUE(test::damageTable(path(u"test.db"_qs), "t"));
    // Part of SQLite's own text for a corrupt file, "database disk image is malformed".
    const QString malformed = u"malformed"_qs;

    auto db = open();
    ASSERT_TRUE(db);
    // Gives each block a new recordset, so that an error met in one is not carried into the next.
    // A null result means that opening already failed with the expected message, and the block is
    // then skipped.
    const auto fresh = [&]() -> std::unique_ptr<Recordset> {
        // The table may be opened through its index; then its rows fail at the first read.
        Result<std::unique_ptr<Recordset>> rs = db->openTable(u"t"_qs);
        if (!rs) {
            EXPECT_TRUE(rs.message().contains(malformed)) << rs.message().toStdString();
            return nullptr;
        }
        return rs.take();
    };

    // A walk that reads the rows (a field outside the index, which holds the names).
    if (auto rs = fresh()) {
        Status s = rs->moveFirst();
        // value() returns no status, so a failed read has to show in s, either from moveFirst or
        // from a later moveNext.
        for (; s.ok() && !rs->eof(); s = rs->moveNext())
            rs->value(u"No"_qs);
        EXPECT_FALSE(s.ok()) << "the walk fails";
        EXPECT_TRUE(s.message().contains(malformed)) << s.message().toStdString();
        EXPECT_TRUE(rs->eof()) << "and ends";
    }
    // A read.
    if (auto rs = fresh()) {
        Result<QVariant> v = rs->read(u"No"_qs);
        EXPECT_FALSE(v.ok());
        EXPECT_TRUE(v.message().contains(malformed)) << v.message().toStdString();
    }
    // A seek and a search.
    if (auto rs = fresh()) {
        ASSERT_TRUE(rs->setIndex(u"Ad"_qs).ok());
        EXPECT_TRUE(rs->value(u"No"_qs).isNull());
        // name(1) is a stored key, so noMatch below stands for the failed read and not for a name
        // that is absent.
        const Status seek = rs->seek({name(1)});
        EXPECT_FALSE(seek.ok());
        EXPECT_TRUE(seek.message().contains(malformed)) << seek.message().toStdString();
        EXPECT_TRUE(rs->noMatch());
    }
    if (auto rs = fresh()) {
        // Rows 0 to 2 exist, so a search for 2 would succeed on a sound file; here it must report
        // the error instead of a plain "not found".
        const Status found = rs->findFirst(u"No"_qs, 2);
        EXPECT_FALSE(found.ok());
        EXPECT_TRUE(found.message().contains(malformed)) << found.message().toStdString();
        EXPECT_TRUE(rs->noMatch());
    }
}

TEST_F(EngineErrorTest, AStatementThatNoLongerPreparesFailsTheReadAndTheNextMove)
{
    makeTable(5);
    auto db = open();
    auto rs = table(*db, u"t"_qs);
    // Reading No first puts the recordset on row 0 with its field list already known, before the
    // table changes under it.
    ASSERT_EQ(rs->value(u"No"_qs).toInt(), 0);

    // Another program takes away a field the recordset has not read yet.
    sqlite3 *other = otherProgram();
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE t DROP COLUMN Puan", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);

    Result<QVariant> v = rs->read(u"Puan"_qs);
    EXPECT_FALSE(v.ok());
    EXPECT_TRUE(v.message().contains(u"Puan"_qs)) << v.message().toStdString();
    EXPECT_TRUE(rs->value(u"Puan"_qs).isNull());
    // value() above could only answer with a null, so the error is kept for the next move, which
    // reports it and ends the walk.
    const Status next = rs->moveNext();
    EXPECT_FALSE(next.ok()) << "the empty value stood for an error";
    EXPECT_TRUE(next.message().contains(u"Puan"_qs)) << next.message().toStdString();
    EXPECT_TRUE(rs->eof());
    // The error was reported once; the fields that are there read on.
    ASSERT_TRUE(rs->moveFirst().ok());
    EXPECT_EQ(rs->read(u"No"_qs).value().toInt(), 0);
}

// ---------------------------------------------------------------------------------------
// Commits of another program

TEST_F(EngineErrorTest, TheCountSeesWhatAnotherProgramCommitted)
{
    makeTable(2);
    auto db = open();
    auto rs = table(*db, u"t"_qs);
    // Counting once beforehand gives the recordset a count it could wrongly reuse after the other
    // program's commit.
    EXPECT_EQ(rs->recordCount(), 2);
    sqlite3 *other = otherProgram();
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO t (Ad, No) VALUES ('Bora', 9)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(rs->recordCount(), 3) << "the first count after the commit";
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->eof());
}

TEST_F(EngineErrorTest, AWalkPassesOverRowsAnotherProgramDeletedWithoutEmptyValues)
{
    makeTable(20000); // more values than a recordset reads at once
    auto db = open();
    auto rs = table(*db, u"t"_qs);
    QList<int> seen;
    int empty = 0;
    Status s = rs->moveFirst();
    for (; s.ok() && !rs->eof(); s = rs->moveNext()) {
        const QVariant no = rs->value(u"No"_qs);
        empty += no.isNull() ? 1 : 0;
        seen.append(no.toInt());
        // The rows seen so far are 0 to 9, so the delete starts right at the next row and takes
        // 4990 rows (10 to 4999) out of the walk's path.
        if (seen.size() == 10) {
            sqlite3 *other = otherProgram();
            ASSERT_EQ(sqlite3_exec(other, "DELETE FROM t WHERE No BETWEEN 10 AND 4999", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        }
    }
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    EXPECT_EQ(empty, 0) << "an empty value stood for a deleted row";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 19999);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Some deleted rows may have been read ahead and still appear, so the size is not fixed: at
    // least 15010 rows remain, and a size below 16000 allows up to 989 that were read before the
    // delete.
    EXPECT_LT(seen.size(), 20000 - 4000) << "the walk went on after the deleted rows";
    // 20000 - 4990 = 15010; the count, unlike the walk, must match the file exactly.
    EXPECT_EQ(rs->recordCount(), 15010);
}

// ---------------------------------------------------------------------------------------
// A disk that fails at the end

TEST_F(EngineErrorTest, ACommitTheDiskRefusesStoresNothingAndSaysSo)
{
    makeTable(3);
    // Both sizes start from the same three rows, because the first pass must store nothing. The
    // large one takes the path where the indexes are rebuilt at the commit.
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "indexes made again at the commit" : "a few rows");
        FailingDisk disk;
        auto db = open();
        ASSERT_TRUE(db);
        auto rs = table(*db, u"t"_qs);
        ASSERT_TRUE(db->beginTransaction().ok());
        for (int i = 0; i < (bulk ? 3000 : 5); ++i)
            ASSERT_TRUE(addValues(*rs, {{u"Ad"_qs, name(100 + i)}, {u"No"_qs, 100 + i}}));
        // The fault is armed after the rows were accepted, and it hits every write, so a second
        // try within the commit fails as well.
        FailingDisk::failEveryWrite(SQLITE_FULL);
        const Status committed = db->commit();
        // The disk is healed before the checks, since the rollback and the second connection need
        // a working file.
        FailingDisk::heal();
        EXPECT_FALSE(committed.ok()) << "a commit the disk refused is no success";
        ASSERT_TRUE(FailingDisk::failed()) << "the commit never reached the disk";
        // The refused commit may leave the transaction open or may have ended it. Both are
        // accepted, as long as none is open after the rollback.
        if (db->inTransaction()) {
            EXPECT_TRUE(db->rollback().ok());
        }
        EXPECT_FALSE(db->inTransaction());

        auto check = open();
        auto stored = table(*check, u"t"_qs);
        EXPECT_EQ(stored->recordCount(), 3) << "nothing of the transaction is stored";
        // The index must still be there even when the refused commit was in the middle of making
        // it again.
        EXPECT_EQ(indexNames(*check->tableDef(u"t"_qs)), QStringList{u"Ad"_qs});
    }
}

TEST_F(EngineErrorTest, ACompactionTheDiskRefusesLeavesNoCopyAndTheSourceAsItWas)
{
    makeTable(300);
    const QByteArray before = bytesOf(u"test.db"_qs);
    {
        FailingDisk disk;
        FailingDisk::failEveryWrite(SQLITE_FULL);
        const Status s = Database::compact(path(u"test.db"_qs), path(u"kopya.db"_qs));
        FailingDisk::heal();
        EXPECT_FALSE(s.ok());
    }
    // The whole folder is compared, so a half-written copy or a leftover temporary file fails the
    // test too.
    EXPECT_EQ(filesInFolder(), QStringList{u"test.db"_qs});
    EXPECT_EQ(bytesOf(u"test.db"_qs), before);
}

// ---------------------------------------------------------------------------------------
// Files that are no database

TEST_F(EngineErrorTest, AnEmptyFileOrAFolderIsNoDatabaseToCompact)
{
    // SQLite itself opens a file of zero bytes as a new, empty database, so the refusal has to
    // come from the data layer.
    QFile empty(path(u"bos.db"_qs));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"klasor.db"_qs));
    for (const QString &name : {u"bos.db"_qs, u"klasor.db"_qs}) {
        SCOPED_TRACE(name.toStdString());
        // Starts as true so that the check below proves take() has set it to false: the file is
        // refused for what it is, not because another program holds it.
        bool inUse = true;
        EXPECT_FALSE(ExclusiveFile::take(path(name), &inUse).ok());
        EXPECT_FALSE(inUse);
        EXPECT_FALSE(Database::compact(path(name), path(u"kopya.db"_qs)).ok());
        EXPECT_FALSE(QFileInfo::exists(path(u"kopya.db"_qs)));
    }
    // Still zero bytes: the refused attempts must not have written a database header into it.
    EXPECT_EQ(bytesOf(u"bos.db"_qs), QByteArray());
}
