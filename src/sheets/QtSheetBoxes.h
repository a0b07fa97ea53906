#pragma once

#include "base/ExamMode.h"
#include "base/KeyCodes.h"

#include <QFont>
#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;

namespace tezra {
class MainServices;
}

namespace tezra::sheets {

class RecordEditor;
class RecordEditorPanel;

// What the two sheet editors' windows share.

// The fixed-pitch font of the answer rows and their rulers.
QFont answerFont();

// An answer row with its two rulers above it (tens, units), at a place in pixels; the
// rulers' columns stand over the row's characters. Returns the box, named `name`; the
// rulers are named name + "_tens" and name + "_units".
QLineEdit *addAnswerRow(QWidget *parent, const QString &name, int row, int left, int top);
// The height in pixels that addAnswerRow takes.
int answerRowHeight();

// A box of a sheet editor at a place in pixels; its width given in characters of the font.
QLineEdit *addSheetBox(QWidget *parent, const QString &name, int characters, int left, int top);

// The typing of the boxes: upper case (Turkish rules in the name and number, the answer rule
// in the booklet and answer rows). In the main window's frame Esc ends the program.
void installSheetEntry(QLineEdit *box, UpperCaseRule rule, bool escapeEnds);

// The two rows of picture buttons under the answer rows, at a top and five columns in twips:
// "İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt", "Tablo" and beneath them "Temizle",
// "Yeni Kayıt", "Kaydet", "Sil", "Çıkış".
void addSheetButtons(RecordEditorPanel &panel, int topTwips, const int (&columnTwips)[5]);

// "Tablo": the mode's grid shown modally on the editor's position, and afterwards the sheet
// at the position the grid handed back, which is returned.
QVariant openGrid(MainServices &services, ExamMode mode, QWidget *owner, RecordEditor &editor, RecordEditorPanel &panel);

// "&Cevap Anahtarı Olarak Ata" with the boxes as they stand.
void assignShownSheetAsKey(MainServices &services, ExamMode mode, RecordEditor &editor, RecordEditorPanel &panel);

} // namespace tezra::sheets
