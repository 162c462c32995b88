/*
 * Exposes the PLC sessions as plain C functions. ConnectOPC builds a session and files it in
 * ConnectionTable; the other calls that take a connection handle look it up there, hold a shared
 * pointer while they work and turn the result into a C return value. A host connects, adds a
 * group, adds items to it and then reads or writes, since each step needs the handle from the one
 * before. No state is kept here: it lives in the table and in the connections.
 */
#include "tagclient/TagClient.h"

#include "platform/process/Settings.h"
#include "tagclient/ConnectionTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace {

QString tagMapPath()
{
    const QString configured = platform::Settings::value(QStringLiteral("plc/tag_map")).toString();
    if (!configured.isEmpty())
        return configured;
    return QFileInfo(platform::Settings::path()).dir().filePath(QStringLiteral("tagmap.txt"));
}

int timeoutMs()
{
    // Text that is not a number converts to 0, so it ends up at 1000 ms just like zero or a
    // negative setting.
    const int ms = platform::Settings::value(QStringLiteral("plc/timeout_ms"), 1000).toInt();
    return ms > 0 ? ms : 1000;
}

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr qint64 fileTimeEpochOffset = 116444736000000000LL;

void clear(QvTagValue *value)
{
    if (value) {
        value->type = QV_TAG_EMPTY;
        value->integer = 0;
        value->text[0] = '\0';
    }
}

} // namespace

extern "C" {

// The endpoint and the tag map are checked before the network is touched, so a bad name or map
// fails without waiting for a timeout.
int32_t ConnectOPC(const char *, const char *serverName, int32_t)
{
    if (!serverName)
        return -1;
    const auto endpoint = PlcConnection::Endpoint::parse(QString::fromLatin1(serverName));
    if (!endpoint)
        return -1;
    // Loaded for each connection and moved into it, so an edited file takes effect at the next
    // ConnectOPC.
    std::optional<TagMap> map = TagMap::load(tagMapPath());
    if (!map)
        return -1;
    std::unique_ptr<PlcConnection> connection = PlcConnection::open(*endpoint, std::move(*map), timeoutMs());
    if (!connection)
        return -1;
    return ConnectionTable::instance().add(std::move(connection));
}

int32_t AddOPCGroup(int32_t connection, const char *, int32_t *, float *)
{
    const auto c = ConnectionTable::instance().find(connection);
    return c ? c->addGroup() : -1;
}

int32_t AddOPCItem(int32_t connection, int32_t group, const char *itemName)
{
    const auto c = ConnectionTable::instance().find(connection);
    if (!c || !itemName)
        return -1;
    return c->addItem(group, QString::fromLatin1(itemName));
}

int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, QvTagValue *value, int64_t *fileTime,
                    int32_t *quality)
{
    // The outputs get their failure values first, so the early return below needs no clean-up.
    // Each output pointer may be null.
    clear(value);
    if (quality)
        *quality = QV_QUALITY_BAD;
    // This is the local clock at the time of the call, not a time from the PLC, and it is set even
    // when the read fails. One millisecond is 10000 intervals.
    if (fileTime)
        *fileTime = QDateTime::currentMSecsSinceEpoch() * 10000 + fileTimeEpochOffset;
    const auto c = ConnectionTable::instance().find(connection);
    const std::optional<quint16> read = c ? c->read(group, item) : std::nullopt;
    if (!read)
        return -1;
    if (value) {
        value->type = QV_TAG_INTEGER;
        value->integer = *read;
    }
    if (quality)
        *quality = QV_QUALITY_GOOD;
    return 0;
}

// The offset is subtracted as an integer, because values of this size exceed what a double holds
// exactly. A fileTime equal to the offset gives 25569.0, and 864000000000 more, one day, gives
// 25570.0.
int32_t ConvertFileTimeToVBDate(const int64_t *fileTime, double *date)
{
    if (!fileTime || !date)
        return -1;
    // 1899-12-30 is 25569 days before 1970-01-01.
    const double msSinceEpoch = double(*fileTime - fileTimeEpochOffset) / 10000.0;
    *date = 25569.0 + msSinceEpoch / 86400000.0;
    return 0;
}

int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const QvTagValue *value, int32_t)
{
    if (!value)
        return -1;
    // Stays at -1 for any other type, which the range check below then rejects.
    qint64 number = -1;
    if (value->type == QV_TAG_INTEGER) {
        number = value->integer;
    } else if (value->type == QV_TAG_STRING) {
        // strnlen keeps the scan inside the 64 bytes when the text has no terminator.
        const QByteArray text(value->text, qsizetype(strnlen(value->text, sizeof value->text)));
        bool ok = false;
        number = text.trimmed().toLongLong(&ok);
        if (!ok)
            return -1;
    }
    // Checked before the cast to quint16, which would turn 65536 into 0.
    if (number < 0 || number > 65535)
        return -1;
    const auto c = ConnectionTable::instance().find(connection);
    return c && c->write(group, item, quint16(number)) ? 0 : -1;
}

int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item)
{
    const auto c = ConnectionTable::instance().find(connection);
    return c && c->removeItem(group, item) ? 0 : -1;
}

int32_t RemoveOPCGroup(int32_t connection, int32_t group)
{
    const auto c = ConnectionTable::instance().find(connection);
    return c && c->removeGroup(group) ? 0 : -1;
}

int32_t DisconnectOPC(int32_t connection)
{
    // Taken out of the table first, so new calls no longer find the handle. A call that already
    // holds the pointer either finishes before close or finds the session ended and fails.
    const auto c = ConnectionTable::instance().take(connection);
    if (!c)
        return -1;
    c->close();
    return 0;
}

// Counts the names in the tag map, not the items added. The map does not change after connecting,
// so it is read without the session's lock.
int32_t NumberOfOPCItems(int32_t connection)
{
    const auto c = ConnectionTable::instance().find(connection);
    return c ? int32_t(c->tagMap().size()) : -1;
}

int32_t GetOPCItemName(int32_t connection, int32_t index, char *buffer, int32_t size)
{
    const auto c = ConnectionTable::instance().find(connection);
    if (!c || !buffer || size <= 0 || index < 0 || index >= c->tagMap().size())
        return -1;
    const QByteArray name = c->tagMap().nameAt(index).toLatin1();
    // One byte is kept for the terminator: with size 5, "MOTOR1" comes back as "MOTO".
    const qsizetype n = std::min<qsizetype>(name.size(), size - 1);
    std::memcpy(buffer, name.constData(), size_t(n));
    buffer[n] = '\0';
    return 0;
}

} // extern "C"
