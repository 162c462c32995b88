/*
 * Writes a double as text by letting snprintf round it to 15 significant digits, then placing the
 * decimal separator by hand in fixed or scientific notation.
 */
#include "platform/text/FloatToStr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

QString floatToStr(double value, const NumberFormat &fmt)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // value = 0.digits * 10^exponent, at 15 significant digits.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // The buffer looks like "1.23450000000000e+03": one digit, a point, 14 digits, "e", then the
    // signed exponent at index 17. The exponent gains 1 because the point moves before the first
    // digit.
    QString digits = QLatin1Char(buffer[0]) + QString::fromLatin1(buffer + 2, 14);
    const int exponent = std::atoi(buffer + 17) + 1;
    // Zero has returned above, so the first digit is not 0 and the loop cannot empty the string.
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    if (exponent > 15 || exponent < -4) {
        out += digits.front();
        if (digits.size() > 1)
            out += fmt.decimalSeparator + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent - 1);
    } else if (exponent > 0) {
        // For 1234.5 the digits are 12345 and the exponent 4, which splits them after "1234". For
        // 1200 they are just 12, so two zeros are added.
        out += digits.left(exponent);
        if (digits.size() < exponent)
            out += QString(exponent - digits.size(), QLatin1Char('0'));
        else if (digits.size() > exponent)
            out += fmt.decimalSeparator + digits.mid(exponent);
    } else {
        // For 0.05 the digits are 5 and the exponent -1, giving one zero between the separator and
        // the 5.
        out += QLatin1Char('0') + fmt.decimalSeparator + QString(-exponent, QLatin1Char('0')) + digits;
    }
    return out;
}

} // namespace platform
