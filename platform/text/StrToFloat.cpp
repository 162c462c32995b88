/*
 * Turns number text into a double by rewriting it, character by character, as a plain ASCII string
 * that std::from_chars reads the same way whatever the process locale is. tryStrToFloat holds the
 * whole grammar; the other two call it and differ only in what they do when it returns false: one
 * gives its default, the other throws.
 */
#include "platform/text/StrToFloat.h"

#include <stdexcept>

#include <charconv>
#include <string>

namespace platform {

namespace {

bool isDigit(QChar c)
{
    // QChar::isDigit() would also accept digits of other scripts, which the casts to char below
    // could not carry.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool tryStrToFloat(const QString &text, double &out, const NumberFormat &fmt)
{
    const QString t = text.trimmed();
    // Rewritten in the C locale for from_chars, which takes no "+" sign.
    std::string c;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        if (t[i] == QLatin1Char('-'))
            c += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool point = false;
    // With a decimal comma "-1,5" becomes "-1.5"; in "1.234,5" the dot ends the loop after the 1,
    // and the length test further down rejects the text.
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            c += char(t[i].unicode());
            ++mantissaDigits;
        } else if (t[i] == fmt.decimalSeparator && !point) {
            c += '.';
            point = true;
        } else {
            break;
        }
    }
    // "-" and "," stop here; "5," and ",5" have their one digit and go on.
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += char(t[i++].unicode());
        int exponentDigits = 0;
        for (; i < t.size() && isDigit(t[i]); ++i, ++exponentDigits)
            c += char(t[i].unicode());
        if (exponentDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;

    double value = 0;
    // "1e999" passes the grammar but comes back as out of range, so out is assigned only after
    // this test.
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    if (error != std::errc() || end != c.data() + c.size())
        return false;
    out = value;
    return true;
}

double strToFloatDef(const QString &text, double def, const NumberFormat &fmt)
{
    double value = def;
    return tryStrToFloat(text, value, fmt) ? value : def;
}

double strToFloat(const QString &text, const NumberFormat &fmt)
{
    double value = 0;
    if (!tryStrToFloat(text, value, fmt))
        throw std::invalid_argument(("'" + text + "' is not a valid floating point value").toStdString());
    return value;
}

} // namespace platform
