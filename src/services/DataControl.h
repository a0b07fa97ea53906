#pragma once

#include "data/Database.h"
#include "data/Recordset.h"

#include <QString>

#include <memory>

namespace tezra {

// A data control of a window: a database name and a table, opened on a connection of its
// own when refreshed, with a recordset over all rows of the table on its first row.
class DataControl {
public:
    DataControl(QString programFolder, QString databaseName, QString table);

    const QString &databaseName() const { return databaseName_; }
    void setDatabaseName(const QString &name) { databaseName_ = name; }
    // Points the control back at the database it was made for.
    void returnHome() { databaseName_ = homeDatabase_; }
    const QString &table() const { return table_; }

    // Closes what is open and opens the database and the recordset anew.
    Status refresh();
    void close();
    bool isOpen() const { return recordset_ != nullptr; }
    data::Recordset *recordset() { return recordset_.get(); }
    data::Database *database() { return database_.get(); }

private:
    QString folder_;
    QString homeDatabase_;
    QString databaseName_;
    QString table_;
    std::unique_ptr<data::Database> database_;
    std::unique_ptr<data::Recordset> recordset_;
};

} // namespace tezra
