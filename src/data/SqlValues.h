#pragma once

#include <QVariant>

struct sqlite3_stmt;

namespace tezra::data::sql {

// Binds a value to a statement parameter (1-based); a null QVariant binds NULL.
int bind(sqlite3_stmt *stmt, int index, const QVariant &value);
// Reads a column of the current result row (0-based).
QVariant column(sqlite3_stmt *stmt, int index);

// Resets a cached statement when it goes out of scope, so it never holds a lock between calls.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt *stmt) : stmt_(stmt) {}
    ~StatementReset();
    StatementReset(const StatementReset &) = delete;
    StatementReset &operator=(const StatementReset &) = delete;

private:
    sqlite3_stmt *stmt_;
};

} // namespace tezra::data::sql
