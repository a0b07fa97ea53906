/*
 * Holds the connections to the two exam databases, the recordsets opened on them and three data
 * controls. open() runs once at the start and prepares the multi database before its tables are
 * opened. closeConnections() and reopenConnections() form a pair around work on the files
 * themselves, such as the renames in FileMaintenance. The data controls are outside that pair:
 * whoever takes the files away has to move the controls off them separately.
 */
#include "app/DataStore.h"

#include "data/StoredTables.h"

#include <QDir>

namespace tezra::app {

using data::Database;
using data::Recordset;

// The parameter has been moved from by the time the controls are built, so they take folder_,
// which must therefore be declared before them in the class.
DataStore::DataStore(QString programFolder)
    : folder_(std::move(programFolder)),
      data1_(folder_, files::multiDatabase, QStringLiteral("OSGECICI")),
      datPrimaryRS_(folder_, files::multiDatabase, QStringLiteral("Cevap")),
      data3_(folder_, files::singleDatabase, QStringLiteral("Cevap"))
{
}

// closeConnections() does not touch the data controls, so they are closed here first. It may
// already have run by then; its null checks make a second call harmless.
DataStore::~DataStore()
{
    data1_.close();
    datPrimaryRS_.close();
    data3_.close();
    closeConnections();
}

QString DataStore::filePath(const QString &name) const
{
    return QDir(folder_).filePath(name);
}

// ok is only ever lowered, never set to true, so one flag can run through a series of calls and
// tells at the end whether all succeeded. The caller has to initialise it. A null db counts as a
// failed table, which lets callers pass get() of a database that did not open.
std::unique_ptr<Recordset> DataStore::openTable(Database *db, const QString &table, bool &ok)
{
    if (!db) {
        ok = false;
        return nullptr;
    }
    Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
    if (!rs) {
        ok = false;
        return nullptr;
    }
    return rs.take();
}

// A database that fails to open leaves its pointer null and the work goes on. Without the single
// database, for example, its six required tables come back null while the six of the multi
// database are still opened, and the result is false. Nothing is closed again on that path.
bool DataStore::open()
{
    if (auto db = Database::open(filePath(files::multiDatabase)); db.ok())
        multi_ = db.take();
    if (auto db = Database::open(filePath(files::singleDatabase)); db.ok())
        single_ = db.take();
    if (multi_) {
        data::UpgradeExamDatabase(*multi_);
        // The connection is handed over and replaced by what comes back, so this has to precede
        // the first openTable(): a recordset opened earlier would stand on the connection given
        // away. A null result is caught by the test of multi_ below.
        multi_ = data::CreateNamesTable(filePath(files::multiDatabase), std::move(multi_));
    }

    // The twelve tables without which the program cannot work, each attempted on its own.
    bool ok = multi_ && single_;
    sabitMulti_ = openTable(multi_.get(), QStringLiteral("sabit"), ok);
    sabitSingle_ = openTable(single_.get(), QStringLiteral("sabit"), ok);
    cevapMulti_ = openTable(multi_.get(), QStringLiteral("Cevap"), ok);
    cevapSingle_ = openTable(single_.get(), QStringLiteral("Cevap"), ok);
    geciciMulti_ = openTable(multi_.get(), QStringLiteral("gecicicevap"), ok);
    geciciSingle_ = openTable(single_.get(), QStringLiteral("gecicicevap"), ok);
    frekansMulti_ = openTable(multi_.get(), QStringLiteral("Frekans"), ok);
    frekans1Multi_ = openTable(multi_.get(), QStringLiteral("Frekans1"), ok);
    frekansSingle_ = openTable(single_.get(), QStringLiteral("Frekans"), ok);
    frekans1Single_ = openTable(single_.get(), QStringLiteral("Frekans1"), ok);
    ossgenelMulti_ = openTable(multi_.get(), QStringLiteral("ossgenel"), ok);
    ossgenelSingle_ = openTable(single_.get(), QStringLiteral("ossgenel"), ok);
    if (!ok)
        return false;

    // These three tables have a flag of their own because their absence does not make open() fail.
    // single_ can be dereferenced below, since a null one has already led to the return above.
    bool second = true;
    osgeciciMulti_ = openTable(multi_.get(), QStringLiteral("OSGECICI"), second);
    osgeciciSingle_ = openTable(single_.get(), QStringLiteral("OSGECICI"), second);
    isimler = openTable(single_.get(), QStringLiteral("Isimler"), second);
    if (!second)
        data::CreateStudentTable(*single_).ignore();

    // The data controls open their record sources once the window is up; a failure here is
    // the frames' own matter.
    data1_.refresh().ignore();
    datPrimaryRS_.refresh().ignore();
    data3_.refresh().ignore();
    return true;
}

// Recordsets go before the databases they were opened from. The pointers are reset and not just
// closed, because FileMaintenance takes a null multi() or single() as the sign that the
// connections must be reopened.
void DataStore::closeConnections()
{
    isimler.reset();
    results.reset();
    for (auto *rs : {&sabitMulti_, &sabitSingle_, &cevapMulti_, &cevapSingle_, &geciciMulti_, &geciciSingle_,
                     &frekansMulti_, &frekans1Multi_, &frekansSingle_, &frekans1Single_, &ossgenelMulti_,
                     &ossgenelSingle_, &osgeciciMulti_, &osgeciciSingle_})
        rs->reset();
    if (multi_)
        multi_->close();
    if (single_)
        single_->close();
    multi_.reset();
    single_.reset();
}

// Stops at the first database that fails and leaves its pointer null, so a later call can try
// again. The tables are opened only once both databases are there.
Status DataStore::reopenConnections()
{
    Result<std::unique_ptr<Database>> m = Database::open(filePath(files::multiDatabase));
    if (!m)
        return m.status();
    multi_ = m.take();
    Result<std::unique_ptr<Database>> s = Database::open(filePath(files::singleDatabase));
    if (!s)
        return s.status();
    single_ = s.take();
    bool ok = true;
    cevapMulti_ = openTable(multi_.get(), QStringLiteral("Cevap"), ok);
    cevapSingle_ = openTable(single_.get(), QStringLiteral("Cevap"), ok);
    sabitMulti_ = openTable(multi_.get(), QStringLiteral("sabit"), ok);
    sabitSingle_ = openTable(single_.get(), QStringLiteral("sabit"), ok);
    frekansMulti_ = openTable(multi_.get(), QStringLiteral("Frekans"), ok);
    frekans1Multi_ = openTable(multi_.get(), QStringLiteral("Frekans1"), ok);
    frekansSingle_ = openTable(single_.get(), QStringLiteral("Frekans"), ok);
    frekans1Single_ = openTable(single_.get(), QStringLiteral("Frekans1"), ok);
    geciciMulti_ = openTable(multi_.get(), QStringLiteral("gecicicevap"), ok);
    geciciSingle_ = openTable(single_.get(), QStringLiteral("gecicicevap"), ok);
    osgeciciMulti_ = openTable(multi_.get(), QStringLiteral("OSGECICI"), ok);
    osgeciciSingle_ = openTable(single_.get(), QStringLiteral("OSGECICI"), ok);
    if (!ok)
        return Status::failure(QStringLiteral("tablolar yeniden açılamadı"));
    return Status::success();
}

} // namespace tezra::app
