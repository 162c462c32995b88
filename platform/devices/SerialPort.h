#pragma once

#include <QSerialPort>
#include <QString>

namespace platform {

// A serial port known by the workstation's device name ("COM3"), which the
// DeviceMap turns into the system's device when the port opens. A new port is
// "COM1", 9600 baud, 8 data bits, one stop bit, no parity, no flow control.
//
// Opening locks the device for this process (a lock file and exclusive
// access), so a second open of the same device, here or in another program,
// fails. Failures show in error() and errorText(); nothing throws.
// Thread: the thread that owns the object, as for any QObject.
class SerialPort : public QSerialPort
{
    Q_OBJECT

public:
    explicit SerialPort(QObject *parent = nullptr);

    QString deviceName() const { return m_deviceName; }
    // Takes effect at the next open.
    void setDeviceName(const QString &name) { m_deviceName = name; }

    // Opens the device that deviceName() resolves to.
    bool open(OpenMode mode) override;
    // The path the last open() tried (DeviceMap's resolution then); "" before.
    QString location() const { return m_location; }

    // The last error as text for the operator and the log, naming the device.
    QString errorText() const;
    // The one translation of serial port errors into words; systemText is
    // the system's own message, added when it says more than the kind.
    static QString errorText(SerialPortError error, const QString &systemText = {});

private:
    QString m_deviceName = QStringLiteral("COM1");
    QString m_location;
};

} // namespace platform
