/*
 * Finds, creates, reads and writes an exam's answer key. A booklet's key is one string in the
 * field keyFieldName gives, made of fixed-length rows: loadKey cuts it into box texts and
 * keyFromBoxes joins them again for saveKey. Loading and saving first call findKeyRow, which makes
 * the exam's row current, because the field access that follows works on the current row. The
 * ruler functions supply the digits shown above the boxes.
 */
#include "sheets/AnswerKeys.h"

#include "base/KeyCodes.h"
#include "data/Recordset.h"

namespace tezra::sheets {
namespace {

const QString examNoField = QStringLiteral("S_NO");

Status keyNotSaved(const QString &why)
{
    return Status::failure(QStringLiteral("Cevap anahtarı kaydedilemedi.") + LineBreak
                           + QStringLiteral("Veritabanının yazılabildiğini denetleyip tekrar kaydedin. (") + why
                           + QStringLiteral(")"));
}

// Edits the current row and stores the field; the row keeps its old value on a failure.
Status storeField(data::Recordset &rs, const QString &field, const QString &value)
{
    // Each step runs only if the one before succeeded, and cancelUpdate closes an edit that was
    // begun but not completed.
    Status s = rs.edit();
    if (s)
        s = rs.setValue(field, value);
    if (s)
        s = rs.update();
    if (!s)
        rs.cancelUpdate();
    return s;
}

} // namespace

QString tensRuler(int row)
{
    // The question numbers in tens, each ending over the question it counts (10, 20, ...).
    static const char16_t *const rulers[] = {
        u"         1         2         3         4         5",
        u"5        6         7         8         9        10",
        u"10      11        12        13        14        15",
        u"15      16        17        18        19        20",
        u"20      21        22        23        24        25",
    };
    // Every text is 50 characters wide to match unitsRuler. In row 1 the 6 stands in column 10,
    // over question 50 + 10 = 60. A row outside 0 to 4 gives an empty text.
    return row >= 0 && row < 5 ? QString::fromUtf16(rulers[row]) : QString();
}

QString unitsRuler()
{
    return QStringLiteral("1234567890").repeated(5);
}

bool findKeyRow(data::Recordset *cevap, const QString &examNo)
{
    if (!cevap || !cevap->isOpen() || cevap->recordCount() == 0)
        return false;
    // ok() says that the search ran, noMatch() whether it found anything. A match also moves the
    // caller's record set to that row, which loadKey and saveKey depend on.
    return cevap->findFirst(examNoField, examNo).ok() && !cevap->noMatch() && cevap->hasCurrent();
}

Status ensureKeyRow(data::Recordset *cevap, const QString &examNo)
{
    if (findKeyRow(cevap, examNo))
        return Status::success();
    // findKeyRow also returns false for a null or closed record set, so those cases are separated
    // here from a row that is merely absent.
    if (!cevap || !cevap->isOpen())
        return Status::failure(QStringLiteral("Cevap tablosu açık değil"));
    Status s = cevap->addNew();
    if (s)
        s = cevap->setValue(examNoField, examNo);
    if (s)
        s = cevap->update();
    if (!s)
        cevap->cancelUpdate();
    return s;
}

bool loadKey(data::Recordset *cevap, const QString &examNo, ExamMode mode, int booklet, KeyBoxes &boxes)
{
    if (!findKeyRow(cevap, examNo))
        return false;
    const QVariant stored = cevap->value(keyFieldName(booklet));
    // A key never stored counts as empty, so every row of the boxes is cleared.
    const QString key = stored.isNull() ? QString() : stored.toString();
    for (int row = 0; row < keyRowCount(mode); ++row) {
        // Without its trailing blanks, which the save puts back: a box full of blanks would
        // take no further character.
        QString slice = key.mid(row * keyRowLength, keyRowLength);
        qsizetype end = slice.size();
        // Only blanks at the end go. A blank between codes marks a cancelled question and must
        // keep its place: "A C" followed by 47 blanks becomes "A C".
        while (end > 0 && slice.at(end - 1) == u' ')
            --end;
        slice.truncate(end);
        boxes.rows[std::size_t(row)] = slice;
    }
    return true;
}

QString keyFromBoxes(const KeyBoxes &boxes, ExamMode mode)
{
    QString key;
    key.reserve(keyRowCount(mode) * keyRowLength);
    // Padding keeps later rows at their offsets: "ABC" in row 0 becomes 50 characters, so row 1
    // still starts at 50, where loadKey looks for it.
    for (int row = 0; row < keyRowCount(mode); ++row)
        key += boxes.rows[std::size_t(row)].left(keyRowLength).leftJustified(keyRowLength, u' ');
    return key;
}

Status saveKey(data::Recordset *cevap, data::Recordset *geciciCevap, const QString &examNo, ExamMode mode,
               int booklet, const KeyBoxes &boxes)
{
    if (booklet < 0 || booklet >= bookletCount)
        return keyNotSaved(QStringLiteral("kitapçık türü seçilmedi"));
    if (!findKeyRow(cevap, examNo))
        return keyNotSaved(QStringLiteral("sınavın satırı bulunamadı"));
    const QString field = keyFieldName(booklet);
    const QString key = keyFromBoxes(boxes, mode);
    // Cevap is written first. If the second table then fails, this save stands, and the message
    // says so.
    if (Status s = storeField(*cevap, field, key); !s)
        return keyNotSaved(s.message());
    if (!geciciCevap)
        return Status::success();
    // The first row is taken without a search by exam number, unlike in Cevap, so it has to be the
    // current exam's.
    Status s = geciciCevap->isOpen() ? geciciCevap->moveFirst() : Status::failure(QStringLiteral("gecicicevap açık değil"));
    if (s)
        s = storeField(*geciciCevap, field, key);
    if (!s)
        return Status::failure(QStringLiteral("Cevap anahtarı kaydedildi, ancak geçerli sınavın anahtarlarına yazılamadı.")
                               + LineBreak + QStringLiteral("Sınav No Değiştir ile sınavı yeniden seçin. (")
                               + s.message() + QStringLiteral(")"));
    return Status::success();
}

} // namespace tezra::sheets
