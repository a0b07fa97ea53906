#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace tezra::text {

// Upper case by Turkish rules: i to İ, ı to I, ç ğ ö ş ü to Ç Ğ Ö Ş Ü.
QChar toUpperTurkish(QChar c);
QString toUpperTurkish(QStringView s);

// Upper case for boxes that hold answer characters, key codes or a booklet letter:
// both i and ı become I, because İ is never a valid code there.
QChar toUpperAnswer(QChar c);
QString toUpperAnswer(QStringView s);

// Blanks removed at both ends; tabs and other characters stay.
QString trimBlanks(QStringView s);

// Lower case by Turkish rules (I to ı, İ to i).
QChar toLowerTurkish(QChar c);

// Sort key of a text in Turkish alphabetical order, without regard to letter case and
// trailing blanks. Two texts are equal for seeks and searches exactly when their keys are
// equal, and byte-wise comparison of keys gives the text order. The key ends with a
// terminator, so keys of several fields can be joined into one.
void appendTextKey(QByteArray &key, QStringView s);
QByteArray textKey(QStringView s);

// Compares two texts in the order given by their keys.
int compareTurkish(QStringView a, QStringView b);
bool equalTurkish(QStringView a, QStringView b);

} // namespace tezra::text
