/*
 * Formats a number by a picture in three steps: split the picture into sections, scan the chosen
 * section for its placeholders, and render the rounded digits into it. The scan must come before
 * the rounding, because the count of decimal placeholders sets where to round, and before the
 * rendering, because digits are aligned to the right of the integer placeholders. Splitting,
 * scanning and rendering all step over quoted text, so a ";" or "0" inside quotes has no special
 * meaning.
 */
#include "platform/text/FormatFloat.h"

#include "platform/text/FloatToStr.h"

#include <QList>
#include <QStringView>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Index just past the quoted text that starts at i (an unterminated quote
// runs to the end).
qsizetype skipQuoted(QStringView text, qsizetype i)
{
    const QChar quote = text[i];
    qsizetype j = i + 1;
    while (j < text.size() && text[j] != quote)
        ++j;
    return j < text.size() ? j + 1 : j;
}

// Returns one to three sections, keeping empty ones: "0;;z" gives "0", "" and "z". They are views
// into the picture, which must stay alive while they are used.
QList<QStringView> splitSections(QStringView picture)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < picture.size() && sections.size() < 2) {
        if (isQuote(picture[i])) {
            i = skipQuoted(picture, i);
        } else if (picture[i] == QLatin1Char(';')) {
            sections.append(picture.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    // A third section ends at the next ";" outside quotes; anything after it
    // is ignored.
    i = start;
    while (i < picture.size() && picture[i] != QLatin1Char(';'))
        i = isQuote(picture[i]) ? skipQuoted(picture, i) : i + 1;
    sections.append(picture.mid(start, i - start));
    return sections;
}

struct Layout
{
    int integerPlaceholders = 0;
    int mandatoryIntegers = 0; // from the first "0" up to the decimal point
    int decimalPlaceholders = 0;
    int mandatoryDecimals = 0; // from the decimal point up to the last "0"
    bool grouping = false;
};

// For "#,##0.00" this finds 4 integer placeholders with 1 mandatory, 2 decimal ones both
// mandatory, and grouping. A "#" after the first "0" also counts as mandatory, so "0##" pads to
// three digits.
Layout scan(QStringView section)
{
    Layout layout;
    bool afterPoint = false;
    int firstZero = -1; // index among the integer placeholders
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++layout.decimalPlaceholders;
                if (c == QLatin1Char('0'))
                    layout.mandatoryDecimals = layout.decimalPlaceholders;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = layout.integerPlaceholders;
                ++layout.integerPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            layout.grouping = true;
        }
        ++i;
    }
    if (firstZero >= 0)
        layout.mandatoryIntegers = layout.integerPlaceholders - firstZero;
    return layout;
}

// |value| as digits d1d2...dn (no leading or trailing zeros) meaning
// 0.d1d2...dn * 10^exponent, rounded half away from zero at `decimals`
// places after the point. Zero has no digits.
struct Decimal
{
    QByteArray digits;
    int exponent = 0;
};

// Rounds the decimal digits rather than the binary value. 1.005 is stored slightly below itself,
// but its 15 digits read 1.00500000000000, so two decimals give 1.01.
Decimal toDecimal(double value, int decimals)
{
    Decimal d;
    if (value == 0)
        return d;
    // 15 significant digits, as the original platform converts a double.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    d.digits.append(buffer[0]);
    d.digits.append(buffer + 2, 14);
    d.exponent = std::atoi(buffer + 17) + 1;

    // The number of leading digits that survive. For 0.0004 at two decimals the exponent is -3 and
    // keep is -1: the value is under a tenth of the last place and cannot round up to it.
    const qsizetype keep = qsizetype(d.exponent) + decimals;
    if (keep < 0)
        return {};
    if (keep < d.digits.size()) {
        const bool up = d.digits[keep] >= '5';
        d.digits.truncate(keep);
        if (up) {
            // Carries through trailing nines. 9.99 at one decimal keeps "99", which turns to "00"
            // and gets a 1 in front, and the raised exponent makes it 10. With keep at 0 the loop
            // does not run: 0.006 at two decimals becomes a lone 1 with exponent -1, which is
            // 0.01.
            qsizetype i = keep - 1;
            while (i >= 0 && d.digits[i] == '9')
                d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.prepend('1');
                ++d.exponent;
            }
        }
    }
    while (!d.digits.isEmpty() && d.digits.back() == '0')
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.exponent = 0;
    return d;
}

// Lays out the full integer and fraction strings first, padded to the mandatory counts, then walks
// the section and replaces placeholders with their digits.
QString render(QStringView section, const Layout &layout, const Decimal &d, bool minus, const NumberFormat &fmt)
{
    // The digits to show, before and after the point.
    QString integer;
    QString fraction;
    if (!d.digits.isEmpty()) {
        if (d.exponent > 0) {
            integer = QString::fromLatin1(d.digits.left(d.exponent));
            integer.append(QString(qMax(0, d.exponent - int(d.digits.size())), QLatin1Char('0')));
            fraction = QString::fromLatin1(d.digits.mid(d.exponent));
        } else {
            // The integer part stays empty below 1, so 0.5 in "#.##" shows no digit before the
            // separator; a "0" there gets its digit from the padding below.
            fraction = QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits);
        }
    }
    if (integer.size() < layout.mandatoryIntegers)
        integer.prepend(QString(layout.mandatoryIntegers - integer.size(), QLatin1Char('0')));
    if (fraction.size() < layout.mandatoryDecimals)
        fraction.append(QString(layout.mandatoryDecimals - fraction.size(), QLatin1Char('0')));

    const bool grouping = layout.grouping && !fmt.thousandSeparator.isNull();
    QString out;
    if (minus)
        out += QLatin1Char('-');

    qsizetype nextInteger = 0; // next digit of `integer` to write
    auto writeIntegerDigits = [&](qsizetype count) {
        for (; count > 0; --count) {
            out += integer[nextInteger++];
            // Counting what is left to write puts the separators right whatever the length: in
            // 1234 three digits remain after the 1, so one follows it.
            const qsizetype remaining = integer.size() - nextInteger;
            if (grouping && remaining > 0 && remaining % 3 == 0)
                out += fmt.thousandSeparator;
        }
    };

    int integerSlot = 0;
    int decimalSlot = 0;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(section, i);
            // The length test keeps a lone quote at the end of the section from counting as its
            // own closing quote.
            const bool closed = end - i >= 2 && section[end - 1] == c;
            out += section.mid(i + 1, end - i - (closed ? 2 : 1));
            i = end;
            continue;
        }
        ++i;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                // Digits are right-aligned to the placeholders; the surplus
                // goes to the first one.
                const qsizetype firstShown = layout.integerPlaceholders - integer.size();
                // For 12345 in "0-00" firstShown is 3 - 5 = -2, so the first placeholder writes 3
                // digits and the others one each: "123-45". For 5 in "##0" it is 2, and the first
                // two placeholders write nothing.
                if (integerSlot == 0 && firstShown < 0)
                    writeIntegerDigits(1 - firstShown);
                else if (integerSlot >= firstShown)
                    writeIntegerDigits(1);
                ++integerSlot;
                continue;
            }
            if (decimalSlot == 0)
                writeIntegerDigits(integer.size() - nextInteger); // no integer placeholders
            // The separator is written with the first fraction digit and not at the "." itself, so
            // 3 in "0.##" shows as "3" without a trailing separator.
            if (decimalSlot < fraction.size()) {
                if (decimalSlot == 0)
                    out += fmt.decimalSeparator;
                out += fraction[decimalSlot];
            }
            ++decimalSlot;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c != QLatin1Char(',')) {
            out += c;
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString &picture, double value, const NumberFormat &fmt)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (picture.isEmpty())
        return floatToStr(value, fmt);

    const QList<QStringView> sections = splitSections(picture);
    // Gives the index asked for, or 0 when that section is missing or empty.
    auto section = [&](int index) { return index < sections.size() && !sections[index].isEmpty() ? index : 0; };

    int index = value == 0 ? section(2) : value < 0 ? section(1) : 0;
    Layout layout = scan(sections[index]);
    Decimal d = toDecimal(value, layout.decimalPlaceholders);
    if (d.digits.isEmpty() && value != 0) {
        // Rounded away to nothing: show a zero, never "-0".
        index = section(2);
        // The zero section has its own placeholders, so the layout is read again. With
        // "0.00;(0.00)" the value -0.001 first picks the second section, rounds to nothing and
        // ends as 0.00 without brackets.
        layout = scan(sections[index]);
        d = {};
    }
    // A section of its own for negatives replaces the sign: -5 gives "(5)" with "0;(0)" but "-5"
    // with "0".
    const bool minus = index == 0 && !d.digits.isEmpty() && value < 0;
    return render(sections[index], layout, d, minus, fmt);
}

} // namespace platform
