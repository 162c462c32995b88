/*
 * Serves register requests of several Modbus TCP clients from one thread built around select.
 * listen opens the socket and a wake pipe and then starts serve; stop writes 's' into the pipe,
 * joins the thread and only then closes the descriptors and frees the context the loop was using.
 * Register values and the write log are shared with other threads under m_mutex.
 */
#include "ModbusServer.h"

#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

ModbusServer::ModbusServer(int registerCount) : m_registers(size_t(registerCount), 0) {}

ModbusServer::~ModbusServer()
{
    stop();
}

quint16 ModbusServer::listen(const QString &host, quint16 port)
{
    stop();
    const QByteArray h = host.toLatin1();
    m_context = modbus_new_tcp(h.constData(), port);
    if (!m_context)
        return 0;
    m_listen = modbus_tcp_listen(m_context, 16);
    // The thread starts only after both calls succeed, so stop finds nothing to join here and just
    // releases what was opened.
    if (m_listen < 0 || pipe(m_wake) != 0) {
        stop();
        return 0;
    }
    // With port 0 the system picks the port, so the bound address is read back to return the real
    // one.
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
    m_thread = std::thread([this] { serve(); });
    return ntohs(address.sin_port);
}

void ModbusServer::stop()
{
    if (m_thread.joinable()) {
        const char c = 's';
        (void)::write(m_wake[1], &c, 1);
        m_thread.join();
    }
    const auto closeFd = [](int &fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    };
    closeFd(m_listen);
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
    if (m_context) {
        modbus_free(m_context);
        m_context = nullptr;
    }
}

quint16 ModbusServer::value(int address) const
{
    // The mutex is recursive, so onWrite may call this while the server thread already holds the
    // lock.
    std::lock_guard lock(m_mutex);
    return address >= 0 && size_t(address) < m_registers.size() ? m_registers[size_t(address)] : 0;
}

void ModbusServer::setValue(int address, quint16 value)
{
    std::lock_guard lock(m_mutex);
    if (address >= 0 && size_t(address) < m_registers.size())
        m_registers[size_t(address)] = value;
}

QList<std::pair<int, quint16>> ModbusServer::writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

void ModbusServer::serve()
{
    std::vector<int> clients;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    const int header = modbus_get_header_length(m_context);
    for (;;) {
        // select overwrites the set, so each round builds it again from the current clients.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_listen, &set);
        FD_SET(m_wake[0], &set);
        int highest = std::max(m_listen, m_wake[0]);
        for (const int fd : clients) {
            FD_SET(fd, &set);
            highest = std::max(highest, fd);
        }
        if (select(highest + 1, &set, nullptr, nullptr, nullptr) < 0)
            continue;
        if (FD_ISSET(m_wake[0], &set)) {
            char c = 0;
            (void)::read(m_wake[0], &c, 1);
            if (c == 's')
                break;
        }
        if (FD_ISSET(m_listen, &set)) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0) {
                clients.push_back(fd);
                ++m_accepted;
            }
        }
        for (auto it = clients.begin(); it != clients.end();) {
            if (!FD_ISSET(*it, &set)) {
                ++it;
                continue;
            }
            // One context serves all clients, so it is pointed at this client's socket before
            // receiving and replying.
            modbus_set_socket(m_context, *it);
            const int received = modbus_receive(m_context, query);
            if (received < 0) {
                ::close(*it);
                it = clients.erase(it);
                continue;
            }
            if (received > 0) {
                std::lock_guard lock(m_mutex);
                // The mapping borrows the storage of m_registers, so modbus_reply writes a
                // client's values straight into it, before the log and onWrite see them.
                modbus_mapping_t mapping{};
                mapping.nb_registers = int(m_registers.size());
                mapping.tab_registers = m_registers.data();
                modbus_reply(m_context, query, received, &mapping);
                const int function = query[header];
                if (function == 0x06 || function == 0x10) {
                    // Address bytes 0x00 0x64 give start 100; function 0x06 writes one register,
                    // 0x10 sends its count in the next two bytes.
                    const int start = (query[header + 1] << 8) | query[header + 2];
                    const int count = function == 0x06 ? 1 : ((query[header + 3] << 8) | query[header + 4]);
                    for (int a = start; a < start + count && size_t(a) < m_registers.size(); ++a) {
                        m_writes.append({a, m_registers[size_t(a)]});
                        if (onWrite)
                            onWrite(a, m_registers[size_t(a)]);
                    }
                }
            }
            ++it;
        }
    }
    for (const int fd : clients)
        ::close(fd);
}
