#include "lists/ExcelExport.h"

#include "base/Clock.h"
#include "base/KeyCodes.h"
#include "base/ProgramLauncher.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/StoredTables.h"
#include "lists/ListCatalogue.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "services/OwnConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>


namespace tezra::lists {

namespace messages {

QString noExam()
{
    return QStringLiteral("Sınav seçilmedi");
}

QString notEvaluated()
{
    return notEvaluatedMessage();
}

QString workbookNotWritten(const QString &path, const QString &reason)
{
    return QStringLiteral("Excel dosyası yazılamadı: ") + QDir::toNativeSeparators(path) + QStringLiteral(" (")
           + reason + QStringLiteral(")") + LineBreak
           + QStringLiteral("Geçici klasörde yer olduğunu ve yazılabildiğini denetleyip tekrar deneyin.");
}

QString resultsUnreadable(const QString &reason)
{
    return QStringLiteral("Sınav sonuçları okunamadı: ") + reason + LineBreak
           + QStringLiteral("Excel dosyası oluşturulmadı. Veritabanını denetleyip tekrar deneyin.");
}

QString workbookNotOpened(const QString &path)
{
    return QStringLiteral("Excel dosyasını açacak bir program başlatılamadı.") + LineBreak
           + QStringLiteral("Dosya şurada duruyor; bir hesap tablosu programıyla açın: ")
           + QDir::toNativeSeparators(path);
}

} // namespace messages

QString ExportAllCoursesToExcel(MainServices &services, const std::optional<QString> &sortIndex,
                                const ExcelExportOptions &options)
{
    const CurrentExamState &state = services.examState();
    if (state.multiCourseExamNo.isEmpty()) {
        ui().message(messages::noExam());
        return QString();
    }

    const QDir folder(services.programFolder());
    // An index the table lacks leaves the rows in stored order.
    OwnTable results = openOwnTable(folder.path(), ExamMode::Multi, data::resultsTableName(state.multiCourseExamNo),
                                    sortIndex);
    if (!results.table) {
        ui().message(messages::notEvaluated());
        return QString();
    }

    AllCoursesHeader header;
    header.today = clock().today();
    header.examDate = state.examDateMulti;
    for (int k = 1; k <= sheet::courses; ++k) {
        header.courseNames[k] = state.courseName(k);
        header.questionCounts[k] = state.course(k).questionCount;
    }
    const QString logo = folder.filePath(QStringLiteral("logo.bmp"));
    if (options.pictureToPng && QFileInfo(logo).isFile())
        header.logoPng = options.pictureToPng(logo);

    // A file of its own, never removed by the program: the spreadsheet program may hold it
    // open for as long as the user likes.
    const QString outputFolder = options.outputFolder.isEmpty() ? QDir::tempPath() : options.outputFolder;
    QTemporaryFile file(QDir(outputFolder).filePath(QStringLiteral("Tezra-Tum-Dersler-XXXXXX.xlsx")));
    file.setAutoRemove(false);
    if (!file.open()) {
        ui().message(messages::workbookNotWritten(outputFolder, file.errorString()));
        return QString();
    }
    const QString path = file.fileName();
    file.close();

    const Status written = writeAllCoursesWorkbook(path, header, *results.table);
    results = OwnTable();
    if (!written) {
        QFile::remove(path);
        ui().message(written.message());
        return QString();
    }
    if (!launcher().openWithDesktop(path))
        ui().message(messages::workbookNotOpened(path));
    return path;
}

} // namespace tezra::lists
