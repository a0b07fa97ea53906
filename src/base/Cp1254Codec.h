#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

// Windows code page 1254 (Turkish), the encoding of the reader files, sinav.ini and
// sifre.ini. The codec is lossless: every byte 0x00 to 0xFF decodes to one character and
// encodes back to the same byte. The bytes the code page leaves undefined (0x81, 0x8D,
// 0x8E, 0x8F, 0x90, 0x9D, 0x9E) decode to the C1 control characters of the same number
// (U+0081 and so on). One byte is one character, so fixed column widths hold either way.
namespace tezra::cp1254 {

QString decode(const QByteArray &bytes);

// Characters outside the code page are written as "?"; *lossless (when given) tells
// whether every character could be written as itself.
QByteArray encode(QStringView text, bool *lossless = nullptr);

bool canEncode(QChar c);
bool canEncode(QStringView text);

// The single character and byte of one code, for callers that work character by character.
QChar decodeByte(unsigned char byte);
// The byte of a character, or -1 when the code page has none for it.
int encodeChar(QChar c);

} // namespace tezra::cp1254
