/*
 * Holds the state behind a record editor (box texts, visible buttons, new-record and search flags)
 * and applies the operator's actions to a recordset it borrows. The layout given at construction
 * drives it: each box names a field, and boxes with a slice start share one field, which is cut
 * apart when a row is shown and joined again when it is stored. Without a recordset, moves, saves
 * and deletes end in a message. The window has to copy its boxes in before an action, because
 * saves and searches read only the copies kept here.
 */
#include "sheets/RecordEditor.h"

#include "sheets/SheetLayout.h"

#include "base/KeyCodes.h"
#include "base/TurkishText.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"

namespace tezra::sheets {

namespace {

constexpr int answerRowLength = AnswerRowWidth;

// The boxes of a sheet editor, from the sheet of its mode: name, number, booklet, and the
// answers in rows of 50.
QList<EditorBox> sheetBoxes(const SheetLayout &sheet, bool bookletRequired, const QString &bookletDefault)
{
    // A slice start of -1 marks a box that shows its whole field. Name and number must be filled
    // in both modes; only the booklet's rule comes from the caller.
    QList<EditorBox> boxes{
        {sheet.name().fieldName(), sheet.name().width, -1, true, {}},
        {sheet.number().fieldName(), sheet.number().width, -1, true, {}},
        {sheet.booklet().fieldName(), sheet.booklet().width, -1, bookletRequired, bookletDefault},
    };
    // All row boxes name the same field and differ only in their start: with rows of 50, row 1
    // begins at character 50. They are not required, so a sheet without answers can be stored; an
    // empty row becomes 50 blanks.
    for (int row = 0; row < sheet.answerRows(); ++row)
        boxes.append({sheet.answers().fieldName(), answerRowLength, row * answerRowLength, false,
                      QString(answerRowLength, u' ')});
    return boxes;
}

// A missing value reads as an empty text, so the required check in save treats it like a box left
// empty.
QString textOf(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

// The flags stand in the order of EditorButtons: move, new record, search, save, remove. Moved,
// for example, hides the second and third.
EditorButtons buttonPattern(ButtonPattern pattern)
{
    switch (pattern) {
    case ButtonPattern::Cleared:
        return {true, true, true, false, false};
    case ButtonPattern::Shown:
        return {true, true, true, true, true};
    case ButtonPattern::Moved:
        return {true, false, false, true, true};
    case ButtonPattern::New:
        return {false, false, false, true, false};
    }
    // The member defaults of EditorButtons equal the Cleared pattern, so a value outside the enum
    // would give that one.
    return {};
}

EditorLayout multiCourseSheetLayout()
{
    EditorLayout layout;
    // The booklet need not be required: save puts "A" into an empty box before it checks for
    // missing entries.
    layout.boxes = sheetBoxes(MultiCourseSheet, false, QStringLiteral("A"));
    layout.nameSearchBox = box::name;
    layout.padSlicesInBoxes = true;
    return layout;
}

EditorLayout singleCourseSheetLayout()
{
    EditorLayout layout;
    // With no default for the booklet, an empty one stops the save as incomplete.
    layout.boxes = sheetBoxes(SingleCourseSheet, true, QString());
    layout.nameSearchBox = box::name;
    layout.numberSearchBox = box::number;
    layout.lastRowWhenPositionMissing = true;
    return layout;
}

EditorLayout groupCodeLayout()
{
    EditorLayout layout;
    layout.boxes = {
        {QStringLiteral("E_Grno"), 3, -1, true, {}},
        {QStringLiteral("E_GrAd"), 50, -1, true, {}},
    };
    // The name search stays at -1, which is how run knows to send "Ara" to the number search.
    layout.numberSearchBox = box::groupNumber;
    return layout;
}

namespace messages {
// For moves, saves and deletes. The searches use the next text, which differs only in its
// capitals, so the two must not be merged.
QString noRecords() { return QStringLiteral("Dosyada Kayıt Bulunmamaktadır"); }
QString noRecordsToSearch() { return QStringLiteral("Dosyada kayıt bulunmamaktadır"); }
QString firstRecord() { return QStringLiteral("Dosyadaki İlk Kayıt"); }
QString lastRecord() { return QStringLiteral("Dosyadaki Son Kayıt"); }
QString notFound() { return QStringLiteral("Aradığınız Kayıt Bulunamadı"); }
QString incomplete() { return QStringLiteral("Eksik bilgi girişi yaptınız"); }
QString deleteQuestion() { return QStringLiteral("Bu kayıt silinecek"); }
QString notStored()
{
    return QStringLiteral("Kayıt saklanamadı.") + LineBreak + QStringLiteral("Lütfen tekrar deneyiniz.");
}
QString databaseInUse()
{
    return QStringLiteral("Veritabanına şu anda yazılamıyor.") + LineBreak
           + QStringLiteral("Başka bir programın veritabanını kullanmadığını denetleyip tekrar deneyiniz.");
}
QString notDeleted()
{
    return QStringLiteral("Kayıt silinemedi.") + LineBreak + QStringLiteral("Lütfen tekrar deneyiniz.");
}
} // namespace messages

RecordEditor::RecordEditor(EditorLayout layout)
    : layout_(std::move(layout))
{
    // One text for each layout box: the loops below index both lists with the same number, so a
    // window may change the texts but not their count.
    for (int i = 0; i < layout_.boxes.size(); ++i)
        boxes.append(QString());
    buttons = buttonPattern(ButtonPattern::Cleared);
}

// Defined here because the header only declares data::Recordset, and destroying the unique_ptr
// needs the complete type.
RecordEditor::~RecordEditor() = default;
RecordEditor::RecordEditor(RecordEditor &&) noexcept = default;

// Both pointers are borrowed and have to outlive their use here; only the search recordset is
// owned. The boxes and the new-record state are left alone, so a caller changing tables clears
// them itself.
void RecordEditor::setRecordset(data::Recordset *rs, data::Database *db)
{
    rs_ = rs;
    db_ = rs ? db : nullptr;
    // The old walker may belong to another connection or table; the next name search opens a new
    // one.
    searchRs_.reset();
    // Paging and searching read blocks of rows; none of them pays for the whole table.
    if (rs_)
        rs_->setWholeTableReads(false);
}

bool RecordEditor::hasRows() const
{
    return rs_ && rs_->isOpen() && rs_->recordCount() > 0;
}

// Leaves newRecord_ as it is; clear and beginNew set it themselves.
void RecordEditor::clearFields()
{
    for (QString &b : boxes)
        b.clear();
    searchRunning_ = false;
    searchText_.clear();
    showsCurrent_ = false;
    buttons = buttonPattern(ButtonPattern::Cleared);
}

void RecordEditor::showRecord()
{
    const bool current = rs_ && rs_->hasCurrent();
    for (int i = 0; i < layout_.boxes.size(); ++i) {
        const EditorBox &b = layout_.boxes.at(i);
        const QString value = current ? textOf(rs_->value(b.field)) : QString();
        // A text shorter than the slice gives what there is: 70 answers in rows of 50 show as 50
        // and 20 characters, and a third row would be empty.
        boxes[i] = b.sliceStart >= 0 ? value.mid(b.sliceStart, b.length) : value;
    }
    showsCurrent_ = current;
    buttons = buttonPattern(ButtonPattern::Shown);
}

void RecordEditor::endMove(bool passedEnd, const QString &endMessage)
{
    if (passedEnd) {
        ui().message(endMessage);
        // Boxes that held no stored row would leave "Sil" and "Kaydet" acting on a row the
        // operator has not seen; they show the row instead.
        if (!showsCurrent_)
            showRecord();
    } else {
        showRecord();
    }
    // Replaces the Shown pattern that showRecord may just have set, so it has to come last.
    buttons = buttonPattern(ButtonPattern::Moved);
}

bool RecordEditor::canMove() const
{
    if (hasRows())
        return true;
    ui().message(messages::noRecords(), MessageIcon::Warning);
    return false;
}

void RecordEditor::moveFirst()
{
    if (!canMove())
        return;
    // A failed move is not told; showRecord then shows whatever row is current, or empty boxes
    // without one.
    rs_->moveFirst().ignore();
    endMove(false, {});
}

void RecordEditor::moveLast()
{
    if (!canMove())
        return;
    rs_->moveLast().ignore();
    endMove(false, {});
}

void RecordEditor::step(bool forward)
{
    if (!canMove())
        return;
    // Past either end the set stands on the end row again and the end message shows.
    const auto beyond = [this, forward] { return forward ? rs_->eof() : rs_->bof(); };
    // Tested before moving as well, so a set that already stands past the end is not moved
    // further.
    bool passed = beyond();
    if (!passed) {
        (forward ? rs_->moveNext() : rs_->movePrevious()).ignore();
        passed = beyond();
    }
    // On row 3 of 3, moveNext runs past the end and moveLast returns to row 3, so a save or delete
    // afterwards still has a current row.
    if (passed)
        (forward ? rs_->moveLast() : rs_->moveFirst()).ignore();
    endMove(passed, forward ? messages::lastRecord() : messages::firstRecord());
}

void RecordEditor::movePrevious()
{
    step(false);
}

void RecordEditor::moveNext()
{
    step(true);
}

void RecordEditor::clear()
{
    newRecord_ = false;
    clearFields();
}

void RecordEditor::beginNew()
{
    // Comes first because it sets the Cleared pattern. Nothing is added to the recordset yet; that
    // waits for writeBoxes.
    clearFields();
    newRecord_ = true;
    buttons = buttonPattern(ButtonPattern::New);
}

QString RecordEditor::joinedSlices(const QString &field) const
{
    QString joined;
    for (int i = 0; i < layout_.boxes.size(); ++i) {
        const EditorBox &b = layout_.boxes.at(i);
        // Padding keeps each row at its place: "AB" and "C" in rows of 50 join to 100 characters
        // with "C" at index 50. Longer texts are cut to the box length. The slices have to stand
        // in the layout in rising order without gaps, since only the order of the boxes places
        // them.
        if (b.sliceStart >= 0 && b.field == field)
            joined += boxes.at(i).leftJustified(b.length, u' ', true);
    }
    return joined;
}

// Needs an open recordset, which save checks first, and a current row unless a new record is
// typed. Either all fields are stored, or the pending change is dropped and false returned.
bool RecordEditor::writeBoxes()
{
    if (newRecord_ ? !rs_->addNew().ok() : !rs_->edit().ok())
        return false;
    // Fields already set. The first slice box of a field writes the joined text of all its slices,
    // and the others are skipped, so two answer rows lead to one setValue.
    QStringList written;
    for (int i = 0; i < layout_.boxes.size(); ++i) {
        const EditorBox &b = layout_.boxes.at(i);
        if (written.contains(b.field))
            continue;
        written.append(b.field);
        const QString value = b.sliceStart >= 0 ? joinedSlices(b.field) : boxes.at(i);
        if (!rs_->setValue(b.field, value).ok()) {
            // Ends the pending add or edit, so that the next try starts a new one.
            rs_->cancelUpdate();
            return false;
        }
    }
    if (!rs_->update().ok()) {
        rs_->cancelUpdate();
        return false;
    }
    return true;
}

void RecordEditor::save()
{
    // The loop runs to its end even after a gap is found, so the defaults are filled in although
    // nothing is stored.
    bool incomplete = false;
    for (int i = 0; i < layout_.boxes.size(); ++i) {
        const EditorBox &b = layout_.boxes.at(i);
        if (boxes.at(i).isEmpty() && !b.whenEmpty.isEmpty())
            boxes[i] = b.whenEmpty;
        if (b.required && boxes.at(i).isEmpty())
            incomplete = true;
    }
    if (incomplete) {
        ui().message(messages::incomplete());
        return;
    }
    if (!newRecord_ && !(rs_ && rs_->hasCurrent())) {
        // Outside a new record only the row on screen is rewritten; with no row there is none.
        ui().message(messages::noRecords(), MessageIcon::Warning);
        return;
    }
    if (!rs_ || !rs_->isOpen() || !writeBoxes()) {
        // The boxes keep what was typed, so the same save can be tried again.
        const bool inUse = rs_ && rs_->databaseHeldElsewhere();
        ui().message(inUse ? messages::databaseInUse() : messages::notStored(), MessageIcon::Warning);
        return;
    }
    // Only after a successful write: the boxes then show the slices as stored, "AB" followed by 48
    // blanks.
    if (layout_.padSlicesInBoxes) {
        for (int i = 0; i < layout_.boxes.size(); ++i) {
            const EditorBox &b = layout_.boxes.at(i);
            if (b.sliceStart >= 0)
                boxes[i] = boxes.at(i).leftJustified(b.length, u' ', true);
        }
    }
    // Makes the added row the current one, which showsCurrent_ below claims and a following delete
    // relies on.
    if (newRecord_)
        rs_->moveToLastModified().ignore();
    // From here a second save edits this row instead of adding another.
    newRecord_ = false;
    showsCurrent_ = true;
    buttons = buttonPattern(ButtonPattern::Cleared);
}

void RecordEditor::remove(const QString &notice)
{
    if (!(rs_ && rs_->hasCurrent())) {
        ui().message(messages::noRecords(), MessageIcon::Warning);
        return;
    }
    // The notice is joined directly to the question, so it has to bring its own line break.
    const Answer answer = ui().question(notice + messages::deleteQuestion(), Buttons::OkCancel, MessageIcon::Warning);
    if (answer == Answer::Ok) {
        if (!rs_->deleteCurrent().ok()) {
            ui().message(messages::notDeleted(), MessageIcon::Warning);
        } else if (rs_->recordCount() == 0) {
            clearFields();
        } else {
            // Shows the row after the deleted one. When row 3 of 3 is deleted, moveNext reaches
            // the end and moveLast shows row 2.
            rs_->moveNext().ignore();
            if (rs_->eof())
                rs_->moveLast().ignore();
            showRecord();
        }
    }
    ui().setBusy(false);
}

void RecordEditor::restorePosition(int position)
{
    // A negative position means that no row was current before the search, so there is nothing to
    // return to.
    if (position >= 0)
        rs_->setAbsolutePosition(position).ignore();
}

// The caller has checked that there are rows. On true, rs_ stands on the match and the caller
// shows it; the boxes are not touched here.
bool RecordEditor::search(int boxIndex, bool continued)
{
    const QString &field = layout_.boxes.at(boxIndex).field;
    const int shown = rs_->absolutePosition();
    if (!continued) {
        // The number search: the first row whose number equals the text, as a bound value.
        rs_->findFirst(field, boxes.at(boxIndex)).ignore();
        return !rs_->noMatch() && rs_->hasCurrent();
    }
    const QString &prefix = searchText_;
    const int n = int(prefix.size());
    // The walk goes through a recordset that reads the name alone, when there is one.
    if (!searchRs_ && db_) {
        if (auto opened = db_->openTable(rs_->tableName()); opened.ok())
            searchRs_ = opened.take();
    }
    data::Recordset *walker = searchRs_ ? searchRs_.get() : rs_;
    // The first press starts at row 0, wherever the editor stands. Later presses start after the
    // current row: a match at position 4 continues at 5. A start past the last row leaves the loop
    // without a match.
    const int start = searchRunning_ && shown >= 0 ? shown + 1 : 0;
    Status s = walker->setAbsolutePosition(start);
    for (; s.ok() && !walker->eof(); s = walker->moveNext()) {
        const QString value = textOf(walker->value(field));
        // Compared as the database compares text: without regard to case or trailing blanks.
        if (text::equalTurkish(QStringView(value).left(n), prefix)) {
            if (walker == rs_)
                return true;
            // The walker's position is used in rs_, so both recordsets have to deliver the rows in
            // the same order.
            if (rs_->setAbsolutePosition(walker->absolutePosition()).ok())
                return true;
            break;
        }
    }
    // rs_ may have moved, either as the walker itself or in the failed positioning above; the row
    // on screen has to be current again.
    restorePosition(shown);
    return false;
}

void RecordEditor::searchName()
{
    if (layout_.nameSearchBox < 0)
        return;
    // The text is taken once, because each match overwrites the box: after "Al" has found "Alper",
    // the next press must still look for "Al".
    if (!searchRunning_)
        searchText_ = boxes.at(layout_.nameSearchBox);
    if (searchText_.isEmpty())
        return;
    if (!hasRows()) {
        ui().message(messages::noRecordsToSearch());
        searchRunning_ = false;
        clearFields();
        return;
    }
    const bool found = search(layout_.nameSearchBox, true);
    // Set only after the search, which reads the flag to choose its starting row.
    searchRunning_ = true;
    if (found) {
        showRecord();
    } else {
        // Ends the round, so the next press takes the text from the box again and starts at the
        // first row.
        searchRunning_ = false;
        ui().message(messages::notFound());
    }
}

// Does not end a running name search; its next press goes on after the row found here.
void RecordEditor::searchNumber()
{
    if (layout_.numberSearchBox < 0 || boxes.at(layout_.numberSearchBox).isEmpty())
        return;
    if (!hasRows()) {
        ui().message(messages::noRecordsToSearch());
        clearFields();
        return;
    }
    if (search(layout_.numberSearchBox, false))
        showRecord();
    else
        ui().message(messages::notFound());
}

void RecordEditor::run(EditorAction action)
{
    switch (action) {
    case EditorAction::First:
        return moveFirst();
    case EditorAction::Previous:
        return movePrevious();
    case EditorAction::Next:
        return moveNext();
    case EditorAction::Last:
        return moveLast();
    case EditorAction::Clear:
        return clear();
    case EditorAction::New:
        return beginNew();
    case EditorAction::Save:
        return save();
    case EditorAction::Delete:
        return remove();
    case EditorAction::Search:
        return layout_.nameSearchBox >= 0 ? searchName() : searchNumber();
    case EditorAction::NumberSearch:
        return searchNumber();
    case EditorAction::Table:
    case EditorAction::Exit:
        return;
    }
}

int RecordEditor::currentPosition() const
{
    return rs_ && rs_->isOpen() ? rs_->absolutePosition() : -1;
}

void RecordEditor::showPosition(const QVariant &selected)
{
    if (!rs_ || !rs_->isOpen())
        return;
    // Text that is not a number also gives 0, the first row.
    const int position = selected.isValid() && !selected.isNull() ? selected.toInt() : 0;
    if (!rs_->setAbsolutePosition(position).ok() && layout_.lastRowWhenPositionMissing)
        rs_->moveLast().ignore();
    newRecord_ = false;
    showRecord();
}

} // namespace tezra::sheets
