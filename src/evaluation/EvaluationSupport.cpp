/*
 * Carries the steps that surround and feed the grading of an exam. A run first finds the constants
 * and key rows, then adds the read sheets to OSGECICI, turns the booklet keys into prepared codes
 * for position-by-position grading, and ranks the stored totals. ProgressSteps reports each pass
 * through the state of the shared ProgressDisplay. leaveEvaluation closes the run: it settles the
 * open transaction first and only then gives the user interface back.
 */
#include "evaluation/EvaluationSupport.h"

#include "base/KeyCodes.h"
#include "base/TurkishText.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "exams/StoredValues.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

#include <algorithm>
#include <numeric>

namespace tezra::evaluation {

namespace messages {

QString noConstants(bool tableEmpty)
{
    return (tableEmpty ? QStringLiteral("Bu sınava ait sabit değerler girilmemiş")
                       : QStringLiteral("Bu sınava ait sabit değerler girilmemiş."))
           + LineBreak + QStringLiteral("Bilgileri girdikten sonra tekrar değerlendirin.");
}

QString checkKeys()
{
    return QStringLiteral("Cevap anahtarlarını kontrol edin. Tekrar değerlendirin.");
}

QString invalidKey()
{
    return QStringLiteral("Cevap anahtarında hatalı giriş.") + LineBreak
           + QStringLiteral("Lütfen cevap anahtarlarını kontrol edin. Tekrar değerlendirin.");
}

QString fileNotFound(const QString &path)
{
    return path + QStringLiteral(" isimli dosya bulunamadı");
}

QString fileUnreadable(const QString &path)
{
    return path + QStringLiteral(" isimli dosya okunamadı.") + LineBreak
           + QStringLiteral("Dosyanın başka bir programda açık olmadığını denetleyip tekrar değerlendirin.");
}

QString resultsTableUnavailable(const QString &tableName)
{
    return tableName + QStringLiteral(" isimli sonuç tablosu açılamadı ve oluşturulamadı.") + LineBreak
           + QStringLiteral("Sınav numarasını ve veritabanını kontrol edip tekrar değerlendirin.");
}

QString databaseBusy()
{
    return QStringLiteral("Veritabanına şu anda yazılamıyor.") + LineBreak
           + QStringLiteral("Başka bir programın veritabanını kullanmadığını denetleyip tekrar değerlendirin.");
}

QString databaseInUse()
{
    return QStringLiteral("Veritabanı şu anda başka bir program tarafından kullanılıyor.") + LineBreak
           + QStringLiteral("Veritabanını kullanan programı kapatıp tekrar değerlendirin.");
}

QString sheetsTableUnavailable(const QString &reason)
{
    return QStringLiteral("Okunan kağıtların tablosu (OSGECICI) kullanılamadı: ") + reason + LineBreak
           + QStringLiteral("Önceki sonuçlar değişmedi. Programı yeniden başlatıp tekrar değerlendirin.");
}

QString notStored(const QString &reason)
{
    return QStringLiteral("Değerlendirme sonuçları kaydedilemedi: ") + reason + LineBreak
           + QStringLiteral("Önceki sonuçlar değişmedi. Diskte yer olduğunu ve program klasörüne "
                            "yazılabildiğini denetleyip tekrar değerlendirin.");
}

} // namespace messages

bool findExamConstants(MainServices &services, data::Recordset *sabit, const QString &examNo)
{
    // Stays true when sabit is null or not open, so that case ends in the same message and command
    // as a table without rows.
    bool tableEmpty = true;
    if (sabit && sabit->isOpen()) {
        sabit->setIndex(QStringLiteral("S_NO")).ignore();
        // A read that fails (another program holding the database) is no missing row: the
        // constants editor would open on a table it cannot read either.
        const Result<int> rows = sabit->countRows();
        // A failed count becomes the status itself and leaves tableEmpty false, so it reaches the
        // database-in-use message below. The seek runs only when the count succeeded and found at
        // least one row.
        Status sought = rows ? Status::success() : rows.status();
        tableEmpty = rows && rows.value() == 0;
        if (sought && !tableEmpty)
            sought = sabit->seek({examNo});
        if (!sought) {
            ui().message(messages::databaseInUse());
            return false;
        }
        // noMatch is asked only after a seek that ran and succeeded; an empty table skips the seek
        // and falls through to the message.
        if (!tableEmpty && !sabit->noMatch() && sabit->hasCurrent())
            return true;
    }
    ui().message(messages::noConstants(tableEmpty));
    services.sabit_Click();
    return false;
}

bool findExamKeys(data::Recordset *cevap, const QString &examNo)
{
    return exams::seekExamRow(cevap, QStringLiteral("S_No"), examNo);
}

// Looks the four positions up by name once, so that adding thousands of sheets needs no search by
// name for each value.
ReadSheetFields::ReadSheetFields(const data::Recordset &osgecici, const QString &bookletField)
    : name(osgecici.fieldPosition(QStringLiteral("E_Adi"))), number(osgecici.fieldPosition(QStringLiteral("E_Grno"))),
      booklet(osgecici.fieldPosition(bookletField)), answers(osgecici.fieldPosition(QStringLiteral("E_CevSos")))
{
}

Status addReadSheet(data::Recordset &osgecici, const ReadSheetFields &fields, const QString &name,
                    const QString &number, const QString &booklet, const QString &answers)
{
    if (Status added = osgecici.addNew(); !added)
        return added;
    osgecici.setValue(fields.name, name).ignore();
    osgecici.setValue(fields.number, number).ignore();
    osgecici.setValue(fields.booklet, booklet).ignore();
    osgecici.setValue(fields.answers, answers).ignore();
    Status stored = osgecici.update();
    // Gives up the pending new row, so that the recordset is not left in the middle of an addition
    // when the caller goes on to the next sheet.
    if (!stored)
        osgecici.cancelUpdate();
    return stored;
}

BookletKeys::BookletKeys(data::Recordset &cevap, int length)
{
    static const QString fields[5] = {QStringLiteral("sozel_a"), QStringLiteral("sozel_b"), QStringLiteral("sozel_c"),
                                      QStringLiteral("sozel_d"), QStringLiteral("sozel_e")};
    for (std::size_t b = 0; b < keys.size(); ++b) {
        const QVariant key = cevap.value(fields[b]);
        // The blanks make a booklet without a key count as cancelled: each blank becomes a
        // Cancelled code, so its first `length` positions score neither correct nor wrong instead
        // of raising InvalidKey.
        keys[b] = exams::isEmptyValue(key) ? QString(length, u' ') : key.toString();
    }
}

QChar lowerMark(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 && u != u'I')
        return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
    return text::toLowerTurkish(c);
}

PreparedCode PreparedCode::of(QChar keyCode)
{
    PreparedCode code;
    // X and the blank are tested before the look-up because they are rules of their own, not
    // options. An empty code, or one with no accepted answers, keeps the kind Invalid.
    if (keyCode == u'X') {
        code.kind = AllCorrect;
    } else if (keyCode == u' ') {
        code.kind = Cancelled;
    } else if (const QString accepted = keyCode.isNull() ? QString() : acceptedAnswersFor(keyCode); !accepted.isEmpty()) {
        code.kind = Options;
        // Each accepted letter sets one bit, counted from A: a code that accepts A and C gives 1 +
        // 4 = 5. gradePosition then needs a single shift and mask for each answer.
        for (const QChar option : accepted)
            code.options |= quint8(1u << (option.unicode() - u'A'));
    }
    return code;
}

std::vector<PreparedCode> prepareKey(QStringView key, int positions)
{
    // A negative count is raised to 0, which gives an empty list. A key shorter than `positions`
    // fills the rest with Invalid codes.
    std::vector<PreparedCode> codes(std::size_t(std::max(positions, 0)));
    for (int i = 0; i < positions; ++i)
        codes[std::size_t(i)] = PreparedCode::of(keyCodeAt(key, i));
    return codes;
}

std::vector<int> ranksByTotal(const std::vector<float> &storedTotals)
{
    // Sorts sheet numbers instead of the totals, then turns the order round into ranks. Totals 70,
    // 85, 70 give the order 1, 0, 2 and so the ranks 2, 1, 3.
    std::vector<int> order(storedTotals.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable: it keeps sheets of equal total in reading order, which is what
    // gives the earlier one the better rank.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return storedTotals[std::size_t(a)] > storedTotals[std::size_t(b)]; });
    std::vector<int> ranks(storedTotals.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        ranks[std::size_t(order[r])] = int(r) + 1;
    return ranks;
}

void ProgressSteps::begin(double total)
{
    ProgressState &state = display_.state();
    state.total = total;
    state.count = 0;
    display_.start();
    // Starting from 0, 0 means that first steps whose digits are still zero cause no repaint.
    shown_ = ProgressDigits{0, 0};
    sinceEvents_.start();
}

void ProgressSteps::restart(double total)
{
    display_.hide();
    begin(total);
}

void ProgressSteps::step()
{
    constexpr qint64 kEventsEveryMs = 50;
    ProgressState &state = display_.state();
    state.count += 1;
    const std::optional<ProgressDigits> digits = progressDigits(state);
    // The display keeps its digits when there are none to show (100 % and more).
    const bool changed = digits && digits != shown_;
    // The time limit keeps the window responding through a long pass in which the percentage
    // hardly moves.
    if (changed || sinceEvents_.elapsed() >= kEventsEveryMs) {
        if (changed) {
            display_.showPercent();
            shown_ = digits;
        }
        ui().processEvents();
        // Restarted after the events have run, so that the time they took does not count towards
        // the next 50 ms.
        sinceEvents_.start();
    }
}

void leaveEvaluation(MainServices &services, data::Database *writing)
{
    // The commit comes before the menus are unlocked, so no menu command can start while the run's
    // transaction is still open. Without a database or an open transaction only the clean-up below
    // takes place.
    if (writing && writing->inTransaction()) {
        if (Status s = writing->commit(); !s) {
            // Asked again because a failed commit may or may not have ended the transaction; only
            // one still open is rolled back.
            if (writing->inTransaction())
                writing->rollback().ignore();
            services.setStatusText(QString());
            ui().message(messages::notStored(s.message()));
        }
    }
    ui().setBusy(false);
    services.unlockMainMenus();
    services.progressDisplay().hide();
}

} // namespace tezra::evaluation
