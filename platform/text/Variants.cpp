/*
 * Converts QVariants to text and to doubles by switching on the stored type, after nulls have been
 * dealt with. Types that need a form of their own go to the platform's formatters and parsers, and
 * the rest to QVariant's own conversion. Where varToFloat finds no number it ends in
 * cannotConvert, which throws.
 */
#include "platform/text/Variants.h"

#include "platform/text/DateTimeFormat.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/TDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

#include <stdexcept>

namespace platform {

namespace {

// Does not return, so callers need no value after it. The message carries Qt's type name, such as
// QString for unreadable text.
[[noreturn]] void cannotConvert(const QVariant &value)
{
    throw std::invalid_argument(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                                    .arg(QString::fromLatin1(value.typeName()))
                                    .toStdString());
}

} // namespace

bool isNull(const QVariant &value)
{
    // QVariant::isNull() is true for exactly these three in Qt 6.
    return value.isNull();
}

QVariant null()
{
    return {};
}

bool isEmptyOrNull(const QVariant &value)
{
    // The type is tested first, so that other types whose toString() is empty, such as an empty
    // QByteArray, do not count as empty text.
    return isNull(value) || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

QString varToStr(const QVariant &value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToStr(value.toDouble());
    case QMetaType::QDate:
        return dateToStr(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeToStr(value.toDateTime());
    case QMetaType::Bool:
        // QVariant::toString() would give "true" and "false" in lower case.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

double varToFloat(const QVariant &value, double nullValue)
{
    if (isNull(value))
        return nullValue;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QDate:
        return toTDateTime(value.toDate());
    case QMetaType::QDateTime:
        return toTDateTime(value.toDateTime());
    case QMetaType::QString: {
        double number = 0;
        // An empty text is not null, so it does not give nullValue: it has no digits and throws.
        if (!tryStrToFloat(value.toString(), number))
            cannotConvert(value);
        return number;
    }
    default:
        break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        cannotConvert(value);
    return number;
}

} // namespace platform
