#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace tezra::sheets {

// A box of a row of 50 answers or key codes: a line edit that tells where its first
// character is drawn, so that the rulers above it stand over its columns.
class KeyBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    // The left edge of the first character, in the box's coordinates.
    int textLeft() const;
};

// The ruler over such a row, one for the key frames and the sheet editors alike: the tens or
// the units of the question numbers (tensRuler, unitsRuler), drawn in the box's font from
// where the box draws its first character on, one character over each column. Its text is
// also its accessible name.
class AnswerRuler : public QWidget {
    Q_OBJECT
public:
    AnswerRuler(QString text, KeyBox *box, QWidget *parent);
    const QString &text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    KeyBox *box_;
};

} // namespace tezra::sheets
