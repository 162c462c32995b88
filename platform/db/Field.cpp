/*
 * Converts a column's value on demand, choosing by the type the QVariant actually holds; the
 * declared kind plays no part. Each conversion tests for Null first, so its later branches see
 * only real values, and the stored value stays unchanged.
 */
#include "platform/db/Field.h"

#include "platform/text/DateTimeFormat.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/TDateTime.h"

namespace platform {

QString Field::asString() const
{
    if (isNull())
        return {};
    switch (m_value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToStr(m_value.toDouble());
    case QMetaType::QDateTime:
        return dateTimeToStr(m_value.toDateTime());
    case QMetaType::QByteArray:
        // Each byte becomes one character, so 0xE9 reads as U+00E9; UTF-8 sequences are not
        // decoded.
        return QString::fromLatin1(m_value.toByteArray());
    default:
        return m_value.toString();
    }
}

double Field::asFloat() const
{
    if (isNull())
        return 0;
    if (m_value.typeId() == QMetaType::QDateTime)
        return toTDateTime(m_value.toDateTime());
    return m_value.toDouble();
}

qint64 Field::asInteger() const
{
    if (isNull())
        return 0;
    // Rounds to the nearest integer: 2.6 reads as 3.
    if (m_value.typeId() == QMetaType::Double)
        return qRound64(m_value.toDouble());
    return m_value.toLongLong();
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime();
    // A number is read as a TDateTime, the reverse of asFloat() on a date-time.
    if (m_value.typeId() == QMetaType::Double || m_value.typeId() == QMetaType::LongLong)
        return fromTDateTime(m_value.toDouble());
    return m_value.toDateTime();
}

QByteArray Field::asBytes() const
{
    return isNull() ? QByteArray() : m_value.toByteArray();
}

} // namespace platform
