#pragma once

// What a PDF written by the program reads as, through `pdftotext -layout`: what a user prints.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace tezra::test {

// The text of a PDF as `pdftotext -layout` reads it, its pages separated by form feeds;
// nothing when the tool is missing, and a text that says so when the tool fails.
inline std::optional<QString> pdfText(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF; empty when the tool is missing, one page saying so when it fails.
inline QStringList pdfPages(const QString &pdf)
{
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        return {};
    QStringList pages = text->split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of a text that hold something, blanks at the ends taken off and runs of blanks
// made one, so that a line reads as the columns follow each other.
inline QStringList textLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        const QString words = line.simplified();
        if (!words.isEmpty())
            out.append(words);
    }
    return out;
}

// The lines of all pages of a PDF (textLines); empty when the tool is missing.
inline QStringList pdfLines(const QString &pdf)
{
    const std::optional<QString> text = pdfText(pdf);
    return text ? textLines(*text) : QStringList();
}

} // namespace tezra::test
