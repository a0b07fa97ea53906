#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tezra::data {

// Field types of the stored tables. The program creates Text, Integer and Single fields;
// Long and Double are used only by shipped tables whose counts or fractions need them.
enum class FieldType { Text, Integer, Long, Single, Double };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for Text only

    static FieldDef text(QString name, int size) { return {std::move(name), FieldType::Text, size}; }
    static FieldDef integer(QString name) { return {std::move(name), FieldType::Integer, 0}; }
    static FieldDef longInteger(QString name) { return {std::move(name), FieldType::Long, 0}; }
    static FieldDef single(QString name) { return {std::move(name), FieldType::Single, 0}; }
    static FieldDef real(QString name) { return {std::move(name), FieldType::Double, 0}; }

    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

// An index: ascending on its fields, not unique, named within its table.
struct IndexDef {
    QString name;
    QStringList fields;

    friend bool operator==(const IndexDef &, const IndexDef &) = default;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // Position of a field, found without regard to case; -1 when absent.
    int fieldIndex(const QString &fieldName) const;
    const IndexDef *findIndex(const QString &indexName) const;
};

// The declared column type that stores a field type, and back.
QString declaredType(const FieldDef &field);
bool parseDeclaredType(const QString &declared, FieldType &type, int &size);

// Identifier quoted for SQL: "name" with inner quotes doubled.
QString quoted(const QString &identifier);

} // namespace tezra::data
