#pragma once

#include <QChar>
#include <QString>

class QLocale;

namespace platform {

// The two separators that number text uses, as Delphi's FormatSettings holds
// them. A null thousandSeparator turns grouping off.
class NumberFormat
{
public:
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');

    // The workstation's separators: those of the locale named by the setting
    // "locale/numbers" (default "pt_BR": decimal comma, dot for thousands).
    // Read on every call, so a changed setting applies at once.
    static NumberFormat workstation();
    // '.' decimal, ',' thousands, whatever the workstation says: for text
    // that other programs read back.
    static NumberFormat invariant();
    static NumberFormat fromLocale(const QLocale &locale);

    friend bool operator==(const NumberFormat &, const NumberFormat &) = default;
};

} // namespace platform
