// Every include of one of our headers under src/ must follow the layers of src/layers.txt
// and the split into the core, Gui and UI libraries that CMakeLists.txt makes by file name.

#include "support/Printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

enum class Library { Core, Gui, Ui };

Library libraryOf(const QString &path)
{
    // A path counts as UI code by the end of its file name or by a Qt prefix followed by letters
    // alone: exams/ExamSelectorFrame.h matches through Frame.h, widgets/QtUserInterface.h through
    // the prefix, and base/UserInterface.h matches neither.
    static const QRegularExpression ui(QStringLiteral("(Window|Frame|Dialog|Widget)\\.(cpp|h)$|(^|/)Qt[A-Za-z]*\\.(cpp|h)$"));
    static const QRegularExpression gui(QStringLiteral("(^|/)Gui[A-Za-z]*\\.(cpp|h)$"));
    // The order settles a name that fits both patterns: GuiPreviewDialog.cpp would count as Ui.
    if (ui.match(path).hasMatch())
        return Library::Ui;
    if (gui.match(path).hasMatch())
        return Library::Gui;
    return Library::Core;
}

struct Layer {
    // Position among the accepted lines of the file, counted from 0. Two folders never share a
    // rank, so equal ranks mean the same folder.
    int rank = 0;
    QString kind; // floor, feature or top
};

struct Layers {
    QHash<QString, Layer> folders;
    // Empty after a good read. After a bad line the folders read before it remain, so a caller
    // checks this field before it uses the ranks.
    QString error;
};

Layers readLayers(const QString &file)
{
    Layers layers;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        layers.error = QStringLiteral("cannot read ") + file;
        return layers;
    }
    int rank = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Runs of spaces are skipped but a tab does not separate, so a line with a tab between its
        // two words is refused as one word.
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 2 || !QStringList{QStringLiteral("floor"), QStringLiteral("feature"), QStringLiteral("top")}.contains(words[0])) {
            layers.error = QStringLiteral("bad line: ") + line;
            return layers;
        }
        // Blank lines and # lines never get here, so they use up no rank. A folder listed twice
        // keeps its later entry, as insert replaces.
        layers.folders.insert(words[1], Layer{rank++, words[0]});
    }
    return layers;
}

// Why the include of `target` from `source` (both paths under src/) breaks the rule, or
// nothing when it keeps it.
std::optional<QString> violation(const Layers &layers, const QString &source, const QString &target)
{
    const QString sourceFolder = source.section(u'/', 0, 0);
    const QString targetFolder = target.section(u'/', 0, 0);
    const bool sourceIsTopLevel = !source.contains(u'/'); // main.cpp
    // This comes before the exemption for top-level sources, so even main.cpp may not include from
    // an unlisted folder.
    if (!layers.folders.contains(targetFolder))
        return QStringLiteral("includes a folder that src/layers.txt does not list");
    const Layer to = layers.folders.value(targetFolder);
    if (!sourceIsTopLevel) {
        if (!layers.folders.contains(sourceFolder))
            return QStringLiteral("lies in a folder that src/layers.txt does not list");
        const Layer from = layers.folders.value(sourceFolder);
        // An include may go down or stay in its folder. With base listed before data,
        // data/Database.cpp may include base/Status.h, but base/KeyCodes.cpp may not include
        // data/Database.h.
        if (to.rank > from.rank)
            return QStringLiteral("includes a higher layer");
        // Needed apart from the rank test: a top folder at rank 3 would otherwise be open to a
        // feature at rank 4.
        if (to.kind == QStringLiteral("top") && from.kind != QStringLiteral("top"))
            return QStringLiteral("includes the top folder");
        // A later feature may use the non-UI headers of an earlier one: sheets may include
        // exams/ExamSelection.h but not exams/ExamSelectorFrame.h. The test on both kinds leaves
        // the windows of floor folders open to features.
        if (to.kind == QStringLiteral("feature") && from.kind == QStringLiteral("feature") && to.rank < from.rank
            && libraryOf(target) == Library::Ui)
            return QStringLiteral("includes a window of an earlier feature");
    }
    if (sourceIsTopLevel)
        return std::nullopt; // the program itself links everything
    const Library a = libraryOf(source);
    const Library b = libraryOf(target);
    // The library split holds inside a single folder too, where the ranks are equal:
    // exams/ExamSelection.cpp may not include exams/ExamSelectorFrame.h.
    if (a == Library::Core && b != Library::Core)
        return QStringLiteral("core code includes Gui or UI code");
    if (a == Library::Gui && b == Library::Ui)
        return QStringLiteral("Gui code includes UI code");
    return std::nullopt;
}

const QString sourceDir = QStringLiteral(TEZRA_SOURCE_DIR "/src");

Layers theLayers()
{
    return readLayers(sourceDir + QStringLiteral("/layers.txt"));
}

} // namespace

TEST(Layering, EveryIncludeUnderSrcKeepsTheLayers)
{
    const Layers layers = theLayers();
    ASSERT_TRUE(layers.error.isEmpty()) << layers.error.toStdString();
    // Quoted paths that start with a lower-case folder count as edges; Qt's angle-bracket includes
    // do not. Capture 1 is the path without its quotes, the form violation() expects.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+/[^\"]+)\""));
    QStringList broken;
    int edges = 0;
    QDirIterator it(sourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString source = QDir(sourceDir).relativeFilePath(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        int lineNo = 0;
        while (!f.atEnd()) {
            ++lineNo;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(f.readLine()));
            if (!m.hasMatch())
                continue;
            ++edges;
            if (const auto why = violation(layers, source, m.captured(1)))
                broken << QStringLiteral("src/%1:%2: %3 (%4)").arg(source).arg(lineNo).arg(m.captured(1), *why);
        }
    }
    // If the walk found no files, the list of broken edges would be empty as well and the test
    // would pass without having checked anything.
    EXPECT_GT(edges, 50) << "the walk found too few includes; is TEZRA_SOURCE_DIR right?";
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

TEST(Layering, TheRuleRefusesEveryForbiddenKindOfEdge)
{
    const Layers layers = theLayers();
    ASSERT_TRUE(layers.error.isEmpty()) << layers.error.toStdString();
    struct Case {
        const char *source;
        const char *target;
        bool allowed;
    };
    // The paths are plain strings and need not exist on disk, but the ranks come from the real
    // src/layers.txt, so a new order there can change these answers.
    const Case cases[] = {
        {"data/Database.cpp", "base/Status.h", true},
        {"base/KeyCodes.cpp", "base/UserInterface.h", true},
        {"base/KeyCodes.cpp", "data/Database.h", false},
        {"data/Recordset.cpp", "services/DataStore.h", false},
        {"services/DataStore.cpp", "data/StoredTables.h", true},
        {"exams/ExamSelection.cpp", "services/DataStore.h", true},
        {"exams/ExamSelection.cpp", "app/MainWindow.h", false},
        {"exams/ExamSelection.cpp", "sheets/ReaderFile.h", false},
        {"sheets/ReaderFile.cpp", "exams/ExamSelection.h", true},
        {"sheets/KeyFrame.cpp", "exams/ExamSelectorFrame.h", false},
        {"exams/ExamSelectorFrame.cpp", "exams/ExamSelection.h", true},
        {"exams/ExamSelection.cpp", "exams/ExamSelectorFrame.h", false},
        {"exams/ExamSelection.cpp", "widgets/QtUserInterface.h", false},
        {"exams/ExamSelection.cpp", "widgets/GuiPictures.h", false},
        {"lists/GuiReportLayout.cpp", "widgets/GuiPictures.h", true},
        {"lists/GuiReportLayout.cpp", "widgets/QtUserInterface.h", false},
        {"app/MainWindow.cpp", "lists/ListMenuFrame.h", true},
        {"main.cpp", "app/MainWindow.h", true},
        {"extra/Thing.cpp", "base/Status.h", false},
        {"base/Thing.cpp", "extra/Thing.h", false},
    };
    for (const Case &c : cases) {
        const auto why = violation(layers, QString::fromLatin1(c.source), QString::fromLatin1(c.target));
        EXPECT_EQ(!why.has_value(), c.allowed) << c.source << " -> " << c.target << ": " << why.value_or(QString()).toStdString();
    }
}
