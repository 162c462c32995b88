#include "platform/devices/SerialRecovery.h"

#include "platform/devices/DeviceMap.h"
#include "platform/devices/SerialPort.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <poll.h>

Q_LOGGING_CATEGORY(lcSerialRecovery, "quorvant.platform.serial.recovery", QtInfoMsg)

namespace platform {

SerialRecovery::SerialRecovery(SerialPort *port, QObject *parent) : QObject(parent), m_port(port)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SerialRecovery::attempt);
}

SerialRecovery::~SerialRecovery() = default;

void SerialRecovery::watch()
{
    if (!m_port || m_watching)
        return;
    m_watching = true;
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialRecovery::onError);
    connect(m_port, &QIODevice::readyRead, this, [this] { m_readFailed = false; });
    watchFolder();
    if (m_port->isOpen()) {
        m_openedAs = m_port->location();
        return;
    }
    m_lost = true;
    m_timer.start(m_delay.next());
}

void SerialRecovery::stop()
{
    m_watching = false;
    m_timer.stop();
    if (m_port)
        m_port->disconnect(this);
    delete m_watcher;
    m_watcher = nullptr;
}

void SerialRecovery::watchFolder()
{
    const QString folder = DeviceMap::folder();
    if (!QFileInfo(folder).isDir())
        return;
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(folder);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SerialRecovery::onFolderChanged);
}

void SerialRecovery::onError()
{
    if (!m_watching || m_lost || !m_port || !m_port->isOpen())
        return;
    switch (m_port->error()) {
    case QSerialPort::ReadError:
        // A read that found nothing is reported as a read error: a device
        // that hung up (a loss), or input cleared between the port seeing
        // bytes and reading them (none: the reading thread clears the ports
        // after each reading). Reads that fail again at once, with nothing
        // read in between, are a loss too.
        if (!hungUp() && !deviceGone() && !(m_readFailed && m_readFailedAt.elapsed() < 10)) {
            m_readFailed = true;
            m_readFailedAt.start();
            m_port->clearError();
            return;
        }
        lose(m_port->errorText());
        break;
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
        lose(m_port->errorText());
        break;
    default:
        break;
    }
}

bool SerialRecovery::hungUp() const
{
    pollfd p{int(m_port->handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialRecovery::onFolderChanged()
{
    if (!m_watching)
        return;
    if (m_lost) {
        // Something came or went in the folder: try now rather than at the
        // end of the current wait.
        attempt();
        return;
    }
    if (deviceGone())
        lose(m_port->deviceName() + QStringLiteral(": ") + SerialPort::errorText(QSerialPort::DeviceNotFoundError));
}

bool SerialRecovery::deviceGone() const
{
    const QString location = DeviceMap::resolve(m_port->deviceName());
    return location.isEmpty() || !QFileInfo::exists(location) || location != m_openedAs;
}

void SerialRecovery::lose(const QString &reason)
{
    m_lost = true;
    m_readFailed = false;
    // A plain close: the settings stay on the port for the reopen.
    m_port->close();
    qCInfo(lcSerialRecovery).noquote() << "lost" << reason;
    Q_EMIT lost(reason);
    m_timer.start(m_delay.next());
}

void SerialRecovery::attempt()
{
    if (!m_watching || !m_lost || !m_port)
        return;
    m_timer.stop();
    const QString location = DeviceMap::resolve(m_port->deviceName());
    if (!location.isEmpty() && QFileInfo::exists(location) && m_port->open(QIODevice::ReadWrite)) {
        m_port->clear();
        m_port->clearError();
        // What the port opened, which a link made just now may have changed.
        m_openedAs = m_port->location();
        m_lost = false;
        m_delay.reset();
        qCInfo(lcSerialRecovery).noquote() << "restored" << m_port->deviceName() << "as" << m_openedAs;
        Q_EMIT restored();
        return;
    }
    m_timer.start(m_delay.next());
}

} // namespace platform
