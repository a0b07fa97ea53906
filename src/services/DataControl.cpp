/*
 * Opens one table on a private connection and holds both until the next refresh or close.
 */
#include "services/DataControl.h"

#include <QDir>

namespace tezra {

DataControl::DataControl(QString programFolder, QString databaseName, QString table)
    : folder_(std::move(programFolder)), homeDatabase_(databaseName), databaseName_(std::move(databaseName)),
      table_(std::move(table))
{
}

Status DataControl::refresh()
{
    close();
    Result<std::unique_ptr<data::Database>> db = data::Database::open(QDir(folder_).filePath(databaseName_));
    if (!db)
        return db.status();
    Result<std::unique_ptr<data::Recordset>> rs = (*db)->openTable(table_);
    if (!rs)
        return rs.status();
    // Both members are set only after both opens succeeded, so a failed refresh leaves the control
    // closed.
    database_ = db.take();
    recordset_ = rs.take();
    return Status::success();
}

void DataControl::close()
{
    // The recordset goes before the connection it was opened on.
    recordset_.reset();
    if (database_)
        database_->close();
    database_.reset();
}

} // namespace tezra
