#pragma once

#include "base/Status.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tezra {

// The five switches of sinav.ini (lines 2 to 6), off until the file has been read.
struct GeneralSettings {
    bool logoOnLists = false;         // Logo
    bool namesFromExcel = false;      // Isim
    bool scoreOutOf100 = false;       // Yuz
    bool includeNegativeNets = false; // Net
    bool halfPointThresholds = false; // Bucuk
};

// What the settings window shows: line 1 as it stands and the value of each switch line.
struct SettingsFile {
    bool opened = false;
    QString institutionName;          // line 1, blanks at its ends kept
    std::array<double, 5> values{};   // numeric value of lines 2 to 6; 0 for a missing line
    int switchLinesRead = 0;          // how many of lines 2 to 6 the file holds

    // The switches the lines give: on for every value but 0; a missing line is off.
    std::array<bool, 5> switches() const
    {
        std::array<bool, 5> on{};
        for (int i = 0; i < switchLinesRead && i < 5; ++i)
            on[std::size_t(i)] = values[std::size_t(i)] != 0;
        return on;
    }
};

// The settings of the five switches in the order of lines 2 to 6.
GeneralSettings settingsFromSwitches(const std::array<bool, 5> &switches);

QString settingsFilePath(const QString &programFolder);

// Value of a switch line: the number at the start of the text after the first "=", or of
// the whole line when it holds no "=".
double switchLineValue(QStringView line);

// Start-up: reads the switches, writing the default file first when none can be opened.
// Never fails; what cannot be read stays off.
GeneralSettings ReadGeneralSettings(const QString &programFolder);
// Creates or replaces sinav.ini with the six default lines.
Status WriteDefaultSettings(const QString &programFolder);
// Reads the whole file for the settings window; a missing file gives opened == false.
SettingsFile readSettingsFile(const QString &programFolder);
// The settings window's save: line 1 trimmed, then each switch as " 0 " or " 1 ".
Status writeSettingsFile(const QString &programFolder, const QString &institutionName,
                         const std::array<bool, 5> &switches);
// The first line of sinav.ini (the institution name), or an empty text when unreadable.
QString institutionNameFromSettings(const QString &programFolder);

} // namespace tezra
