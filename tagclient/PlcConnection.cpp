/*
 * Runs one PLC session over libmodbus and hides register addresses behind integer handles. addItem
 * resolves a name through the tag map and stores its register; read and write then go from handle
 * to register, make sure the socket is up and do a single-register transfer. A failed transfer
 * goes to dropOnTransportError, which decides whether the socket is kept. The public methods that
 * use the session take m_mutex, and the private helpers expect it to be held already, because
 * std::mutex cannot be locked twice by one thread.
 */
#include "tagclient/PlcConnection.h"

#include <QLoggingCategory>
#include <cerrno>
#include <modbus.h>

Q_LOGGING_CATEGORY(lcPlc, "quorvant.tagclient.plc", QtInfoMsg)

std::optional<PlcConnection::Endpoint> PlcConnection::Endpoint::parse(const QString &server)
{
    Endpoint e;
    QString rest = server.trimmed();
    // The text is taken apart from the right: "plc1:1502/3" gives unit 3, then port 1502, then
    // host "plc1". A plain "plc1" keeps port 502 and unit 1.
    const qsizetype slash = rest.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        bool ok = false;
        e.unit = rest.mid(slash + 1).toInt(&ok);
        // An empty unit, as in "plc1/", fails the number conversion and rejects the whole text.
        if (!ok || e.unit < 0 || e.unit > 255)
            return std::nullopt;
        rest.truncate(slash);
    }
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        e.port = rest.mid(colon + 1).toInt(&ok);
        if (!ok || e.port < 1 || e.port > 65535)
            return std::nullopt;
        rest.truncate(colon);
    }
    e.host = rest;
    if (e.host.isEmpty())
        return std::nullopt;
    return e;
}

std::unique_ptr<PlcConnection> PlcConnection::open(const Endpoint &endpoint, TagMap map, int timeoutMs)
{
    const QByteArray host = endpoint.host.toLatin1();
    modbus_t *context = modbus_new_tcp(host.constData(), endpoint.port);
    if (!context)
        return nullptr;
    modbus_set_slave(context, endpoint.unit);
    // libmodbus takes seconds and microseconds apart: 1500 ms becomes 1 and 500000.
    modbus_set_response_timeout(context, uint32_t(timeoutMs / 1000), uint32_t(timeoutMs % 1000) * 1000);
    if (modbus_connect(context) != 0) {
        qCInfo(lcPlc).noquote() << "PLC" << endpoint.host << endpoint.port << "not reached:" << modbus_strerror(errno);
        // Until a PlcConnection owns the context, each failure path has to free it here.
        modbus_free(context);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used.
    return std::unique_ptr<PlcConnection>(new PlcConnection(context, std::move(map)));
}

PlcConnection::PlcConnection(_modbus *context, TagMap map) : m_context(context), m_map(std::move(map)) {}

PlcConnection::~PlcConnection()
{
    close();
}

// May be called twice, as by DisconnectOPC and then the destructor: the null context marks the
// session as ended and the second call returns at once.
void PlcConnection::close()
{
    std::lock_guard lock(m_mutex);
    if (!m_context)
        return;
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
    m_groups.clear();
    m_items.clear();
}

bool PlcConnection::ensureConnected()
{
    if (!m_context)
        return false;
    // The flag starts as true because open hands over a context that is already connected.
    if (m_connected)
        return true;
    m_connected = modbus_connect(m_context) == 0;
    if (m_connected)
        qCInfo(lcPlc) << "PLC connection restored";
    else
        modbus_close(m_context);
    return m_connected;
}

// Judges by errno. Exception 2, illegal data address, arrives as MODBUS_ENOBASE + 2 and keeps the
// socket; a timeout lies outside that range and closes it.
void PlcConnection::dropOnTransportError()
{
    // A Modbus exception is the PLC's answer; anything else lost the link.
    if (errno > MODBUS_ENOBASE && errno <= MODBUS_ENOBASE + 11)
        return;
    qCInfo(lcPlc) << "PLC connection lost:" << modbus_strerror(errno);
    modbus_close(m_context);
    m_connected = false;
}

int PlcConnection::addGroup()
{
    std::lock_guard lock(m_mutex);
    if (!m_context)
        return -1;
    // Groups and items draw from the same counter, so no number stands for both within a
    // connection.
    const int handle = m_nextHandle++;
    m_groups[handle] = true;
    return handle;
}

bool PlcConnection::removeGroup(int group)
{
    std::lock_guard lock(m_mutex);
    if (!m_context || m_groups.erase(group) == 0)
        return false;
    // The group's items go with it; otherwise their handles would still be readable.
    std::erase_if(m_items, [group](const auto &item) { return item.second.first == group; });
    return true;
}

int PlcConnection::addItem(int group, const QString &name)
{
    std::lock_guard lock(m_mutex);
    if (!m_context || !m_groups.contains(group))
        return -1;
    const std::optional<quint16> address = m_map.registerOf(name);
    if (!address) {
        qCInfo(lcPlc).noquote() << "item" << name.left(200) << "is not in the tag map";
        return -1;
    }
    // The PLC must have the register: a read now tells.
    uint16_t value = 0;
    if (!ensureConnected())
        return -1;
    if (modbus_read_registers(m_context, *address, 1, &value) != 1) {
        qCInfo(lcPlc).noquote() << "item" << name.left(200) << "register" << *address
                                << "not readable:" << modbus_strerror(errno);
        dropOnTransportError();
        return -1;
    }
    const int handle = m_nextHandle++;
    // The register is kept with the item, so reads and writes need no further look at the tag map.
    m_items[handle] = {group, *address};
    return handle;
}

bool PlcConnection::removeItem(int group, int item)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_items.find(item);
    if (!m_context || it == m_items.end() || it->second.first != group)
        return false;
    m_items.erase(it);
    return true;
}

// An item is found only together with the group it was added to. After close the map is empty, so
// every lookup fails.
std::optional<int> PlcConnection::registerOf(int group, int item) const
{
    const auto it = m_items.find(item);
    if (it == m_items.end() || it->second.first != group)
        return std::nullopt;
    return it->second.second;
}

std::optional<quint16> PlcConnection::read(int group, int item)
{
    std::lock_guard lock(m_mutex);
    const std::optional<int> address = registerOf(group, item);
    if (!address || !ensureConnected())
        return std::nullopt;
    uint16_t value = 0;
    if (modbus_read_registers(m_context, *address, 1, &value) != 1) {
        // The transfer is not repeated in this call; if the socket was dropped, the next call
        // reconnects through ensureConnected.
        dropOnTransportError();
        return std::nullopt;
    }
    return value;
}

bool PlcConnection::write(int group, int item, quint16 value)
{
    std::lock_guard lock(m_mutex);
    const std::optional<int> address = registerOf(group, item);
    if (!address || !ensureConnected())
        return false;
    // libmodbus returns the number of registers written, so 1 is success.
    if (modbus_write_register(m_context, *address, value) != 1) {
        dropOnTransportError();
        return false;
    }
    return true;
}
