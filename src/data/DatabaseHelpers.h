#pragma once

// What the source files of Database share: the program's list of connections and open files,
// the busy timeouts, and the small steps of reading and defining through the engine. Only the
// data layer's own sources include this header; DatabaseConnection.cpp defines it.

#include "base/Status.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tezra::data {

class Database;

namespace detail {

class Connection;
struct TableState;

// Commits per database file by the program's connections, so that a connection knows,
// without reading the file, when another one of this program has changed it.
struct FileState {
    quint64 commits = 0;
    int connections = 0;
};

// Every connection of the program, so that compaction can refuse a file in use and the
// end of the program can roll back what is unfinished.
std::vector<Database *> &allConnections();
// The files the program's connections have open, by canonical path.
std::map<QString, FileState> &openFiles();

// How long a connection waits for another connection's lock.
constexpr qint64 busyTimeoutMs = 3000;
// How long it waits while the file is known to be held elsewhere: a commit's moment.
constexpr qint64 shortWaitMs = 50;

// The page cache of a connection, in KiB.
constexpr int pageCacheKiB = 32768;
void setPageCache(sqlite3 *db, int kib);

// The index builds of a whole table sort in runs of a few megabytes. The engine sorts as many
// index entries in memory as the page cache holds, as one linked list; at a million rows such
// a list no longer fits the processor's caches and the sort costs about twice what sorting
// runs that fit and merging them from temporary files costs (5.1 s against 3.0 s for the
// five indexes of a million single-course rows, and a little less at 100,000 rows too). For
// the scope's life the page cache is that small as well, since the engine takes the size of
// its runs from it; what the cache held is read again afterwards. The runs are kept in the
// engine's temporary files (the system's temporary folder); where they cannot be written, the
// build fails as any write does, and the transaction with it.
class SortInSmallRuns {
public:
    explicit SortInSmallRuns(sqlite3 *db);
    ~SortInSmallRuns();
    SortInSmallRuns(const SortInSmallRuns &) = delete;
    SortInSmallRuns &operator=(const SortInSmallRuns &) = delete;

private:
    sqlite3 *db_;
};

// The file's canonical path, or its absolute path while it does not exist.
QString canonical(const QString &path);
QString errorText(sqlite3 *db);
// Whether an engine result code says that another connection holds the file.
bool heldByAnother(int rc);
// Why a file cannot be opened as an existing database without the engine: it is missing or
// no plain file, or it is empty. SQLite takes an empty file for an empty database and would
// write into it; an empty file is no database of this program. Empty when it may be opened.
QString unopenableFile(const QString &path);
bool validName(const QString &name);
Status closed();

// Runs a definition statement; the engine's message goes to text.
int runDefinition(sqlite3 *db, const QString &sql, QString &text);
// Steps a statement to its end; a result other than a row or the end fails with the
// engine's message. rowRead sees each row.
Status readAll(Connection &c, sqlite3_stmt *stmt, const std::function<void(sqlite3_stmt *)> &rowRead);
// Runs a query of the statement cache with the values bound, reading each row; fails with the
// engine's message.
Status readRows(Connection &c, const QString &sql, const QVariantList &values,
                const std::function<void(sqlite3_stmt *)> &rowRead);
// Ends what a bulk write left to the commit for one table: its dropped indexes go with it.
void stopDeferring(Connection &c, TableState *state);

} // namespace detail
} // namespace tezra::data
