#pragma once

// The program as the benchmarks run it: a user interface that answers from fields and never
// shows a window, a progress display that counts, and the main window's services over a real
// data store in a temporary program folder.

#include "Bench.h"
#include "base/UserInterface.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/StoredTables.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/GeneralSettings.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <cstring>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tezra::bench {

// Writes the three shipped databases into a program folder; ends the run when one fails.
inline void makeShippedDatabases(const QDir &folder)
{
    check(data::createShippedDatabase(folder.filePath(files::multiDatabase), data::ShippedDatabase::Multi), "sinav.db");
    check(data::createShippedDatabase(folder.filePath(files::singleDatabase), data::ShippedDatabase::Single), "dbs.db");
    check(data::createShippedDatabase(folder.filePath(files::placeholderDatabase), data::ShippedDatabase::Placeholder),
          "gecici.db");
}

// A temporary program folder of a run with the three shipped databases; false, with the run
// marked failed, when the folder could not be made.
inline bool makeProgramFolder(const QTemporaryDir &dir)
{
    if (!usable(dir))
        return false;
    makeShippedDatabases(QDir(dir.path()));
    return true;
}

class BenchInterface final : public UserInterface {
public:
    BenchInterface() { setUserInterface(this); }
    ~BenchInterface() override { setUserInterface(nullptr); }

    void message(const QString &text, MessageIcon, const QString &) override { messages.append(text); }
    Answer question(const QString &, Buttons, MessageIcon, const QString &) override { return answer; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return typed; }
    QString openFileName(const FileDialogRequest &) override { return file; }
    QString saveFileName(const FileDialogRequest &) override { return QString(); }
    void endProgram(int) override {}
    void setBusy(bool) override {}
    void processEvents() override
    {
        ++pumps;
        if (pumpEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    // What the dialogs answer.
    QString file;
    std::optional<QString> typed;
    Answer answer = Answer::Cancel;
    // Whether a pump lets the real event queue run (as the program's does).
    bool pumpEvents = true;

    QStringList messages;
    long pumps = 0;
};

class CountingProgress final : public ProgressDisplay {
public:
    ProgressState &state() override { return state_; }
    void start() override {}
    void showPercent() override { ++shown; }
    void hide() override {}
    long shown = 0;

private:
    ProgressState state_;
};

class BenchServices final : public MainServices {
public:
    BenchServices(const QString &folder, ExamMode mode) : folder_(folder), mode_(mode), store_(folder) {}
    bool open() { return store_.open(); }
    // open(); false, with the run marked failed (why), when the data store did not open.
    bool openOrFail(const char *why = "the data store did not open")
    {
        if (open())
            return true;
        fail(why);
        return false;
    }

    ExamMode mode() const override { return mode_; }
    void lockMainMenus() override { locked_ = true; }
    void unlockMainMenus() override { locked_ = false; }
    bool menusLocked() const override { return locked_; }
    void updateCaption() override {}
    void setStatusText(const QString &text) override { status = text; }
    void repaintToolbar() override {}
    void setListSortChoices(const QString &, const QString &) override {}
    DataStore &store() override { return store_; }
    CurrentExamState &examState() override { return state; }
    const GeneralSettings &settings() const override { return generalSettings; }
    QString programFolder() const override { return folder_; }
    QString readerProgramCommand() const override { return QString(); }
    ProgressDisplay &progressDisplay() override { return progress; }
    void sabit_Click() override {}
    clsDialog &fileDialog() override { return dialog_; }

    CurrentExamState state;
    GeneralSettings generalSettings;
    CountingProgress progress;
    QString status;

private:
    QString folder_;
    ExamMode mode_;
    DataStore store_;
    clsDialog dialog_;
    bool locked_ = false;
};

// A multi-course reader file of that many sheets (Windows-1254 bytes, CR LF): Turkish names
// from a short list, numbers counting up from 20240000, booklets A to E, each answer one of
// the characters of `answers`. With a `marker`, every 10,000th sheet (from the 5,000th) has
// that name, so that a search has rare rows to find.
inline QByteArray multiCourseReaderFile(int sheets, const char *answers, const char *marker = nullptr)
{
    static const char *const names[] = {"\xC7" "A\xD0" "LAR \xDE\xDC" "KR\xDC", "AY\xDE" "E YILMAZ", "\xDD" "LKER I\xDEIK",
                                        "G\xDC" "L\xDE" "EN \xD6Z", "MEHMET \xC7" "EL\xDD" "K"};
    const int alphabet = int(std::strlen(answers));
    XorShift random;
    QByteArray file;
    file.reserve(qsizetype(sheets) * 283);
    for (int i = 0; i < sheets; ++i) {
        QByteArray line = QByteArray(marker && i % 10000 == 5000 ? marker : names[random.below(5)]).leftJustified(20, ' ');
        line += QByteArray::number(20240000 + i).leftJustified(10, ' ');
        line += char('A' + random.below(5));
        for (int q = 0; q < 250; ++q)
            line += answers[random.below(alphabet)];
        file += line + "\r\n";
    }
    return file;
}

// Fills the results table of a multi-course exam with `rows` rows of names made of Turkish
// syllables, numbers counting from `firstNumber`, the correct, wrong and score figures of
// courses 1 to 24, a total and a rank; ends the run when a step fails.
inline void fillMultiCourseResults(data::Database &db, const QString &examNo, int rows, int nameSyllables,
                                   qint64 firstNumber)
{
    const QString table = data::resultsTableName(examNo);
    check(data::CreateMultiCourseResultsTable(db, table), "results table");
    Result<std::unique_ptr<data::Recordset>> rs = db.openTable(table);
    check(rs.status(), "results table");
    static const char16_t *syllables[] = {u"Ay", u"şe", u"Öz", u"tü", u"rk", u"Çe", u"lik", u"Iş", u"ık", u"İl"};
    std::vector<int> positions;
    for (int k = 0; k < 24; ++k) {
        for (const char16_t *end : {u"D", u"Y", u"N"})
            positions.push_back((*rs)->fieldPosition(QStringLiteral("E_") + data::multiCourseStems()[k]
                                                     + QString::fromUtf16(end)));
    }
    const int number = (*rs)->fieldPosition(QStringLiteral("E_Grno"));
    const int name = (*rs)->fieldPosition(QStringLiteral("E_Adi"));
    const int total = (*rs)->fieldPosition(QStringLiteral("E_KPPUAN"));
    const int rank = (*rs)->fieldPosition(QStringLiteral("der_KPS"));
    XorShift quick;
    data::Transaction transaction(db);
    for (int i = 0; i < rows; ++i) {
        check((*rs)->addNew(), "addNew");
        QString n;
        for (int s = 0; s < nameSyllables; ++s)
            n += QString::fromUtf16(syllables[quick.below(10)]);
        check((*rs)->setValue(number, QString::number(firstNumber + i)), "E_Grno");
        check((*rs)->setValue(name, n), "E_Adi");
        double sum = 0;
        for (size_t p = 0; p < positions.size(); ++p) {
            const double v = p % 3 == 2 ? quick.below(400) / 4.0 : quick.below(40);
            sum += p % 3 == 2 ? v : 0;
            check((*rs)->setValue(positions[p], v), "course field");
        }
        check((*rs)->setValue(total, sum), "E_KPPUAN");
        check((*rs)->setValue(rank, (i * 7919) % rows + 1), "der_KPS");
        check((*rs)->update(), "update");
    }
    check(transaction.commit(), "commit");
}

} // namespace tezra::bench
