#pragma once

#include "base/ExamMode.h"

#include <QString>

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

class RecordEditor;

// What the two sheet editors do beyond the record-editor pattern.

// "&Cevap Anahtarı Olarak Ata": the answers in the boxes, as they stand, become the key of the
// booklet in the booklet box for the current exam of the mode: its row of Cevap (found as the
// first row whose S_NO equals the exam number, added when there is none) and, in the
// multi-course mode, the one row of gecicicevap. A booklet other than "A" to "E" does
// nothing; without a current multi-course exam the operator is told and nothing is written.
// A step that fails is skipped. Then the delete question follows, headed by the notice of the
// assignment, but only while the boxes show a stored sheet: after "Temizle" or "Yeni Kayıt"
// the current sheet is not the one on screen.
void assignAsKey(MainServices &services, ExamMode mode, RecordEditor &editor);

// The notice that heads the delete question after an assignment.
QString assignedNotice();

} // namespace tezra::sheets
