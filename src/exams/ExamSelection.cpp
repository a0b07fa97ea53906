/*
 * Turns the text of the exam combo box into the current exam and fills CurrentExamState from the
 * store. List entries are built with the number padded to four characters, so that the first four
 * characters of a chosen entry can be parsed back into the number. Confirming validates the
 * number, records it in the state and only then loads the exam's definition row and answer keys,
 * because the loaders look the exam up by the number in the state.
 */
#include "exams/ExamSelection.h"

#include "base/KeyCodes.h"
#include "base/NumericValue.h"
#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "exams/ExamDefinitions.h"
#include "exams/StoredValues.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"

namespace tezra::exams {
namespace {


// Keys of the exam's Cevap row: empty texts without a row, the key length in blanks for a
// booklet whose key was never saved.
void loadKeys(DataStore &store, ExamMode mode, CurrentExamState &state)
{
    // The keys are emptied before the search, so an exam without a key row does not inherit those
    // of the exam before it.
    std::array<QString, 5> &keys = state.answerKeys(mode);
    for (QString &k : keys)
        k.clear();
    data::Recordset *cevap = store.cevap(mode);
    if (seekExamRow(cevap, QStringLiteral("S_No"), state.examNo(mode))) {
        for (int b = 0; b < 5; ++b) {
            const QVariant v = cevap->value(keyFieldName(b));
            // Blanks keep an unsaved key at the full length for the mode, unlike the empty text
            // that stands for a missing row.
            keys[b] = isEmptyValue(v) ? QString(keyLength(mode), u' ') : v.toString();
        }
    }

    // The one row of gecicicevap receives the keys; a table without a row gets nothing.
    data::Recordset *gecici = store.geciciCevap(mode);
    if (!gecici || !gecici->isOpen())
        return;
    if (!gecici->moveFirst().ok() || !gecici->hasCurrent())
        return;
    if (!gecici->edit().ok())
        return;
    // A key its field refuses is passed over, and the remaining ones are still copied.
    for (int b = 0; b < 5; ++b)
        gecici->setValue(keyFieldName(b), keys[b]).ignore();
    // Ends the edit after a failed store; the keys in the state remain valid without this copy.
    if (!gecici->update().ok())
        gecici->cancelUpdate();
}

} // namespace

// Strips only the space character, and only at the end: "12  " gives "12", while text of nothing
// but blanks gives an empty string.
QString withoutTrailingBlanks(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n).toString();
}

bool hasUnusableCharacter(QStringView text)
{
    // Counts UTF-16 units, as examNumberFromText does. Three digits followed by a character
    // outside the basic plane are cut through the middle of its surrogate pair, and the lone half
    // is reported as unusable.
    const QStringView number = text.left(4);
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c.category() == QChar::Other_Control)
            return true;
        if (c.isHighSurrogate()) {
            if (i + 1 >= number.size() || !number.at(i + 1).isLowSurrogate())
                return true;
            // Steps over the low half of a complete pair, which would otherwise be taken for a
            // stray one.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

QString unusableNumberMessage()
{
    return QStringLiteral("Sınav numarasında kullanılamayan bir karakter var.") + LineBreak +
           QStringLiteral("Lütfen numarayı harf, rakam ve işaretlerle yeniden yazınız.");
}

std::optional<QString> examNumberFromText(QStringView text)
{
    // For an entry such as "12    -  Deneme" the first four characters are "12  ", which end as
    // "12".
    const QStringView number = text.left(4);
    if (number.isEmpty() || hasUnusableCharacter(number))
        return std::nullopt;
    const double value = numericValue(number);
    // Written as a negated range so that a value that is not a number, for which both comparisons
    // are false, is refused too.
    if (!(value >= 0 && value <= 9999))
        return std::nullopt;
    QString trimmed = withoutTrailingBlanks(number);
    if (trimmed.isEmpty())
        return std::nullopt;
    // The text is returned, not the numeric value, so "0012" keeps its zeros and stays a different
    // number from "12".
    return trimmed;
}

QString examListEntry(ExamMode mode, const QVariant &number, const QVariant &description)
{
    const QString no = storedText(number);
    if (mode == ExamMode::Single)
        return no;
    // The padding keeps the separator out of the first four characters: "12" with the description
    // "Deneme" becomes "12    -  Deneme".
    QString entry = no.isEmpty() ? QString() : no.leftJustified(4, u' ');
    // The editor stores a single blank for an exam without a description; such an entry
    // shows the number alone rather than a separator with nothing after it.
    const QString text = storedText(description);
    if (!text.trimmed().isEmpty())
        entry += QStringLiteral("  -  ") + text;
    return entry;
}

QStringList examListEntries(DataStore &store, ExamMode mode)
{
    QStringList entries;
    data::Recordset *sabit = store.sabit(mode);
    if (!sabit || !sabit->isOpen())
        return entries;
    // The index sets the order in which the loop below visits the rows. The recordset belongs to
    // the store, so it keeps this index and a moved position afterwards.
    if (!sabit->setIndex(QStringLiteral("TARIH")).ok())
        return entries;
    if (sabit->recordCount() == 0)
        return entries;
    if (!sabit->moveFirst().ok())
        return entries;
    const bool withDescription = mode == ExamMode::Multi && sabit->hasField(QStringLiteral("Aciklama"));
    while (!sabit->eof()) {
        entries.append(examListEntry(mode, sabit->value(QStringLiteral("S_NO")),
                                     withDescription ? sabit->value(QStringLiteral("Aciklama")) : QVariant()));
        // If a move fails, the entries gathered so far are still returned.
        if (!sabit->moveNext().ok())
            break;
    }
    return entries;
}

bool confirmExamSelection(MainServices &services, QStringView comboText)
{
    // Up to the assignment of the number, every exit returns false with the current exam
    // unchanged. Blank or out-of-range text is refused without a message; only an unusable
    // character is explained.
    const std::optional<QString> number = examNumberFromText(comboText);
    if (!number) {
        if (hasUnusableCharacter(comboText))
            ui().message(unusableNumberMessage());
        return false;
    }

    const ExamMode mode = services.mode();
    DataStore &store = services.store();
    // An exam that has its row passes here; only a new number whose results table would be another
    // exam's is stopped.
    if (Status allowed = newExamNumberAllowed(store.sabit(mode), *number); !allowed) {
        ui().message(allowed.message());
        return false;
    }
    CurrentExamState &state = services.examState();
    state.examNo(mode) = *number;
    if (mode == ExamMode::Multi) {
        // Fails when the exam has no results table yet or the table has the index already.
        if (data::Database *db = store.database(ExamMode::Multi))
            data::CreateBookletScoreIndex(*db, data::resultsTableName(*number)).ignore();
    }
    services.updateCaption();
    services.setListSortChoices(QStringLiteral("Toplam Puan"), QStringLiteral("Adı Soyadı"));
    // Cleared in both modes. The multi-course loader sets the name only when it finds a row, so a
    // new number would otherwise keep the previous exam's institution.
    state.institutionNameMulti.clear();
    if (mode == ExamMode::Multi)
        loadMultiCourseExam(store, state);
    else
        loadSingleCourseExam(store, state);
    return true;
}

void loadMultiCourseExam(DataStore &store, CurrentExamState &state)
{
    data::Recordset *sabit = store.sabit(ExamMode::Multi);
    // Requires the number to be in the state already. The fields are replaced only when the row
    // exists, whereas the keys below are reloaded either way, which empties them for an exam
    // without a key row.
    if (seekExamRow(sabit, QStringLiteral("S_NO"), state.multiCourseExamNo)) {
        state.institutionNameMulti = storedText(sabit->value(QStringLiteral("der_adi")));
        state.examDateMulti = storedText(sabit->value(QStringLiteral("TARIH")));
        for (int slot = 1; slot <= CurrentExamState::courseSlots; ++slot)
            state.setCourse(slot, storedCourse(*sabit, slot));
    }
    loadKeys(store, ExamMode::Multi, state);
}

void loadSingleCourseExam(DataStore &store, CurrentExamState &state)
{
    data::Recordset *sabit = store.sabit(ExamMode::Single);
    if (seekExamRow(sabit, QStringLiteral("S_NO"), state.singleCourseExamNo)) {
        state.institutionNameSingle = storedText(sabit->value(QStringLiteral("der_adi")));
        state.firstCourseName = storedText(sabit->value(QStringLiteral("Ders1")));
        state.examDateSingle = storedText(sabit->value(QStringLiteral("TARIH")));
        // Kept as text, like the value that saveSingleCourseExam puts into the same member.
        state.singleCourseQuestionCount = storedText(sabit->value(QStringLiteral("sosss")));
    }
    loadKeys(store, ExamMode::Single, state);
}

} // namespace tezra::exams
