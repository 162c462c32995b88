#pragma once

#include "ModbusServer.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

// The PLC's side of the Asuan flag handshake on a ModbusServer: while the
// workstation's write flag is 1 and the identifier is 0, the next queued
// reading goes into the data registers (one character code each, 0 after
// the text) and the identifier becomes 1; the workstation's 0 on the write
// flag counts the reading as taken. Thread-safe.
class AsuanPlc
{
public:
    struct Registers
    {
        int writeFlag = 100;
        int identifier = 101;
        int data = 0; // 32 consecutive registers from here
    };

    AsuanPlc(ModbusServer &server, Registers registers);
    ~AsuanPlc();

    // Queues a reading; codes are taken as they are (a test may put values
    // above 255 in).
    void queue(const QList<quint16> &codes);
    void queue(const QByteArray &reading);
    int taken() const;
    // Waits until count readings were taken, at most timeout.
    bool waitTaken(int count, std::chrono::milliseconds timeout) const;

private:
    void deliver(); // with the server's lock held

    ModbusServer &m_server;
    Registers m_registers;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<QList<quint16>> m_pending;
    bool m_delivered = false;
    int m_taken = 0;
};
