#pragma once

#include "platform/devices/RetryDelay.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QFileSystemWatcher;

namespace platform {

class SerialPort;

// Keeps a serial port open across unplugging: when its device goes away (a
// hang-up, a read or write error, the device file or the device folder's
// entry removed or pointed elsewhere) the port is closed and lost() is
// emitted once; a single read that found its input cleared is no loss. It is
// then reopened with the same settings as soon as the device is back (the
// folder changed, or an attempt after RetryDelay), and restored() is emitted
// once. Attempts are silent.
//
// The port is not owned and must outlive this object or be closed first;
// both live in the same thread, whose event loop drives the watch. watch()
// starts after the port opened the first time, or at once when it could not
// (the port counts as lost then, without lost()).
class SerialRecovery : public QObject
{
    Q_OBJECT
public:
    explicit SerialRecovery(SerialPort *port, QObject *parent = nullptr);
    ~SerialRecovery() override;

    void watch();
    void stop();
    bool isLost() const { return m_lost; }

Q_SIGNALS:
    // The port was closed; reason names the device and what happened.
    void lost(const QString &reason);
    // The port is open again (its buffers cleared).
    void restored();

private:
    void onError();
    void onFolderChanged();
    void lose(const QString &reason);
    void attempt();
    bool deviceGone() const;
    // The open port's device reports a hang-up or an error.
    bool hungUp() const;
    void watchFolder();

    QPointer<SerialPort> m_port;
    QFileSystemWatcher *m_watcher = nullptr; // child
    QTimer m_timer;
    RetryDelay m_delay;
    QString m_openedAs; // the device path the port opened
    bool m_lost = false;
    bool m_watching = false;
    bool m_readFailed = false; // a read found nothing, and none read bytes since
    QElapsedTimer m_readFailedAt;
};

} // namespace platform
