#pragma once

// How failed expectations print our Qt values: texts as UTF-8 in quotes, lists and variants
// by their content, instead of byte dumps. Every test file includes this header.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << '}';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "bytes(" << bytes.size() << ") \"";
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            *os << c;
        else
            *os << "\\x" << "0123456789abcdef"[u >> 4] << "0123456789abcdef"[u & 15];
    }
    *os << '"';
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid()) {
        *os << "QVariant(invalid)";
        return;
    }
    if (v.isNull()) {
        *os << "QVariant(" << v.typeName() << ", null)";
        return;
    }
    *os << "QVariant(" << v.typeName() << ", ";
    if (v.userType() == QMetaType::QStringList)
        PrintTo(v.toStringList(), os);
    else
        PrintTo(v.toString(), os);
    *os << ')';
}
