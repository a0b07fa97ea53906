#pragma once

// The reply of the names-workbook reader program (tezra_xlsread) on its standard output.
// Shared by the program, which writes it, and the evaluation, which checks every byte of it.
// Plain C++ only: the reader program links nothing of the rest of the tree.
//
// All numbers little-endian. The reply is
//   magic                      8 bytes "TZXLS01\n"
//   per student row:           'R', then three cells (columns 1, 2 and 3)
//   end:                       'Z', uint32 count of the rows written; nothing after it
// and a cell is one of
//   'E'                        no value (empty cell or no such column)
//   'I' int32                  a whole number
//   'D' float64                a number
//   'T' uint32 n, n bytes      a text in UTF-8 (texts, dates and times as the library gives them)
// The program exits with 0 only after a complete reply; any other end is a failed read.

#include <cstdint>

namespace tezra::evaluation::workbookreply {

inline constexpr char magic[] = "TZXLS01\n";
inline constexpr int magicSize = 8;

inline constexpr char rowTag = 'R';
inline constexpr char endTag = 'Z';
inline constexpr char emptyCell = 'E';
inline constexpr char intCell = 'I';
inline constexpr char doubleCell = 'D';
inline constexpr char textCell = 'T';

// The columns of a student row that the reply carries.
inline constexpr int columns = 3;

// What an .xls worksheet can hold; a workbook that claims more is damaged.
inline constexpr std::uint32_t maxSheetRows = 65536;
inline constexpr std::uint32_t maxSheetColumns = 256;
// A cell holds at most 32,767 characters, each at most 3 bytes in UTF-8.
inline constexpr std::uint32_t maxTextBytes = 32767u * 3u;

// Exit codes of the program besides 0.
inline constexpr int exitUsage = 2;
inline constexpr int exitUnreadable = 3; // the library refused the file
inline constexpr int exitOutOfRange = 4; // the sheet claims more rows or columns than the format holds
inline constexpr int exitWriteFailed = 5;

} // namespace tezra::evaluation::workbookreply
