#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform {

// A named statement parameter. An unassigned or cleared parameter is Null;
// an empty text is stored as Null too, as on the host's server.
class Param
{
public:
    explicit Param(QString name = {}) : m_name(std::move(name)) {}

    QString name() const { return m_name; }
    QVariant value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

    void setValue(const QVariant &value) { m_value = value; }
    void setAsString(const QString &value) { m_value = value; }
    void setAsFloat(double value) { m_value = value; }
    void setAsInteger(qint64 value) { m_value = value; }
    void setAsDateTime(const QDateTime &value) { m_value = value; }
    void setAsDate(const QDate &value) { m_value = value.startOfDay(); }
    void clear() { m_value = QVariant(); }

private:
    QString m_name;
    QVariant m_value;
};

} // namespace platform
