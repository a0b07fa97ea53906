#pragma once

#include "base/Status.h"

#include <QString>

#include <functional>
#include <vector>

namespace tezra::evaluation {

// One student row of the names workbook.
struct NameRow {
    QString number; // column 1 as it stands; a number in its text form, without ".0"
    QString name;   // columns 2 and 3 trimmed, joined by one blank, cut to 20 characters
};

// The program in the program folder that reads a names workbook for the evaluation.
inline const QString workbookReaderProgram = QStringLiteral("tezra_xlsread");

// Whether the reader's address space is limited. A build with AddressSanitizer (or another
// sanitizer that maps its shadow memory up front) reserves terabytes of address space at the
// start of every process, so there the limit is not applied; the time limit stays.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool workbookReaderMemoryLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool workbookReaderMemoryLimited = false;
#else
inline constexpr bool workbookReaderMemoryLimited = true;
#endif
#else
inline constexpr bool workbookReaderMemoryLimited = true;
#endif

// Limits of one read: the reader program may use this much address space (where it is
// limited, above) and time, and hand back this much; beyond them it is stopped and the read
// fails.
struct WorkbookReadLimits {
    qint64 memoryBytes = qint64(512) << 20;
    int milliseconds = 20000;
    qint64 replyBytes = qint64(64) << 20;
};

// How a read by the reader program ended.
enum class WorkbookReadEnd {
    Read,         // a complete, well-formed reply
    NotStarted,   // the program could not be started
    Refused,      // it exited with an error of its own (the library refused the file)
    OutOfRange,   // the sheet claims more rows or columns than an .xls holds
    Crashed,      // it ended by a signal (a crash, the memory limit)
    TimedOut,     // it ran past the time limit and was stopped
    TooLarge,     // its reply grew past the limit and it was stopped
    Malformed,    // exit 0, but the reply is not one the program writes
};

struct WorkbookRead {
    WorkbookReadEnd end = WorkbookReadEnd::NotStarted;
    std::vector<NameRow> rows; // with Read only
};

// What the caller does while the reader program runs, called about every 50 ms until it
// ends or is stopped: a window lets its events run.
using WhileReading = std::function<void()>;

// Reads the workbook with the given reader program, in a process of its own with the limits.
WorkbookRead runWorkbookReader(const QString &readerProgram, const QString &path,
                               const WorkbookReadLimits &limits = WorkbookReadLimits(),
                               const WhileReading &whileReading = {});

// Reads the names workbook (an Excel 97-2003 .xls) with the reader program of the program
// folder: its first worksheet, the first row taken as headings, every further row up to the
// last one that holds a cell one student in the workbook's order. Empty cells count as empty
// texts, and missing columns as empty cells. A workbook that cannot be read, whatever the
// reason (damaged, a crash or a loop of the reader), is refused with the message to show.
[[nodiscard]] Result<std::vector<NameRow>> readNamesWorkbook(const QString &path, const QString &programFolder,
                                                             const WhileReading &whileReading = {});
// The same for a running window, under the busy pointer: its events run while the reader
// works, so it repaints and the progress display stays drawn, and user input stays refused
// as during any long run (the caller has locked the menus).
[[nodiscard]] Result<std::vector<NameRow>> readNamesWorkbookInWindow(const QString &path, const QString &programFolder);

// The name of a workbook row from its two name cells.
QString workbookName(const QString &firstPart, const QString &secondPart);

} // namespace tezra::evaluation
