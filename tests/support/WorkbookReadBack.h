#pragma once

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tezra::test {

// A workbook read back by Debian's python3-openpyxl (run as /usr/bin/python3) through
// tests/support/xlsx_dump.py: its cells with formulas, stored values and formats, the column
// widths and row heights as stored, the page set-up and the pictures.
class WorkbookReadBack {
public:
    // Whether /usr/bin/python3 can import openpyxl; tests that read a workbook back skip
    // where it cannot.
    static bool available()
    {
        static const bool found = [] {
            if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
                return false;
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        }();
        return found;
    }

    explicit WorkbookReadBack(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(TEZRA_SOURCE_DIR "/tests/support/xlsx_dump.py"), path});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            error = QString::fromUtf8(p.readAllStandardError());
            return;
        }
        QJsonParseError parse;
        root = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse).object();
        ok = parse.error == QJsonParseError::NoError;
        if (!ok)
            error = parse.errorString();
    }

    // A cell by its name ("D34"); an empty object when the file does not hold it.
    QJsonObject cell(const QString &name) const { return root[u"cells"].toObject()[name].toObject(); }
    bool hasCell(const QString &name) const { return root[u"cells"].toObject().contains(name); }
    // The stored value of a cell: a number, a text, or null.
    QJsonValue value(const QString &name) const { return cell(name)[u"value"]; }
    QString text(const QString &name) const { return value(name).toString(); }
    double number(const QString &name) const { return value(name).toDouble(); }
    QString formula(const QString &name) const { return cell(name)[u"formula"].toString(); }
    QStringList cellNames() const { return root[u"cells"].toObject().keys(); }
    // The stored width of a column ("D"), or -1 when it has none of its own.
    double width(const QString &column) const { return root[u"widths"].toObject()[column].toDouble(-1); }
    double height(int row) const { return root[u"heights"].toObject()[QString::number(row)].toDouble(-1); }
    QJsonObject margins() const { return root[u"margins"].toObject(); }
    QJsonArray pictures() const { return root[u"pictures"].toArray(); }
    QJsonValue operator[](const char16_t *key) const { return root[QStringView(key)]; }

    QJsonObject root;
    bool ok = false;
    QString error;
};

} // namespace tezra::test
