#include "services/GeneralSettings.h"

#include "base/KeyCodes.h"
#include "base/NumericValue.h"
#include "base/SettingsFiles.h"
#include "base/TurkishText.h"

#include <QDir>
#include <QFileInfo>

namespace tezra {
namespace {

const QString fileName = QStringLiteral("sinav.ini");
const QString defaultInstitution = QStringLiteral("Dorvak");

// Keys of lines 2 to 6; written, never looked up: the lines count by position.
const std::array<QString, 5> keys = {QStringLiteral("Logo="), QStringLiteral("Isim="), QStringLiteral("Yuz="),
                                      QStringLiteral("Net="), QStringLiteral("Bucuk=")};

// The lines of the file, or nothing when it cannot be read.
std::optional<QStringList> readLines(const QString &programFolder)
{
    const std::optional<QString> text = settingsfiles::readText(settingsFilePath(programFolder));
    if (!text)
        return std::nullopt;
    return settingsfiles::splitLines(*text);
}

Status writeLines(const QString &programFolder, const QStringList &lines)
{
    // Encoding comes before the write, so a name with a character that cannot be encoded leaves
    // the file on disk as it was.
    const std::optional<QByteArray> bytes = settingsfiles::encodeLines(lines);
    if (!bytes)
        return Status::failure(QStringLiteral("Kurum adında Türkçe kod sayfasında bulunmayan bir karakter var.") +
                               LineBreak + QStringLiteral("Lütfen bu karakteri çıkarıp tekrar deneyin."));
    return settingsfiles::writeAtomically(settingsFilePath(programFolder), *bytes);
}

} // namespace

QString settingsFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(fileName);
}

double switchLineValue(QStringView line)
{
    // Only the first "=" splits the line: "Logo= 1 " passes " 1 " on, and a line holding just "1"
    // is passed whole.
    const qsizetype eq = line.indexOf(u'=');
    return numericValue(eq < 0 ? line : line.mid(eq + 1));
}

GeneralSettings settingsFromSwitches(const std::array<bool, 5> &switches)
{
    GeneralSettings settings;
    settings.logoOnLists = switches[0];
    settings.namesFromExcel = switches[1];
    settings.scoreOutOf100 = switches[2];
    settings.includeNegativeNets = switches[3];
    settings.halfPointThresholds = switches[4];
    return settings;
}

GeneralSettings ReadGeneralSettings(const QString &programFolder)
{
    SettingsFile file = readSettingsFile(programFolder);
    // Only a missing file is replaced by the default one: a file that exists but cannot be
    // read is left for its owner to repair, and its switches stay off.
    if (!file.opened && !QFileInfo::exists(settingsFilePath(programFolder))) {
        // A failed write may be ignored because the second read then reports an unopened file,
        // which gives five switches that are off.
        WriteDefaultSettings(programFolder).ignore();
        file = readSettingsFile(programFolder);
    }
    return settingsFromSwitches(file.switches());
}

Status WriteDefaultSettings(const QString &programFolder)
{
    QStringList lines{defaultInstitution};
    for (const QString &key : keys)
        lines.append(key + u'0');
    return writeLines(programFolder, lines);
}

SettingsFile readSettingsFile(const QString &programFolder)
{
    SettingsFile file;
    const std::optional<QStringList> lines = readLines(programFolder);
    if (!lines)
        return file;
    file.opened = true;
    if (!lines->isEmpty())
        file.institutionName = lines->first();
    // A short file fills only what it holds. With three lines, i takes 0 and 1, switchLinesRead
    // ends at 2 and the last three values stay 0. Lines after the sixth are ignored.
    for (int i = 0; i < 5 && i + 1 < lines->size(); ++i) {
        file.values[std::size_t(i)] = switchLineValue(lines->at(i + 1));
        file.switchLinesRead = i + 1;
    }
    return file;
}

Status writeSettingsFile(const QString &programFolder, const QString &institutionName,
                         const std::array<bool, 5> &switches)
{
    // A line break inside the name would shift every switch line after it.
    QString name = institutionName;
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    QStringList lines{text::trimBlanks(name)};
    for (std::size_t i = 0; i < keys.size(); ++i)
        lines.append(keys[i] + (switches[i] ? QStringLiteral(" 1 ") : QStringLiteral(" 0 ")));
    return writeLines(programFolder, lines);
}

QString institutionNameFromSettings(const QString &programFolder)
{
    const std::optional<QStringList> lines = readLines(programFolder);
    if (!lines || lines->isEmpty())
        return QString();
    return lines->first();
}

} // namespace tezra
