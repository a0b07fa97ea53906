#pragma once

#include "base/ExamMode.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "services/DataControl.h"

#include <QString>

#include <array>
#include <memory>

namespace tezra {

// File names of the program folder.
namespace files {
inline const QString multiDatabase = QStringLiteral("sinav.db");
inline const QString singleDatabase = QStringLiteral("dbs.db");
inline const QString placeholderDatabase = QStringLiteral("gecici.db");
inline const QString multiBackup = QStringLiteral("ossyedek.db");
inline const QString singleBackup = QStringLiteral("dbsyedek.db");
inline const QString temporaryCopy = QStringLiteral("osstavo.db");
// Held shared by every running program, alone by file maintenance (base/FolderLock.h).
inline const QString folderLock = QStringLiteral("tezra.kilit");
// The database of a mode.
inline const QString &modeDatabase(ExamMode mode)
{
    return mode == ExamMode::Multi ? multiDatabase : singleDatabase;
}
} // namespace files

// The data store of the main window: both connections, the recordsets it keeps open for the
// whole run and its three data controls.
class DataStore {
public:
    explicit DataStore(QString programFolder);
    ~DataStore();

    const QString &folder() const { return folder_; }
    QString filePath(const QString &name) const;

    // Start-up: opens both databases, runs the upgrade and the names table, opens the twelve
    // long-lived recordsets and then OSGECICI of each database and Isimler of dbs.db
    // (creating the student table when one of those three fails). Returns false when a
    // database or one of the twelve tables could not be opened.
    bool open();

    data::Database *database(ExamMode mode) { return mode == ExamMode::Multi ? multi_.get() : single_.get(); }
    data::Database *multi() { return multi_.get(); }
    data::Database *single() { return single_.get(); }

    // Long-lived recordsets of each mode.
    data::Recordset *sabit(ExamMode mode) { return pick(mode, sabitMulti_, sabitSingle_); }
    data::Recordset *cevap(ExamMode mode) { return pick(mode, cevapMulti_, cevapSingle_); }
    data::Recordset *geciciCevap(ExamMode mode) { return pick(mode, geciciMulti_, geciciSingle_); }
    data::Recordset *frekans(ExamMode mode) { return pick(mode, frekansMulti_, frekansSingle_); }
    data::Recordset *frekans1(ExamMode mode) { return pick(mode, frekans1Multi_, frekans1Single_); }
    data::Recordset *osgecici(ExamMode mode) { return pick(mode, osgeciciMulti_, osgeciciSingle_); }
    data::Recordset *ossgenel(ExamMode mode) { return pick(mode, ossgenelMulti_, ossgenelSingle_); }
    // Isimler and the results table of the current exam: reopened by their users before each
    // use (a null pointer closes one).
    data::Recordset *isimler() { return isimler_.get(); }
    void setIsimler(std::unique_ptr<data::Recordset> rs) { isimler_ = std::move(rs); }
    data::Recordset *results() { return results_.get(); }
    void setResults(std::unique_ptr<data::Recordset> rs) { results_ = std::move(rs); }

    // The main window's data controls (sheet frame, multi-course and single-course key frames).
    DataControl &data1() { return data1_; }
    DataControl &datPrimaryRS() { return datPrimaryRS_; }
    DataControl &data3() { return data3_; }
    // The three, in the order in which file maintenance moves them.
    std::array<DataControl *, 3> dataControls() { return {&data1_, &data3_, &datPrimaryRS_}; }

    // File maintenance: closes both connections and every recordset on them.
    void closeConnections();
    // Opens both connections again with the recordsets that maintenance reopens.
    Status reopenConnections();

private:
    static data::Recordset *pick(ExamMode mode, std::unique_ptr<data::Recordset> &multi,
                                 std::unique_ptr<data::Recordset> &single)
    {
        return mode == ExamMode::Multi ? multi.get() : single.get();
    }
    std::unique_ptr<data::Recordset> openTable(data::Database *db, const QString &table, bool &ok);
    // The twelve recordsets the start opens in its order; maintenance reopens the first ten.
    void openLongLived(bool &ok, bool withPresenceCheck);

    QString folder_;
    std::unique_ptr<data::Database> multi_;
    std::unique_ptr<data::Database> single_;
    std::unique_ptr<data::Recordset> sabitMulti_, sabitSingle_, cevapMulti_, cevapSingle_;
    std::unique_ptr<data::Recordset> geciciMulti_, geciciSingle_;
    std::unique_ptr<data::Recordset> frekansMulti_, frekans1Multi_, frekansSingle_, frekans1Single_;
    std::unique_ptr<data::Recordset> ossgenelMulti_, ossgenelSingle_;
    std::unique_ptr<data::Recordset> osgeciciMulti_, osgeciciSingle_;
    std::unique_ptr<data::Recordset> isimler_, results_;
    DataControl data1_;
    DataControl datPrimaryRS_;
    DataControl data3_;
};

} // namespace tezra
