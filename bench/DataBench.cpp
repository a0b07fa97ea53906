// The data layer on exams of the largest size the program meets ("tezra_bench data [ROWS]").
// The passes, on a multi-course results table of ROWS rows (100,000 when not given):
//   0. the same rows through the row writer of the long runs, into a table of their own, and
//      the engine alone (one prepared insert, the indexes made after the rows) for reference;
//   1. store every row with all 114 fields, in one transaction, into the table with its ten
//      indexes;
//   2. walk the rows in the order of E_Adi (Turkish text order) and of E_KPPUAN, reading
//      three fields of each;
//   3. a findFirst/findNext loop through every row of the exam, reading a field of each;
//   4. the evaluation's ranking pass: E_KPPUAN from the last row backwards, writing der_KPS;
//   5. 10,000 seeks by exam number on sabit of 400 exams, reading a field of each found row;
//   6. empty the table row by row, in one transaction;
// and the peak memory of the whole run.
#include "base/TurkishText.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/StoredTables.h"

#include "Bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace tezra;
using namespace tezra::data;
using namespace tezra::bench;

namespace {

// Names that exercise the Turkish order: capitals and small letters, dotted and dotless i.
QString randomName(std::mt19937 &rng)
{
    static const char16_t *syllables[] = {u"Ay", u"şe", u"Öz", u"tü", u"rk", u"Çe", u"lik", u"Iş", u"ık", u"İl",
                                          u"ker", u"Ğü", u"ven", u"Ün", u"al", u"Şa", u"hin", u"ka", u"ya", u"Do",
                                          u"ğan", u"ıl", u"dı", u"rım", u"Er", u"dem", u"Ko", u"ç", u"Bü", u"lent"};
    std::uniform_int_distribution<int> pick(0, int(std::size(syllables)) - 1);
    std::uniform_int_distribution<int> count(3, 6);
    QString name;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        if (i == n / 2)
            name += u' ';
        name += QString::fromUtf16(syllables[pick(rng)]);
    }
    return name.left(20);
}

void runDataBench(int rows)
{
    if (rows <= 0)
        rows = 100000;
    QTemporaryDir dir;
    if (!usable(dir))
        return;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sinav.db"));
    check(createShippedDatabase(path, ShippedDatabase::Multi), "shipped database");
    Result<std::unique_ptr<Database>> opened = Database::open(path);
    check(opened.status(), "open");
    std::unique_ptr<Database> db = opened.take();
    const QString table = resultsTableName(QStringLiteral("1"));
    check(CreateMultiCourseResultsTable(*db, table), "results table");

    std::printf("tezra_bench: %d multi-course results rows, one core\n", rows);

    std::mt19937 rng(1919);
    XorShift quick;
    QList<QString> names;
    for (int i = 0; i < 20000; ++i)
        names.append(randomName(rng));
    QList<QString> answers;
    for (int i = 0; i < 64; ++i) {
        QString a;
        for (int k = 0; k < 250; ++k)
            a += QChar(u"ABCDEabcde "[std::uniform_int_distribution<int>(0, 10)(rng)]);
        answers.append(a);
    }
    const QList<FieldDef> &fields = multiCourseResultsFields();
    // What each field receives, worked out once so that the loop measures the data layer.
    enum class Kind { Exam, Name, Number, Answers, Letter, Score, Count };
    std::vector<Kind> kinds;
    for (const FieldDef &f : fields) {
        if (f.type == FieldType::Text)
            kinds.push_back(f.name == u"s_no"       ? Kind::Exam
                            : f.name == u"E_Adi"    ? Kind::Name
                            : f.name == u"E_Grno"   ? Kind::Number
                            : f.name == u"E_CEVSOS" ? Kind::Answers
                                                    : Kind::Letter);
        else if (f.name.endsWith(u"PUAN") || f.name.startsWith(u"der_"))
            kinds.push_back(Kind::Score);
        else
            kinds.push_back(Kind::Count);
    }
    const QString exam = QStringLiteral("1");

    QElapsedTimer timer;
    // 0. The same rows through the row writer, into a results table of their own, then by the
    // engine alone. The values come from the same generator in the same way.
    {
        // Each writes a file of its own from empty, so that neither reuses the pages of the other.
        const QString ownPath = QDir(dir.path()).filePath(QStringLiteral("writer.db"));
        check(createShippedDatabase(ownPath, ShippedDatabase::Multi), "writer's database");
        Result<std::unique_ptr<Database>> ownOpened = Database::open(ownPath);
        check(ownOpened.status(), "open writer's database");
        std::unique_ptr<Database> ownDb = ownOpened.take();
        Database &wdb = *ownDb;
        const QString own = resultsTableName(QStringLiteral("1"));
        check(CreateMultiCourseResultsTable(wdb, own), "writer's table");
        XorShift local;
        const auto writeRows = [&](const QString &table) {
            Result<std::unique_ptr<RowWriter>> opened = RowWriter::open(wdb, table);
            check(opened.status(), "row writer");
            RowWriter &w = **opened;
            for (int r = 0; r < rows; ++r) {
                for (int k = 0; k < int(fields.size()); ++k) {
                    switch (kinds[std::size_t(k)]) {
                    case Kind::Exam: w.setText(k, exam); break;
                    case Kind::Name: w.setText(k, names.at(local.below(int(names.size())))); break;
                    case Kind::Number: w.setText(k, QString::number(20240000 + r)); break;
                    case Kind::Answers: w.setText(k, answers.at(r % answers.size())); break;
                    case Kind::Letter: w.setText(k, QString(QChar(u'A' + local.below(5)))); break;
                    case Kind::Score: w.setNumber(k, local.below(12000) / 100.0); break;
                    case Kind::Count: w.setInteger(k, local.below(41)); break;
                    }
                }
                check(w.addRow(), "addRow");
            }
        };
        timer.start();
        check(wdb.beginTransaction(), "begin");
        writeRows(own);
        double added = timer.nsecsElapsed() / 1e9;
        check(wdb.commit(), "commit");
        double total = timer.nsecsElapsed() / 1e9;
        report("row writer: store rows (114 fields, 10 indexes, one transaction)", total, 1.6);
        std::printf("%-58s %8.3f s\n", "  of which adding the rows", added);
        std::printf("%-58s %8.3f s\n", "  of which the commit (indexes made again, file synced)", total - added);

        // A re-evaluation: the same number of rows into a replacement that takes the table's place.
        timer.start();
        check(wdb.beginTransaction(), "begin");
        Result<QString> replacement = wdb.createReplacement(own);
        check(replacement.status(), "replacement");
        writeRows(*replacement);
        added = timer.nsecsElapsed() / 1e9;
        check(wdb.replaceTable(own, *replacement), "replace");
        const double swapped = timer.nsecsElapsed() / 1e9;
        check(wdb.commit(), "commit");
        total = timer.nsecsElapsed() / 1e9;
        report("row writer: the same rows into a replacement, swapped in", total, 1.8);
        std::printf("%-58s %8.3f s\n", "  of which adding the rows", added);
        std::printf("%-58s %8.3f s\n", "  of which the swap (drop, rename, ten indexes)", swapped - added);
        std::printf("%-58s %8.3f s\n", "  of which the commit (file synced)", total - swapped);
        if (!wdb.tableDef(own) || wdb.tableDef(own)->indexes.size() != multiCourseResultsIndexes().size())
            fail("the replacement lost its indexes");
        ownDb.reset();
        QFile::remove(ownPath);

        // The engine alone: the table without indexes, one prepared insert with typed values,
        // then the ten indexes and the commit.
        const QString barePath = QDir(dir.path()).filePath(QStringLiteral("engine.db"));
        const QString bare = resultsTableName(QStringLiteral("1"));
        {
            check(createShippedDatabase(barePath, ShippedDatabase::Multi), "engine's database");
            Result<std::unique_ptr<Database>> bareDb = Database::open(barePath);
            check(bareDb.status(), "open engine's database");
            check((*bareDb)->createTable(bare, fields), "engine's table");
        }
        sqlite3 *raw = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(barePath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("raw open");
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=-32768; PRAGMA secure_delete=FAST", nullptr,
                     nullptr, nullptr);
        QStringList columns;
        QStringList params;
        for (const FieldDef &f : fields) {
            columns.append(quoted(f.name));
            params.append(QStringLiteral("?"));
        }
        const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoted(bare), columns.join(u','), params.join(u','))
                                      .toUtf8();
        XorShift again;
        timer.start();
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw, insert.constData(), -1, &stmt, nullptr);
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < int(fields.size()); ++k) {
                QString text;
                switch (kinds[std::size_t(k)]) {
                case Kind::Exam: text = exam; break;
                case Kind::Name: text = names.at(again.below(int(names.size()))); break;
                case Kind::Number: text = QString::number(20240000 + r); break;
                case Kind::Answers: text = answers.at(r % answers.size()); break;
                case Kind::Letter: text = QString(QChar(u'A' + again.below(5))); break;
                case Kind::Score: sqlite3_bind_double(stmt, k + 1, double(float(again.below(12000) / 100.0))); continue;
                case Kind::Count: sqlite3_bind_int(stmt, k + 1, again.below(41)); continue;
                }
                sqlite3_bind_text16(stmt, k + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(stmt) != SQLITE_DONE)
                fail("raw insert");
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        const double inserted = timer.nsecsElapsed() / 1e9;
        for (const IndexDef &index : multiCourseResultsIndexes()) {
            QStringList on;
            for (const QString &f : index.fields)
                on.append(quoted(f));
            const QByteArray sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                       .arg(quoted(bare + u'.' + index.name), quoted(bare), on.join(u','))
                                       .toUtf8();
            if (sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                fail("raw index");
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        const double engine = timer.nsecsElapsed() / 1e9;
        report("for reference, the engine alone (insert, ten indexes, commit)", engine, 0);
        std::printf("%-58s %8.3f s\n", "  of which inserting the rows", inserted);
        sqlite3_close(raw);
        QFile::remove(barePath);
    }

    // 1. Store every row with all its fields in one transaction.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check(db->beginTransaction(), "begin");
        for (int r = 0; r < rows; ++r) {
            check((*rs)->addNew(), "addNew");
            for (qsizetype k = 0; k < fields.size(); ++k) {
                const QString &name = fields.at(k).name;
                Status s;
                switch (kinds[k]) {
                case Kind::Exam: s = (*rs)->setValue(name, exam); break;
                case Kind::Name: s = (*rs)->setValue(name, names.at(quick.below(int(names.size())))); break;
                case Kind::Number: s = (*rs)->setValue(name, QString::number(20240000 + r)); break;
                case Kind::Answers: s = (*rs)->setValue(name, answers.at(r % answers.size())); break;
                case Kind::Letter: s = (*rs)->setValue(name, QString(QChar(u'A' + quick.below(5)))); break;
                case Kind::Score: s = (*rs)->setValue(name, quick.below(12000) / 100.0); break;
                case Kind::Count: s = (*rs)->setValue(name, quick.below(41)); break;
                }
                check(s, "setValue");
            }
            check((*rs)->update(), "update");
        }
        const double added = timer.nsecsElapsed() / 1e9;
        check(db->commit(), "commit");
        const double total = timer.nsecsElapsed() / 1e9;
        report("store rows (114 fields, 10 indexes, one transaction)", total, 2.5);
        std::printf("%-58s %8.3f s\n", "  of which adding the rows", added);
        std::printf("%-58s %8.3f s\n", "  of which the commit (indexes made again, file synced)", total - added);
        std::printf("%-58s %8.1f MB\n", "  database file", QFileInfo(path).size() / 1048576.0);
    }


    // 2. Walk the rows in two index orders, reading a few fields of each.
    for (const QString &index : {QStringLiteral("E_Adi"), QStringLiteral("E_KPPUAN")}) {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check((*rs)->setIndex(index), "setIndex");
        const double selected = timer.nsecsElapsed() / 1e9;
        int seen = 0;
        double sum = 0;
        qsizetype letters = 0;
        for (Status s = (*rs)->moveFirst(); !(*rs)->eof(); s = (*rs)->moveNext()) {
            sum += (*rs)->value(QStringLiteral("E_KPPUAN")).toDouble();
            letters += (*rs)->value(QStringLiteral("E_Adi")).toString().size();
            letters += (*rs)->value(QStringLiteral("E_Grno")).toString().size();
            ++seen;
        }
        const QByteArray what = QStringLiteral("walk in %1 order (index selection included)").arg(index).toUtf8();
        report(what.constData(), timer.nsecsElapsed() / 1e9, 0.5);
        std::printf("%-58s %8.3f s\n", "  of which selecting the index", selected);
        // Not timed: the walk gave every row, in order.
        int wrong = 0;
        QVariant previous;
        for (Status s = (*rs)->moveFirst(); !(*rs)->eof(); s = (*rs)->moveNext()) {
            const QVariant v = (*rs)->value(index);
            if (previous.isValid()) {
                const bool inOrder = index == u"E_Adi" ? text::compareTurkish(previous.toString(), v.toString()) <= 0
                                                       : previous.toDouble() <= v.toDouble();
                wrong += inOrder ? 0 : 1;
            }
            previous = v;
        }
        if (seen != rows || wrong != 0 || letters == 0 || sum <= 0) {
            std::fprintf(stderr, "walk in %s order: %d rows, %d out of order\n", qPrintable(index), seen, wrong);
            fail("the pass came out wrong");
        }
    }

    // 3. A search loop through every row of the exam, as the evaluation walks its sheets.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        int found = 0;
        qsizetype letters = 0;
        for (check((*rs)->findFirst(QStringLiteral("s_no"), exam), "findFirst"); !(*rs)->noMatch();
             check((*rs)->findNext(QStringLiteral("s_no"), exam), "findNext")) {
            letters += (*rs)->value(QStringLiteral("E_Grno")).toString().size();
            ++found;
        }
        report("findFirst and findNext through every row of the exam", timer.nsecsElapsed() / 1e9, 0.5);
        if (found != rows || letters == 0) {
            std::fprintf(stderr, "the search found %d rows\n", found);
            fail("the pass came out wrong");
        }
    }

    // 4. The ranking pass of the evaluation: from the highest score down, write the rank.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check(db->beginTransaction(), "begin");
        check((*rs)->setIndex(QStringLiteral("E_KPPUAN")), "setIndex");
        int rank = 0;
        for (Status s = (*rs)->moveLast(); !(*rs)->bof(); s = (*rs)->movePrevious()) {
            check((*rs)->edit(), "edit");
            check((*rs)->setValue(QStringLiteral("der_KPS"), ++rank), "setValue");
            check((*rs)->update(), "update");
        }
        check(db->commit(), "commit");
        report("ranking pass (E_KPPUAN from the last row, der_KPS)", timer.nsecsElapsed() / 1e9, 0);
        if (rank != rows) {
            std::fprintf(stderr, "ranking saw %d rows\n", rank);
            fail("the pass came out wrong");
        }
    }

    // 5. Seeks on the exam definitions by exam number.
    {
        Result<std::unique_ptr<Recordset>> sabit = db->openTable(QStringLiteral("sabit"));
        check(sabit.status(), "open sabit");
        const int exams = 400;
        check(db->beginTransaction(), "begin");
        for (int i = 1; i <= exams; ++i) {
            check((*sabit)->addNew(), "addNew");
            check((*sabit)->setValue(QStringLiteral("S_NO"), QString::number(i)), "S_NO");
            check((*sabit)->setValue(QStringLiteral("TARIH"), QStringLiteral("01.02.2024")), "TARIH");
            check((*sabit)->setValue(QStringLiteral("der_adi"), QStringLiteral("Tıp Fakültesi")), "der_adi");
            check((*sabit)->update(), "update");
        }
        check(db->commit(), "commit");
        check((*sabit)->setIndex(QStringLiteral("S_NO")), "setIndex");
        std::uniform_int_distribution<int> exam(1, exams + 20);
        int found = 0;
        timer.start();
        for (int i = 0; i < 10000; ++i) {
            check((*sabit)->seek({QString::number(exam(rng))}), "seek");
            if (!(*sabit)->noMatch())
                found += (*sabit)->value(QStringLiteral("TARIH")).toString().size() > 0;
        }
        report("10,000 seeks on sabit by exam number (400 exams)", timer.nsecsElapsed() / 1e9, 0.1);
        if (found == 0) {
            std::fprintf(stderr, "seeks found nothing\n");
            fail("the pass came out wrong");
        }
    }

    // 6. Emptying the results table row by row, as the evaluation does before it refills it.
    {
        Result<std::unique_ptr<Recordset>> rs = db->openTable(table);
        check(rs.status(), "open results");
        timer.start();
        check(db->beginTransaction(), "begin");
        int deleted = 0;
        for (Status s = (*rs)->moveFirst(); !(*rs)->eof(); s = (*rs)->moveNext()) {
            check((*rs)->deleteCurrent(), "delete");
            ++deleted;
        }
        check(db->commit(), "commit");
        report("empty the table row by row (one transaction)", timer.nsecsElapsed() / 1e9, 0);
        if (deleted != rows || (*rs)->recordCount() != 0) {
            std::fprintf(stderr, "emptying deleted %d rows, %d left\n", deleted, (*rs)->recordCount());
            fail("the pass came out wrong");
        }
    }

    reportPeakMemory(300);
}

const bool registered = add({"data", "the data layer on a large results table", runDataBench});

} // namespace
