#pragma once

#include "reporting/RowSource.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace tezra::test {

// The fields of table Frekans that the question-analysis report prints, in table order.
inline QStringList frekansFields()
{
    return {QStringLiteral("Kitap"),    QStringLiteral("sozelsayisal"), QStringLiteral("soruno"),
            QStringLiteral("dogru"),    QStringLiteral("a"),            QStringLiteral("B"),
            QStringLiteral("C"),        QStringLiteral("D"),            QStringLiteral("E"),
            QStringLiteral("bos"),      QStringLiteral("gecersiz"),     QStringLiteral("yuzdeA"),
            QStringLiteral("yuzdeB"),   QStringLiteral("yuzdeC"),       QStringLiteral("yuzdeD"),
            QStringLiteral("yuzdeE"),   QStringLiteral("yuzdeBos"),     QStringLiteral("yuzdeG"),
            QStringLiteral("Zorluk"),   QStringLiteral("Ayirici")};
}

// Rows of a question analysis as table Frekans holds them: per booklet, course and question
// the key, the counts of the options, blanks and invalid marks, their percentages and the
// two indices. The figures follow from the position alone, so every run gives the same rows.
inline std::shared_ptr<reporting::TableRowSource> frekansSampleRows(int booklets, const QStringList &courses,
                                                                   int questionsPerCourse)
{
    const QStringList fields = frekansFields();
    const QString keys = QStringLiteral("ABCDEAFXBCDE CDA");
    QVector<QVariantList> rows;
    rows.reserve(booklets * courses.size() * questionsPerCourse);
    int position = 0;
    for (int b = 0; b < booklets; ++b) {
        for (const QString &course : courses) {
            for (int q = 1; q <= questionsPerCourse; ++q, ++position) {
                const int students = 300;
                int counts[7];
                int left = students;
                for (int k = 0; k < 6; ++k) {
                    counts[k] = (position * (k + 3) * 37 + k * 11) % (left / 2 + 1);
                    left -= counts[k];
                }
                counts[6] = left;
                QVariantList row = {QString(QChar(u'A' + b)), course, QVariant(qint64(position % 250 + 1)),
                                    QString(keys.at(position % keys.size())).trimmed()};
                for (int k = 0; k < 7; ++k)
                    row.append(QVariant(qint64(counts[k])));
                for (int k = 0; k < 7; ++k)
                    row.append(QVariant(100.0 * counts[k] / students));
                row.append(QVariant(double(counts[position % 5]) / students));
                row.append(QVariant((position % 9 - 4) / 8.0));
                rows.append(row);
            }
        }
    }
    return std::make_shared<reporting::TableRowSource>(fields, rows);
}

} // namespace tezra::test
