#pragma once

#include "base/Status.h"
#include "sheets/SheetLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

namespace tezra::evaluation {

// The reader's data file as the multi-course evaluation reads it: consecutive records of 283
// bytes, the multi-course sheet of sheets/SheetLayout.h and CR LF, one byte a character of
// code page 1254, fields taken as they stand. The file is read in blocks, pass after pass,
// and never held whole in memory.
class MultiCourseRecords {
public:
    static constexpr const sheets::SheetLayout &Layout = sheets::MultiCourseSheet;
    static constexpr int RecordBytes = Layout.lineBytes();
    static constexpr int SheetBytes = Layout.lineChars();

    // Reads the whole file once and keeps it open for the passes. Refused, with the message to
    // show: a file that cannot be read, and a record that does not end in CR LF or holds a CR
    // or an LF anywhere in its 281 bytes (a line of another length than 281 characters, which
    // would shift every later record, or two sheets where "&Kontrol" reads two lines), named by
    // its line; a file of another kind is refused at its first record, however large it is.
    // The last record may lack its CR LF; the filler after the last record (an end-of-file
    // mark, blanks, tabs, NUL characters, line ends: sheets/SheetLayout.h) is ignored.
    [[nodiscard]] static Result<MultiCourseRecords> read(const QString &path);

    MultiCourseRecords(MultiCourseRecords &&) noexcept;
    MultiCourseRecords &operator=(MultiCourseRecords &&) noexcept;
    ~MultiCourseRecords();

    // The sheets: every record but those whose name and number are all NUL characters.
    int sheetCount() const { return sheets_; }
    // How many fixed-record reads the file takes, the last one finding the end: one more than
    // the number of complete records.
    int reads() const { return reads_; }

    // The file, open for the passes.
    const QFile &file() const { return *file_; }

    // One pass over the sheets, in file order, from the first record. A pass ends at the end
    // of the file, or when the file no longer reads as it did when it was checked (failed()):
    // another program changed it in between. One pass at a time.
    class Pass {
    public:
        // Moves to the next sheet; false at the end or on a failure.
        bool next();
        bool failed() const { return failed_; }

        QString name() const { return field(Layout.name()); }
        QString number() const { return field(Layout.number()); }
        QString booklet() const { return field(Layout.booklet()); }
        QString answers() const { return field(Layout.answers()); }
        // The answers as read, one byte a character.
        QByteArrayView answerBytes() const
        {
            return QByteArrayView(record_ + Layout.answers().offset, Layout.answers().width);
        }

    private:
        friend class MultiCourseRecords;
        explicit Pass(QFile &file);
        QString field(const sheets::SheetColumn &column) const;
        bool refill();
        // The record at refused_ is no record of the layout: the pass stops there.
        bool refuse();

        QFile &file_;
        QByteArray block_;
        qsizetype at_ = 0;    // the next record in block_
        bool atEnd_ = false;  // block_ holds the file's last bytes
        bool tailRead_ = false;
        bool failed_ = false;
        bool unreadable_ = false;
        qint64 complete_ = 0; // complete records read
        int sheets_ = 0;
        const char *record_ = nullptr;
    };
    Pass pass();

private:
    MultiCourseRecords() = default;

    std::unique_ptr<QFile> file_;
    int sheets_ = 0;
    int reads_ = 1;
};

} // namespace tezra::evaluation
