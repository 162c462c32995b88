/*
 * Opens a serial device by its workstation name and puts its errors into words. The name is
 * resolved afresh at each open and for each error text, so a changed mapping needs no new object.
 * open() leaves the path it tried in m_location, which SerialRecovery later compares with a new
 * resolution to notice a link that points elsewhere.
 */
#include "platform/devices/SerialPort.h"

#include "platform/devices/DeviceMap.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlatformSerial, "quorvant.platform.serial", QtInfoMsg)

namespace platform {

SerialPort::SerialPort(QObject *parent) : QSerialPort(parent)
{
    // Set while the port is closed, these values are kept by QSerialPort and applied at each open,
    // so a close and reopen needs no new setup.
    setBaudRate(Baud9600);
    setDataBits(Data8);
    setStopBits(OneStop);
    setParity(NoParity);
    setFlowControl(NoFlowControl);
}

bool SerialPort::open(OpenMode mode)
{
    QString location = DeviceMap::resolve(m_deviceName);
    // A link resolves to its target; a link itself comes back only while
    // missing or dangling. Made since (the device plugged in just now), it is
    // resolved again, so the port holds the device under its own name.
    if (QFileInfo(location).isSymLink())
        location = DeviceMap::resolve(m_deviceName);
    m_location = location;
    setPortName(location);
    // A blank name resolves to an empty path and fails here, before QSerialPort tries any device.
    const bool opened = !location.isEmpty() && QSerialPort::open(mode);
    if (opened)
        qCDebug(lcPlatformSerial) << "opened" << m_deviceName << "as" << location;
    else
        qCDebug(lcPlatformSerial).noquote() << "cannot open:" << errorText();
    return opened;
}

QString SerialPort::errorText() const
{
    const QString location = DeviceMap::resolve(m_deviceName);
    QString text = m_deviceName;
    // Without a device folder, COM3 reads "COM3 (/dev/ttyS2): ..."; a name that is already the
    // resolved path is not shown twice.
    if (location != m_deviceName && !location.isEmpty())
        text += QStringLiteral(" (") + location + QLatin1Char(')');
    return text + QStringLiteral(": ") + errorText(error(), errorString());
}

QString SerialPort::errorText(SerialPortError error, const QString &systemText)
{
    QString kind;
    switch (error) {
    case NoError:
        // Returns at once, so systemText is ignored when there is no error.
        return QStringLiteral("no error");
    case DeviceNotFoundError:
        kind = QStringLiteral("the device does not exist");
        break;
    case PermissionError:
        kind = QStringLiteral("the device is in use or access is denied");
        break;
    case OpenError:
        kind = QStringLiteral("the port is already open");
        break;
    case NotOpenError:
        kind = QStringLiteral("the port is not open");
        break;
    case WriteError:
        kind = QStringLiteral("writing to the device failed");
        break;
    case ReadError:
        kind = QStringLiteral("reading from the device failed");
        break;
    case ResourceError:
        kind = QStringLiteral("the device was removed or stopped answering");
        break;
    case UnsupportedOperationError:
        kind = QStringLiteral("the device does not support this setting");
        break;
    case TimeoutError:
        kind = QStringLiteral("the device did not answer in time");
        break;
    case UnknownError:
    default:
        kind = QStringLiteral("unexpected device error");
        break;
    }
    const QString detail = systemText.trimmed();
    // Blank or generic system text would add nothing, so the kind stands alone.
    if (detail.isEmpty() || detail == QLatin1String("Unknown error"))
        return kind;
    return kind + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace platform
