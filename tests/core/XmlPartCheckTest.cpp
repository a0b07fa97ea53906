/*
 * Builds small XML parts, feeds them to lists::XmlPartCheck in pieces and compares the status it
 * finishes with against the exact message expected, where an empty message means the part is
 * whole. With a SheetEnd, the rows and the closing text of the sheet are checked too; with a null
 * one only the markup counts. Row and text faults share the message of a part cut short, while
 * broken markup has its own, with a byte offset.
 */
#include "lists/WorkbookCheck.h"
#include "lists/XmlPartCheck.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tezra;

namespace {

const QByteArray sheetPart("xl/worksheets/sheet1.xml");

// A sheet part whose sheetData holds `rows` as written.
QByteArray sheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:B3\"/>"
           "<sheetData>"
           + rows + "</sheetData><pageMargins left=\"0.3\"/></worksheet>";
}

// The text goes in unescaped, so a case can pass references, CDATA or broken markup through it.
// The number also names the cells: row(2) holds A2 and B2.
QByteArray row(int r, const QByteArray &text = "Ali")
{
    const QByteArray n = QByteArray::number(r);
    return "<row r=\"" + n + "\" spans=\"1:2\"><c r=\"A" + n + "\" s=\"1\"><v>" + n + "</v></c><c r=\"B" + n
           + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
}

Status check(const QByteArray &name, const QByteArray &part, const lists::SheetEnd *end, qsizetype piece)
{
    lists::XmlPartCheck checker(name, end);
    // The last piece may be shorter: 18 bytes in pieces of 7 arrive as 7, 7 and 4. An empty part
    // never reaches add(), so finish() alone must notice that nothing came.
    for (qsizetype at = 0; at < part.size(); at += piece)
        checker.add(part.constData() + at, std::min(piece, part.size() - at));
    return checker.finish();
}

TEST(XmlPartCheck, ASheetHoldsItsRowsOnceInOrderAndEndsWithTheText)
{
    const QString cutShort = QStringLiteral("yazılan dosya eksik kaldı, disk dolu olabilir (xl/worksheets/sheet1.xml)");
    const QByteArray first = row(1) + row(2);
    struct Case {
        const char *what;
        QByteArray part;
        QString lastText;
        QString message; // empty: whole
    };
    // In "too few rows" the text asked for is that of row 2, so only the row number is wrong.
    // Taking 20 bytes off the end cuts inside the pageMargins tag, after three complete rows. In
    // the damaged part the first wrong closing tag stands in row 1, at byte 257 counted from zero.
    const QList<Case> cases{
        {"whole", sheet(first + row(3, "Ortalamalar")), QStringLiteral("Ortalamalar"), QString()},
        {"the text with references", sheet(first + row(3, "Ortalama&#108;a&#x72;")), QStringLiteral("Ortalamalar"),
         QString()},
        {"the text in CDATA and pieces", sheet(first + row(3, "Orta<![CDATA[lama]]>lar")),
         QStringLiteral("Ortalamalar"), QString()},
        {"Turkish letters and escaped markup", sheet(first + row(3, "Ortalamalar &lt;ğüşİ&gt;")),
         u"Ortalamalar <ğüşİ>"_qs, QString()},
        {"the text in the last row's second cell",
         sheet(first + "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>x</t></is></c><c r=\"B3\" "
                       "t=\"inlineStr\"><is><t>Ortalamalar</t></is></c></row>"),
         QStringLiteral("Ortalamalar"), QString()},
        {"the text missing", sheet(first + row(3)), QStringLiteral("Ortalamalar"), cutShort},
        {"the text longer", sheet(first + row(3, "Ortalamalar2")), QStringLiteral("Ortalamalar"), cutShort},
        {"the text a prefix", sheet(first + row(3, "Ortalama")), QStringLiteral("Ortalamalar"), cutShort},
        {"the text in an earlier row only", sheet(row(1) + row(2, "Ortalamalar") + row(3)),
         QStringLiteral("Ortalamalar"), cutShort},
        {"the text outside a t element",
         sheet(first + "<row r=\"3\"><c r=\"A3\"><v>Ortalamalar</v></c></row>"), QStringLiteral("Ortalamalar"),
         cutShort},
        {"a row missing", sheet(row(1) + row(3, "Ortalamalar")), QStringLiteral("Ortalamalar"), cutShort},
        {"rows out of order", sheet(row(2) + row(1) + row(3, "Ortalamalar")), QStringLiteral("Ortalamalar"),
         cutShort},
        {"a row twice", sheet(first + row(2) + row(3, "Ortalamalar")), QStringLiteral("Ortalamalar"), cutShort},
        {"too few rows", sheet(first), QStringLiteral("Ali"), cutShort},
        {"rows past the last", sheet(first + row(3, "Ortalamalar") + row(4, "Ortalamalar")),
         QStringLiteral("Ortalamalar"), cutShort},
        {"a row without its number", sheet(first + "<row><c><is><t>Ortalamalar</t></is></c></row>"),
         QStringLiteral("Ortalamalar"), cutShort},
        {"no rows at all", sheet(QByteArray()), QStringLiteral("Ortalamalar"), cutShort},
        {"the part cut short", sheet(first + row(3, "Ortalamalar")).chopped(20), QStringLiteral("Ortalamalar"),
         cutShort},
        {"the part damaged", sheet(first + row(3, "Ortalamalar")).replace("</is>", "</si>"),
         QStringLiteral("Ortalamalar"),
         QStringLiteral("yazılan dosya bozuk (xl/worksheets/sheet1.xml: kapanış etiketi açık öğeye uymuyor, bayt 257)")},
    };
    for (const Case &c : cases) {
        const lists::SheetEnd end{sheetPart, 3, c.lastText};
        // The first size hands the part over in one call; single bytes split tags, references and
        // the two-byte Turkish letters. The message must not change with the size, so its offset
        // has to count from the start of the part, not of the piece.
        for (qsizetype piece : {c.part.size() + 1, qsizetype(1), qsizetype(7)}) {
            const Status status = check(sheetPart, c.part, &end, piece);
            EXPECT_EQ(status.message(), c.message) << c.what << ", in pieces of " << piece;
            EXPECT_EQ(status.ok(), c.message.isEmpty()) << c.what;
        }
    }
}

TEST(XmlPartCheck, OtherPartsNeedOnlyBeWellFormed)
{
    const QByteArray name("xl/styles.xml");
    // The repeated attribute is reported where its tag starts: <styleSheet> fills bytes 0 to 11,
    // so <fonts begins at 12.
    const struct {
        const char *what;
        QByteArray part;
        QString message;
    } cases[] = {
        {"rows are not counted", sheet(row(5)), QString()},
        {"well-formed", "<?xml version=\"1.0\"?><styleSheet><fonts count=\"1\"/></styleSheet>", QString()},
        {"damaged", "<styleSheet><fonts count=\"1\" count=\"2\"/></styleSheet>",
         QStringLiteral("yazılan dosya bozuk (xl/styles.xml: bir etikette iki kez yazılmış öznitelik, bayt 12)")},
        {"empty", QByteArray(), QStringLiteral("yazılan dosya eksik kaldı, disk dolu olabilir (xl/styles.xml)")},
        {"cut short", "<styleSheet><fonts",
         QStringLiteral("yazılan dosya eksik kaldı, disk dolu olabilir (xl/styles.xml)")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(name, c.part, nullptr, 3).message(), c.message) << c.what;
}

} // namespace
