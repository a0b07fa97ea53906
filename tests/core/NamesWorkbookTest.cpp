/*
 * Runs a separate reader program on .xls name lists and checks what comes back, from single reply
 * bytes up to complete reads. Reply builds byte streams and the NamesWorkbook fixture puts them,
 * shell scripts and workbooks into a temporary folder next to an installed reader. The tests then
 * call runWorkbookReader directly with a program path, or readNamesWorkbook and its window variant
 * with the folder in which the program lies. Results are compared as a WorkbookReadEnd plus rows
 * flattened to text. Tests that replace or remove the reader do so in their own folder, so they do
 * not affect one another.
 */
#include "evaluation/NamesWorkbook.h"

#include "base/KeyCodes.h"
#include "evaluation/NamesWorkbookReply.h"
#include "support/Printers.h"
#include "support/ScriptedUserInterface.h"
#include "support/Workbooks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <iostream>
#include <map>
#include <random>
#include <thread>

using namespace tezra;
using evaluation::NameRow;
using evaluation::WorkbookRead;
using evaluation::WorkbookReadEnd;
using evaluation::WorkbookReadLimits;
namespace reply = evaluation::workbookreply;

namespace {

// Expectations compare these words instead of the enumerators, so a failure prints what happened.
// The switch has no default, which lets a compiler that checks enum switches point out a new
// enumerator without a text.
const char *endName(WorkbookReadEnd end)
{
    switch (end) {
    case WorkbookReadEnd::Read: return "read";
    case WorkbookReadEnd::NotStarted: return "not started";
    case WorkbookReadEnd::Refused: return "refused by the library";
    case WorkbookReadEnd::OutOfRange: return "claims beyond the format";
    case WorkbookReadEnd::Crashed: return "crashed";
    case WorkbookReadEnd::TimedOut: return "timed out";
    case WorkbookReadEnd::TooLarge: return "reply too large";
    case WorkbookReadEnd::Malformed: return "malformed reply";
    }
    return "?";
}

// Flattens each row to number|name, so one expectation compares count, order and contents
// together. A row whose number is empty and whose name is a single blank becomes "| ".
QStringList rowTexts(const std::vector<NameRow> &rows)
{
    QStringList out;
    for (const NameRow &r : rows)
        out.append(r.number + u'|' + r.name);
    return out;
}

// A reply as the reader program writes it.
class Reply {
public:
    // The magic goes in first, so a chain of calls starts as a valid reply and a case breaks just
    // the part it is about.
    Reply() { bytes_.append(reply::magic, reply::magicSize); }
    // Appends bytes with no tag or length of its own; the malformed cases use it to place unknown
    // tags and lengths that do not match their text.
    Reply &raw(const QByteArray &b) { bytes_ += b; return *this; }
    Reply &row() { bytes_ += reply::rowTag; return *this; }
    Reply &empty() { bytes_ += reply::emptyCell; return *this; }
    // The cast to unsigned keeps the bit pattern, negative values included. 1234 is 0x04D2 and
    // goes out as D2 04 00 00 after the tag.
    Reply &integer(qint32 v) { bytes_ += reply::intCell; return u32(quint32(v)); }
    // Sends the IEEE bits of the double, low half first. 12.5 is 0x4029000000000000, so the four
    // bytes of zero come first and then 00 00 29 40.
    Reply &number(double d)
    {
        bytes_ += reply::doubleCell;
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    // The length counts UTF-8 bytes, not characters: "Çağ" has three characters but is announced
    // as 5.
    Reply &text(const QByteArray &utf8) { bytes_ += reply::textCell; return u32(quint32(utf8.size())).raw(utf8); }
    // The count comes from the caller and is not derived from the row() calls, which is how a case
    // can state a wrong one.
    Reply &end(quint32 count) { bytes_ += reply::endTag; return u32(count); }
    // Writes the lowest byte first by shifting, so the result does not depend on the byte order of
    // the machine: 100 becomes 64 00 00 00.
    Reply &u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_ += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    QByteArray bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// GoogleTest makes a new fixture for each test, hence a new folder, which QTemporaryDir deletes
// afterwards. A failed ASSERT in SetUp keeps the test body from running without a reader.
class NamesWorkbook : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(test::installWorkbookReader(dir.path()));
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Where the installed reader lies. Tests remove this file to simulate an incomplete
    // installation, or put a script in its place.
    QString reader() const { return path(evaluation::workbookReaderProgram); }

    // Writing to a name already in use replaces its contents. The file is closed when f goes out
    // of scope, so a program started after the call finds all the bytes.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }

    // A stand-in for the reader program: a shell script.
    QString writeScript(const QString &name, const QByteArray &body)
    {
        const QString p = writeFile(name, "#!/bin/sh\n" + body + "\n");
        // A newly written file has no execute bit; without this step the script could not be
        // started, as the "not executable" case shows.
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOwner);
        return p;
    }

    // A workbook made with xlwt, its bytes.
    QByteArray workbook(const QString &rowsLiteral)
    {
        // Each call overwrites the same file. Callers get the bytes, so they can alter a copy and
        // save it under another name.
        const QString p = path(u"yapilan.xls"_qs);
        EXPECT_TRUE(test::writeWorkbook(p, rowsLiteral));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
};

// The evaluation takes nothing from the reader that it has not checked: a reply is read only
// when it is whole, ends where it says and its texts are UTF-8.
TEST_F(NamesWorkbook, ReplyIsCheckedBeforeAnyRowIsTaken)
{
    const QByteArray good = Reply()
                                .row().integer(1234).text("  AB ").text("CD")
                                .row().number(12.5).empty().text("\xc3\x87" "a\xc4\x9f")
                                .row().number(20240001.0).text("Fatmag\xc3\xbcl Nurhayat").text("\xc3\x87" "a\xc4\x9flayangil")
                                .end(3)
                                .bytes();
    // Expected texts show how cells become a row: names are trimmed and joined with one blank, an
    // empty first name leaves that blank in front, 20240001.0 loses its decimals, and the joined
    // name ends after 20 characters, which cuts "Çağlayangil" to "Ça".
    const QStringList goodRows{u"1234|AB CD"_qs, u"12.5| Çağ"_qs, u"20240001|Fatmagül Nurhayat Ça"_qs};
    struct Case {
        const char *what;
        QByteArray reply;
        int exitCode;
        WorkbookReadEnd end;
        QStringList rows;
    };
    // Most malformed cases break a single rule of the format. The length 0xFFFFFFFF would be -1 if
    // taken as signed. The last three pair a good reply with a nonzero exit code: the code
    // decides, and no rows are taken.
    const Case cases[] = {
        {"a complete reply", good, 0, WorkbookReadEnd::Read, goodRows},
        {"no rows", Reply().end(0).bytes(), 0, WorkbookReadEnd::Read, {}},
        {"nothing at all", QByteArray(), 0, WorkbookReadEnd::Malformed, {}},
        {"another magic", "TZXLS02\n" + good.mid(reply::magicSize), 0, WorkbookReadEnd::Malformed, {}},
        {"cut before its end", good.chopped(5), 0, WorkbookReadEnd::Malformed, {}},
        {"bytes after its end", good + "R", 0, WorkbookReadEnd::Malformed, {}},
        {"a count that is not the rows'", Reply().row().empty().empty().empty().end(2).bytes(), 0,
         WorkbookReadEnd::Malformed, {}},
        {"a row of two cells", Reply().row().empty().empty().end(1).bytes(), 0, WorkbookReadEnd::Malformed, {}},
        {"an unknown cell", Reply().row().empty().raw("X").empty().end(1).bytes(), 0, WorkbookReadEnd::Malformed, {}},
        {"an unknown row tag", Reply().raw("S").empty().empty().empty().end(1).bytes(), 0,
         WorkbookReadEnd::Malformed, {}},
        {"a text longer than the reply", Reply().row().empty().raw("T").u32(100).raw("abc").bytes(), 0,
         WorkbookReadEnd::Malformed, {}},
        {"a text longer than a cell holds", Reply().row().empty().raw("T").u32(0xFFFFFFFFu).raw("abc").bytes(), 0,
         WorkbookReadEnd::Malformed, {}},
        {"a text that is not UTF-8", Reply().row().empty().text("\xff\xfe").empty().end(1).bytes(), 0,
         WorkbookReadEnd::Malformed, {}},
        {"a number cut short", Reply().row().raw("D").u32(0).bytes(), 0, WorkbookReadEnd::Malformed, {}},
        {"a good reply, but the library refused", good, reply::exitUnreadable, WorkbookReadEnd::Refused, {}},
        {"a good reply, but the sheet claims too much", good, reply::exitOutOfRange, WorkbookReadEnd::OutOfRange, {}},
        {"any other exit", good, 1, WorkbookReadEnd::Refused, {}},
    };
    // Prints cevap.bin from its own folder and exits with its first argument, so one script serves
    // all cases and only the reply file is rewritten.
    const QString script = writeScript(u"sahte_okuyucu"_qs, "cat \"$(dirname \"$0\")/cevap.bin\"\nexit \"$1\"");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(u"cevap.bin"_qs, c.reply);
        // The script takes its exit code where the workbook's path would be.
        const WorkbookRead read = evaluation::runWorkbookReader(script, QString::number(c.exitCode));
        EXPECT_STREQ(endName(read.end), endName(c.end));
        EXPECT_EQ(rowTexts(read.rows), c.rows);
    }
}

// Whatever way the reader ends, the evaluation goes on and is told the read failed.
TEST_F(NamesWorkbook, ReaderThatCrashesHangsOrFloodsIsStopped)
{
    // The 700 is the time limit in milliseconds and the last value caps the reply at 1 MiB, far
    // below the 30 seconds and 50,000,000 bytes the scripts below go for.
    const WorkbookReadLimits tight{qint64(512) << 20, 700, qint64(1) << 20};
    struct Case {
        const char *what;
        QString program;
        WorkbookReadEnd end;
    };
    const QString notExecutable = writeFile(u"calismaz"_qs, "#!/bin/sh\n");
    // exec makes sleep or head take over the shell's process, so stopping the reader leaves no
    // child behind that holds its output open. The signal cases end by a signal the shell sends
    // itself, not by an exit code. The loop that writes sends a valid magic first: a good start
    // does not lift the time limit.
    const Case cases[] = {
        {"a crash", writeScript(u"coken"_qs, "kill -SEGV $$"), WorkbookReadEnd::Crashed},
        {"an abort", writeScript(u"iptal"_qs, "kill -ABRT $$"), WorkbookReadEnd::Crashed},
        {"a loop", writeScript(u"donen"_qs, "exec sleep 30"), WorkbookReadEnd::TimedOut},
        {"a loop that writes", writeScript(u"yazan"_qs, "printf 'TZXLS01\\n'; exec sleep 30"), WorkbookReadEnd::TimedOut},
        {"a flood", writeScript(u"tasan"_qs, "exec head -c 50000000 /dev/zero"), WorkbookReadEnd::TooLarge},
        {"no such program", path(u"yok"_qs), WorkbookReadEnd::NotStarted},
        {"not executable", notExecutable, WorkbookReadEnd::NotStarted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        clock.start();
        const WorkbookRead read = evaluation::runWorkbookReader(c.program, path(u"x.xls"_qs), tight);
        EXPECT_STREQ(endName(read.end), endName(c.end));
        EXPECT_TRUE(read.rows.empty());
        // Well under the 30 seconds of the sleeping scripts, so passing means the reader was
        // stopped and not waited for.
        EXPECT_LT(clock.elapsed(), 5000) << "stopped near its time limit";
    }

    // The limits hold in the reader's process: address space, processor time, no core file.
    const QString limits = writeScript(u"sinirlar"_qs,
                                       "{ ulimit -v; ulimit -t; ulimit -c; } > \"$(dirname \"$0\")/sinirlar.txt\"");
    // Passes no limits, so the defaults are what is measured. The script writes to a file because
    // its standard output would be taken as the reply.
    const WorkbookRead read = evaluation::runWorkbookReader(limits, path(u"x.xls"_qs));
    EXPECT_STREQ(endName(read.end), endName(WorkbookReadEnd::Malformed)) << "exit 0 without a reply";
    QFile seen(path(u"sinirlar.txt"_qs));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    // ulimit -v counts in KiB, so 524288 is 512 MiB; 20 is seconds of processor time and 0 forbids
    // core files. Where the build does not limit memory, the first line reads "unlimited".
    EXPECT_EQ(seen.readAll(), evaluation::workbookReaderMemoryLimited ? QByteArray("524288\n20\n0\n")
                                                                       : QByteArray("unlimited\n20\n0\n"));
}

// The sizes of a sheet as the workbook's dimensions record states them, and what is read.
TEST_F(NamesWorkbook, SheetSizesBeyondTheFormatAreRefusedAndEmptyTailRowsAreNoStudents)
{
    if (!test::haveXlwt())
        GTEST_SKIP() << "python3-xlwt is not installed";
    // Six rows and six columns: the header, three students, a row without cells and a row whose
    // only text lies in the sixth column, outside the three that are read.
    const QByteArray base = workbook(u"[['No', 'Ad', 'Soyad'], [1, 'A', 'B'], [None], [2, 'C', 'D'],"
                                     " [None, None, None, None, None, 'sag'], [3, 'E', 'F']]"_qs);
    // The first sheet's dimensions record: type 0x0200, 14 bytes: first row, row after the
    // last (32 bits each), first column, column after the last (16 bits each), reserved.
    const qsizetype dims = base.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
    // indexOf gives -1 when the record is not found, and patching from there would alter unrelated
    // bytes.
    ASSERT_GT(dims, 0);
    // Offsets count from the record's body, after its 4 bytes of type and length: 4 is the row
    // after the last, 10 the column after the last. Each call changes a fresh copy of base.
    const auto patched = [&](int offset, QByteArray bytes) {
        QByteArray b = base;
        b.replace(dims + 4 + offset, bytes.size(), bytes);
        return b;
    };
    // The header gives no row. Rows with nothing in the first three columns stay as "| " while a
    // later row holds cells.
    const QStringList allRows{u"1|A B"_qs, u"| "_qs, u"2|C D"_qs, u"| "_qs, u"3|E F"_qs};
    struct Case {
        const char *what;
        QByteArray bytes;
        bool read;
        QStringList rows;
    };
    // The explicit lengths are needed because the patches contain zero bytes. Values are
    // little-endian: 1,000 is 0x03E8, written e8 03 00 00. The refused claims keep the true 6 in
    // their low part (0x00100006, 0x10000006, 0x1006), so code that cut them to fewer bits would
    // see a plausible size.
    const Case cases[] = {
        {"as written", base, true, allRows},
        {"1,000 rows claimed, 6 hold cells", patched(4, QByteArray("\xe8\x03\x00\x00", 4)), true, allRows},
        {"65,536 rows claimed", patched(4, QByteArray("\x00\x00\x01\x00", 4)), true, allRows},
        {"1,048,582 rows claimed", patched(4, QByteArray("\x06\x00\x10\x00", 4)), false, {}},
        {"268,435,462 rows claimed", patched(4, QByteArray("\x06\x00\x00\x10", 4)), false, {}},
        {"4,102 columns claimed", patched(10, QByteArray("\x06\x10", 2)), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = writeFile(u"isimler.xls"_qs, c.bytes);
        QElapsedTimer clock;
        clock.start();
        const Result<std::vector<NameRow>> rows = evaluation::readNamesWorkbook(p, dir.path());
        // A claimed size must not cost time in proportion: 65,536 rows with only 6 filled have to
        // read as promptly as the original.
        EXPECT_LT(clock.elapsed(), 3000);
        ASSERT_EQ(rows.ok(), c.read) << rows.message().toStdString();
        if (c.read)
            EXPECT_EQ(rowTexts(rows.value()), c.rows);
        else
            EXPECT_EQ(rows.message(),
                      p + u" dosyası okunamadı."_qs + LineBreak +
                          u"Dosyanın Excel 97-2003 (.xls) biçiminde olduğunu denetleyip tekrar değerlendirin."_qs);
    }

    // Without its reader program the installation is incomplete, which is said as such.
    ASSERT_TRUE(QFile::remove(reader()));
    // The workbook is the unpatched one, so the missing program is the sole cause and the message
    // has to name it instead of blaming the file.
    const Result<std::vector<NameRow>> rows = evaluation::readNamesWorkbook(writeFile(u"isimler.xls"_qs, base), dir.path());
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.message(), u"Excel dosyalarını okuyan "_qs + reader() + u" programı başlatılamadı."_qs + LineBreak +
                                  u"Programı yeniden kurup tekrar değerlendirin."_qs);
}

// Random one-byte changes of a valid workbook: some crash the library, some make it claim
// millions of rows. None may take the program down or hand back rows beyond what a sheet holds.
TEST_F(NamesWorkbook, MutatedWorkbooksNeverTakeTheProgramDown)
{
    if (!test::haveXlwt())
        GTEST_SKIP() << "python3-xlwt is not installed";
    QString rows = u"[['No', 'Ad', 'Soyad']"_qs;
    for (int i = 0; i < 60; ++i)
        rows += QStringLiteral(", [%1, 'Öğrenci %2', 'Şahin Çağ %2']").arg(20240000 + i).arg(i);
    const QByteArray base = workbook(rows + u']');
    ASSERT_GT(base.size(), 4000);

    // The changes, each an offset and the byte put there. Half of the random ones put a
    // boundary value, the values that break length fields; then every text cell's record
    // gets a length of 255, which runs some reads past their record.
    std::vector<std::pair<qsizetype, quint8>> changes;
    // The fixed seed gives the same sequence in every run, so a failure can be repeated with the
    // same workbook bytes.
    std::mt19937 random(20261226u);
    static constexpr quint8 boundaries[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    for (int i = 0; i < 3600; ++i) {
        const qsizetype at = qsizetype(random() % std::uint32_t(base.size()));
        const quint8 was = quint8(base.at(at));
        // XOR with 1 to 255 always changes the byte, but a boundary value may equal the old one.
        // The complement then replaces it: 0x00 over 0x00 becomes 0xFF, so no input is left
        // unmodified.
        quint8 now = random() % 2 ? boundaries[random() % std::size(boundaries)] : quint8(was ^ (1 + random() % 255));
        changes.emplace_back(at, now == was ? quint8(~was) : now);
    }
    const QByteArray textCellHeader("\xfd\x00\x0a\x00", 4); // a LABELSST record of 10 bytes
    // Offset 2 is the low byte of the record's length, so 0A 00 turns into FF 00, which is 255.
    for (qsizetype at = base.indexOf(textCellHeader); at >= 0; at = base.indexOf(textCellHeader, at + 1))
        changes.emplace_back(at + 2, quint8(0xFF));
    const int inputs = int(changes.size());

    constexpr int workers = 6;
    // Short limits keep the run short; a library that loops is stopped at 3 seconds.
    const WorkbookReadLimits limits{qint64(512) << 20, 3000, qint64(64) << 20};
    // Each worker writes only to its own map and counter, so they need no lock; they are added up
    // after the joins.
    std::array<std::map<WorkbookReadEnd, int>, workers> ends;
    std::array<int, workers> overlong{};
    // Hands out the inputs: the atomic increment gives each index to one worker, and a worker ends
    // when its index reaches inputs.
    std::atomic<int> next{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // One file per worker, since a shared one could be overwritten while another worker's
            // reader has it open.
            const QString file = path(QStringLiteral("bozuk_%1.xls").arg(w));
            for (int i = next++; i < inputs; i = next++) {
                QByteArray bytes = base;
                bytes[changes[std::size_t(i)].first] = char(changes[std::size_t(i)].second);
                {
                    // The inner block closes the file before the reader opens it. An input that
                    // could not be written is skipped uncounted, which makes the later comparison
                    // of counted with inputs fail.
                    QFile f(file);
                    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                        continue;
                }
                const WorkbookRead read = evaluation::runWorkbookReader(reader(), file, limits);
                ++ends[std::size_t(w)][read.end];
                // The header row is not handed back, so a result with as many rows as a whole
                // sheet holds is already too long.
                if (read.rows.size() >= reply::maxSheetRows)
                    ++overlong[std::size_t(w)];
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    std::map<WorkbookReadEnd, int> total;
    int overlongTotal = 0;
    for (int w = 0; w < workers; ++w) {
        for (const auto &[end, n] : ends[std::size_t(w)])
            total[end] += n;
        overlongTotal += overlong[std::size_t(w)];
    }
    int counted = 0;
    std::cout << "[ mutated  ] " << inputs << " workbooks of " << base.size() << " bytes in " << clock.elapsed()
              << " ms:";
    for (const auto &[end, n] : total) {
        std::cout << ' ' << endName(end) << ' ' << n << ';';
        counted += n;
    }
    std::cout << std::endl;
    EXPECT_EQ(counted, inputs);
    // Looking up an end that did not occur adds it to the map with 0; this comes after the
    // printing loop, so the printed tally lists only ends that were seen.
    EXPECT_EQ(total[WorkbookReadEnd::NotStarted], 0);
    EXPECT_EQ(total[WorkbookReadEnd::Malformed], 0) << "our reader's replies are always whole";
    EXPECT_EQ(total[WorkbookReadEnd::TooLarge], 0);
    EXPECT_EQ(overlongTotal, 0);
    // Guards against an empty success: if every read failed, the expectations on rows above would
    // hold as well.
    EXPECT_GT(total[WorkbookReadEnd::Read], 0);

    // The workbook itself still reads whole.
    const WorkbookRead read = evaluation::runWorkbookReader(reader(), writeFile(u"saglam.xls"_qs, base));
    ASSERT_STREQ(endName(read.end), endName(WorkbookReadEnd::Read));
    ASSERT_EQ(read.rows.size(), 60u);
    EXPECT_EQ(read.rows.back().number, u"20240059"_qs);
    // The second cell was "Şahin Çağ 59", but "Öğrenci 59 Şahin Çağ" already fills the 20
    // characters, so its number is cut off.
    EXPECT_EQ(read.rows.back().name, u"Öğrenci 59 Şahin Çağ"_qs);
}

// A window waits for the reader with its events running: a reader that takes its time is
// waited for in short slices, each followed by a pass of the event queue, under the busy
// pointer; the time limit still stops one that never ends.
TEST_F(NamesWorkbook, TheWindowKeepsAnsweringWhileTheReaderRuns)
{
    class RecordingInterface : public test::ScriptedUserInterface {
    public:
        void processEvents() override
        {
            ScriptedUserInterface::processEvents();
            // Once false it stays false, so a single pass without the busy pointer shows at the
            // end. It would also stay true with no pass at all, which the expectation on
            // eventPumps rules out.
            pumpedWhileBusy = pumpedWhileBusy && busy;
            // restart() returns the milliseconds since the previous pass and begins the next gap.
            // The timer must have been started before the first pass.
            longestGap = std::max(longestGap, sinceLast.restart());
        }
        QElapsedTimer sinceLast;
        qint64 longestGap = 0;
        bool pumpedWhileBusy = true;
    } ui;

    // A slow reader of the program folder: it answers a good reply after 0.6 s.
    writeFile(u"cevap.bin"_qs, Reply().row().integer(7).text("Ayşe").text("Işık").end(1).bytes());
    ASSERT_TRUE(QFile::remove(reader()));
    // The window variant is given a folder and not a program, so the script has to carry the
    // reader's name. It ignores its argument, which is why x.xls need not exist.
    writeScript(evaluation::workbookReaderProgram, "sleep 0.6\ncat \"$(dirname \"$0\")/cevap.bin\"");
    ui.sinceLast.start();
    const Result<std::vector<NameRow>> rows = evaluation::readNamesWorkbookInWindow(path(u"x.xls"_qs), dir.path());
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    EXPECT_EQ(rowTexts(rows.value()), QStringList{u"7|Ayşe Işık"_qs});
    // Six passes in 600 ms mean a slice of about 100 ms at most on average; the gap limit of 250
    // ms also catches a single long wait.
    EXPECT_GE(ui.eventPumps, 6) << "events ran all through the read";
    EXPECT_LT(ui.longestGap, 250) << "never long without events";
    EXPECT_TRUE(ui.pumpedWhileBusy);
    EXPECT_FALSE(ui.busy) << "the normal pointer is back after the read";

    // One that never ends is stopped at its limit, with events running until then.
    ui.eventPumps = 0;
    const WorkbookReadLimits tight{qint64(512) << 20, 700, qint64(1) << 20};
    QElapsedTimer clock;
    clock.start();
    // Here the pass of the event queue is handed in as a callback. Eight passes within the 700 ms
    // limit show that it is called until the reader is stopped.
    const WorkbookRead read = evaluation::runWorkbookReader(writeScript(u"donen"_qs, "exec sleep 30"), path(u"x.xls"_qs),
                                                            tight, [&ui] { ui.processEvents(); });
    EXPECT_STREQ(endName(read.end), endName(WorkbookReadEnd::TimedOut));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_GE(ui.eventPumps, 8);
}

} // namespace
