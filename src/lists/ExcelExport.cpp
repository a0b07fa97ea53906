#include "lists/ExcelExport.h"

#include "base/Clock.h"
#include "base/KeyCodes.h"
#include "base/ProgramLauncher.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/OrderedRows.h"
#include "data/StoredTables.h"
#include "lists/ListCatalogue.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "services/OwnConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>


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

namespace {

// The workbook is written under a working name and takes its name only once it is checked
// whole, so that an export killed on the way leaves no file that looks like a workbook. Each
// workbook is a file of its own, never removed by the program: the spreadsheet program may
// hold it open for as long as the user likes.
const QString finalPattern = QStringLiteral("Tezra-Tum-Dersler-XXXXXX.xlsx");
const QString workingSuffix = QStringLiteral(".part");
// The folder of the library's scratch files, beside the working file: the library makes each
// and unlinks it at once, and an export killed between the two would leave it in the
// temporary folder under a name of the library's.
const QString scratchSuffix = QStringLiteral(".d");
// A working file younger than this may belong to an export that has not locked it yet.
constexpr qint64 abandonedAfterSeconds = 60;

// The working file of the export: locked (flock) for as long as the export runs, so that
// another program's export at the same time leaves it alone; the lock ends with the process.
class WorkingFile {
public:
    Status make(const QDir &folder)
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            auto file = std::make_unique<QTemporaryFile>(folder.filePath(finalPattern + workingSuffix));
            file->setAutoRemove(false);
            if (!file->open())
                return Status::failure(file->errorString());
            const QString working = file->fileName();
            // That name is a workbook already, or the scratch folder of an export killed
            // under it is still there.
            if (QFileInfo::exists(working.chopped(workingSuffix.size())) || QFileInfo::exists(working + scratchSuffix)) {
                QFile::remove(working);
                continue;
            }
            if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0) {
                QFile::remove(working);
                return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
            }
            if (!QDir(folder).mkdir(QFileInfo(working + scratchSuffix).fileName())) {
                QFile::remove(working);
                return Status::failure(QStringLiteral("geçici klasör oluşturulamadı"));
            }
            file_ = std::move(file);
            working_ = working;
            return Status::success();
        }
        return Status::failure(QStringLiteral("dosya adı bulunamadı"));
    }
    ~WorkingFile()
    {
        if (!working_.isEmpty())
            QDir(scratchFolder()).removeRecursively();
    }
    const QString &workingPath() const { return working_; }
    QString scratchFolder() const { return working_ + scratchSuffix; }
    QString finalPath() const { return working_.chopped(workingSuffix.size()); }
    // Renames the working file to its final name; never over another file.
    Status giveFinalName()
    {
        if (!QFile::rename(working_, finalPath()))
            return Status::failure(QFileInfo::exists(finalPath()) ? QStringLiteral("aynı adda bir dosya var")
                                                                  : QStringLiteral("dosya adlandırılamadı"));
        return Status::success();
    }

private:
    std::unique_ptr<QTemporaryFile> file_; // holds the lock until the export ends
    QString working_;
};

// Removes the working files that earlier exports left when they were killed: those no export
// holds locked, and only once they are older than a moment; then the scratch folders whose
// working file is gone.
void removeAbandonedWorkingFiles(const QDir &folder)
{
    const QString pattern = QString(finalPattern).replace(QStringLiteral("XXXXXX"), QStringLiteral("*")) + workingSuffix;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo &info : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        if (info.lastModified().toUTC().secsTo(now) < abandonedAfterSeconds)
            continue;
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    for (const QFileInfo &info : folder.entryInfoList({pattern + scratchSuffix}, QDir::Dirs | QDir::Hidden)) {
        if (info.lastModified().toUTC().secsTo(now) >= abandonedAfterSeconds
            && !QFileInfo::exists(info.absoluteFilePath().chopped(scratchSuffix.size())))
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

QString ExportAllCoursesToExcel(MainServices &services, const std::optional<QString> &sortIndex,
                                const ExcelExportOptions &options)
{
    const CurrentExamState &state = services.examState();
    if (state.multiCourseExamNo.isEmpty()) {
        ui().message(messages::noExam());
        return QString();
    }

    const QDir folder(services.programFolder());
    // An index the table lacks leaves the rows in stored order. The rows are read through a
    // reader of their own: no recordset lists them.
    OwnTable results = openOwnTable(folder.path(), ExamMode::Multi, data::resultsTableName(state.multiCourseExamNo),
                                    sortIndex, OwnRows::DefinitionOnly);
    std::unique_ptr<data::OrderedRows> rows;
    if (results.db && (results.ok() || results.gap == OwnTable::Gap::Index)) {
        Result<std::unique_ptr<data::OrderedRows>> opened =
            data::OrderedRows::open(*results.db, results.definition.name, results.index, allCoursesRowFields());
        if (opened)
            rows = opened.take();
    }
    if (!rows) {
        ui().message(messages::notEvaluated());
        return QString();
    }

    // The rows are read in passes from the first to the last: a page cache of the usual size
    // would only hold pages the pass has left behind.
    results.db->execute(QStringLiteral("PRAGMA cache_size=-2048")).ignore();

    AllCoursesHeader header;
    header.today = clock().today();
    header.examDate = state.examDateMulti;
    for (int k = 1; k <= sheet::courses; ++k) {
        // The multi-course exam's own names: slot 1 of the shared names is the single-course
        // exam's once one was chosen.
        header.courseNames[k] = state.course(k).name;
        header.questionCounts[k] = state.course(k).questionCount;
    }
    const QString logo = folder.filePath(QStringLiteral("logo.bmp"));
    if (options.pictureToPng && QFileInfo(logo).isFile())
        header.logoPng = options.pictureToPng(logo);

    const QString outputFolder = options.outputFolder.isEmpty() ? QDir::tempPath() : options.outputFolder;
    removeAbandonedWorkingFiles(QDir(outputFolder));
    WorkingFile file;
    if (Status made = file.make(QDir(outputFolder)); !made) {
        ui().message(messages::workbookNotWritten(outputFolder, made.message()));
        return QString();
    }

    const Status written = writeAllCoursesWorkbook(file.workingPath(), header, ResultsSource{*rows}, file.scratchFolder());
    rows.reset();
    results = OwnTable();
    if (!written) {
        QFile::remove(file.workingPath());
        ui().message(written.message());
        return QString();
    }
    if (Status named = file.giveFinalName(); !named) {
        QFile::remove(file.workingPath());
        ui().message(messages::workbookNotWritten(file.finalPath(), named.message()));
        return QString();
    }
    const QString path = file.finalPath();
    if (!launcher().showWorkbook(path))
        ui().message(messages::workbookNotOpened(path));
    return path;
}

} // namespace tezra::lists
