#include "reporting/GuiReportPainter.h"

#include "widgets/GuiFonts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>
#include <deque>

namespace tezra::reporting {

namespace {

constexpr double twipsPerPoint = 20.0;

// The font of a box, sized in twips (the unit the painter draws in), without hinting so
// that a text takes the same room at every zoom and on every device.
QFont boxFont(const FontSpec &style)
{
    QFont font = fontOf(style.family, style.pointSize, style.bold, style.italic);
    font.setPixelSize(std::max(1, int(std::lround(style.pointSize * twipsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// The fonts of one painting (a page, or every page of a PDF), made once per font rather
// than per box, with the widths of the texts measured in them (headings and numbers come
// again and again), and the font the painter was given last, so that a run of boxes in one
// font sets it once.
struct FontCache {
    struct Entry {
        FontSpec style;
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;

        qreal width(const QString &text)
        {
            if (auto it = widths.constFind(text); it != widths.constEnd())
                return *it;
            const qreal w = metrics.horizontalAdvance(text);
            if (widths.size() < 65536)
                widths.insert(text, w);
            return w;
        }
    };
    std::deque<Entry> fonts; // entries stay in place as fonts are added
    Entry *last = nullptr;
    const Entry *set = nullptr;

    // A new painter starts with a font of its own.
    void startPage() { set = nullptr; }

    Entry &of(const FontSpec &style, QPaintDevice *device)
    {
        if (last && last->style == style)
            return *last;
        for (Entry &e : fonts) {
            if (e.style == style)
                return *(last = &e);
        }
        const QFont font = boxFont(style);
        fonts.push_back({style, font, QFontMetricsF(font, device), {}});
        return *(last = &fonts.back());
    }
    void use(QPainter &painter, const Entry &font)
    {
        if (set != &font) {
            painter.setFont(font.font);
            set = &font;
        }
    }
};

// Pictures are read once per file as it stands: a file that cannot be read is remembered
// as such until it changes, and a file added, replaced or removed while the program runs
// (the logo of the lists) is read again on the next painting.
const QImage &pictureOf(const QString &path)
{
    struct Picture {
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    static QHash<QString, Picture> pictures;
    const QFileInfo info(path);
    const bool isFile = info.isFile();
    const QDateTime modified = isFile ? info.lastModified() : QDateTime();
    const qint64 size = isFile ? info.size() : -1;
    Picture &picture = pictures[path];
    if (picture.size != size || picture.modified != modified) {
        picture.modified = modified;
        picture.size = size;
        picture.image = QImage();
        if (isFile) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            picture.image = reader.read();
        }
    }
    return picture.image;
}

void paintText(QPainter &painter, const ReportBox &box, FontCache &fonts)
{
    FontCache::Entry &font = fonts.of(box.font, painter.device());
    const QFontMetricsF &metrics = font.metrics;
    // One line high at least, so that a box a little lower than its font keeps the
    // descenders; cut at its width, never drawn over the next column.
    const QRectF rect(box.x, box.y, box.width, std::max<qreal>(box.height, box.wrap ? box.height : metrics.height()));
    if (box.inverted) {
        painter.fillRect(QRectF(box.x, box.y, box.width, box.height), Qt::black);
        painter.setPen(Qt::white);
    } else {
        painter.setPen(Qt::black);
    }
    if (box.text.isEmpty())
        return;
    fonts.use(painter, font);
    int flags = Qt::AlignTop;
    switch (box.align) {
    case Alignment::Center: flags |= Qt::AlignHCenter; break;
    case Alignment::Right: flags |= Qt::AlignRight; break;
    default: flags |= Qt::AlignLeft; break;
    }
    flags |= box.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    const qreal width = box.wrap ? 0 : font.width(box.text);
    const bool fits = !box.wrap && width <= box.width;
    if (fits) {
        painter.drawText(rect, flags | Qt::TextDontClip, box.text);
    } else if (box.number && !box.wrap) {
        // A number keeps every digit: one wider than its box (the row number of the
        // 10,000th row in its narrow column) is drawn narrower to fill the box exactly.
        painter.save();
        painter.translate(rect.left(), 0);
        painter.scale(rect.width() / width, 1);
        painter.drawText(QRectF(0, rect.top(), width, rect.height()), flags | Qt::TextDontClip, box.text);
        painter.restore();
    } else {
        // A text wider than its box shows its beginning, whatever its alignment: a centred
        // course name keeps its first letters.
        if (!box.wrap)
            flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, flags, box.text);
        painter.restore();
    }
}

void paintPicture(QPainter &painter, const ReportBox &box)
{
    for (const QString &file : box.pictureFiles) {
        const QImage &image = pictureOf(file);
        if (image.isNull())
            continue;
        // Scaled into its box with its proportions kept, centred.
        const QSizeF size = QSizeF(image.size()).scaled(QSizeF(box.width, box.height), Qt::KeepAspectRatio);
        const QRectF rect(box.x + (box.width - size.width()) / 2, box.y + (box.height - size.height()) / 2, size.width(),
                          size.height());
        painter.drawImage(rect, image);
        return;
    }
}

QString reasonOf(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::ResizeError:
    case QFileDevice::WriteError: return QStringLiteral("Dosyaya yazılamadı; disk dolu olabilir.");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return QStringLiteral("Dosya bu klasörde oluşturulamıyor.");
    default: return file.errorString();
    }
}

// Passes the writes of the PDF on to the real device and remembers a write that did not go
// through whole: the PDF engine does not look at what its writes return.
class CheckedDevice final : public QIODevice {
public:
    explicit CheckedDevice(QIODevice &target) : target_(target) {}
    bool failed() const { return failed_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed_)
            return -1;
        const qint64 written = target_.write(data, size);
        if (written != size) {
            failed_ = true;
            return -1;
        }
        return written;
    }

private:
    QIODevice &target_;
    bool failed_ = false;
};

// Why the file at `path` may not be written, when it is write-protected (a read-only or
// immutable file or folder, a read-only mount); empty otherwise.
QString writeProtection(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Dosya yazmaya karşı korumalı.");
    const QFileInfo folder(target.absolutePath());
    if (folder.isDir() && !folder.isWritable())
        return QStringLiteral("Klasör yazmaya karşı korumalı.");
    return QString();
}

Status pdfFailure(const QString &path, const QString &reason)
{
    return Status::failure(QStringLiteral("PDF dosyası yazılamadı: %1\r%2\rBaşka bir yer ya da ad seçip yeniden deneyin.")
                               .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

namespace {

void paintPage(QPainter &painter, const ReportPage &page, int pageWidthTwips, int pageHeightTwips, const QRectF &target,
               FontCache &fonts)
{
    if (pageWidthTwips <= 0 || pageHeightTwips <= 0 || target.isEmpty())
        return;
    fonts.startPage();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The one transform from twips to the device.
    painter.translate(target.topLeft());
    painter.scale(target.width() / pageWidthTwips, target.height() / pageHeightTwips);
    painter.fillRect(QRectF(0, 0, pageWidthTwips, pageHeightTwips), Qt::white);

    for (const ReportBox &box : page.boxes) {
        switch (box.kind) {
        case ReportBox::Kind::Text: paintText(painter, box, fonts); break;
        case ReportBox::Kind::Line: {
            QPen pen(Qt::black, box.thickness, Qt::SolidLine, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(box.x, box.y), QPointF(box.x2, box.y2));
            break;
        }
        case ReportBox::Kind::Picture: paintPicture(painter, box); break;
        }
    }
    painter.restore();
}

} // namespace

void paintReportPage(QPainter &painter, const ReportPage &page, int pageWidthTwips, int pageHeightTwips,
                     const QRectF &target)
{
    FontCache fonts;
    paintPage(painter, page, pageWidthTwips, pageHeightTwips, target, fonts);
}

Status writeReportPdf(ReportDocument &document, QIODevice &device, const QString &path,
                      const std::function<bool(int)> &progress)
{
    bool writeFailed = false;
    CheckedDevice checked(device);
    if (!checked.open(QIODevice::WriteOnly))
        return pdfFailure(path, device.errorString());
    QPdfWriter pdf(&checked);
    pdf.setCreator(QStringLiteral("Tezra"));
    pdf.setTitle(document.definition().name);
    // 1440 dots an inch: a device unit is a twip.
    pdf.setResolution(1440);
    const bool landscape = document.definition().page.orientation == Orientation::Landscape;
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&pdf))
        return pdfFailure(path, QStringLiteral("PDF yazıcısı başlatılamadı."));
    const QRectF target(0, 0, document.pageWidth(), document.pageHeight());
    const int pages = document.pageCount();
    // One device for every page: its fonts are made once for the whole document.
    FontCache fonts;
    for (int i = 0; i < pages && !writeFailed && !checked.failed(); ++i) {
        if (i > 0 && !pdf.newPage())
            writeFailed = true;
        const ReportPage page = document.page(i);
        if (const Status whole = document.status(); !whole.ok()) {
            painter.end();
            return whole;
        }
        paintPage(painter, page, document.pageWidth(), document.pageHeight(), target, fonts);
        if (progress && !progress(i + 1)) {
            painter.end();
            return Status::failure(
                QStringLiteral("PDF dosyasının yazılması durduruldu: %1").arg(QDir::toNativeSeparators(path)));
        }
    }
    if (!painter.end())
        writeFailed = true;
    if (writeFailed || checked.failed()) {
        const auto *file = qobject_cast<QFileDevice *>(&device);
        return pdfFailure(path, file && file->error() != QFileDevice::NoError
                                    ? reasonOf(*file)
                                    : QStringLiteral("Dosyaya yazılamadı; disk dolu olabilir."));
    }
    return Status::success();
}

Status writeReportPdf(ReportDocument &document, const QString &path, const std::function<bool(int)> &progress)
{
    // A file or folder that may not be written is told as such, whatever step it stopped.
    const auto failed = [&path](const QFileDevice &file) {
        const QString protection = writeProtection(path);
        return pdfFailure(path, protection.isEmpty() ? reasonOf(file) : protection);
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file);
    const Status written = writeReportPdf(document, file, path, progress);
    if (!written.ok()) {
        file.cancelWriting();
        const QString protection = writeProtection(path);
        return protection.isEmpty() || !document.status().ok() ? written : pdfFailure(path, protection);
    }
    if (!file.commit())
        return failed(file);
    return Status::success();
}

} // namespace tezra::reporting
