#include "lists/XmlPartCheck.h"

#include "base/XmlChecker.h"
#include "lists/WorkbookCheck.h"

#include <string>

namespace tezra::lists {

namespace {

// The rows of a sheet sit at worksheet/sheetData/row.
constexpr int rowDepth = 3;

} // namespace

// The rows met so far: the first and the last row number, whether each after the first
// followed the one before, and whether the last holds the text looked for.
struct XmlPartCheck::Parts final : XmlContentHandler {
    Parts(const QByteArray &name, const SheetEnd *sheet)
        : name(name), sheet(sheet), lastText(sheet ? sheet->lastText.toStdString() : std::string()),
          checker(sheet ? this : nullptr, rowDepth)
    {
    }

    bool startElement(const XmlStartTag &tag) override
    {
        if (tag.depth == rowDepth) {
            if (tag.name == "row") {
                const std::string_view *written = tag.attribute("r");
                const int r = written ? QByteArray::fromStdString(XmlChecker::resolveReferences(*written)).toInt() : 0;
                if (first == 0)
                    first = r;
                else
                    inTurn = inTurn && r == last + 1;
                last = r;
                lastHasText = false;
            }
            return false;
        }
        if (tag.name != "t")
            return false;
        current.clear();
        return true;
    }
    void text(std::string_view piece) override
    {
        // Beyond the length looked for the text can no longer be it.
        if (current.size() <= lastText.size())
            current.append(piece.substr(0, lastText.size() + 1 - current.size()));
    }
    void endOfText() override
    {
        if (current == lastText)
            lastHasText = true;
    }

    QByteArray name;
    const SheetEnd *sheet;
    std::string lastText; // UTF-8
    std::string current;  // the text of the `t` element being read
    int first = 0;
    int last = 0;
    bool inTurn = true;
    bool lastHasText = false;
    XmlChecker checker;
};

XmlPartCheck::XmlPartCheck(const QByteArray &name, const SheetEnd *sheet) : d_(std::make_unique<Parts>(name, sheet)) {}

XmlPartCheck::~XmlPartCheck() = default;

void XmlPartCheck::add(const char *data, qsizetype n)
{
    d_->checker.add(data, std::size_t(n));
}

Status XmlPartCheck::finish()
{
    Parts &p = *d_;
    const QString name = QString::fromUtf8(p.name);
    const XmlChecker::Fault fault = p.checker.finish();
    if (fault != XmlChecker::Fault::None && fault != XmlChecker::Fault::CutShort) {
        const QString where = QStringLiteral("%1, bayt %2")
                                  .arg(QString::fromUtf8(XmlChecker::describe(fault)))
                                  .arg(p.checker.faultOffset());
        return Status::failure(QStringLiteral("yazılan dosya bozuk (%1: %2)").arg(name, where));
    }
    if (fault == XmlChecker::Fault::CutShort
        || (p.sheet && (p.first != 1 || !p.inTurn || p.last != p.sheet->lastRow || !p.lastHasText)))
        return Status::failure(QStringLiteral("yazılan dosya eksik kaldı, disk dolu olabilir (%1)").arg(name));
    return Status::success();
}

} // namespace tezra::lists
