#include "base/KeyCodes.h"

#include "base/Cp1254Codec.h"
#include "base/TurkishText.h"
#include "base/UserInterface.h"

namespace tezra {
namespace {

constexpr int escape = 27;

QChar upperByRule(QChar c, UpperCaseRule rule)
{
    return rule == UpperCaseRule::Turkish ? text::toUpperTurkish(c) : text::toUpperAnswer(c);
}

} // namespace

const std::array<QString, 15> &AcceptedAnswers()
{
    static const std::array<QString, 15> table = {
        QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("C"),  QStringLiteral("D"),  QStringLiteral("E"),
        QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("AD"), QStringLiteral("AE"), QStringLiteral("BC"),
        QStringLiteral("BD"), QStringLiteral("BE"), QStringLiteral("CD"), QStringLiteral("CE"), QStringLiteral("DE")};
    return table;
}

QString keyFieldName(int booklet)
{
    // Expects 0 to 4, as bookletOf gives: 2 makes "sozel_c".
    return QStringLiteral("sozel_") + QChar(char16_t(u'a' + booklet));
}

std::optional<int> bookletOf(QStringView letter)
{
    if (letter.size() == 1 && letter[0] >= u'A' && letter[0] <= u'E')
        return int(letter[0].unicode() - u'A');
    return std::nullopt;
}

int upperKeyCode(int code, UpperCaseRule rule)
{
    if (code < 0 || code > 255)
        return code;
    // Under the Turkish rule "i" (105) becomes İ, whose byte is 0xDD, so 221 comes back.
    const QChar upper = upperByRule(cp1254::decodeByte((unsigned char)code), rule);
    const int byte = cp1254::encodeChar(upper);
    return byte >= 0 ? byte : code;
}

int FilterEntryKey(int code)
{
    if (code == escape) {
        ui().endProgram(0);
        return 0;
    }
    return upperKeyCode(code);
}

QChar filterEntryChar(QChar typed, UpperCaseRule rule)
{
    const int code = cp1254::encodeChar(typed);
    // Without a byte there is no code to map, so the character skips upper-casing altogether.
    if (code < 0)
        return typed;
    return cp1254::decodeByte((unsigned char)upperKeyCode(code, rule));
}

} // namespace tezra
