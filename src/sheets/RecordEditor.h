#pragma once

#include "widgets/EditorAction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace tezra::data {
class Database;
class Recordset;
} // namespace tezra::data

namespace tezra::sheets {

// The record editors of the program (the sheet frame of the multi-course mode, the sheet
// form of the single-course mode and the group codes) share one pattern of picture buttons,
// one set of messages and one behaviour of their moves, saves, deletes and searches. What is
// written here decides; the windows copy their boxes into a RecordEditor, call one action
// and show the boxes and buttons it leaves.

// The picture buttons that come and go; "Temizle", "Tablo", "Çıkış" and the key assignment
// always show.
struct EditorButtons {
    bool move = true;      // "İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt"
    bool newRecord = true; // "Yeni Kayıt"
    bool search = true;    // "Ara" (both of them where there are two)
    bool save = false;     // "Kaydet"
    bool remove = false;   // "Sil"
    friend bool operator==(const EditorButtons &, const EditorButtons &) = default;
};

enum class ButtonPattern {
    Cleared, // after clearing, saving, a delete that empties the table: "Sil", "Kaydet" hidden
    Shown,   // a record shown: all shown
    Moved,   // after a move: "Ara", "Yeni Kayıt" hidden
    New,     // a new record being typed: only "Kaydet"
};
EditorButtons buttonPattern(ButtonPattern pattern);

// One box of an editor and what it shows of the current row: a whole text field, or, when
// sliceStart is 0 or more, the characters sliceStart to sliceStart + length - 1 of a field
// that several boxes show together (the answer rows of a sheet).
struct EditorBox {
    QString field;
    int length = 0;       // the most characters the box takes
    int sliceStart = -1;
    bool required = false; // "Kaydet" refuses to store while the box is empty
    QString whenEmpty;     // what "Kaydet" puts into the box when it is empty, before anything else
};

struct EditorLayout {
    QList<EditorBox> boxes;
    // The box of the continued name search ("Ara" beside the name): rows whose field begins
    // with its text, one further match at each press. -1: the editor has none.
    int nameSearchBox = -1;
    // The box of the number search: the first row whose field equals its text, always from
    // the first row. -1: the editor has none.
    int numberSearchBox = -1;
    // "Kaydet" puts each slice, filled up with blanks to its length, back into its box.
    bool padSlicesInBoxes = false;
    // Where the editor goes when the position handed back by the grid names no row: stay on
    // the current row, or go to the last one.
    bool lastRowWhenPositionMissing = false;
};

// Boxes of the multi-course sheet frame, in this order: txtFi(0) name, txtFi(1) number,
// txtFi(2) booklet, then the answer rows from the top: txtFi(4), txtFi(5), txtFi(6), txtFi(7),
// txtFi(3).
EditorLayout multiCourseSheetLayout();
// Boxes of the single-course sheet form: txtFields(0) name, txtFields(1) number, txtFields(3)
// booklet, txtFields(4) and txtFields(5) the two answer rows.
EditorLayout singleCourseSheetLayout();
// Boxes of the group codes: txtFields(1) group number, txtFields(0) group name.
EditorLayout groupCodeLayout();

// Indexes of the boxes in the layouts above.
namespace box {
inline constexpr int name = 0;
inline constexpr int number = 1;
inline constexpr int booklet = 2;
inline constexpr int firstAnswerRow = 3;
inline constexpr int groupNumber = 0;
inline constexpr int groupName = 1;
} // namespace box

// The messages of the record editors.
namespace messages {
QString noRecords();        // "Dosyada Kayıt Bulunmamaktadır", warning icon
QString noRecordsToSearch(); // "Dosyada kayıt bulunmamaktadır"
QString firstRecord();      // "Dosyadaki İlk Kayıt"
QString lastRecord();       // "Dosyadaki Son Kayıt"
QString notFound();         // "Aradığınız Kayıt Bulunamadı"
QString incomplete();       // "Eksik bilgi girişi yaptınız"
QString deleteQuestion();   // "Bu kayıt silinecek"
QString notStored();
QString notDeleted();
QString databaseInUse(); // another program holds the database
} // namespace messages

// The picture buttons of the editors.
using tezra::EditorAction;

class RecordEditor {
public:
    explicit RecordEditor(EditorLayout layout);
    ~RecordEditor();
    RecordEditor(RecordEditor &&) noexcept;

    // The recordset over all rows of the table, or nothing when the table could not be
    // opened (the editor then behaves as on an empty table and stores nothing). Given its
    // connection, the name search walks a recordset of its own that reads the name alone.
    void setRecordset(data::Recordset *rs, data::Database *db = nullptr);
    data::Recordset *recordset() const { return rs_; }
    const EditorLayout &layout() const { return layout_; }

    // The texts of the boxes, in the layout's order; the window copies its boxes in before
    // an action and shows them afterwards.
    QStringList boxes;
    EditorButtons buttons;

    bool newRecordMode() const { return newRecord_; }
    bool searchRunning() const { return searchRunning_; }
    const QString &searchText() const { return searchText_; }
    // Whether the boxes hold the current row (shown, or just saved), rather than nothing or a
    // record being typed.
    bool showsCurrentRow() const { return showsCurrent_; }

    // Empties the boxes, ends a running search, sets the cleared pattern; the current row
    // stays.
    void clearFields();
    // The current row into the boxes (an empty box for a missing value), then the shown
    // pattern.
    void showRecord();

    // The picture buttons.
    void moveFirst();    // "İlk Kayıt"
    void movePrevious(); // "Önceki"
    void moveNext();     // "Sonraki"
    void moveLast();     // "Son Kayıt"
    void clear();        // "Temizle"
    void beginNew();     // "Yeni Kayıt"
    void save();         // "Kaydet"
    // "Sil"; the question begins with the notice given (that of a key assignment).
    void remove(const QString &notice = QString());
    void searchName();   // "Ara" beside the name
    void searchNumber(); // "Ara" beside the number
    // Runs the action of a button; "Tablo" and "Çıkış" are the window's and do nothing here.
    // The group codes have only the number search, which their one "Ara" runs.
    void run(EditorAction action);

    // The position handed to the grid: that of the current row, -1 without one.
    int currentPosition() const;
    // Shows the row at the position the grid handed back (an empty value counts as 0). A
    // position that names no row keeps the current row or goes to the last one (layout).
    // Showing a row ends the new-record state, so "Kaydet" cannot store it a second time.
    void showPosition(const QVariant &selected);

private:
    // The texts joined from the boxes that show slices of the field, each filled up with
    // blanks to its length, in the layout's order.
    QString joinedSlices(const QString &field) const;
    bool hasRows() const;
    // Whether the table has rows to move to; tells the operator when it has none.
    bool canMove() const;
    void step(bool forward);
    // The end of a move: the record shown, or, after an end message, the boxes as they were
    // unless they held no stored row.
    void endMove(bool passedEnd, const QString &endMessage);
    bool search(int boxIndex, bool continued);
    void restorePosition(int position);
    bool writeBoxes();

    EditorLayout layout_;
    data::Recordset *rs_ = nullptr;
    data::Database *db_ = nullptr;
    std::unique_ptr<data::Recordset> searchRs_;
    bool newRecord_ = false;
    bool searchRunning_ = false;
    QString searchText_;
    bool showsCurrent_ = false;
};

} // namespace tezra::sheets
