#pragma once

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <ostream>

namespace tezra::test {

// A temporary folder for database files, with short ways to make, open and read them.
class DataFixture : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // A new, empty database file; fails the test when it cannot be made.
    std::unique_ptr<data::Database> create(const QString &name = QStringLiteral("test.db"))
    {
        Result<std::unique_ptr<data::Database>> db = data::Database::create(path(name));
        EXPECT_TRUE(db.ok()) << db.message().toStdString();
        return db.ok() ? db.take() : nullptr;
    }

    std::unique_ptr<data::Database> open(const QString &name = QStringLiteral("test.db"))
    {
        Result<std::unique_ptr<data::Database>> db = data::Database::open(path(name));
        EXPECT_TRUE(db.ok()) << db.message().toStdString();
        return db.ok() ? db.take() : nullptr;
    }

    static std::unique_ptr<data::Recordset> table(data::Database &db, const QString &name)
    {
        Result<std::unique_ptr<data::Recordset>> rs = db.openTable(name);
        EXPECT_TRUE(rs.ok()) << name.toStdString() << ": " << rs.message().toStdString();
        return rs.ok() ? rs.take() : nullptr;
    }

    QByteArray bytesOf(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

// Adds one row: values by field name, in the order given.
inline testing::AssertionResult addValues(data::Recordset &rs, const QList<std::pair<QString, QVariant>> &values)
{
    if (Status s = rs.addNew(); !s)
        return testing::AssertionFailure() << s.message().toStdString();
    for (const auto &[field, value] : values) {
        if (Status s = rs.setValue(field, value); !s)
            return testing::AssertionFailure() << field.toStdString() << ": " << s.message().toStdString();
    }
    if (Status s = rs.update(); !s)
        return testing::AssertionFailure() << s.message().toStdString();
    return testing::AssertionSuccess();
}

// The values of one field from the first row to the end, in the recordset's order.
inline QStringList columnTexts(data::Recordset &rs, const QString &field)
{
    QStringList values;
    for (Status s = rs.moveFirst(); s.ok() && !rs.eof(); s = rs.moveNext())
        values.append(rs.value(field).toString());
    return values;
}

// A field as "name Type", "name Text(n)", for comparing layouts field by field.
inline QString describe(const data::FieldDef &f)
{
    switch (f.type) {
    case data::FieldType::Text:
        return f.name + QStringLiteral(" Text(%1)").arg(f.size);
    case data::FieldType::Integer:
        return f.name + QStringLiteral(" Integer");
    case data::FieldType::Long:
        return f.name + QStringLiteral(" Long");
    case data::FieldType::Single:
        return f.name + QStringLiteral(" Single");
    case data::FieldType::Double:
        return f.name + QStringLiteral(" Double");
    }
    return f.name;
}

inline QStringList describe(const QList<data::FieldDef> &fields)
{
    QStringList out;
    for (const data::FieldDef &f : fields)
        out.append(describe(f));
    return out;
}

// Another program's connection to a database file; it never waits for a lock.
inline sqlite3 *otherProgram(const QString &file)
{
    sqlite3 *other = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    return other;
}

// The rows of a query as another program reads them from a database file, the columns of
// each row joined by the separator.
inline QStringList otherProgramRows(const QString &file, const char *sql, QChar separator = u'|')
{
    QStringList out;
    sqlite3 *other = otherProgram(file);
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(other, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
        out.append(row.join(separator));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(other);
    return out;
}

// Makes the first page of a table unreadable, as a damaged disk would: its page header is
// overwritten. The file's pages are of 8 KiB, like those of every database the program makes.
inline testing::AssertionResult damageTable(const QString &file, const char *table)
{
    qint64 page = -1;
    sqlite3 *other = otherProgram(file);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(other, "SELECT rootpage FROM sqlite_master WHERE name=?", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        page = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(other);
    if (page <= 1)
        return testing::AssertionFailure() << "no table " << table;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * 8192) || f.write(QByteArray(8, '\x7f')) != 8)
        return testing::AssertionFailure() << "cannot write " << file.toStdString();
    return testing::AssertionSuccess();
}

inline QStringList indexNames(const data::TableDef &def)
{
    QStringList out;
    for (const data::IndexDef &i : def.indexes)
        out.append(i.name);
    return out;
}

} // namespace tezra::test
