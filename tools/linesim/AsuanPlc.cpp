/*
 * Feeds queued readings, one at a time, into the registers of a Modbus server. A newly queued
 * reading and a client's register write both end in deliver(), which does nothing until the
 * handshake registers allow it. The write hook already runs under the server's lock, so m_mutex is
 * always taken second; the opposite order could deadlock.
 */
#include "AsuanPlc.h"

AsuanPlc::AsuanPlc(ModbusServer &server, Registers registers) : m_server(server), m_registers(registers)
{
    // The inner block releases m_mutex before deliver() locks it again: it is not recursive.
    m_server.onWrite = [this](int address, quint16 value) {
        if (address == m_registers.writeFlag && value == 0) {
            std::lock_guard lock(m_mutex);
            if (m_delivered) {
                m_delivered = false;
                ++m_taken;
                m_changed.notify_all();
            }
        }
        deliver();
    };
}

// stop() joins the server thread, so onWrite cannot be running when it is cleared.
AsuanPlc::~AsuanPlc()
{
    m_server.stop();
    m_server.onWrite = nullptr;
}

void AsuanPlc::queue(const QList<quint16> &codes)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(codes);
    }
    deliver();
}

void AsuanPlc::queue(const QByteArray &reading)
{
    QList<quint16> codes;
    for (const char c : reading)
        codes << quint16(uchar(c));
    queue(codes);
}

void AsuanPlc::deliver()
{
    // The server's lock first, as on the server thread.
    m_server.withLock([this] {
        ModbusServer &s = m_server;
        std::lock_guard lock(m_mutex);
        if (m_delivered || m_pending.empty() || s.value(m_registers.writeFlag) != 1 ||
            s.value(m_registers.identifier) != 0)
            return;
        const QList<quint16> codes = m_pending.front();
        m_pending.pop_front();
        // A reading of 2 codes also zeroes the other 30 registers, wiping the previous text; codes
        // after the 32nd are dropped.
        for (int i = 0; i < 32; ++i)
            s.setValue(m_registers.data + i, i < codes.size() ? codes[i] : 0);
        s.setValue(m_registers.identifier, 1);
        m_delivered = true;
    });
}

int AsuanPlc::taken() const
{
    std::lock_guard lock(m_mutex);
    return m_taken;
}

bool AsuanPlc::waitTaken(int count, std::chrono::milliseconds timeout) const
{
    // count is a total since construction, not a number of further readings; false means the time
    // ran out.
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_taken >= count; });
}
