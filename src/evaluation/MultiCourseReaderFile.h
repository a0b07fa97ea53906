#pragma once

#include "base/Status.h"
#include "sheets/SheetLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tezra::evaluation {

// The reader's data file as the multi-course evaluation reads it: consecutive records of 283
// bytes, the multi-course sheet of sheets/SheetLayout.h and CR LF, one byte a character of
// code page 1254, fields taken as they stand.
class MultiCourseRecords {
public:
    static constexpr const sheets::SheetLayout &Layout = sheets::MultiCourseSheet;
    static constexpr int RecordBytes = Layout.lineBytes();
    static constexpr int SheetBytes = Layout.lineChars();

    // Reads the whole file. Refused, with the message to show: a file that cannot be read,
    // and a record that does not end in CR LF or holds a CR or an LF anywhere in its 281 bytes
    // (a line of another length than 281 characters, which would shift every later record, or
    // two sheets where "&Kontrol" reads two lines), named by its line. The
    // last record may lack its CR LF; bytes after the last record that hold no sheet (an
    // end-of-file mark, blanks, line ends) are ignored.
    [[nodiscard]] static Result<MultiCourseRecords> read(const QString &path);
    // The same on bytes already read; path names the file in the messages.
    [[nodiscard]] static Result<MultiCourseRecords> fromBytes(QByteArray bytes, const QString &path);

    // The sheets, in file order: every record but those whose name and number are all NUL
    // characters.
    int sheetCount() const { return int(sheets_.size()); }
    QString name(int sheet) const { return field(sheet, Layout.name()); }
    QString number(int sheet) const { return field(sheet, Layout.number()); }
    QString booklet(int sheet) const { return field(sheet, Layout.booklet()); }
    QString answers(int sheet) const { return field(sheet, Layout.answers()); }
    // The answers as read, one byte a character.
    QByteArrayView answerBytes(int sheet) const
    {
        return QByteArrayView(bytes_.constData() + sheets_[std::size_t(sheet)] + Layout.answers().offset,
                              Layout.answers().width);
    }

    // How many fixed-record reads the file takes, the last one finding the end: one more than
    // the number of complete records.
    int reads() const { return reads_; }

private:
    QString field(int sheet, const sheets::SheetColumn &column) const;

    QByteArray bytes_;
    std::vector<qsizetype> sheets_; // offset of each sheet's record
    int reads_ = 1;
};

} // namespace tezra::evaluation
