#include "lists/XmlPartCheck.h"

#include "lists/WorkbookCheck.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QXmlStreamReader>

#include <algorithm>
#include <deque>

namespace tezra::lists {

namespace {

constexpr qsizetype pieceBytes = 1 << 20;
// Four parsing threads take the parse down to about the inflation's time.
constexpr int maxThreads = 4;
const QByteArray contentStart("<sheetData>");
const QByteArray contentEnd("</sheetData>");
const QByteArray rowStart("<row ");

// The rows met in one stretch of a sheet: the first and the last row number, whether each
// after the first followed the one before, and whether the last holds the text looked for.
struct Rows {
    int first = 0;
    int last = 0;
    bool inTurn = true;
    bool lastHasText = false;
    QString error; // the parse's, when it failed

    // Adds the rows of the stretch after this one.
    void append(const Rows &next)
    {
        if (next.first == 0)
            return;
        inTurn = inTurn && next.inTurn && (first == 0 || next.first == last + 1);
        if (first == 0)
            first = next.first;
        last = next.last;
        lastHasText = next.lastHasText;
    }
};

// Reads what the reader has; counts the rows found rowDepth deep (with lastText, when given).
void readRows(QXmlStreamReader &reader, int &depth, int rowDepth, const QString *lastText, Rows &rows)
{
    bool inText = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (!lastText)
                break;
            if (depth == rowDepth && reader.name() == u"row") {
                const int r = reader.attributes().value(QStringLiteral("r")).toInt();
                if (rows.first == 0)
                    rows.first = r;
                else
                    rows.inTurn = rows.inTurn && r == rows.last + 1;
                rows.last = r;
                rows.lastHasText = false;
            } else if (depth > rowDepth && reader.name() == u"t") {
                inText = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText && reader.text() == *lastText)
                rows.lastHasText = true;
            break;
        default:
            break;
        }
    }
}

// A piece of a sheet's rows, parsed as the content of an element of its own.
Rows parsePiece(const QByteArray &piece, const QString *lastText)
{
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(QByteArrayLiteral("<piece>"));
    reader.addData(piece);
    reader.addData(QByteArrayLiteral("</piece>"));
    Rows rows;
    int depth = 0;
    readRows(reader, depth, 2, lastText, rows);
    if (reader.hasError())
        rows.error = reader.errorString();
    return rows;
}

} // namespace

struct XmlPartCheck::Parts {
    QByteArray name;
    const SheetEnd *sheet = nullptr;
    // The part without sheetData's content, and where its parse stands.
    QXmlStreamReader frame;
    int frameDepth = 0;
    Rows frameRows;
    bool inContent = false; // sheetData's content is being gathered into pieces
    bool contentEnded = false;
    QByteArray pending; // bytes not yet handed on
    // The pieces' parses, in the order of the pieces.
    QThreadPool pool;
    QSemaphore room;
    QMutex mutex;
    std::deque<Rows> results;

    void feedFrame(const QByteArray &bytes)
    {
        frame.addData(bytes);
        readRows(frame, frameDepth, 3, sheet ? &sheet->lastText : nullptr, frameRows);
    }

    void submit(QByteArray piece)
    {
        room.acquire();
        Rows *slot;
        {
            QMutexLocker lock(&mutex);
            results.emplace_back();
            slot = &results.back(); // a deque keeps its elements in place
        }
        const QString *lastText = sheet ? &sheet->lastText : nullptr;
        pool.start([this, slot, lastText, piece = std::move(piece)] {
            Rows rows = parsePiece(piece, lastText);
            {
                QMutexLocker lock(&mutex);
                *slot = std::move(rows);
            }
            room.release();
        });
    }
};

XmlPartCheck::XmlPartCheck(const QByteArray &name, const SheetEnd *sheet) : d_(std::make_unique<Parts>())
{
    d_->name = name;
    d_->sheet = sheet;
    const int threads = std::clamp(QThread::idealThreadCount(), 1, maxThreads);
    d_->pool.setMaxThreadCount(threads);
    d_->room.release(2 * threads);
}

XmlPartCheck::~XmlPartCheck()
{
    d_->pool.waitForDone();
}

void XmlPartCheck::add(const char *data, qsizetype n)
{
    Parts &p = *d_;
    p.pending.append(data, n);
    if (!p.inContent) {
        const qsizetype at = p.pending.indexOf(contentStart);
        if (at < 0) {
            // What cannot be the start of the mark goes on at once.
            const qsizetype keep = std::min(p.pending.size(), contentStart.size() - 1);
            p.feedFrame(p.pending.left(p.pending.size() - keep));
            p.pending = p.pending.right(keep);
            return;
        }
        p.feedFrame(p.pending.left(at + contentStart.size()));
        p.pending.remove(0, at + contentStart.size());
        p.inContent = true;
    }
    if (p.pending.size() < pieceBytes)
        return;
    const qsizetype cut = p.pending.lastIndexOf(rowStart);
    if (cut <= 0)
        return;
    p.submit(p.pending.left(cut));
    p.pending.remove(0, cut);
}

Status XmlPartCheck::finish()
{
    Parts &p = *d_;
    const QString name = QString::fromUtf8(p.name);
    const auto cutShort = [&] {
        return Status::failure(QStringLiteral("yazılan dosya eksik kaldı, disk dolu olabilir (%1)").arg(name));
    };
    if (p.inContent) {
        const qsizetype end = p.pending.lastIndexOf(contentEnd);
        if (end < 0) {
            p.pool.waitForDone();
            return cutShort();
        }
        p.submit(p.pending.left(end));
        p.pending.remove(0, end);
    }
    p.feedFrame(p.pending);
    p.pool.waitForDone();
    if (p.frame.hasError() && p.frame.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return Status::failure(QStringLiteral("yazılan dosya bozuk (%1: %2)").arg(name, p.frame.errorString()));
    if (!p.frame.atEnd() || p.frame.hasError() || p.frameDepth != 0)
        return cutShort();
    Rows rows = p.frameRows;
    for (const Rows &piece : p.results) {
        if (!piece.error.isEmpty())
            return Status::failure(QStringLiteral("yazılan dosya bozuk (%1: %2)").arg(name, piece.error));
        rows.append(piece);
    }
    if (p.sheet && (rows.first != 1 || !rows.inTurn || rows.last != p.sheet->lastRow || !rows.lastHasText))
        return cutShort();
    return Status::success();
}

} // namespace tezra::lists
