/*
 * Builds the Turkish texts that an evaluation shows when it cannot go on. The functions only
 * return strings and keep no state; callers such as findExamConstants choose the case and display
 * the result. Most texts name the cause, then after a LineBreak tell the operator what to do
 * before evaluating again.
 */
#include "evaluation/EvaluationMessages.h"

#include "base/KeyCodes.h"

namespace tezra::evaluation::messages {

QString noConstants(bool tableEmpty)
{
    // The parentheses are needed: + binds tighter than ?:, so without them the second line would
    // be added only to the variant with the full stop.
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
    // The path goes in front as given, so sonuc.txt yields "sonuc.txt isimli dosya bulunamadı".
    return path + QStringLiteral(" isimli dosya bulunamadı");
}

QString fileUnreadable(const QString &path)
{
    return path + QStringLiteral(" dosyası okunamadı.") + LineBreak
           + QStringLiteral("Dosyanın başka bir programda açık olmadığını denetleyip tekrar değerlendirin.");
}

QString noSheets(const QString &path)
{
    // The text promises that the earlier results are unchanged, so it may be shown only before
    // anything has been replaced for good.
    return path + QStringLiteral(" dosyasında okunmuş kağıt yok.") + LineBreak
           + QStringLiteral("Önceki sonuçlar değişmedi. Optik okuyucunun kağıtları yazdığı dosyayı seçip tekrar değerlendirin.");
}

QString readerFileChanged(const QString &path)
{
    return path + QStringLiteral(" dosyası değerlendirme sırasında değişti.") + LineBreak
           + QStringLiteral("Önceki sonuçlar değişmedi. Dosyayı yazan program işini bitirince tekrar değerlendirin.");
}

QString resultsTableUnavailable(const QString &tableName)
{
    return tableName + QStringLiteral(" isimli sonuç tablosu açılamadı ve oluşturulamadı.") + LineBreak
           + QStringLiteral("Sınav numarasını ve veritabanını kontrol edip tekrar değerlendirin.");
}

QString databaseBusy()
{
    // Meant for a refused write; databaseInUse covers a failed read, as in findExamConstants.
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
    // reason is inserted unchanged and the line breaks right after it, so it should bring its own
    // punctuation. Show this only once the run's changes have been discarded.
    return QStringLiteral("Değerlendirme sonuçları kaydedilemedi: ") + reason + LineBreak
           + QStringLiteral("Önceki sonuçlar değişmedi. Diskte yer olduğunu ve program klasörüne "
                            "yazılabildiğini denetleyip tekrar değerlendirin.");
}

} // namespace tezra::evaluation::messages
