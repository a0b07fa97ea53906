#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tezra::lists {

struct SheetEnd;

// The parse of one XML part of a written workbook, fed as it is inflated: the part must be a
// well-formed XML document to the end of its root element (base/XmlChecker, which reads it in
// constant memory at several hundred MB a second on one core), and a sheet that must end a
// given way (SheetEnd) must hold its rows 1 to lastRow (the `row` elements of
// worksheet/sheetData, by their `r` attribute), each once and in order, the last with a `t`
// element whose text is the text asked for. Only the elements from the rows' depth down reach
// the row count, and only their names and attributes as written, without a copy.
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
