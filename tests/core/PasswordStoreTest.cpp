/*
 * Checks how passwords are hashed, how sifre.ini and kurulum.ini are written and read, and how the
 * login decides from the two. A full line in sifre.ini is what counts; only without one does the
 * default password, kept as a hash in kurulum.ini, open the program. The tests work in temporary
 * folders, where they write the files through the program's functions or as raw bytes and then ask
 * checkLoginPassword. Hashes are salted, so they are compared by verifying a password and not by
 * their text.
 */
#include "app/InstallationSettings.h"
#include "app/PasswordStore.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace tezra;
using namespace tezra::app;

namespace {

// A file that cannot be opened reads as empty, just like an empty file, so callers check a size or
// known contents.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros need it. A failure leaves only this helper; the calling
// test is marked as failed but runs on. Opening for writing alone empties an existing file, so
// nothing of older contents remains.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(Pbkdf2, MatchesTheStandardVectors)
{
    // RFC 7914, section 11.
    EXPECT_EQ(pbkdf2HmacSha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    // Both vectors ask for 64 bytes, two blocks of SHA-256, so the block counter is covered as
    // well; this one adds a long run of iterations.
    EXPECT_EQ(pbkdf2HmacSha256("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
    // A key shorter than one block is the start of the longer one.
    EXPECT_EQ(pbkdf2HmacSha256("passwd", "salt", 1, 15), pbkdf2HmacSha256("passwd", "salt", 1, 64).left(15));
}

TEST(PasswordHash, LayoutSaltAndVerification)
{
    const QString password = QStringLiteral("Gizli12");
    const QString a = hashPassword(password);
    const QString b = hashPassword(password);
    ASSERT_EQ(a.size(), kStoredPasswordLength);
    EXPECT_NE(a, b) << "each hash has its own salt";
    // Only visible ASCII without the blank may occur, so a hash fits on one line of a file and
    // loses nothing when it is converted to Latin-1.
    for (QChar c : QString(a + b)) {
        EXPECT_GE(c.unicode(), 0x21);
        EXPECT_LE(c.unicode(), 0x7E);
    }
    EXPECT_FALSE(a.contains(password));
    EXPECT_TRUE(isPasswordHash(a));
    EXPECT_TRUE(verifyPassword(password, a));
    EXPECT_TRUE(verifyPassword(password, b));
    // Near misses: one character short, one too many, nothing, another case, and a trailing blank
    // that must not be trimmed away.
    for (const QString &wrong : {QStringLiteral("Gizli1"), QStringLiteral("Gizli123"), QString(),
                                 QStringLiteral("gizli12"), QStringLiteral("GIZLI12"), QStringLiteral("Gizli12 ")})
        EXPECT_FALSE(verifyPassword(wrong, a)) << wrong.toStdString();
}

TEST(PasswordHash, DamagedOrForeignStoredFormsNeverMatch)
{
    const QString password = QStringLiteral("şifreİĞ");
    const QString good = hashPassword(password);
    ASSERT_TRUE(verifyPassword(password, good));
    // Puts an A in each position in turn, or a B where an A already stands, so the text always
    // differs from the original. No position, whether it belongs to the salt or to the derived
    // key, may be ignored.
    for (int i = 0; i < good.size(); ++i) {
        QString damaged = good;
        damaged[i] = damaged[i] == u'A' ? u'B' : u'A';
        EXPECT_FALSE(verifyPassword(password, damaged)) << "position " << i;
    }
    // One character short and one too many. The two strings of 30 equal characters further down
    // have the right length and must still not count as hashes.
    EXPECT_FALSE(verifyPassword(password, good.left(29)));
    EXPECT_FALSE(verifyPassword(password, good + u'x'));
    EXPECT_FALSE(isPasswordHash(QString(30, u'*')));
    EXPECT_FALSE(isPasswordHash(QString(30, u' ')));
    EXPECT_FALSE(isPasswordHash(QString()));
}

TEST(PasswordHash, OneCheckTakesAMeasurableTime)
{
    const QString stored = hashPassword(QStringLiteral("abc"));
    QElapsedTimer timer;
    // Started after hashPassword, so only the single verification is measured.
    timer.start();
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), stored));
    const qint64 ms = timer.elapsed();
    std::printf("one password check: %lld ms\n", static_cast<long long>(ms));
    // Slow enough to resist guessing, fast enough for a login; loose bounds for slow builds.
    EXPECT_GE(ms, 5);
    EXPECT_LE(ms, 1000);
}

TEST(PasswordRules, WhatSifreIniCanHold)
{
    // The limit is 12 characters, and each must exist in the one-byte Turkish code page; Turkish
    // letters, the euro sign and blanks do. Control characters, undefined bytes and other scripts
    // are refused, as is the empty password.
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {QStringLiteral("a"), true},
        {QStringLiteral("123456789012"), true},
        {QStringLiteral("1234567890123"), false},
        {QStringLiteral("şifreİĞÜÇÖığ"), true},
        {QStringLiteral("iki kelime"), true},
        {QStringLiteral("€‰"), true},
        {QStringLiteral("a\tb"), false},
        {QStringLiteral("ab\r"), false},
        {QString(QChar(0x81)), false},      // an undefined byte of the code page
        {QStringLiteral("пароль"), false}, // outside the code page
        {QString::fromUtf16(u"a\U0001F600"), false},
    };
    for (const auto &[password, ok] : cases)
        EXPECT_EQ(canStorePassword(password), ok) << password.toStdString();

    // The default password follows wider rules: up to 64 characters and any script, though still
    // not empty and without line feeds.
    EXPECT_TRUE(canUseAsDefaultPassword(QString(64, u'x')));
    EXPECT_FALSE(canUseAsDefaultPassword(QString(65, u'x')));
    EXPECT_FALSE(canUseAsDefaultPassword(QString()));
    EXPECT_TRUE(canUseAsDefaultPassword(QStringLiteral("пароль и ещё")));
    EXPECT_FALSE(canUseAsDefaultPassword(QStringLiteral("a\nb")));
}

// Starts each test from an installed folder: kurulum.ini holds the hash of the default password
// and there is no sifre.ini yet.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallationSettings installation;
        installation.defaultPasswordHash = hashPassword(defaultPassword);
        ASSERT_TRUE(writeInstallationSettings(folder(), installation).ok());
    }
    QString folder() const { return dir.path(); }
    QString passwordFile() const { return passwordFilePath(folder()); }
    LoginCheck check(const QString &typed) const { return checkLoginPassword(folder(), typed); }

    // At 13 characters it is longer than what sifre.ini takes, so accepting it also shows that the
    // limit of 12 does not apply to the default.
    const QString defaultPassword = QStringLiteral("Kurulum-2024!");
    QTemporaryDir dir;
};

TEST_F(LoginTest, DefaultPasswordOpensOnlyWhileThereIsNoSifreIni)
{
    EXPECT_EQ(passwordFilePath(folder()), QDir(folder()).filePath(QStringLiteral("sifre.ini")));
    // No stored password is reported as an empty optional, and that is the state in which the
    // default is tried.
    EXPECT_FALSE(readStoredPassword(folder()).has_value());
    EXPECT_EQ(check(defaultPassword), LoginCheck::Accepted);
    EXPECT_EQ(check(QStringLiteral("kurulum-2024!")), LoginCheck::Refused);
    EXPECT_EQ(check(QString()), LoginCheck::Refused);

    // From here on a stored password exists, which shuts out the default although kurulum.ini is
    // unchanged.
    ASSERT_TRUE(writeStoredPassword(folder(), QStringLiteral("Yeni1")).ok());
    EXPECT_EQ(check(defaultPassword), LoginCheck::Refused);
    EXPECT_EQ(check(QStringLiteral("Yeni1")), LoginCheck::Accepted);
}

TEST_F(LoginTest, StoredPasswordIsMatchedExactly)
{
    ASSERT_TRUE(writeStoredPassword(folder(), QStringLiteral("Şifre9")).ok());
    EXPECT_EQ(check(QStringLiteral("Şifre9")), LoginCheck::Accepted);
    for (const QString &wrong : {QStringLiteral("Şifre"), QStringLiteral("Şifre99"), QString(),
                                 QStringLiteral("şifre9"), QStringLiteral("ŞIFRE9"), QStringLiteral(" Şifre9")})
        EXPECT_EQ(check(wrong), LoginCheck::Refused) << wrong.toStdString();
}

TEST_F(LoginTest, StoredLineIsThirtyCharactersAndCrLfAndSalted)
{
    ASSERT_TRUE(writeStoredPassword(folder(), QStringLiteral("aynı")).ok());
    const QByteArray first = readBytes(passwordFile());
    // 30 characters of hash and the two bytes of the line end.
    ASSERT_EQ(first.size(), 32);
    EXPECT_TRUE(first.endsWith("\r\n"));
    EXPECT_EQ(readStoredPassword(folder()), QString::fromLatin1(first.left(30)));
    ASSERT_TRUE(writeStoredPassword(folder(), QStringLiteral("aynı")).ok());
    const QByteArray second = readBytes(passwordFile());
    EXPECT_EQ(second.size(), 32);
    // The same password written twice gives different lines, since each write draws a new salt.
    EXPECT_NE(first, second);
    EXPECT_EQ(check(QStringLiteral("aynı")), LoginCheck::Accepted);
    // Hidden files are listed too, so a temporary file left behind by the two writes would show up
    // here.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("kurulum.ini"), QStringLiteral("sifre.ini")}));
}

TEST_F(LoginTest, TwelveCharactersAreStoredThirteenAreNot)
{
    const QString twelve = QStringLiteral("abcdefghijkl");
    ASSERT_TRUE(writeStoredPassword(folder(), twelve).ok());
    EXPECT_EQ(check(twelve), LoginCheck::Accepted);
    // Kept to show that a refused write leaves the stored line byte for byte as it was. After the
    // file is removed, the same refusal must not create it either.
    const QByteArray before = readBytes(passwordFile());

    const tezra::Status refused = writeStoredPassword(folder(), twelve + u'm');
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.message().isEmpty());
    EXPECT_EQ(readBytes(passwordFile()), before);
    EXPECT_EQ(check(twelve), LoginCheck::Accepted);

    QFile::remove(passwordFile());
    EXPECT_FALSE(writeStoredPassword(folder(), twelve + u'm').ok());
    EXPECT_FALSE(QFile::exists(passwordFile()));
    EXPECT_FALSE(writeStoredPassword(folder(), QString()).ok());
    EXPECT_FALSE(QFile::exists(passwordFile()));
}

TEST_F(LoginTest, TypedPasswordMustBeStorableToMatchSifreIni)
{
    // A hand-made line for a 13-character password: the login never takes such a password.
    const QString thirteen = QStringLiteral("abcdefghijklm");
    // Written by hand because writeStoredPassword would refuse 13 characters. The hash does belong
    // to the typed password, so the refusal can only come from the rule on what may be stored; the
    // line still counts and keeps the default out.
    writeBytes(passwordFile(), hashPassword(thirteen).toLatin1() + "\r\n");
    EXPECT_EQ(check(thirteen), LoginCheck::Refused);
    EXPECT_EQ(check(defaultPassword), LoginCheck::Refused);
}

TEST_F(LoginTest, ShortOrEmptyFirstLineLeavesTheDefaultInForce)
{
    const QString stored = hashPassword(QStringLiteral("x"));
    // In none of these does the first line reach 30 characters; 29 is the closest. The file then
    // counts as if it were not there.
    const QByteArray cases[] = {
        "",
        "\r\n",
        "\r\n" + stored.toLatin1() + "\r\n", // the hash on the second line does not count
        stored.left(29).toLatin1() + "\r\n",
        stored.left(29).toLatin1(),
    };
    for (const QByteArray &content : cases) {
        writeBytes(passwordFile(), content);
        EXPECT_FALSE(readStoredPassword(folder()).has_value()) << content.constData();
        EXPECT_EQ(check(defaultPassword), LoginCheck::Accepted) << content.constData();
        // The third content holds a whole hash of "x", but on its second line, where it must not
        // open anything.
        EXPECT_EQ(check(QStringLiteral("x")), LoginCheck::Refused) << content.constData();
    }
}

TEST_F(LoginTest, FirstThirtyCharactersOfALongerLineCount)
{
    const QString stored = hashPassword(QStringLiteral("uzun"));
    const QByteArray line = stored.toLatin1();
    // Text after the thirtieth character, a missing line end and a bare line feed must not matter.
    const QByteArrayList contents = {line + "fazla\r\nikinci\r\n", line, line + "\n"};
    for (const QByteArray &content : contents) {
        writeBytes(passwordFile(), content);
        EXPECT_EQ(readStoredPassword(folder()), stored);
        EXPECT_EQ(check(QStringLiteral("uzun")), LoginCheck::Accepted);
        EXPECT_EQ(check(defaultPassword), LoginCheck::Refused);
    }
}

TEST_F(LoginTest, ForeignThirtyCharacterLineOpensNothing)
{
    // Has the length of a stored password but was not made from one. It is returned all the same,
    // so the default no longer applies and the folder opens for neither password tried.
    writeBytes(passwordFile(), QByteArray(30, 'Q') + "\r\n");
    EXPECT_TRUE(readStoredPassword(folder()).has_value());
    EXPECT_EQ(check(defaultPassword), LoginCheck::Refused);
    // Twelve characters could be stored, so this refusal comes from the comparison with the line
    // and not from the length rule.
    EXPECT_EQ(check(QString(12, u'Q')), LoginCheck::Refused);
}

TEST(LoginWithoutInstallation, IsNotInstalled)
{
    QTemporaryDir dir;
    EXPECT_EQ(checkLoginPassword(dir.path(), QStringLiteral("herhangi")), LoginCheck::NotInstalled);
    // An empty entry is refused before the missing installation is reported.
    EXPECT_EQ(checkLoginPassword(dir.path(), QString()), LoginCheck::Refused);

    // kurulum.ini without a usable default password.
    writeBytes(installationFilePath(dir.path()), "OptikOkuyucu=okuyucu\r\nVarsayilanSifre=duz-metin\r\n");
    // The typed text equals the value in the file, but a value that is not a hash never counts as
    // a default password, so the folder is treated as not installed.
    EXPECT_EQ(checkLoginPassword(dir.path(), QStringLiteral("duz-metin")), LoginCheck::NotInstalled);

    // A password set in the dialog works without any installation settings.
    ASSERT_TRUE(writeStoredPassword(dir.path(), QStringLiteral("kendi")).ok());
    EXPECT_EQ(checkLoginPassword(dir.path(), QStringLiteral("kendi")), LoginCheck::Accepted);
    // Once a password is stored, a wrong one is refused and no longer reported as a missing
    // installation.
    EXPECT_EQ(checkLoginPassword(dir.path(), QStringLiteral("başka")), LoginCheck::Refused);
}

TEST(InstallationFile, WritesAndReadsItsLines)
{
    QTemporaryDir dir;
    EXPECT_EQ(installationFilePath(dir.path()), QDir(dir.path()).filePath(QStringLiteral("kurulum.ini")));
    // A missing file is no error: it gives an empty hash and the standard reader command.
    const InstallationSettings none = readInstallationSettings(dir.path());
    EXPECT_TRUE(none.defaultPasswordHash.isEmpty());
    EXPECT_EQ(none.readerProgram, QStringLiteral("sekoku.exe"));

    InstallationSettings settings;
    settings.defaultPasswordHash = hashPassword(QStringLiteral("varsayılan"));
    settings.readerProgram = QStringLiteral("/opt/okuyucu/başlat --tam");
    ASSERT_TRUE(writeInstallationSettings(dir.path(), settings).ok());
    // Fixes the file byte for byte: the hash line first, CR LF after both lines, and "ş" as the
    // single byte FE of the code page.
    EXPECT_EQ(readBytes(installationFilePath(dir.path())),
              "VarsayilanSifre=" + settings.defaultPasswordHash.toLatin1() +
                  "\r\nOptikOkuyucu=/opt/okuyucu/ba\xFElat --tam\r\n");
    const InstallationSettings back = readInstallationSettings(dir.path());
    EXPECT_EQ(back.defaultPasswordHash, settings.defaultPasswordHash);
    EXPECT_EQ(back.readerProgram, settings.readerProgram);
    // Searches for the start of the password "varsayılan". The search minds case, so the key
    // VarsayilanSifre with its capital V does not match.
    EXPECT_FALSE(readBytes(installationFilePath(dir.path())).contains("varsay"));
}

TEST(InstallationFile, UnknownLinesAndOtherLineEndsAreTolerated)
{
    QTemporaryDir dir;
    const QString hash = hashPassword(QStringLiteral("p"));
    // Mixes a comment, an unknown key, bare line feeds, an empty value and a last line with
    // neither equals sign nor line end. The hash between them must still be found.
    writeBytes(installationFilePath(dir.path()),
               "# yorum\nBilinmeyen=1\nVarsayilanSifre=" + hash.toLatin1() + "\nOptikOkuyucu=\nbozuk satir");
    const InstallationSettings s = readInstallationSettings(dir.path());
    EXPECT_EQ(s.defaultPasswordHash, hash);
    EXPECT_EQ(s.readerProgram, QStringLiteral("sekoku.exe")) << "an empty command keeps the default";
    EXPECT_EQ(checkLoginPassword(dir.path(), QStringLiteral("p")), LoginCheck::Accepted);
}

TEST(InstallationFile, RefusesWhatItCannotHold)
{
    QTemporaryDir dir;
    InstallationSettings s;
    // Plain text instead of a hash is refused, so a readable password cannot get into the file by
    // this way.
    s.defaultPasswordHash = QStringLiteral("açık şifre");
    EXPECT_FALSE(writeInstallationSettings(dir.path(), s).ok());
    // Cleared so that the plain text is no longer the cause of the refusals that follow.
    s.defaultPasswordHash.clear();
    // Written as it stands, the line feed would end the command and start a second line that reads
    // as a VarsayilanSifre entry.
    s.readerProgram = QStringLiteral("a\nVarsayilanSifre=x");
    EXPECT_FALSE(writeInstallationSettings(dir.path(), s).ok());
    s.readerProgram = QStringLiteral("программа");
    EXPECT_FALSE(writeInstallationSettings(dir.path(), s).ok());
    // A refusal comes before anything is created, so after three of them there is still no file.
    EXPECT_FALSE(QFile::exists(installationFilePath(dir.path())));
}

} // namespace
