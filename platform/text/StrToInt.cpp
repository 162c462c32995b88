/*
 * Reads an integer from left to right: blanks, sign, base prefix, then digits up to the very end
 * of the text. The digits gather in a 64-bit magnitude without sign, and the sign is applied last,
 * in unsigned 32-bit arithmetic. strToIntDef wraps this and puts its default in place of a
 * failure.
 */
#include "platform/text/StrToInt.h"

#include <cstdint>
#include <limits>

namespace platform {

namespace {

// The value of an ASCII digit in base 10 or 16, or -1.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (base == 16 && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

bool tryStrToInt(const QString &text, int &out)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');

    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Decimal: up to 2^31 so that the most negative int fits; hex: 32 bits.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFu : std::uint64_t(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    const qsizetype firstDigit = i;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return false;
        // Checking the limit after every digit keeps magnitude within 32 bits before this step, so
        // even a very long text cannot overflow the 64-bit product.
        magnitude = magnitude * base + std::uint64_t(digit);
        if (magnitude > limit)
            return false;
    }
    // No digit followed the sign or prefix, as in "", "-" or "$".
    if (i == firstDigit)
        return false;
    // Negating as unsigned avoids signed overflow: "-2147483648" has magnitude 2^31, whose
    // negation is 0x80000000, the lowest int. "$FFFFFFFF" becomes -1.
    const auto bits = std::uint32_t(negative ? 0u - std::uint32_t(magnitude) : std::uint32_t(magnitude));
    out = static_cast<int>(bits);
    return true;
}

int strToIntDef(const QString &text, int def)
{
    int value = def;
    return tryStrToInt(text, value) ? value : def;
}

} // namespace platform
