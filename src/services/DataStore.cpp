#include "services/DataStore.h"

#include "data/StoredTables.h"

#include <QDir>

namespace tezra {

using data::Database;
using data::Recordset;

DataStore::DataStore(QString programFolder)
    : folder_(std::move(programFolder)),
      data1_(folder_, files::multiDatabase, QStringLiteral("OSGECICI")),
      datPrimaryRS_(folder_, files::multiDatabase, QStringLiteral("Cevap")),
      data3_(folder_, files::singleDatabase, QStringLiteral("Cevap"))
{
}

DataStore::~DataStore()
{
    for (DataControl *control : dataControls())
        control->close();
    closeConnections();
}

QString DataStore::filePath(const QString &name) const
{
    return QDir(folder_).filePath(name);
}

// Only ever sets ok to false, never back to true, so one flag can gather the outcome of several
// calls. A null database counts as a failure.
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

bool DataStore::open()
{
    if (auto db = Database::open(filePath(files::multiDatabase)); db.ok())
        multi_ = db.take();
    if (auto db = Database::open(filePath(files::singleDatabase)); db.ok())
        single_ = db.take();
    if (multi_) {
        data::UpgradeExamDatabase(*multi_);
        multi_ = data::CreateNamesTable(filePath(files::multiDatabase), std::move(multi_));
    }

    // The twelve tables without which the program cannot work, each attempted on its own.
    bool ok = multi_ && single_;
    openLongLived(ok, true);
    if (!ok)
        return false;

    bool second = true;
    osgeciciMulti_ = openTable(multi_.get(), QStringLiteral("OSGECICI"), second);
    osgeciciSingle_ = openTable(single_.get(), QStringLiteral("OSGECICI"), second);
    isimler_ = openTable(single_.get(), QStringLiteral("Isimler"), second);
    if (!second)
        data::CreateStudentTable(*single_).ignore();

    // The data controls open their record sources once the window is up; a failure here is
    // the frames' own matter.
    for (DataControl *control : dataControls())
        control->refresh().ignore();
    return true;
}

// A failed table does not stop the loop: its recordset becomes null, ok turns false and the next
// one is tried. With single_ null, for example, the six multi-course tables are still attempted.
void DataStore::openLongLived(bool &ok, bool withPresenceCheck)
{
    const struct {
        std::unique_ptr<Recordset> *recordset;
        bool multi;
        const char16_t *table;
        bool presenceOnly; // opened at start only, to prove the table is there
    } tables[] = {
        {&sabitMulti_, true, u"sabit", false},          {&sabitSingle_, false, u"sabit", false},
        {&cevapMulti_, true, u"Cevap", false},          {&cevapSingle_, false, u"Cevap", false},
        {&geciciMulti_, true, u"gecicicevap", false},   {&geciciSingle_, false, u"gecicicevap", false},
        {&frekansMulti_, true, u"Frekans", false},      {&frekans1Multi_, true, u"Frekans1", false},
        {&frekansSingle_, false, u"Frekans", false},    {&frekans1Single_, false, u"Frekans1", false},
        {&ossgenelMulti_, true, u"ossgenel", true},     {&ossgenelSingle_, false, u"ossgenel", true},
    };
    for (const auto &t : tables) {
        if (t.presenceOnly && !withPresenceCheck)
            continue;
        *t.recordset = openTable(t.multi ? multi_.get() : single_.get(), QString::fromUtf16(t.table), ok);
    }
}

void DataStore::closeConnections()
{
    isimler_.reset();
    results_.reset();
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

// Expects closeConnections() to have run. The ossgenel recordsets, isimler and results are not
// opened here and stay null after it. If the second database fails to open, the first connection
// remains open without recordsets.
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
    openLongLived(ok, false);
    osgeciciMulti_ = openTable(multi_.get(), QStringLiteral("OSGECICI"), ok);
    osgeciciSingle_ = openTable(single_.get(), QStringLiteral("OSGECICI"), ok);
    if (!ok)
        return Status::failure(QStringLiteral("tablolar yeniden açılamadı"));
    return Status::success();
}

} // namespace tezra
