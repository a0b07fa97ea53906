#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tezra::lists {

struct SheetEnd;

// The parse of one XML part of a written workbook, fed as it is inflated, with Qt's
// QXmlStreamReader: the part must be well-formed to the end of its root element, and a sheet
// that must end a given way (SheetEnd) must hold its rows 1 to lastRow, each once and in
// order, the last with the text asked for.
//
// A sheet is large (about 2.6 KB a row) and its parse costs about as much as writing it, so
// the rows are parsed in pieces on up to four other cores: the part is cut just before a "<row "
// inside sheetData, each piece parsed as the content of an element of its own, and the rest
// of the part (all before sheetData's content and all after it) as one document. Every piece
// well-formed and the rest well-formed with an empty sheetData make the whole part
// well-formed; a cut in the wrong place (in a comment, say) makes a piece fail, never pass.
// Memory: up to two pieces of about 1 MB a thread at a time.
class XmlPartCheck {
public:
    XmlPartCheck(const QByteArray &name, const SheetEnd *sheet);
    ~XmlPartCheck();
    XmlPartCheck(const XmlPartCheck &) = delete;
    XmlPartCheck &operator=(const XmlPartCheck &) = delete;

    void add(const char *data, qsizetype n);
    // After the last byte: whether the part is whole.
    [[nodiscard]] Status finish();

private:
    struct Parts;
    std::unique_ptr<Parts> d_;
};

} // namespace tezra::lists
