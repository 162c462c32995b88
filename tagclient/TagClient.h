#pragma once

// libquorvant-tagclient.so: the PLC tag client the Asuan channel loads at run
// time by path. It reaches the PLC over Modbus TCP and names its holding
// registers through a tag map file, so a plant maps its PLC's addresses
// without code.
//
// Server name: the PLC's endpoint "HOST:PORT" with an optional "/UNIT"
// (default port 502, unit 1). Item names resolve through the tag map (setting
// plc/tag_map, default tagmap.txt beside the settings file): one
// "ITEM NAME = REGISTER" a line, holding register addresses from 0 to 65535,
// names compared ignoring case; lines starting with '#' or ';' are comments.
//
// Every call may come from any thread: the calls on one connection are
// serialised (a disconnection waits for a read in progress). A call on an
// unknown or disconnected handle fails and touches nothing. A connection the
// PLC dropped fails the call that found it gone; the next call connects again
// once. Handles are positive; -1 means failure.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUORVANT_TAGCLIENT_BUILD)
#define QV_TAGCLIENT_EXPORT __attribute__((visibility("default")))
#else
#define QV_TAGCLIENT_EXPORT
#endif

enum { QV_TAG_EMPTY = 0, QV_TAG_INTEGER = 3, QV_TAG_STRING = 8 };

// The value of an item. A read gives QV_TAG_INTEGER with the register's
// value; a write takes QV_TAG_INTEGER or QV_TAG_STRING holding a decimal
// number from 0 to 65535.
typedef struct QvTagValue
{
    int32_t type;
    int32_t integer;
    char text[64]; // zero-terminated 8-bit text
} QvTagValue;

// OPC-style qualities of a read.
enum { QV_QUALITY_BAD = 0, QV_QUALITY_GOOD = 192 };

// Connection handle, or -1 (the endpoint cannot be parsed or reached, or the
// tag map cannot be read). machineName is ignored; buffering is accepted
// and has no effect.
QV_TAGCLIENT_EXPORT int32_t ConnectOPC(const char *machineName, const char *serverName, int32_t enableBuffering);
// Group handle, or -1. The rate and dead band are kept and have no effect.
QV_TAGCLIENT_EXPORT int32_t AddOPCGroup(int32_t connection, const char *groupName, int32_t *updateRate,
                                        float *deadBand);
// Item handle, or -1 when the name is not in the tag map or the PLC refuses
// to read its register.
QV_TAGCLIENT_EXPORT int32_t AddOPCItem(int32_t connection, int32_t group, const char *itemName);
// Reads the register now. 0 and a good quality, or -1 with an empty value and
// a bad quality. fileTime: 100-ns intervals since 1601-01-01 UTC.
QV_TAGCLIENT_EXPORT int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, QvTagValue *value,
                                        int64_t *fileTime, int32_t *quality);
// fileTime as an OLE date (days since 1899-12-30, UTC). 0, or -1 on a null
// argument.
QV_TAGCLIENT_EXPORT int32_t ConvertFileTimeToVBDate(const int64_t *fileTime, double *date);
// Writes the register. 0, or -1.
QV_TAGCLIENT_EXPORT int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const QvTagValue *value,
                                         int32_t flags);
QV_TAGCLIENT_EXPORT int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item);
QV_TAGCLIENT_EXPORT int32_t RemoveOPCGroup(int32_t connection, int32_t group);
// Closes the connection after any call in progress on it; its handles die.
QV_TAGCLIENT_EXPORT int32_t DisconnectOPC(int32_t connection);
// Names in the tag map of the connection, or -1.
QV_TAGCLIENT_EXPORT int32_t NumberOfOPCItems(int32_t connection);
// The index-th name of the tag map (in file order) into buffer, cut to size
// - 1 characters. 0, or -1.
QV_TAGCLIENT_EXPORT int32_t GetOPCItemName(int32_t connection, int32_t index, char *buffer, int32_t size);

#ifdef __cplusplus
}
#endif
