#pragma once

#include "tagclient/TagMap.h"

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

struct _modbus;

// One Modbus TCP session to a PLC with the groups and items added on it.
// Every member locks the session, so calls from several threads run one at a
// time and close() waits for a call in progress. A transport failure closes
// the socket; the next read or write connects again once before it fails.
// Modbus exceptions (a register the PLC lacks) fail the call and keep the
// session.
class PlcConnection
{
public:
    struct Endpoint
    {
        QString host;
        int port = 502;
        int unit = 1;
        // "HOST:PORT[/UNIT]"; nothing when it is not of that form.
        static std::optional<Endpoint> parse(const QString &server);
    };

    // Connected, or nothing when the PLC cannot be reached.
    static std::unique_ptr<PlcConnection> open(const Endpoint &endpoint, TagMap map, int timeoutMs);
    ~PlcConnection();
    PlcConnection(const PlcConnection &) = delete;
    PlcConnection &operator=(const PlcConnection &) = delete;

    int addGroup();
    bool removeGroup(int group);
    // Item handle, or -1 (unknown name, unknown group, register unreadable).
    int addItem(int group, const QString &name);
    bool removeItem(int group, int item);
    std::optional<quint16> read(int group, int item);
    bool write(int group, int item, quint16 value);
    // Ends the session; later calls fail.
    void close();

    const TagMap &tagMap() const { return m_map; }

private:
    PlcConnection(_modbus *context, TagMap map);
    bool ensureConnected();
    void dropOnTransportError();
    std::optional<int> registerOf(int group, int item) const;

    mutable std::mutex m_mutex;
    _modbus *m_context; // null once closed
    bool m_connected = true;
    TagMap m_map;
    int m_nextHandle = 1;
    std::map<int, bool> m_groups;                   // group handle -> live
    std::map<int, std::pair<int, quint16>> m_items; // item handle -> group, register
};
