#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform {

// One column of the current row of a Query: a copy of its name and value.
// Null is an invalid QVariant, kept apart from an empty text. The as*()
// conversions follow the original field classes: Null reads as "", 0 or an
// invalid date-time; numbers read as text in the workstation's number format.
// The kind of a column, as the original field classes told them apart.
enum class FieldKind { Integer, Float, DateTime, String, Memo, Blob };

class Field
{
public:
    Field() = default;
    Field(QString name, QVariant value, FieldKind kind = FieldKind::String)
        : m_name(std::move(name)), m_value(std::move(value)), m_kind(kind)
    {
    }

    QString fieldName() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    QVariant value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    QString m_name;
    QVariant m_value;
    FieldKind m_kind = FieldKind::String;
};

} // namespace platform
