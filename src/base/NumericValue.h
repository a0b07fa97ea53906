#pragma once

#include <QStringView>

namespace tezra {

// The number at the start of a text: blanks, tabs and line feeds are skipped wherever they
// stand ("1 2" is 12), then come an optional sign, digits, one decimal point and an exponent
// (E or D, optional sign, digits) as far as they make a number. "&H" and "&O" introduce a hexadecimal or an octal number. A text that does
// not begin with a number is 0: "12a" is 12, "a12" is 0, ".5" is 0.5.
double numericValue(QStringView text);

} // namespace tezra
