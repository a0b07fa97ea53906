/*
 * Loads, creates and saves one exam's row for the two exam editors, multi-course and
 * single-course, and words the messages for when that fails. Activating an editor looks the row up
 * by S_NO and fills the boxes from it, or adds a row holding just the number. Saving looks the row
 * up again, writes the boxes as one edit and, once the row is stored, copies the values into
 * CurrentExamState. The recordset's current row links these steps: the search sets it and the
 * reads and edits act on it, so no other move may come between them. Failures go back to the
 * caller as a Status or ActivationResult; nothing is displayed here.
 */
#include "exams/ExamDefinitions.h"

#include "base/KeyCodes.h"
#include "base/NumericValue.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "exams/ExamSelection.h"
#include "exams/StoredValues.h"
#include "services/CurrentExamState.h"
#include "services/GeneralSettings.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace tezra::exams {
namespace {

// Names a course box in a refusal message, with the slot padded to two digits: slot 3 with "Soru
// Sayısı" gives "Ders 03 Soru Sayısı".
QString slotLabel(int slot, const QString &column)
{
    return QStringLiteral("Ders %1 %2").arg(slot, 2, 10, QChar(u'0')).arg(column);
}

// Finds the exam's row on the editor's connection: the first row whose S_NO equals the
// number, searched from the first row.
bool findExamRow(data::Recordset *sabit, const QString &examNo)
{
    // On true the recordset stands on the exam's row, which callers rely on to read or edit it
    // without moving again. False covers a missing or closed table, an empty one and a failed move
    // or search as well as an absent number.
    if (!sabit || !sabit->isOpen())
        return false;
    if (sabit->recordCount() == 0)
        return false;
    if (!sabit->moveFirst().ok())
        return false;
    if (!sabit->findFirst(QStringLiteral("S_NO"), examNo).ok())
        return false;
    return !sabit->noMatch() && sabit->hasCurrent();
}


// Writes the values into the current row in the order given; the first value its field
// refuses ends the edit without storing anything.
struct FieldValue {
    QString field;
    QVariant value;
    // What the operator knows the box by; it goes into the message when the field refuses the
    // value.
    QString label;
};

// Needs the recordset to stand on the target row already, since edit() acts on the current one.
// Values are tried in list order, so with several bad values the message names the first. Once
// edit() has succeeded, each failure cancels the edit before returning, so the recordset isn't
// left in a half-made edit that later moves would meet.
Status writeRow(data::Recordset *sabit, const QList<FieldValue> &values)
{
    if (Status s = sabit->edit(); !s)
        return Status::failure(rowNotStoredMessage(s.message()));
    for (const FieldValue &fv : values) {
        if (!sabit->setValue(fv.field, fv.value).ok()) {
            sabit->cancelUpdate();
            return Status::failure(refusedValueMessage(fv.label));
        }
    }
    if (Status s = sabit->update(); !s) {
        sabit->cancelUpdate();
        return Status::failure(rowNotStoredMessage(s.message()));
    }
    return Status::success();
}

// The activation's answer when the exam has no row: one holding only the number is added,
// or, when the number is another exam's or the database refuses it, nothing is and the reason
// is given.
ActivationResult createdOrRefused(data::Recordset *sabit, const QString &examNo)
{
    // The number is checked before the row is added, because addExamRow itself doesn't look for a
    // clash. The two failures keep separate codes, as NumberTaken carries a complete message while
    // NotCreated carries the bare reason that the caller still has to wrap.
    if (Status s = newExamNumberAllowed(sabit, examNo); !s)
        return {Activation::NumberTaken, s};
    if (Status s = addExamRow(sabit, examNo); !s)
        return {Activation::NotCreated, s};
    return {Activation::Created, Status::success()};
}

// Pivots at 30: 29 becomes 2029 and 30 becomes 1930. Expects 0 to 99, which the two-digit date
// patterns guarantee.
int twoDigitYear(int yy)
{
    return yy < 30 ? 2000 + yy : 1900 + yy;
}

} // namespace

QString refusedValueMessage(const QString &label)
{
    return label + QStringLiteral(" kutusundaki değer kaydedilemiyor.\rLütfen değeri düzeltip tekrar kaydediniz.");
}

namespace {

// What to do when the database refuses the exam's row, after the engine's reason.
QString writeRefusedAdvice()
{
    return LineBreak + QStringLiteral("Lütfen program klasörüne yazılabildiğinden emin olup tekrar deneyiniz.");
}

} // namespace

QString rowNotStoredMessage(const QString &reason)
{
    return QStringLiteral("Sınav bilgileri kaydedilemedi: ") + reason + writeRefusedAdvice();
}

QString rowNotCreatedMessage(const QString &reason)
{
    return QStringLiteral("Sınavın kaydı oluşturulamadı: ") + reason + writeRefusedAdvice();
}

namespace {

// A table name as the database compares it: ASCII letters folded, every other character as it is.
QString tableNameKey(const QString &name)
{
    // Folding by hand keeps the locale out of it: "I" becomes "i", while Turkish "İ" and "ı" stay
    // distinct characters.
    QString key = name;
    for (QChar &c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

} // namespace

QString numberTakenMessage(const QString &resultsTable)
{
    return QStringLiteral("Bu sınav numarası başka bir sınavın sonuç tablosuyla çakışıyor (%1).").arg(resultsTable) +
           LineBreak + QStringLiteral("Lütfen başka bir numara giriniz.");
}

// Compares the results table names made from the numbers, not the numbers themselves, since two
// different numbers may lead to one table name. An exam that already has its row passes at once,
// so it can't clash with itself. The walk moves the recordset, so callers must not count on the
// current row afterwards.
Status newExamNumberAllowed(data::Recordset *sabit, const QString &examNo)
{
    if (!sabit || !sabit->isOpen() || findExamRow(sabit, examNo))
        return Status::success();
    const QString key = tableNameKey(data::resultsTableName(examNo));
    if (!sabit->moveFirst().ok())
        return Status::success();
    while (!sabit->eof()) {
        // The stored number loses its trailing blanks first, so that padding in the field doesn't
        // hide a clash. The other table's name is kept unfolded for the message.
        const QString other = data::resultsTableName(withoutTrailingBlanks(storedText(sabit->value(QStringLiteral("S_NO")))));
        if (tableNameKey(other) == key)
            return Status::failure(numberTakenMessage(other));
        if (!sabit->moveNext().ok())
            break;
    }
    return Status::success();
}

// Adds a row with S_NO as the one field set. Callers run newExamNumberAllowed first.
Status addExamRow(data::Recordset *sabit, const QString &examNo)
{
    if (!sabit || !sabit->isOpen())
        return Status::failure(QStringLiteral("veritabanı açılamadı"));
    // Each step runs only while the status is still good, so s ends up holding the first failure
    // and its reason.
    Status s = sabit->addNew();
    if (s)
        s = sabit->setValue(QStringLiteral("S_NO"), examNo);
    if (s)
        s = sabit->update();
    // addNew() can fail before an edit has begun, so the cancel depends on editing(). Its outcome
    // isn't taken into s, which keeps the original reason.
    if (!s && sabit->editing())
        sabit->cancelUpdate();
    return s;
}

QString rowMissingMessage()
{
    return QStringLiteral("Sınavın kaydı bulunamadığı için bilgiler kaydedilemedi.\r"
                          "Lütfen pencereyi kapatıp yeniden açınız.");
}

// The longest text a box may take: the designed length, cut down to the size of a text field. With
// 50 designed, a field of 30 gives 30 and a field of 80 still gives 50. An unknown field, another
// type or a size of zero leaves the designed length.
int boxLength(const data::TableDef &table, const QString &field, int designed)
{
    const int pos = table.fieldIndex(field);
    if (pos < 0)
        return designed;
    const data::FieldDef &f = table.fields.at(pos);
    if (f.type == data::FieldType::Text && f.size > 0)
        return std::min(designed, f.size);
    return designed;
}

// Half the question count, as text. A count of 25 gives "12,5" with half points and "12" without,
// because the fraction is cut off, not rounded.
QString thresholdText(QStringView countText, bool halfPoints)
{
    double v = numericValue(countText) / 2;
    if (!halfPoints)
        v = std::trunc(v);
    // Whole values print without decimals or exponent; the 1e15 bound keeps the cast within the
    // range of qlonglong. The rest use up to 15 digits and a decimal comma.
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qlonglong(v));
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

bool isAcceptedDate(QStringView text)
{
    // The back reference demands the same separator twice: "5.3.2024" matches, "5.3/2024" doesn't.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})([./-])(\\d{1,2})\\2(\\d{4}|\\d{2})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4}|\\d{2})-(\\d{2})-(\\d{2})$"));
    const QString t = text.trimmed().toString();
    auto year = [](const QString &y) { return y.size() == 2 ? twoDigitYear(y.toInt()) : y.toInt(); };
    // A text that fits this pattern but is no real date still gets its chance as year first:
    // "99-12-31" fails as day 99, then passes as 31 December 1999. QDate also rejects days such as
    // 30 February.
    if (const QRegularExpressionMatch m = dayFirst.match(t); m.hasMatch()) {
        if (QDate(year(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt()).isValid())
            return true;
    }
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch()) {
        if (QDate(year(m.captured(1)), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
            return true;
    }
    return false;
}

// One course with a question count is enough, but the date must be acceptable too.
bool multiCourseSaveEnabled(const MultiCourseBoxes &boxes)
{
    double sum = 0;
    for (int slot = 1; slot <= 12; ++slot)
        sum += numericValue(boxes.counts[slot]);
    return sum != 0 && isAcceptedDate(boxes.date);
}

ActivationResult activateMultiCourseEditor(data::Recordset *sabit, const QString &examNo, bool halfPoints,
                                           MultiCourseBoxes &boxes, CurrentExamState &state)
{
    if (!sabit || !sabit->isOpen())
        return {Activation::NoTable, Status::success()};
    // Without a row just the number box is filled; the other boxes and the state stay as the
    // caller passed them.
    if (!findExamRow(sabit, examNo)) {
        boxes.examNo = examNo;
        return createdOrRefused(sabit, examNo);
    }

    boxes.examNo = storedText(sabit->value(QStringLiteral("S_NO")));
    boxes.date = storedText(sabit->value(QStringLiteral("TARIH")));
    boxes.institution = storedText(sabit->value(QStringLiteral("der_adi")));
    // Fields that a database may lack are asked for first; when one is absent its box keeps its
    // present text.
    if (sabit->hasField(QStringLiteral("Aciklama")))
        boxes.description = storedText(sabit->value(QStringLiteral("Aciklama")));
    const QString penalty = storedText(sabit->value(QStringLiteral("dy")));
    boxes.penalty = penalty.isEmpty() ? QStringLiteral("0") : penalty;

    for (int slot = 1; slot <= courseSlots; ++slot) {
        const QString name = QStringLiteral("Munit%1").arg(slot);
        if (sabit->hasField(name))
            boxes.names[slot] = storedText(sabit->value(name));
        const QVariant count = sabit->value(name + QStringLiteral("ss"));
        // An empty stored count leaves the box alone instead of blanking it.
        if (!isEmptyValue(count))
            boxes.counts[slot] = storedText(count);
    }

    // B: 0 (or no such field) switches the rule off; any other value, none included, on.
    bool on = false;
    if (sabit->hasField(QStringLiteral("B"))) {
        const QVariant b = sabit->value(QStringLiteral("B"));
        on = isEmptyValue(b) || b.toDouble() != 0;
    }
    boxes.threshold = on;
    state.thresholdEnabled = on;

    // Thresholds aren't read from the row but worked out from the counts, so this must follow the
    // loop that fills them. With the rule on, a count of 40 shows "20"; with it off every slot
    // shows "0".
    for (int slot = 1; slot <= courseSlots; ++slot)
        boxes.thresholds[slot] = on ? thresholdText(boxes.counts[slot], halfPoints) : QStringLiteral("0");
    return {Activation::Loaded, Status::success()};
}

Status saveMultiCourseExam(data::Recordset *sabit, const QString &examNo, MultiCourseBoxes &boxes,
                           CurrentExamState &state)
{
    // The defaults go into the caller's boxes, so they remain there even if the save then fails.
    // An empty course name becomes a single blank.
    for (int slot = 1; slot <= courseSlots; ++slot) {
        if (boxes.counts[slot].isEmpty())
            boxes.counts[slot] = QStringLiteral("0");
        if (boxes.thresholds[slot].isEmpty())
            boxes.thresholds[slot] = QStringLiteral("0");
        if (boxes.names[slot].isEmpty())
            boxes.names[slot] = QStringLiteral(" ");
    }
    // Beyond checking that the row exists, this makes it current for writeRow. A save never
    // creates the row.
    if (!findExamRow(sabit, examNo))
        return Status::failure(rowMissingMessage());

    QList<FieldValue> values{
        {QStringLiteral("S_NO"), boxes.examNo, QStringLiteral("Sınav No")},
        {QStringLiteral("TARIH"), boxes.date, QStringLiteral("Tarih")},
        {QStringLiteral("der_adi"), boxes.institution, QStringLiteral("Kurum Adı")},
    };
    // A database that lacks a field of the upgrade keeps its box disabled; nothing is written there.
    if (sabit->hasField(QStringLiteral("Aciklama")))
        values.append({QStringLiteral("Aciklama"),
                       boxes.description.trimmed().isEmpty() ? QStringLiteral(" ") : boxes.description,
                       QStringLiteral("Sınav Açıklaması")});
    values.append({QStringLiteral("dy"), boxes.penalty, QStringLiteral("Kaç Yanlış 1 Doğruyu Götürsün?")});
    for (int slot = 1; slot <= courseSlots; ++slot) {
        const QString name = QStringLiteral("Munit%1").arg(slot);
        if (sabit->hasField(name))
            values.append({name, boxes.names[slot], slotLabel(slot, QStringLiteral("Ders Adı"))});
    }
    values.append({QStringLiteral("B"), boxes.threshold ? 1 : 0, QStringLiteral("Baraj Olsun")});
    for (int slot = 1; slot <= courseSlots; ++slot) {
        const QString count = QStringLiteral("Munit%1ss").arg(slot);
        // Counts are stored as numbers, unlike the names. The thresholds are not stored, just the
        // switch in B.
        if (sabit->hasField(count))
            values.append({count, numericValue(boxes.counts[slot]), slotLabel(slot, QStringLiteral("Soru Sayısı"))});
    }
    // Returning here on a refusal leaves the state untouched, so it keeps matching the row as last
    // stored.
    if (Status s = writeRow(sabit, values); !s)
        return s;

    // The row is stored: the state takes what it now holds.
    takeCourseSlots(state, boxes.names, *sabit);
    state.institutionNameMulti = boxes.institution;
    state.examDateMulti = boxes.date;
    state.thresholdEnabled = boxes.threshold;
    return Status::success();
}

ActivationResult activateSingleCourseEditor(data::Recordset *sabit, const QString &examNo,
                                            const QString &programFolder, SingleCourseBoxes &boxes)
{
    if (!sabit || !sabit->isOpen())
        return {Activation::NoTable, Status::success()};
    if (!findExamRow(sabit, examNo)) {
        boxes.examNo = examNo;
        // A new exam starts with the institution name from the general settings; the remaining
        // boxes are left as they were.
        boxes.institution = institutionNameFromSettings(programFolder);
        return createdOrRefused(sabit, examNo);
    }
    // The three numeric boxes show "0" for an empty field, while the text boxes may stay empty.
    auto orZero = [](const QString &s) { return s.isEmpty() ? QStringLiteral("0") : s; };
    boxes.examNo = storedText(sabit->value(QStringLiteral("S_NO")));
    boxes.date = storedText(sabit->value(QStringLiteral("TARIH")));
    boxes.institution = storedText(sabit->value(QStringLiteral("der_adi")));
    boxes.course = storedText(sabit->value(QStringLiteral("Ders1")));
    boxes.penalty = orZero(storedText(sabit->value(QStringLiteral("dy"))));
    boxes.coefficient = orZero(storedText(sabit->value(QStringLiteral("SOZ_SAP"))));
    boxes.questionCount = orZero(storedText(sabit->value(QStringLiteral("sosss"))));
    return {Activation::Loaded, Status::success()};
}

// Holds the count within 0 to 100: "120" gives "100" and "-5" gives "0". A value inside the range
// comes back exactly as typed, which lets the save tell by comparison whether it was clamped.
QString clampedQuestionCount(QStringView text)
{
    const double v = numericValue(text);
    if (v > 100)
        return QStringLiteral("100");
    if (v < 0)
        return QStringLiteral("0");
    return text.toString();
}

Status saveSingleCourseExam(data::Recordset *sabit, const QString &examNo, const SingleCourseBoxes &boxes,
                            CurrentExamState &state)
{
    if (!findExamRow(sabit, examNo))
        return Status::failure(rowMissingMessage());
    const QString count = clampedQuestionCount(boxes.questionCount);
    // A clamped count is written as the number, any other as the text typed.
    const QVariant countValue = count == boxes.questionCount ? QVariant(count) : QVariant(count.toInt());
    const QList<FieldValue> values{
        {QStringLiteral("S_NO"), boxes.examNo, QStringLiteral("Sınav Numarası")},
        {QStringLiteral("TARIH"), boxes.date, QStringLiteral("Tarih")},
        {QStringLiteral("der_adi"), boxes.institution, QStringLiteral("Kurum Adı")},
        {QStringLiteral("dy"), boxes.penalty, QStringLiteral("Kaç Yanlış 1 Doğruyu Götürsün?")},
        {QStringLiteral("SOZ_SAP"), boxes.coefficient, QStringLiteral("Katsayı")},
        {QStringLiteral("sosss"), countValue, QStringLiteral("Soru Sayısı")},
        {QStringLiteral("Ders1"), boxes.course, QStringLiteral("Ders Adı")},
    };
    if (Status s = writeRow(sabit, values); !s)
        return s;
    state.institutionNameSingle = boxes.institution;
    state.firstCourseName = boxes.course;
    state.examDateSingle = boxes.date;
    // The state gets the clamped count, the same value the row holds. The boxes are const here, so
    // a typed "120" isn't corrected in them by this call.
    state.singleCourseQuestionCount = count;
    return Status::success();
}

} // namespace tezra::exams
