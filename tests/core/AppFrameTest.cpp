// The application frame's core: the progress digits, the open-file dialog class, the
// start-up presence check and the file maintenance.
#include "app/FileMaintenance.h"
#include "base/KeyCodes.h"
#include "base/Progress.h"
#include "data/StoredTables.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "support/DataFixture.h"
#include "support/OtherTezra.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedUserInterface.h"
#include "support/Printers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;
using namespace tezra::app;

namespace {

// A program folder with the databases the build ships, and what these tests ask of its files.
class ProgramFolder : public test::ProgramFolder {
public:
    // A failed set-up is reported here, but the test goes on. An ASSERT cannot be used in a
    // constructor, because it returns from the function it stands in.
    ProgramFolder() { EXPECT_TRUE(ok); }
    bool exists(const QString &name) const { return QFile::exists(path(name)); }
    // A file that cannot be opened gives an empty array, while an empty file gives the 32-byte
    // SHA-256 of no data, so a missing file and an emptied one compare as different. Two missing
    // files compare as equal, so a test that depends on the file being there has to check that
    // separately.
    QByteArray digest(const QString &name) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Uses a connection of its own, so it is called before a DataStore opens the folder. The
    // assertions end only this helper; a failed drop is reported, but the calling test goes on.
    void dropTable(const QString &database, const QString &table) const
    {
        auto db = data::Database::open(path(database));
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)->dropTable(table).ok());
    }
};

// Stores an exam with its number alone, as addNew, setValue and update in that order; the row is
// written by update. A failed step ends the helper but not the calling test.
void addExam(data::Database &db, const QString &number)
{
    auto rs = db.openTable(QStringLiteral("sabit"));
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE((*rs)->addNew().ok());
    ASSERT_TRUE((*rs)->setValue(QStringLiteral("S_NO"), number).ok());
    ASSERT_TRUE((*rs)->update().ok());
}

} // namespace

TEST(ProgressDigits, WholePercentWithTheDivisionFirst)
{
    // The digits are the tens and the units: 5 of 250 is 2 %, shown as {0, 2}, and 2 of 3 is 66.67
    // %, cut to {6, 6} and not rounded up. No digits come back for an absent total, a total of
    // zero or a finished count, whereas a count of zero with a real total gives {0, 0}.
    struct Case {
        std::optional<double> total;
        double count;
        std::optional<ProgressDigits> shown;
    } cases[] = {
        {100, 29, ProgressDigits{2, 8}}, // 0.29 * 100 falls just below 29
        {3, 1, ProgressDigits{3, 3}},
        {3, 2, ProgressDigits{6, 6}},
        {3, 3, std::nullopt}, // 100 % keeps the previous digits
        {1, 1, std::nullopt},
        {250, 5, ProgressDigits{0, 2}},
        {0, 5, std::nullopt},
        {std::nullopt, 5, std::nullopt},
        {250, 0, ProgressDigits{0, 0}},
    };
    for (const Case &c : cases) {
        ProgressState state{c.total, c.count};
        // An absent total is printed as -1, which none of the cases uses as a real total.
        EXPECT_EQ(progressDigits(state), c.shown) << "total " << c.total.value_or(-1) << " count " << c.count;
    }
}

// One dialog object is used for seven calls, and each step depends on the path the earlier ones
// left in FileName. Every call adds one entry to ui.shown, cancelled or not, so the indexes 0 to 6
// follow the order of the calls; a call put in between shifts all the later ones.
TEST(OpenFileDialog, RemembersThePathAcrossKindsOfFile)
{
    test::ScriptedUserInterface ui;
    clsDialog dialog;

    // The answer is queued before the dialog is shown. The blanks around it must not reach the
    // caller or the remembered path.
    ui.answerFile(QStringLiteral("  /home/ofis/okuma.dat  "));
    EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QString(), FileKind::ReaderData),
              QStringLiteral("/home/ofis/okuma.dat"));
    // Stops the test before shown[0] is read from an empty list.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].request.title, QStringLiteral("Dosya Aç"));
    EXPECT_TRUE(ui.shown[0].request.initialPath.isEmpty()); // the first dialog lets the platform choose
    EXPECT_EQ(ui.shown[0].request.filters,
              QStringList({QStringLiteral("Veri Dosyaları (*.dat)"), QStringLiteral("Metin Dosyaları (*.txt)"),
                           QStringLiteral("Tüm Dosyalar (*)")}));
    // A typed folder must exist, the file need not: the callers report a missing file.
    EXPECT_EQ(ui.shown[0].request.flags, FileDialogFlags(FileDialogFlag::FolderMustExist));

    // The names workbook dialog starts where the reader file was chosen and offers Excel only.
    ui.answerFile(QString());
    EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QString(), FileKind::NamesWorkbook), QString());
    EXPECT_EQ(ui.shown[1].request.initialPath, QStringLiteral("/home/ofis/okuma.dat"));
    EXPECT_EQ(ui.shown[1].request.filters, QStringList{QStringLiteral("Excel Dosyaları (*.xls)")});
    // A cancel keeps the remembered path.
    EXPECT_EQ(dialog.FileName, QStringLiteral("/home/ofis/okuma.dat"));

    // A trailing null character from the platform is dropped; a given folder is used as it is.
    ui.answerFile(QStringLiteral("/tmp/yeni.dat") + QChar(0));
    EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QStringLiteral("/tmp"), FileKind::ReaderData),
              QStringLiteral("/tmp/yeni.dat"));
    EXPECT_EQ(ui.shown[2].request.initialPath, QStringLiteral("/tmp"));

    // Blanks alone are a cancel, not a path.
    ui.answerFile(QStringLiteral("   "));
    EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QString(), FileKind::ReaderData), QString());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/yeni.dat"));

    // A save starts from the path opened last, and a saved path is remembered for the next open.
    ui.answerFile(QStringLiteral("/home/ofis/rapor.pdf"));
    // The remembered path is still /tmp/yeni.dat here, because the call with blanks alone counted
    // as a cancel and left it in place.
    EXPECT_EQ(dialog.ShowSave(QStringLiteral("Kaydet"), QString(), FileKind::Pdf), QStringLiteral("/home/ofis/rapor.pdf"));
    ASSERT_EQ(ui.shown[4].kind, test::ScriptedUserInterface::Shown::SaveFile);
    EXPECT_EQ(ui.shown[4].request.initialPath, QStringLiteral("/tmp/yeni.dat"));
    EXPECT_EQ(ui.shown[4].request.defaultSuffix, QStringLiteral("pdf"));
    // A save adds the overwrite question to the default flags of an open.
    EXPECT_EQ(ui.shown[4].request.flags, FileDialogFlag::FolderMustExist | FileDialogFlag::ConfirmOverwrite);
    ui.answerFile(QString());
    EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QString(), FileKind::ReaderData), QString());
    EXPECT_EQ(ui.shown[5].request.initialPath, QStringLiteral("/home/ofis/rapor.pdf"));

    // Flags given by the caller reach the dialog unchanged.
    ui.answerFile(QString());
    EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QString(), FileKind::Workbook, FileDialogFlag::FileMustExist),
              QString());
    // The caller's flags replace the default and are not joined to it: FolderMustExist is gone
    // from the request.
    EXPECT_EQ(ui.shown[6].request.flags, FileDialogFlags(FileDialogFlag::FileMustExist));
}

// The preferred type matters for reader data only. Exactly "dat" puts the data files first, and
// the other values tried put the text files first; the first filter and the default extension have
// to agree. The remaining kinds offer one type whatever is preferred.
TEST(OpenFileDialog, EachKindOffersItsFileTypes)
{
    const QString data = QStringLiteral("Veri Dosyaları (*.dat)");
    const QString text = QStringLiteral("Metin Dosyaları (*.txt)");
    const QString all = QStringLiteral("Tüm Dosyalar (*)");
    struct Case {
        const char *what;
        FileKind kind;
        QString preferred;
        QStringList types;
        QString extension;
    } cases[] = {
        {"reader data, dat preferred", FileKind::ReaderData, QStringLiteral("dat"), {data, text, all}, QStringLiteral("dat")},
        {"reader data, another type preferred", FileKind::ReaderData, QStringLiteral("txt"), {text, data, all},
         QStringLiteral("txt")},
        {"reader data, DAT in capitals is another type", FileKind::ReaderData, QStringLiteral("DAT"), {text, data, all},
         QStringLiteral("txt")},
        {"names workbook", FileKind::NamesWorkbook, QStringLiteral("dat"), {QStringLiteral("Excel Dosyaları (*.xls)")},
         QStringLiteral("xls")},
        {"PDF", FileKind::Pdf, QStringLiteral("dat"), {QStringLiteral("PDF Dosyaları (*.pdf)")}, QStringLiteral("pdf")},
        {"workbook", FileKind::Workbook, QStringLiteral("txt"), {QStringLiteral("Excel Çalışma Kitapları (*.xlsx)")},
         QStringLiteral("xlsx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The static functions are checked first, then the requests of a real dialog, so a failure
        // shows whether the list itself is wrong or the way the dialog uses it.
        EXPECT_EQ(clsDialog::fileTypes(c.kind, c.preferred), c.types);
        EXPECT_EQ(clsDialog::defaultExtension(c.kind, c.preferred), c.extension);

        test::ScriptedUserInterface ui;
        clsDialog dialog;
        dialog.PreferredFileType = c.preferred;
        // Two cancels, one for the open and one for the save. With nothing chosen, FileName must
        // still be empty at the end of the case.
        ui.answerFile(QString());
        ui.answerFile(QString());
        EXPECT_EQ(dialog.ShowOpen(QStringLiteral("Dosya Aç"), QString(), c.kind), QString());
        EXPECT_EQ(dialog.ShowSave(QStringLiteral("Kaydet"), QString(), c.kind), QString());
        ASSERT_EQ(ui.shown.size(), 2);
        EXPECT_EQ(ui.shown[0].request.filters, c.types);
        EXPECT_TRUE(ui.shown[0].request.defaultSuffix.isEmpty()); // an opened name is taken as typed
        EXPECT_EQ(ui.shown[1].request.filters, c.types);
        EXPECT_EQ(ui.shown[1].request.defaultSuffix, c.extension);
        EXPECT_TRUE(dialog.FileName.isEmpty());
    }
}

TEST(StartUp, OpensTheShippedDatabases)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    // Both modes must have the full set of tables, since the same accessors serve the two
    // databases.
    for (ExamMode mode : {ExamMode::Multi, ExamMode::Single}) {
        EXPECT_NE(store.sabit(mode), nullptr);
        EXPECT_NE(store.cevap(mode), nullptr);
        EXPECT_NE(store.geciciCevap(mode), nullptr);
        EXPECT_NE(store.frekans(mode), nullptr);
        EXPECT_NE(store.frekans1(mode), nullptr);
        EXPECT_NE(store.osgecici(mode), nullptr);
    }
    EXPECT_EQ(store.geciciCevap(ExamMode::Multi)->recordCount(), 1);
    // dbs.db has no Isimler, so the student table is made at the first start.
    EXPECT_TRUE(store.single()->hasTable(QStringLiteral("Ogrenci")));
    EXPECT_TRUE(store.data1().isOpen());
    EXPECT_TRUE(store.datPrimaryRS().isOpen());
    EXPECT_TRUE(store.data3().isOpen());
}

// A dropped table stays dropped, so each pair of database and table gets a fresh folder. That way
// one missing table alone must be enough to make open() fail, and the message names the pair.
TEST(StartUp, EveryRequiredTableIsCheckedInBothDatabases)
{
    for (const QString &database : {files::multiDatabase, files::singleDatabase}) {
        for (const QString &table : data::requiredTables()) {
            ProgramFolder folder;
            folder.dropTable(database, table);
            DataStore store(folder.folder());
            EXPECT_FALSE(store.open()) << qPrintable(database) << " without " << qPrintable(table);
        }
    }
    for (const QString &database : {files::multiDatabase, files::singleDatabase}) {
        ProgramFolder folder;
        QFile::remove(folder.path(database));
        DataStore store(folder.folder());
        EXPECT_FALSE(store.open()) << qPrintable(database) << " missing";
        // SQLite creates a missing file when it opens one, unless told otherwise. An empty
        // database made that way would hide the loss from the next start.
        EXPECT_FALSE(folder.exists(database)) << "a missing database is not created";
    }
}

TEST(StartUp, AMissingSheetTableCreatesTheStudentTableAndGoesOn)
{
    ProgramFolder folder;
    // OSGECICI cannot be one of data::requiredTables(): the test above wants open() to fail for
    // each of those, and here it has to succeed.
    folder.dropTable(files::singleDatabase, QStringLiteral("OSGECICI"));
    {
        // The inner scope ends the first store before the second one starts on the same folder.
        DataStore store(folder.folder());
        ASSERT_TRUE(store.open());
        auto def = store.single()->tableDef(QStringLiteral("Ogrenci"));
        ASSERT_TRUE(def.ok());
        EXPECT_EQ(def->fields.size(), 4);
        EXPECT_EQ(def->indexes.size(), 3);
    }
    // Later starts try again and change nothing.
    DataStore again(folder.folder());
    ASSERT_TRUE(again.open());
    // Still three indexes: the second attempt finds the table already made and must not add to it.
    EXPECT_EQ(again.single()->tableDef(QStringLiteral("Ogrenci"))->indexes.size(), 3);
}

TEST(FileMaintenance, FirstAndSecondRunKeepTheDatabasesAsTheyWereAsBackups)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    QStringList statuses;
    // The callback writes to statuses by reference, so the list is declared before the maintenance
    // object and outlives it.
    FileMaintenance maintenance(store, [&](const QString &s) { statuses.append(s); });

    // The exam is added before the digests are taken, so the backup has to contain it as well.
    addExam(*store.multi(), QStringLiteral("7"));
    store.closeConnections(); // compare the files while nothing holds them
    const QByteArray multiBefore = folder.digest(files::multiDatabase);
    const QByteArray singleBefore = folder.digest(files::singleDatabase);
    ASSERT_TRUE(store.reopenConnections().ok());

    ASSERT_TRUE(maintenance.run().ok());
    // Exactly two messages in this order, one at the start and one at the end of a successful run.
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Dosya Düzenleme işlemi yapılıyor..."),
                                     QStringLiteral("Dosya Düzenleme işlemi tamamlandı.")}));
    // Equal digests mean that the backup is the former database byte for byte, not a compacted or
    // rewritten copy of it.
    EXPECT_EQ(folder.digest(files::multiBackup), multiBefore);
    EXPECT_EQ(folder.digest(files::singleBackup), singleBefore);
    EXPECT_FALSE(folder.exists(files::temporaryCopy));

    // The program works on without a restart, on the compacted databases.
    data::Recordset *sabit = store.sabit(ExamMode::Multi);
    ASSERT_NE(sabit, nullptr);
    ASSERT_TRUE(sabit->setIndex(QStringLiteral("S_NO")).ok());
    ASSERT_TRUE(sabit->seek({QStringLiteral("7")}).ok());
    EXPECT_FALSE(sabit->noMatch());
    addExam(*store.multi(), QStringLiteral("8"));
    EXPECT_TRUE(store.data1().isOpen());
    EXPECT_EQ(store.data1().databaseName(), files::multiDatabase);
    EXPECT_EQ(store.data3().databaseName(), files::singleDatabase);

    // A file left by an interrupted run goes; the new backups hold everything since.
    QFile stale(folder.path(files::temporaryCopy));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left over");
    stale.close();
    store.closeConnections();
    // Taken after exam 8 was added, so this digest differs from the first one and a backup left
    // from the first run would not match it.
    const QByteArray beforeSecond = folder.digest(files::multiDatabase);
    ASSERT_TRUE(store.reopenConnections().ok());
    ASSERT_TRUE(maintenance.run().ok());
    EXPECT_EQ(folder.digest(files::multiBackup), beforeSecond);
    EXPECT_FALSE(folder.exists(files::temporaryCopy));
    auto backup = data::Database::open(folder.path(files::multiBackup));
    ASSERT_TRUE(backup.ok());
    auto rows = (*backup)->openTable(QStringLiteral("sabit"));
    // Exams 7 and 8. The backup of the first run held only exam 7, so two rows prove that it was
    // replaced.
    EXPECT_EQ((*rows)->recordCount(), 2);
}

TEST(FileMaintenance, RefusedWhileAnotherWindowHoldsADatabase)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    FileMaintenance maintenance(store, [](const QString &) {});
    // A first run makes the backups whose survival is checked after the refusal.
    ASSERT_TRUE(maintenance.run().ok());
    const QByteArray backup = folder.digest(files::multiBackup);

    auto viewer = data::Database::open(folder.path(files::singleDatabase)); // a report viewer, say
    ASSERT_TRUE(viewer.ok());
    // Only the viewer is counted; the store's own connections are not foreign to the run.
    EXPECT_EQ(maintenance.foreignConnections(), 1);
    const Status s = maintenance.run();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().startsWith(QStringLiteral("Dosya düzenleme şu an yapılamaz.")));
    // Nothing was touched: the previous backups are still there and the store still works.
    EXPECT_EQ(folder.digest(files::multiBackup), backup);
    EXPECT_TRUE(store.sabit(ExamMode::Single)->isOpen());
    EXPECT_EQ(store.data1().databaseName(), files::multiDatabase);
}

TEST(FileMaintenance, AFailedStepSaysWhereTheDatabasesAreAndReopensThem)
{
    ProgramFolder folder;
    // The store opens without the placeholder database, but the run needs it, which makes this an
    // easy way to let a step fail.
    QFile::remove(folder.path(files::placeholderDatabase));
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    FileMaintenance maintenance(store, [](const QString &) {});
    const Status s = maintenance.run();
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("gecici.db"))) << qPrintable(s.message());
    // The message tells the user under which name the data can be found; here that is still the
    // ordinary name, sinav.db.
    EXPECT_TRUE(s.message().contains(QStringLiteral("Tıp Fakültesi veritabanı: sinav.db")));
    // After the failure no backup of sinav.db may remain, since the database was not replaced.
    EXPECT_FALSE(folder.exists(files::multiBackup));
    EXPECT_TRUE(store.data1().isOpen());
    EXPECT_EQ(store.data1().databaseName(), files::multiDatabase);
    EXPECT_TRUE(store.sabit(ExamMode::Multi)->isOpen());
}

namespace {

// What a file maintenance test compares: the content of every file the run may touch.
QMap<QString, QByteArray> maintenanceFiles(const ProgramFolder &folder)
{
    QMap<QString, QByteArray> digests;
    for (const QString &name : {files::multiDatabase, files::singleDatabase, files::multiBackup, files::singleBackup,
                                files::temporaryCopy})
        digests.insert(name, folder.exists(name) ? folder.digest(name) : QByteArray());
    return digests;
}

// Gives a bare SQLite handle outside the program's own database class. The caller has to close it
// with sqlite3_close.
sqlite3 *otherProgram(const ProgramFolder &folder, const QString &database)
{
    return test::otherProgram(folder.path(database));
}

} // namespace

TEST(FileMaintenance, AFailedLastRenameKeepsTheDataAndTheNextRunRefusesAndSaysWhereTheyAre)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    addExam(*store.single(), QStringLiteral("5"));
    store.closeConnections();
    const QByteArray singleBefore = folder.digest(files::singleDatabase);
    ASSERT_TRUE(store.reopenConnections().ok());

    // The copy of dbs.db cannot take the database's name.
    FileMaintenance failing(store, [](const QString &) {}, [&](const QString &from, const QString &to) {
        if (from == folder.path(files::temporaryCopy) && to == folder.path(files::singleDatabase))
            return false;
        return QFile::rename(from, to);
    });
    const Status first = failing.run();
    ASSERT_FALSE(first.ok());
    EXPECT_TRUE(first.message().contains(QStringLiteral("Yüksekokul veritabanı: osstavo.db (sıkıştırılmış kopya), "
                                                        "dbsyedek.db (yedek)")))
        << qPrintable(first.message());
    // The state to be protected: no dbs.db, the compacted data in osstavo.db and the original in
    // dbsyedek.db.
    ASSERT_FALSE(folder.exists(files::singleDatabase));
    EXPECT_EQ(folder.digest(files::singleBackup), singleBefore);
    const QMap<QString, QByteArray> left = maintenanceFiles(folder);

    // A second run, with every rename working, touches none of the files that hold the data.
    FileMaintenance maintenance(store, [](const QString &) {});
    // A run that cleared osstavo.db as a leftover, as it does when both databases are in place,
    // would destroy the compacted data. It has to notice the missing dbs.db first and refuse.
    const Status second = maintenance.run();
    ASSERT_FALSE(second.ok());
    EXPECT_TRUE(second.message().startsWith(QStringLiteral("Dosya düzenleme şu an yapılamaz.")))
        << qPrintable(second.message());
    EXPECT_TRUE(second.message().contains(QStringLiteral("osstavo.db (sıkıştırılmış kopya), dbsyedek.db (yedek)")))
        << qPrintable(second.message());
    // The map has an empty entry for dbs.db, so this also shows that no new, empty database was
    // created under that name.
    EXPECT_EQ(maintenanceFiles(folder), left);

    // Once the copy has its name back, maintenance works again and the exam is there.
    ASSERT_TRUE(QFile::rename(folder.path(files::temporaryCopy), folder.path(files::singleDatabase)));
    ASSERT_TRUE(store.reopenConnections().ok());
    ASSERT_TRUE(maintenance.run().ok());
    ASSERT_TRUE(store.sabit(ExamMode::Single)->findFirst(QStringLiteral("S_NO"), QStringLiteral("5")).ok());
    EXPECT_FALSE(store.sabit(ExamMode::Single)->noMatch());
}

TEST(FileMaintenance, ADamagedDatabaseKeepsItsGoodBackup)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    FileMaintenance maintenance(store, [](const QString &) {});
    ASSERT_TRUE(maintenance.run().ok()); // good backups of both databases
    // The connections are closed before the page is damaged, so that no open connection works on
    // from pages it read while they were good.
    store.closeConnections();
    const QMap<QString, QByteArray> before = maintenanceFiles(folder);

    // A page of a table of dbs.db goes bad.
    ASSERT_TRUE(test::damageTable(folder.path(files::singleDatabase), "sabit"));
    const QByteArray damaged = folder.digest(files::singleDatabase);
    // Reopening succeeds in spite of the damage, so it is the compacting that has to find the bad
    // page.
    ASSERT_TRUE(store.reopenConnections().ok());

    const Status s = maintenance.run();
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("dbs.db sıkıştırılamadı"))) << qPrintable(s.message());
    // The copy must succeed before the old backup gives way. In the other order the damaged file
    // would take the place of the only good one.
    EXPECT_EQ(folder.digest(files::singleBackup), before[files::singleBackup]) << "the good backup is kept";
    EXPECT_EQ(folder.digest(files::singleDatabase), damaged);
    EXPECT_FALSE(folder.exists(files::temporaryCopy));
    // sinav.db was compacted before; its backup is the database as it was.
    EXPECT_EQ(folder.digest(files::multiBackup), before[files::multiDatabase]);
    EXPECT_TRUE(store.sabit(ExamMode::Multi)->isOpen());
}

TEST(FileMaintenance, AnEmptyDatabaseFileStopsTheRunAndKeepsItsGoodBackup)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    FileMaintenance maintenance(store, [](const QString &) {});
    ASSERT_TRUE(maintenance.run().ok()); // good backups of both databases
    store.closeConnections();
    const QMap<QString, QByteArray> before = maintenanceFiles(folder);

    // dbs.db lost its content, as after a full disk outside the program.
    QFile emptied(folder.path(files::singleDatabase));
    // Opening with Truncate is enough to empty the file; nothing is written before it is closed.
    ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    emptied.close();
    // Whether reopening succeeds on the empty file does not matter here; the run itself has to
    // stop.
    store.reopenConnections().ignore();

    const Status s = maintenance.run();
    // SQLite accepts a file of zero bytes as a database without tables. Compacting it would work,
    // and the good backup would then be replaced by nothing.
    ASSERT_FALSE(s.ok()) << "an empty file is no database to compact";
    EXPECT_TRUE(s.message().contains(QStringLiteral("dbs.db açılamadı"))) << qPrintable(s.message());
    EXPECT_EQ(QFileInfo(folder.path(files::singleDatabase)).size(), 0) << "nothing is written into it";
    EXPECT_EQ(folder.digest(files::singleBackup), before[files::singleBackup]) << "the good backup is kept";
    // Unlike the damaged page, the empty file is found before sinav.db is compacted, so that
    // database is unchanged too.
    EXPECT_EQ(folder.digest(files::multiDatabase), before[files::multiDatabase]);
    EXPECT_FALSE(folder.exists(files::temporaryCopy));
}

TEST(FileMaintenance, AnotherProgramUsingADatabaseStopsTheRunBeforeAnythingChanges)
{
    ProgramFolder folder;
    DataStore store(folder.folder());
    ASSERT_TRUE(store.open());
    FileMaintenance maintenance(store, [](const QString &) {});
    ASSERT_TRUE(maintenance.run().ok());
    store.closeConnections();
    const QMap<QString, QByteArray> before = maintenanceFiles(folder);
    ASSERT_TRUE(store.reopenConnections().ok());

    // BEGIN alone takes no lock; the SELECT takes the read lock, and the open transaction keeps
    // it. BEGIN IMMEDIATE reserves writing at once. Both have to stop the run.
    const struct {
        const char *what;
        const char *sql;
    } holds[] = {
        {"reading", "BEGIN; SELECT count(*) FROM sabit"},
        {"writing", "BEGIN IMMEDIATE; INSERT INTO sabit (S_NO) VALUES ('9')"},
    };
    for (const auto &hold : holds) {
        SCOPED_TRACE(hold.what);
        sqlite3 *other = otherProgram(folder, files::singleDatabase);
        ASSERT_EQ(sqlite3_exec(other, hold.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        const Status s = maintenance.run();
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.message(), QStringLiteral("Dosya düzenleme şu an yapılamaz.") + LineBreak +
                                   QStringLiteral("Veritabanlarını başka bir program kullanıyor (dbs.db). Lütfen o "
                                                  "programı kapatıp tekrar deneyin."));
        // The other program must be able to finish its work: the refused run may leave no lock
        // that blocks the commit.
        EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
        EXPECT_EQ(folder.digest(files::singleBackup), before[files::singleBackup]);
        EXPECT_EQ(folder.digest(files::multiBackup), before[files::multiBackup]);
        // dbs.db is left out of these comparisons, because the writing case commits exam 9 to it.
        EXPECT_EQ(folder.digest(files::multiDatabase), before[files::multiDatabase]);
        EXPECT_FALSE(folder.exists(files::temporaryCopy));
        EXPECT_TRUE(store.sabit(ExamMode::Single)->isOpen()) << "the store works on";
        EXPECT_EQ(store.data3().databaseName(), files::singleDatabase);
    }

    // A program that keeps the old file open cannot write into what became the backup.
    sqlite3 *other = otherProgram(folder, files::singleDatabase);
    // Without BEGIN the read lock ends with the SELECT, so the run is not refused. The handle
    // stays open on the file that the run then renames to dbsyedek.db.
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sabit", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(maintenance.run().ok());
    store.closeConnections();
    const QByteArray backup = folder.digest(files::singleBackup);
    // The insert has to fail. If it succeeded, the row would go into the backup and be missing
    // from the database in use.
    EXPECT_NE(sqlite3_exec(other, "INSERT INTO sabit (S_NO) VALUES ('10')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(folder.digest(files::singleBackup), backup);
    ASSERT_TRUE(store.reopenConnections().ok());
    // Exam 9 was committed in the writing case, so the successful run must have carried it into
    // the compacted database.
    ASSERT_TRUE(store.sabit(ExamMode::Single)->findFirst(QStringLiteral("S_NO"), QStringLiteral("9")).ok());
    EXPECT_FALSE(store.sabit(ExamMode::Single)->noMatch()) << "the row committed before the run is kept";
}

// A program running on its folder: its data store open and the folder lock held shared.
struct RunningProgram {
    ProgramFolder folder;
    DataStore store{folder.folder()};
    FolderLock own{folder.path(files::folderLock)};
    // The lock is not tried when the store fails to open. Tests have to check this flag before
    // they use the parts.
    bool started = store.open() && own.lockShared().ok();
    // Hands out references, so the RunningProgram must outlive the names bound to them.
    std::tuple<ProgramFolder &, DataStore &, FolderLock &> parts() { return {folder, store, own}; }
};

TEST(FileMaintenance, AnotherTezraOnTheFolderStopsTheRunBeforeAnythingChanges)
{
    RunningProgram program;
    ASSERT_TRUE(program.started);
    auto [folder, store, own] = program.parts();
    // The empty third argument leaves the ordinary rename in use; the fourth lets the run work
    // with the lock the program already holds.
    FileMaintenance maintenance(store, [](const QString &) {}, {}, &own);
    ASSERT_TRUE(maintenance.run().ok());
    store.closeConnections();
    const QMap<QString, QByteArray> before = maintenanceFiles(folder);
    ASSERT_TRUE(store.reopenConnections().ok());

    // An idle second program: its files open, no lock on any database, the folder held.
    test::OtherTezra other(folder.path(files::folderLock));
    ASSERT_TRUE(other.held());
    sqlite3 *idle = otherProgram(folder, files::multiDatabase);
    // The finished SELECT leaves no lock on the database, so only the folder lock can reveal the
    // second program.
    ASSERT_EQ(sqlite3_exec(idle, "SELECT count(*) FROM sabit", nullptr, nullptr, nullptr), SQLITE_OK);
    const Status s = maintenance.run();
    sqlite3_close(idle);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.message(), QStringLiteral("Dosya düzenleme şu an yapılamaz.") + LineBreak +
                               QStringLiteral("Program klasörünü başka bir Tezra programı kullanıyor. Lütfen o "
                                              "programı kapatıp tekrar deneyin."));
    store.closeConnections();
    EXPECT_EQ(maintenanceFiles(folder), before) << "no file is touched";
    ASSERT_TRUE(store.reopenConnections().ok());
    EXPECT_TRUE(store.sabit(ExamMode::Multi)->isOpen()) << "the store works on";
    // The refused run must end with the lock shared as before; otherwise the program would go on
    // without its hold on the folder.
    EXPECT_EQ(own.state(), FolderLock::State::Shared);

    // A run without the program's own lock is refused the same way.
    FileMaintenance unheld(store, [](const QString &) {});
    EXPECT_EQ(unheld.run().message(), s.message());

    other.end();
    EXPECT_TRUE(maintenance.run().ok()) << "the other program has ended";
}

TEST(FileMaintenance, TheProgramsOwnLockIsTakenAloneForTheRunAndSharedAgainAfterIt)
{
    RunningProgram program;
    ASSERT_TRUE(program.started);
    auto [folder, store, own] = program.parts();
    QList<bool> startingProgramKeptOut;
    // The rename doubles as a probe: at each one, a second lock object plays a program that is
    // just starting and must find the folder busy. This relies on two FolderLock objects excluding
    // each other even within one process.
    FileMaintenance maintenance(store, [](const QString &) {}, [&](const QString &from, const QString &to) {
        FolderLock starting(folder.path(files::folderLock));
        startingProgramKeptOut.append(starting.lockShared().isBusy());
        return QFile::rename(from, to);
    }, &own);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        startingProgramKeptOut.clear();
        const Status s = maintenance.run();
        EXPECT_TRUE(s.ok()) << qPrintable(s.message());
        // Four renames in a run, two for each of the two databases: the database to its backup
        // name, then the copy to the database's name. The second run finds old backups in place
        // and still makes four.
        EXPECT_EQ(startingProgramKeptOut, QList<bool>(4, true));
        EXPECT_EQ(own.state(), FolderLock::State::Shared);
        // This lock ends with each pass of the loop. If it were still held, the next run would
        // find the folder in use.
        FolderLock starting(folder.path(files::folderLock));
        EXPECT_TRUE(starting.lockShared().ok()) << "the folder is shared again";
        // The folder can be shared but not taken alone, which shows that the program's own shared
        // lock is back.
        EXPECT_TRUE(starting.lockAlone().isBusy()) << "and the program still holds it";
    }
}

// closeAll() runs while the store still exists, so the store is destroyed after its connections
// are closed. The file is read again only after that, through a new connection.
TEST(EndingTheProgram, RollsBackTheOperationThatWasRunning)
{
    ProgramFolder folder;
    {
        DataStore store(folder.folder());
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.multi()->beginTransaction().ok());
        addExam(*store.multi(), QStringLiteral("7"));
        addExam(*store.multi(), QStringLiteral("8"));
        // What the real interface does on Esc or "Çıkış" before the process ends.
        data::Database::closeAll();
    }
    auto db = data::Database::open(folder.path(files::multiDatabase));
    ASSERT_TRUE(db.ok());
    // The shipped table holds no exam, so zero rows means that both additions were undone and not
    // just the last one.
    EXPECT_EQ((*(*db)->openTable(QStringLiteral("sabit")))->recordCount(), 0);
}
