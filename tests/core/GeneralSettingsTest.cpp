/*
 * Checks how the settings file of a folder is created, read and saved, mostly by comparing the
 * exact bytes on disk. The first line holds an institution name and the next five hold one switch
 * each, found by position and not by key. ReadGeneralSettings turns those lines into five bools
 * and writes the defaults when the file is missing, while readSettingsFile returns the name and
 * the raw numbers and writes nothing. Each test gets a fresh temporary folder from the fixture, so
 * no state passes from one test to another.
 */
#include "services/GeneralSettings.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tezra;

namespace {

// The digits stand right after the equals sign here, while writeSettingsFile puts a space on both
// sides of them. The readers accept both forms, but byte comparisons do not.
const QByteArray kDefaultFile("Dorvak\r\nLogo=0\r\nIsim=0\r\nYuz=0\r\nNet=0\r\nBucuk=0\r\n");

// The order is that of the switch lines, Logo to Bucuk, and the expected arrays below rely on it:
// a file with only Net=2 switched on must give {0, 0, 0, 1, 0}.
std::array<bool, 5> switchesOf(const GeneralSettings &s)
{
    return {s.logoOnLists, s.namesFromExcel, s.scoreOutOf100, s.includeNegativeNets, s.halfPointThresholds};
}

class GeneralSettingsTest : public ::testing::Test {
protected:
    QString folder() const { return dir.path(); }
    QString path() const { return settingsFilePath(folder()); }

    // Opened without text mode, so the line ends reach the disk exactly as given. Opening for
    // writing also empties the file, which lets a loop call this repeatedly. A failed ASSERT
    // leaves only this helper, not the calling test.
    void writeFile(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A file that cannot be opened gives the same empty array as an empty file, so a test that
    // must tell them apart has to ask for existence itself.
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Owns the folder and deletes it with its contents when the fixture is destroyed after each
    // test.
    QTemporaryDir dir;
};

TEST_F(GeneralSettingsTest, MissingFileIsWrittenWithTheDefaults)
{
    EXPECT_EQ(settingsFilePath(folder()), QDir(folder()).filePath(QStringLiteral("sinav.ini")));
    const GeneralSettings s = ReadGeneralSettings(folder());
    EXPECT_EQ(switchesOf(s), (std::array<bool, 5>{}));
    EXPECT_EQ(fileBytes(), kDefaultFile);

    // Has to follow ReadGeneralSettings, which has just created the file; on its own this call
    // would find nothing to open.
    const SettingsFile shown = readSettingsFile(folder());
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(shown.institutionName, QStringLiteral("Dorvak"));
    EXPECT_EQ(shown.switchLinesRead, 5);
    EXPECT_EQ(shown.values, (std::array<double, 5>{}));
    EXPECT_EQ(institutionNameFromSettings(folder()), QStringLiteral("Dorvak"));
}

TEST_F(GeneralSettingsTest, WriteDefaultReplacesAnExistingFile)
{
    writeFile("X\r\nLogo=1\r\n");
    ASSERT_TRUE(WriteDefaultSettings(folder()).ok());
    EXPECT_EQ(fileBytes(), kDefaultFile);
}

// Start-up reading of whole files: each case is the file's bytes and the five switches.
TEST_F(GeneralSettingsTest, StartUpReadsSwitchesByPosition)
{
    struct Case {
        const char *name;
        QByteArray file;
        std::array<bool, 5> on;
    };
    // Only the text after the first equals sign counts, or the whole line if there is none. Its
    // leading number decides, and anything but zero is on: "Logo=1=0" gives 1, "Isim==1" and
    // "Yuz=x1" give 0, -1 and 0.5 are on. A lone CR also ends a line; if it did not,
    // "Yuz=1\rNet=1" would fill one position and leave the fifth switch off.
    const Case cases[] = {
        {"default layout", "Dorvak\r\nLogo=1\r\nIsim=0\r\nYuz=1\r\nNet=0\r\nBucuk=1\r\n", {1, 0, 1, 0, 1}},
        {"window layout", "Dorvak\r\nLogo= 0 \r\nIsim= 1 \r\nYuz= 0 \r\nNet= 1 \r\nBucuk= 0 \r\n", {0, 1, 0, 1, 0}},
        {"three lines", "Kurum\r\nLogo=1\r\nIsim=1\r\n", {1, 1, 0, 0, 0}},
        {"one line", "Logo=1\r\n", {0, 0, 0, 0, 0}},
        {"empty file", "", {0, 0, 0, 0, 0}},
        {"keys do not matter", "K\r\nIsim=1\r\nLogo=0\r\nNet=0\r\nYuz=0\r\nBucuk=0\r\n", {1, 0, 0, 0, 0}},
        {"value 2 is on", "K\r\nLogo=0\r\nIsim=0\r\nYuz=0\r\nNet=2\r\nBucuk=0\r\n", {0, 0, 0, 1, 0}},
        {"line without =", "K\r\n1\r\nYuz\r\n0\r\n 1 \r\nabc\r\n", {1, 0, 0, 1, 0}},
        {"text after the first =", "K\r\nLogo=1=0\r\nIsim==1\r\nYuz=x1\r\nNet=-1\r\nBucuk=0.5\r\n", {1, 0, 0, 1, 1}},
        {"hexadecimal", "K\r\nLogo=&H1\r\nIsim=&H0\r\nYuz=&O7\r\nNet=1E2\r\nBucuk=.0\r\n", {1, 0, 1, 1, 0}},
        {"LF line ends", "K\nLogo=1\nIsim=0\nYuz=1\nNet=0\nBucuk=1\n", {1, 0, 1, 0, 1}},
        {"last line without end", "K\r\nLogo=0\r\nIsim=0\r\nYuz=0\r\nNet=0\r\nBucuk=1", {0, 0, 0, 0, 1}},
        {"mixed line ends", "K\r\nLogo=1\nIsim=1\r\nYuz=1\rNet=1\r\nBucuk=1", {1, 1, 1, 1, 1}},
        {"empty lines are off", "K\r\n\r\nIsim=1\r\n\r\n\r\nBucuk=1\r\n", {0, 1, 0, 0, 1}},
        {"lines after the sixth", "K\r\nLogo=0\r\nIsim=0\r\nYuz=0\r\nNet=0\r\nBucuk=0\r\nLogo=1\r\n1\r\n", {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        writeFile(c.file);
        EXPECT_EQ(switchesOf(ReadGeneralSettings(folder())), c.on) << c.name;
        // Short, empty or odd files must not be completed with defaults; only a missing file is
        // written.
        EXPECT_EQ(fileBytes(), c.file) << c.name << ": an existing file is never replaced";
    }
}

TEST_F(GeneralSettingsTest, SwitchLineValue)
{
    // Blanks before the number are skipped and reading stops at the first character that does not
    // fit, so "  12abc" gives 12. In "a=b=3" the value is "b=3", which starts with no number and
    // gives 0.
    const std::pair<const char16_t *, double> cases[] = {
        {u"Net= 1 ", 1}, {u"Net=1", 1}, {u"Net=2", 2}, {u"1", 1}, {u"Yuz", 0}, {u"Yuz=", 0},
        {u"=7", 7},      {u"a=b=3", 0}, {u"Logo=  12abc", 12},     {u"", 0},
    };
    for (auto [line, value] : cases)
        EXPECT_DOUBLE_EQ(switchLineValue(QString::fromUtf16(line)), value) << QString::fromUtf16(line).toStdString();
}

TEST_F(GeneralSettingsTest, WindowReadsNameUnchangedAndCountsLines)
{
    writeFile("  Ege \xDC" "niversitesi  \r\nLogo=1\r\nIsim= 2 \r\n");
    const SettingsFile shown = readSettingsFile(folder());
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(shown.institutionName, QStringLiteral("  Ege Üniversitesi  "));
    EXPECT_EQ(shown.switchLinesRead, 2);
    // The number is kept as read, so 2 does not become 1. Absent lines also leave 0, and only
    // switchLinesRead tells them from lines that say 0.
    EXPECT_EQ(shown.values, (std::array<double, 5>{1, 2, 0, 0, 0}));
    EXPECT_EQ(institutionNameFromSettings(folder()), QStringLiteral("  Ege Üniversitesi  "));
}

TEST_F(GeneralSettingsTest, WindowOnAMissingFileShowsNothingAndWritesNothing)
{
    const SettingsFile shown = readSettingsFile(folder());
    EXPECT_FALSE(shown.opened);
    EXPECT_TRUE(shown.institutionName.isEmpty());
    EXPECT_EQ(shown.switchLinesRead, 0);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(institutionNameFromSettings(folder()).isEmpty());
}

TEST_F(GeneralSettingsTest, SaveWritesTheExactBytes)
{
    ASSERT_TRUE(writeSettingsFile(folder(), QStringLiteral("   İstanbul Şişli Lisesi  "), {true, false, true, false, true})
                    .ok());
    // The outer spaces of the name are dropped on saving, not on reading, as the reader keeps
    // them. The Turkish letters take one byte each: İ is DD, Ş is DE and ş is FE.
    EXPECT_EQ(fileBytes(), QByteArray("\xDDstanbul \xDE\x69\xFEli Lisesi\r\n"
                                      "Logo= 1 \r\nIsim= 0 \r\nYuz= 1 \r\nNet= 0 \r\nBucuk= 1 \r\n"));
    EXPECT_EQ(switchesOf(ReadGeneralSettings(folder())), (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_EQ(readSettingsFile(folder()).institutionName, QStringLiteral("İstanbul Şişli Lisesi"));
    // Only the file itself is left in the folder: no temporary file stays behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sinav.ini")});
}

TEST_F(GeneralSettingsTest, SaveKeepsTabsAndAnEmptyName)
{
    // A name of spaces only still gets its own empty line; without it Logo would be taken for the
    // name and each switch would move up by one.
    ASSERT_TRUE(writeSettingsFile(folder(), QStringLiteral("    "), {}).ok());
    EXPECT_EQ(fileBytes(), QByteArray("\r\nLogo= 0 \r\nIsim= 0 \r\nYuz= 0 \r\nNet= 0 \r\nBucuk= 0 \r\n"));
    EXPECT_EQ(readSettingsFile(folder()).switchLinesRead, 5);
    // Only spaces are cut from the ends. The tabs stop the cutting, so a general whitespace trim
    // would break this case.
    ASSERT_TRUE(writeSettingsFile(folder(), QStringLiteral(" \tA\t "), {}).ok());
    EXPECT_TRUE(fileBytes().startsWith("\tA\t\r\n"));
}

TEST_F(GeneralSettingsTest, LineBreakInTheNameCannotShiftTheSwitches)
{
    // CR and LF each become a space. Left in place, they would make "Logo=1" the first switch
    // line, and start-up would read {1, 0, 1, 0, 0} instead of {0, 1, 0, 0, 0}.
    ASSERT_TRUE(writeSettingsFile(folder(), QStringLiteral("Birinci\r\nLogo=1"), {false, true, false, false, false}).ok());
    EXPECT_EQ(fileBytes(), QByteArray("Birinci  Logo=1\r\nLogo= 0 \r\nIsim= 1 \r\nYuz= 0 \r\nNet= 0 \r\nBucuk= 0 \r\n"));
    EXPECT_EQ(switchesOf(ReadGeneralSettings(folder())), (std::array<bool, 5>{false, true, false, false, false}));
}

TEST_F(GeneralSettingsTest, NameOutsideTheCodePageIsRefusedAndTheFileKept)
{
    writeFile(kDefaultFile);
    // The Cyrillic letters have no byte in the Turkish code page. All switches are on, so that
    // even a partly written file would differ from the defaults put there before.
    const tezra::Status s = writeSettingsFile(folder(), QStringLiteral("Школа"), {true, true, true, true, true});
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message().isEmpty());
    EXPECT_EQ(fileBytes(), kDefaultFile);
}

TEST_F(GeneralSettingsTest, UnwritableFolderGivesAFailure)
{
    // This folder is never made, and neither the writers nor the start-up reading may create it.
    const QString missing = QDir(folder()).filePath(QStringLiteral("yok"));
    const tezra::Status s = writeSettingsFile(missing, QStringLiteral("A"), {});
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message().isEmpty());
    EXPECT_FALSE(WriteDefaultSettings(missing).ok());
    // Start-up passes over it: all off, nothing created.
    EXPECT_EQ(switchesOf(ReadGeneralSettings(missing)), (std::array<bool, 5>{}));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(GeneralSettingsTest, ExistingFileThatCannotBeReadIsLeftAlone)
{
    // A folder in the file's place: it exists, it cannot be read as a file.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sinav.ini")));
    EXPECT_EQ(switchesOf(ReadGeneralSettings(folder())), (std::array<bool, 5>{}));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_FALSE(readSettingsFile(folder()).opened);
    // Saving must report a failure too, as the folder still occupies the file's name.
    EXPECT_FALSE(writeSettingsFile(folder(), QStringLiteral("A"), {}).ok());
}

} // namespace
