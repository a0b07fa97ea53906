#include "support/Printers.h"

#include "support/PdfText.h"
#include "support/ReportSamples.h"
#include "reporting/GuiReportPainter.h"
#include "reporting/ReportLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tezra;
using namespace tezra::reporting;

namespace {

const QString shippedReports = QStringLiteral(TEZRA_SOURCE_DIR "/reports");
const QString testData = QStringLiteral(TEZRA_SOURCE_DIR "/tests/core/data");

std::unique_ptr<ReportDocument> frekansDocument(std::shared_ptr<const RowSource> rows)
{
    auto def = loadReportDefinition(shippedReports, QStringLiteral("Frekans"));
    EXPECT_TRUE(def.ok()) << def.message().toStdString();
    auto doc = std::make_unique<ReportDocument>(def.take(), std::move(rows));
    doc->setText(QStringLiteral("Text7"), QStringLiteral("ÇUKUROVA ÜNİVERSİTESİ"));
    doc->setText(QStringLiteral("Text14"), QStringLiteral("12.06.2026 Tarihinde yapılan 7 numaralı Sınav"));
    return doc;
}

using test::pdfPages;

// The words of a text with the runs of blanks between them squeezed to one.
QString squeezed(const QString &text)
{
    return text.simplified();
}

// A device that takes the first `room` bytes and then refuses, as a full disk does.
class FullDevice final : public QIODevice {
public:
    explicit FullDevice(qint64 room) : room_(room) {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (size > room_)
            return -1;
        room_ -= size;
        return size;
    }

private:
    qint64 room_;
};

} // namespace

TEST(ReportPdf, FrekansTextsPrintInOrderPageByPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frekans.pdf"));
    auto doc = frekansDocument(test::frekansSampleRows(2, {QStringLiteral("Matematik"), QStringLiteral("Türkçe")}, 30));
    ASSERT_TRUE(writeReportPdf(*doc, path).ok());
    if (!qEnvironmentVariableIsEmpty("TEZRA_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("TEZRA_KEEP_PDF"));
    const QStringList pages = pdfPages(path);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(pages.size(), doc->pageCount()) << pages.join(QStringLiteral("\n----\n")).toStdString();
    ASSERT_GE(pages.size(), 3);

    const QString headings = QStringLiteral("S No Doğru A % B % C % D % E % Boş % Geç. % Zor. Ayır.");
    int lastQuestion = 0;
    QString lastCourse;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QStringList lines = test::textLines(pages[i]);
        ASSERT_GE(lines.size(), 5) << pages[i].toStdString();
        // The page header, then the booklet and the course with the column headings.
        EXPECT_EQ(lines[0], QStringLiteral("ÇUKUROVA ÜNİVERSİTESİ"));
        EXPECT_EQ(lines[1], QStringLiteral("12.06.2026 Tarihinde yapılan 7 numaralı Sınav"));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Kitapçık "))) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Bölüm "))) << lines[3].toStdString();
        EXPECT_EQ(lines[4], headings);
        // Rows: question numbers run on within a course, the figures with a decimal comma.
        static const QRegularExpression row(QStringLiteral("^(\\d+) ([A-Z]?) ?(\\d+ \\d+,\\d ){5}\\d+ \\d+,\\d \\d+ \\d+,\\d -?\\d,\\d\\d -?\\d,\\d\\d$"));
        for (const QString &line : lines.mid(2)) {
            if (line.startsWith(QStringLiteral("Bölüm "))) {
                lastCourse = line;
                lastQuestion = 0;
                continue;
            }
            if (line.startsWith(QStringLiteral("Kitapçık ")) || line == headings)
                continue;
            const auto m = row.match(line);
            ASSERT_TRUE(m.hasMatch()) << line.toStdString();
            EXPECT_GT(m.captured(1).toInt(), lastQuestion) << line.toStdString();
            lastQuestion = m.captured(1).toInt();
        }
    }
    EXPECT_TRUE(squeezed(pages[0]).contains(QStringLiteral("Kitapçık A")));
    EXPECT_TRUE(squeezed(pages.last()).contains(QStringLiteral("Kitapçık B")));
}

TEST(ReportPdf, ListPdfHasTheLayoutsPagesAndTexts)
{
    auto def = loadReportDefinition(testData, QStringLiteral("ListeOrnek"));
    ASSERT_TRUE(def.ok());
    QVector<QVariantList> rows;
    for (int i = 1; i <= 9; ++i)
        rows.append({QStringLiteral("%1").arg(i * 1111, 10, 10, QLatin1Char('0')), QStringLiteral("ÖĞRENCİ %1").arg(i),
                     QVariant(i * 10.125)});
    ReportDocument doc(def.take(), std::make_shared<TableRowSource>(
                                       QStringList{QStringLiteral("E_Grno"), QStringLiteral("E_Adi"), QStringLiteral("E_KPPUAN")},
                                       rows));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(writeReportPdf(doc, path).ok());
    const QStringList pages = pdfPages(path);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(squeezed(pages[0]).contains(QStringLiteral("1 0000001111 ÖĞRENCİ 1 10,13")));
    EXPECT_TRUE(squeezed(pages[1]).contains(QStringLiteral("8 0000008888 ÖĞRENCİ 8 81,00")));
    EXPECT_TRUE(squeezed(pages[2]).contains(QStringLiteral("9 0000009999 ÖĞRENCİ 9 91,13")));
    EXPECT_TRUE(squeezed(pages[2]).contains(QStringLiteral("Ortalamalar 50,63")));
    EXPECT_FALSE(squeezed(pages[1]).contains(QStringLiteral("Ortalamalar")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(squeezed(pages[i]).endsWith(QString::number(i + 1))) << pages[i].toStdString();
}

TEST(ReportPdf, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    auto doc = frekansDocument(test::frekansSampleRows(1, {QStringLiteral("Fen")}, 5));
    QTemporaryDir dir;
    // A folder that does not exist.
    const QString missing = dir.filePath(QStringLiteral("yok/rapor.pdf"));
    const Status s = writeReportPdf(*doc, missing);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().startsWith(QStringLiteral("PDF dosyası yazılamadı: ") + missing + QStringLiteral("\r")))
        << s.message().toStdString();
    EXPECT_TRUE(s.message().endsWith(QStringLiteral("\rBaşka bir yer ya da ad seçip yeniden deneyin.")));

    // A full disk: the device refuses after a few kilobytes.
    FullDevice full(2000);
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    const Status f = writeReportPdf(*doc, full, QStringLiteral("/media/usb/rapor.pdf"));
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.message(), QStringLiteral("PDF dosyası yazılamadı: /media/usb/rapor.pdf\rDosyaya yazılamadı; disk dolu "
                                          "olabilir.\rBaşka bir yer ya da ad seçip yeniden deneyin."));

    // An earlier file of that name stays as it was when the writing stops half-way.
    const QString kept = dir.filePath(QStringLiteral("eski.pdf"));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("eski");
    old.close();
    const Status stopped = writeReportPdf(*doc, kept, [](int) { return false; });
    EXPECT_FALSE(stopped.ok());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("eski"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("eski.pdf")});
}

// Marks a file or folder immutable (which holds even for root, who may write anything
// otherwise), or takes the mark off; false where the file system has no such mark.
bool setImmutable(const QString &path, bool on)
{
    return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

TEST(ReportPdf, AWriteProtectedFileOrFolderIsToldAsSuch)
{
    auto doc = frekansDocument(test::frekansSampleRows(1, {QStringLiteral("Fen")}, 5));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("korunan.pdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("eski");
    old.close();
    const QString folder = dir.filePath(QStringLiteral("korunan"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("korunan")));
    if (!setImmutable(file, true) || !setImmutable(folder, true)) {
        setImmutable(file, false);
        GTEST_SKIP() << "no immutable mark on this file system";
    }
    const Status overFile = writeReportPdf(*doc, file);
    const Status intoFolder = writeReportPdf(*doc, QDir(folder).filePath(QStringLiteral("rapor.pdf")));
    setImmutable(file, false);
    setImmutable(folder, false);
    ASSERT_FALSE(overFile.ok());
    EXPECT_EQ(overFile.message(), QStringLiteral("PDF dosyası yazılamadı: %1\rDosya yazmaya karşı korumalı.\r"
                                                 "Başka bir yer ya da ad seçip yeniden deneyin.")
                                      .arg(file));
    ASSERT_FALSE(intoFolder.ok());
    EXPECT_TRUE(intoFolder.message().contains(QStringLiteral("\rKlasör yazmaya karşı korumalı.\r")))
        << intoFolder.message().toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("eski"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ReportPdf, ASectionRoutineThatFailsIsToldAndWritesNoFile)
{
    auto def = loadReportDefinition(shippedReports, QStringLiteral("Frekans"));
    ASSERT_TRUE(def.ok());
    ReportDefinition hooked = def.take();
    // The routine of the report footer, on the last page only: the first pages are whole.
    hooked.reportFooter.hook = QStringLiteral("fails");
    ReportHooks hooks;
    hooks.add(QStringLiteral("fails"), [](SectionContext &) { throw std::runtime_error("sıfıra bölme"); });
    ReportDocument doc(hooked, test::frekansSampleRows(2, {QStringLiteral("Fen"), QStringLiteral("Sosyal")}, 40), hooks);
    ASSERT_GT(doc.pageCount(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    const Status s = writeReportPdf(doc, path);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(hooked.name)) << s.message().toStdString();
    EXPECT_TRUE(s.message().contains(QStringLiteral("fails")));
    EXPECT_TRUE(s.message().contains(QStringLiteral("sıfıra bölme")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ReportPainter, HighlightedCellsAreWhiteOnBlackAndTextStaysInItsBox)
{
    // A page with a highlighted cell and a text far too long for its box.
    ReportPage page;
    ReportBox cell;
    cell.x = 1000;
    cell.y = 1000;
    cell.width = 600;
    cell.height = 230;
    cell.text = QStringLiteral("12");
    cell.align = Alignment::Right;
    cell.inverted = true;
    ReportBox longText = cell;
    longText.y = 2000;
    longText.inverted = false;
    longText.align = Alignment::Left;
    longText.text = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    page.boxes = {cell, longText};

    // Paper of 4000 x 3000 twips at 10 twips a pixel.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    paintReportPage(painter, page, 4000, 3000, QRectF(0, 0, 400, 300));
    painter.end();

    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255)); // the paper is white
    // The highlighted cell is black with some white text in it.
    int black = 0;
    int white = 0;
    for (int y = 101; y < 122; ++y) {
        for (int x = 101; x < 159; ++x) {
            const QRgb p = image.pixel(x, y);
            black += qGray(p) < 40;
            white += qGray(p) > 215;
        }
    }
    EXPECT_GT(black, 900);
    EXPECT_GT(white, 20);
    // Left of the right-aligned digits there is only black.
    EXPECT_EQ(image.pixel(102, 110), qRgb(0, 0, 0));
    // The long text is drawn, but nothing beyond the right edge of its box (x = 160 px).
    int inside = 0;
    int beyond = 0;
    for (int y = 200; y < 226; ++y) {
        for (int x = 100; x < 400; ++x) {
            const bool ink = qGray(image.pixel(x, y)) < 128;
            (x < 160 ? inside : beyond) += ink;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(beyond, 0);
}

namespace {

QImage paintedBox(const QString &text, Alignment align, bool number = false)
{
    ReportBox box;
    box.number = number;
    box.x = 1440;
    box.width = 720; // half an inch: far narrower than the text
    box.height = 240;
    box.text = text;
    box.font.pointSize = 10;
    box.align = align;
    ReportPage page;
    page.boxes.push_back(box);
    // 10 twips a pixel: the box runs from column 144 to 216.
    QImage image(432, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintReportPage(painter, page, 4320, 480, QRectF(0, 0, 432, 48));
    return image;
}

bool blank(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return false;
    return true;
}

} // namespace

// A line wider than its box is cut at the box; whatever its alignment it shows its
// beginning, so a long course name keeps its first letters.
TEST(ReportPainter, ALineWiderThanItsBoxShowsItsBeginning)
{
    const QString wide = QStringLiteral("FEN BİLİMLERİ VE MATEMATİK");
    const QImage left = paintedBox(wide, Alignment::Left);
    EXPECT_FALSE(blank(left.copy(144, 0, 72, 48)));
    EXPECT_TRUE(blank(left.copy(0, 0, 143, 48)));   // nothing before the box
    EXPECT_TRUE(blank(left.copy(218, 0, 214, 48))); // nor past it
    for (Alignment align : {Alignment::Center, Alignment::Right})
        EXPECT_EQ(paintedBox(wide, align), left) << int(align);
    // A line that fits keeps its alignment.
    EXPECT_NE(paintedBox(QStringLiteral("F"), Alignment::Right), paintedBox(QStringLiteral("F"), Alignment::Left));
}

// A number wider than its box keeps every digit: it is drawn narrower, filling its box from
// edge to edge and nothing past it, instead of losing its last digits at the box's edge.
TEST(ReportPainter, ANumberWiderThanItsBoxKeepsEveryDigitInsideIt)
{
    const QString wide = QStringLiteral("1.000.000");
    const QImage number = paintedBox(wide, Alignment::Right, true);
    EXPECT_TRUE(blank(number.copy(0, 0, 143, 48)));   // nothing before the box
    EXPECT_TRUE(blank(number.copy(218, 0, 214, 48))); // nor past it
    EXPECT_FALSE(blank(number.copy(144, 0, 8, 48)));  // ink at its left edge
    EXPECT_FALSE(blank(number.copy(208, 0, 8, 48)));  // and at its right edge: the last digit
    EXPECT_NE(number, paintedBox(wide, Alignment::Right)) << "a text of the same characters is cut";
    // A number that fits is drawn as it is.
    EXPECT_EQ(paintedBox(QStringLiteral("12"), Alignment::Right, true), paintedBox(QStringLiteral("12"), Alignment::Right));
}

namespace {

// The colour in the middle of a page that holds one picture box showing `file`.
QRgb paintedPicture(const QString &file)
{
    ReportBox box;
    box.kind = ReportBox::Kind::Picture;
    box.x = 1000;
    box.y = 1000;
    box.width = 1000;
    box.height = 1000;
    box.pictureFiles = {file};
    ReportPage page;
    page.boxes.push_back(box);
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    paintReportPage(painter, page, 3000, 3000, QRectF(0, 0, 300, 300));
    painter.end();
    return image.pixel(150, 150);
}

} // namespace

// A picture put into the program folder, or replaced there, while the program runs shows
// on the next page painted: the logo of a list need not wait for a restart.
TEST(ReportPainter, APictureFileAddedOrReplacedShowsOnTheNextPainting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    EXPECT_EQ(paintedPicture(logo), qRgb(255, 255, 255)); // no file yet: the paper shows

    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(logo));
    EXPECT_EQ(paintedPicture(logo), qRgb(0, 0, 0));

    QImage blue(40, 40, QImage::Format_RGB32); // another size: another file
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(logo));
    EXPECT_EQ(paintedPicture(logo), qRgb(0, 0, 255));

    ASSERT_TRUE(QFile::remove(logo));
    EXPECT_EQ(paintedPicture(logo), qRgb(255, 255, 255));
}
