#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tezra::app {

// sifre.ini holds one line of 30 printable ASCII characters and CR LF: not the password but
// a salted one-way hash of it (PBKDF2-HMAC-SHA256), laid out as
//   "P" + the iteration code (one base64url character, iterations = (code + 1) * 4096)
//   + base64url of a 6-byte random salt (8 characters)
//   + base64url of the first 15 bytes of the derived key (20 characters).
inline constexpr int kStoredPasswordLength = 30;
inline constexpr int kMaxStoredPasswordLength = 12;
inline constexpr int kMaxDefaultPasswordLength = 64;

// A password that sifre.ini can hold: 1 to 12 characters, each in code page 1254 and none a
// control character.
bool canStorePassword(const QString &password);
// A password the installation can take as its default: 1 to 64 characters, none a control
// character.
bool canUseAsDefaultPassword(const QString &password);

// The 30-character stored form of a password, with a fresh random salt: two calls for the
// same password give different texts.
QString hashPassword(const QString &password);
// Whether a text has the layout of a stored form (it says nothing about any password).
bool isPasswordHash(const QString &stored);
// Whether the typed password is the one whose stored form is given. The comparison takes
// the same time wherever the two differ. An empty password never matches.
bool verifyPassword(const QString &typed, const QString &stored30);

// PBKDF2 (RFC 8018) with HMAC-SHA256: `length` bytes derived from a password and a salt.
QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

QString passwordFilePath(const QString &programFolder);
// The first 30 characters of the first line of sifre.ini; nothing when the file is missing
// or unreadable or its first line is shorter than 30 characters.
std::optional<QString> readStoredPassword(const QString &programFolder);
// Creates or replaces sifre.ini with the stored form of the password. A password that
// cannot be stored is refused and nothing is written.
Status writeStoredPassword(const QString &programFolder, const QString &password);

} // namespace tezra::app
