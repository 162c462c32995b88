/*
 * Converts text to and from bytes in the code page that a setting names. Both directions look up
 * the name and build a new converter for each non-empty input, so no converter is shared between
 * calls or threads.
 */
#include "platform/text/AnsiCodePage.h"

#include "platform/process/Settings.h"

#include <QLoggingCategory>
#include <QStringDecoder>
#include <QStringEncoder>

Q_LOGGING_CATEGORY(lcPlatformCodePage, "quorvant.platform.codepage", QtInfoMsg)

namespace platform {

namespace {

const char *const fallbackName = "Windows-1252";

// Tries the given name, then fallbackName, then Latin-1, which Qt has built in, so a bad setting
// costs a warning and not the conversion.
template <typename Converter> Converter converterFor(const QString &name)
{
    Converter converter(name.toLatin1().constData());
    if (converter.isValid())
        return converter;
    qCWarning(lcPlatformCodePage) << "unknown code page" << name << "- using" << fallbackName;
    Converter fallback(fallbackName);
    if (fallback.isValid())
        return fallback;
    return Converter(QStringConverter::Latin1);
}

} // namespace

QString AnsiCodePage::name()
{
    return Settings::value(QStringLiteral("locale/codepage"), QString::fromLatin1(fallbackName)).toString();
}

QString AnsiCodePage::toUnicode(const QByteArray &bytes)
{
    // Empty input returns before the setting is read, so it cannot cause the warning.
    if (bytes.isEmpty())
        return {};
    auto decoder = converterFor<QStringDecoder>(name());
    return decoder.decode(bytes);
}

QByteArray AnsiCodePage::fromUnicode(const QString &text)
{
    if (text.isEmpty())
        return {};
    auto encoder = converterFor<QStringEncoder>(name());
    return encoder.encode(text);
}

} // namespace platform
