#pragma once

#include "base/ExamMode.h"
#include "base/KeyCodes.h"
#include "sheets/SheetLayout.h"
#include "base/Status.h"

#include <QString>

#include <array>

namespace tezra::data {
class Recordset;
}

namespace tezra::sheets {

// What the answer-key frames do, apart from their widgets: the frame copies its boxes into
// KeyBoxes, the functions below load and save them, and the frame shows the result again.
// Both modes: five rows of 50 question positions in the multi-course mode (250), two in the
// single-course mode (100).

constexpr int keyRowLength = AnswerRowWidth;
constexpr int keyRowCount(ExamMode mode)
{
    return mode == ExamMode::Multi ? 5 : 2;
}
constexpr int bookletCount = BookletCount;

// The key boxes, top row first; only the first keyRowCount(mode) rows are used.
struct KeyBoxes {
    std::array<QString, 5> rows;
};

// The rulers over each row (0 to 4, top first; the single-course frame uses the first two):
// the tens ruler, whose numbers end over the question they count (10, 20, ...), and the units
// ruler, "1234567890" five times.
QString tensRuler(int row);
QString unitsRuler();

// Makes the exam's key row the current row of the Cevap recordset: the first row whose S_NO
// equals the number. False when there is none (or the recordset is not open).
bool findKeyRow(data::Recordset *cevap, const QString &examNo);

// The opening of the frame: finds the exam's key row, or adds one holding S_NO alone.
Status ensureKeyRow(data::Recordset *cevap, const QString &examNo);

// Loading the chosen booklet: the rows receive their 50-character slices of the stored key
// (an empty text where the key ends before the row), each without its trailing blanks. A
// Null or empty key empties the rows.
// False, with the boxes left as they are, when the exam has no key row.
bool loadKey(data::Recordset *cevap, const QString &examNo, ExamMode mode, int booklet, KeyBoxes &boxes);

// The key the boxes make: each row filled up with blanks to 50 (a longer row is cut), the
// rows joined; exactly 250 or 100 characters.
QString keyFromBoxes(const KeyBoxes &boxes, ExamMode mode);

// "Kay&det": writes the boxes as the key of the booklet into the exam's Cevap row and then,
// when given (the multi-course frame), into the one row of gecicicevap. gecicicevap is
// written only when Cevap was. A failure returns the message to show.
Status saveKey(data::Recordset *cevap, data::Recordset *geciciCevap, const QString &examNo, ExamMode mode,
               int booklet, const KeyBoxes &boxes);

} // namespace tezra::sheets
