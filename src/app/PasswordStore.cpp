/*
 * Turns a password into a salted one-way text, keeps it in a small file in the program folder and
 * checks typed passwords against it. Writing goes through canStorePassword, hashPassword and then
 * the settingsfiles helpers, so a refused password never reaches the disk. Reading hands back the
 * text without checking its layout; verifyPassword parses it and derives the key again from the
 * salt and iteration count found in it. Hashing and checking share passwordBytes and
 * pbkdf2HmacSha256, and must go on doing so for existing files to match.
 */
#include "app/PasswordStore.h"

#include "base/Cp1254Codec.h"
#include "base/SettingsFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <array>
#include <cstring>

namespace tezra::app {
namespace {

const QString kFileName = QStringLiteral("sifre.ini");

constexpr char kTag = 'P';
// One base64url character picks the multiple, so a stored form can ask for 4096 up to 64 * 4096 =
// 262144 iterations.
constexpr int kIterationStep = 4096;
// Iteration code of the hashes written now: (code + 1) * 4096 = 20480 iterations, about
// 35 ms for one check on a current desktop. Stored forms carry their own code, so raising
// it later leaves existing files valid.
constexpr int kIterationCode = 4;
// Salt and key sizes are multiples of 3, which base64 turns into whole groups of 4 characters.
// With the tag and the iteration code that makes 2 + 8 + 20 = 30, the length parse insists on.
constexpr int kSaltBytes = 6;
constexpr int kKeyBytes = 15;
constexpr int kSaltChars = 8;  // base64url of 6 bytes, no padding
constexpr int kKeyChars = 20;  // base64url of 15 bytes, no padding

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The abort option matters to parse only: without it, decoding would skip foreign characters
// instead of failing.
constexpr QByteArray::Base64Options kBase64 =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors;

int iterationCodeOf(char c)
{
    // Stops at 64 so that the terminating zero of kAlphabet never counts as a code.
    for (int i = 0; i < 64; ++i) {
        if (kAlphabet[i] == c)
            return i;
    }
    return -1;
}

// Covers U+0080 to U+009F as well, so the characters cp1254 gives to its undefined bytes are
// refused even though canEncode accepts them.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

QByteArray passwordBytes(const QString &password)
{
    // UTF-8, not code page 1254: changing the encoding would invalidate the stored hash of a
    // password with letters outside ASCII.
    return password.toUtf8();
}

QString stored(int iterationCode, const QByteArray &salt, const QByteArray &key)
{
    QByteArray text;
    text.append(kTag);
    text.append(kAlphabet[iterationCode]);
    text.append(salt.toBase64(kBase64));
    text.append(key.toBase64(kBase64));
    return QString::fromLatin1(text);
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<ParsedHash> parse(const QString &text)
{
    if (text.size() != kStoredPasswordLength)
        return std::nullopt;
    // Comes before toLatin1, which replaces characters it cannot represent; past this point each
    // character is exactly one ASCII byte.
    for (QChar c : text) {
        if (c.unicode() > 0x7E || c.unicode() < 0x21)
            return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    if (ascii.at(0) != kTag)
        return std::nullopt;
    const int code = iterationCodeOf(ascii.at(1));
    if (code < 0)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(ascii.mid(2, kSaltChars), kBase64);
    const auto key = QByteArray::fromBase64Encoding(ascii.mid(2 + kSaltChars, kKeyChars), kBase64);
    if (!salt || !key || salt.decoded.size() != kSaltBytes || key.decoded.size() != kKeyBytes)
        return std::nullopt;
    // A code of "E" is index 4 and gives 5 * 4096 = 20480 iterations.
    return ParsedHash{(code + 1) * kIterationStep, *salt, *key};
}

// Equality that looks at every byte, whatever the first difference.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all byte pairs, so it stays 0 only when every pair is equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

// Each round yields one 32-byte block, and blocks are added until length is reached. The 15-byte
// keys used here need a single block, cut short.
QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out;
    out.reserve(length);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        // The block number goes in as four bytes, highest first, and counts from 1: the first
        // block adds 00 00 00 01.
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        // Clears the message but keeps the password as the key, so one object serves all
        // iterations.
        mac.reset();
        mac.addData(salt);
        mac.addData(counter, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the salted result above is already the first iteration.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            char *tp = t.data();
            const char *up = u.constData();
            for (qsizetype k = 0; k < t.size(); ++k)
                tp[k] = char(tp[k] ^ up[k]);
        }
        out.append(t.left(length - out.size()));
    }
    return out;
}

bool canStorePassword(const QString &password)
{
    if (password.isEmpty() || password.size() > kMaxStoredPasswordLength)
        return false;
    for (QChar c : password) {
        if (isControl(c) || !cp1254::canEncode(c))
            return false;
    }
    return true;
}

// Unlike canStorePassword, this asks nothing of the code page. Length is counted in UTF-16 units,
// so a character beyond U+FFFF uses two of the 64.
bool canUseAsDefaultPassword(const QString &password)
{
    if (password.isEmpty() || password.size() > kMaxDefaultPasswordLength)
        return false;
    for (QChar c : password) {
        if (isControl(c))
            return false;
    }
    return true;
}

QString hashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The generator fills whole 32-bit numbers: two give 8 bytes, of which the salt takes the
    // first 6.
    std::array<quint32, 2> random{};
    QRandomGenerator::system()->fillRange(random.data(), qsizetype(random.size()));
    std::memcpy(salt.data(), random.data(), kSaltBytes);
    const int iterations = (kIterationCode + 1) * kIterationStep;
    return stored(kIterationCode, salt, pbkdf2HmacSha256(passwordBytes(password), salt, iterations, kKeyBytes));
}

bool isPasswordHash(const QString &text)
{
    return parse(text).has_value();
}

bool verifyPassword(const QString &typed, const QString &stored30)
{
    if (typed.isEmpty())
        return false;
    const std::optional<ParsedHash> hash = parse(stored30);
    if (!hash)
        return false;
    // The iteration count comes from the stored text, not from kIterationCode, so hashes made with
    // another code still verify.
    return constantTimeEqual(pbkdf2HmacSha256(passwordBytes(typed), hash->salt, hash->iterations, kKeyBytes),
                             hash->key);
}

QString passwordFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(kFileName);
}

std::optional<QString> readStoredPassword(const QString &programFolder)
{
    // Only the first line matters, and only its first 30 characters.
    const std::optional<QString> text = settingsfiles::readText(passwordFilePath(programFolder), 4096);
    if (!text)
        return std::nullopt;
    const QStringList lines = settingsfiles::splitLines(*text);
    if (lines.isEmpty() || lines.first().size() < kStoredPasswordLength)
        return std::nullopt;
    // A longer first line is cut, not refused, and the result may still fail isPasswordHash.
    return lines.first().left(kStoredPasswordLength);
}

Status writeStoredPassword(const QString &programFolder, const QString &password)
{
    if (!canStorePassword(password))
        return Status::failure(QStringLiteral("Bu şifre saklanamaz: 1 ile 12 karakter arasında olmalı ve yalnızca "
                                              "harf, rakam ve işaretlerden oluşmalıdır."));
    const std::optional<QByteArray> bytes = settingsfiles::encodeLines({hashPassword(password)});
    if (!bytes)
        return Status::failure(QStringLiteral("Şifre dosyası oluşturulamadı."));
    return settingsfiles::writeAtomically(passwordFilePath(programFolder), *bytes);
}

} // namespace tezra::app
