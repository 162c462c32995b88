#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Tells systemd how a line service is doing (Type=notify): ready once the
// line has started, a watchdog ping from the event loop at half the unit's
// WatchdogSec (a loop that hangs stops the pings and systemd restarts the
// service), stopping when asked to stop. Does nothing outside systemd or in
// a build without libsystemd. Main thread.
class ServiceNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ServiceNotifier(QObject *parent = nullptr);

    void pronto();
    void parando();
    // Asked before each watchdog ping: false skips it (a reading held past
    // its deadline), so a line stuck on one box is restarted too.
    void setSaudavel(std::function<bool()> saudavel) { m_saudavel = std::move(saudavel); }

private:
    QTimer m_vigia;
    std::function<bool()> m_saudavel;
};
