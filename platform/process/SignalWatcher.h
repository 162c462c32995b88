#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace platform {

// Turns SIGINT and SIGTERM into a Qt signal in the main thread (self-pipe:
// the handler only writes a byte). One instance per process.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform
