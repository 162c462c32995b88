#include "platform/text/NumberFormat.h"

#include "platform/process/Settings.h"

#include <QLocale>

namespace platform {

namespace {

// Qt gives the separators as strings; a locale whose separator is not one
// character (none known today) falls back to the invariant one.
QChar singleChar(const QString &text, QChar fallback)
{
    return text.size() == 1 ? text.front() : fallback;
}

} // namespace

NumberFormat NumberFormat::workstation()
{
    const QString name = Settings::value(QStringLiteral("locale/numbers"), QStringLiteral("pt_BR")).toString();
    return fromLocale(QLocale(name));
}

NumberFormat NumberFormat::invariant()
{
    return {};
}

NumberFormat NumberFormat::fromLocale(const QLocale &locale)
{
    const NumberFormat fallback = invariant();
    NumberFormat result;
    result.decimalSeparator = singleChar(locale.decimalPoint(), fallback.decimalSeparator);
    result.thousandSeparator = singleChar(locale.groupSeparator(), fallback.thousandSeparator);
    return result;
}

} // namespace platform
