#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct _modbus;

// A Modbus TCP server holding registerCount holding registers in memory,
// serving any number of clients on a thread of its own. Registers are read
// and written under one lock, also from other threads; onWrite runs on the
// server thread with that lock held, after each register a client wrote
// (it may read and set registers, not stop the server).
class ModbusServer
{
public:
    explicit ModbusServer(int registerCount = 1024);
    ~ModbusServer();
    ModbusServer(const ModbusServer &) = delete;
    ModbusServer &operator=(const ModbusServer &) = delete;

    // Listens on host:port (0: a free port) and starts serving; the port
    // listened on, 0 on failure.
    quint16 listen(const QString &host, quint16 port);
    void stop();

    // Runs f with the registers' lock held (the lock onWrite runs under).
    void withLock(const std::function<void()> &f)
    {
        std::lock_guard lock(m_mutex);
        f();
    }
    quint16 value(int address) const;
    void setValue(int address, quint16 value);
    // Every register a client wrote, in order.
    QList<std::pair<int, quint16>> writes() const;
    int clientsAccepted() const { return m_accepted.load(); }

    std::function<void(int address, quint16 value)> onWrite;

private:
    void serve();

    mutable std::recursive_mutex m_mutex;
    std::vector<quint16> m_registers;
    QList<std::pair<int, quint16>> m_writes;
    _modbus *m_context = nullptr;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic_int m_accepted{0};
    std::thread m_thread;
};
