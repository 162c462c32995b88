#pragma once

#include "platform/db/ConnectionUri.h"
#include "platform/db/DatabaseError.h"

#include <QString>
#include <functional>

namespace platform {

class Database;

// Creates the host's database: the tables of the six schemas (one portable
// definition), the backend's sequences and routines, and optionally the demo
// plant. A PostgreSQL database that does not exist is created first (through
// the server's "postgres" database). Everything runs in one transaction: a
// failure leaves the database as it was. Throws DatabaseError.
class SchemaInstaller
{
public:
    struct Options
    {
        bool demo = false;
        bool force = false; // replace a database that already holds the schema
    };
    using Progress = std::function<void(const QString &step)>;

    // Throws SchemaInstaller::AlreadyInstalled (a DatabaseError) when the
    // database holds the schema and force is off.
    static void install(const ConnectionUri &uri, const Options &options, const Progress &progress = {});

    // The schema version this build creates and runs on. Each later version
    // is one step of the upgrade; a database without zarvo.versao_esquema
    // (made before versions were recorded) is version 1.
    static constexpr int currentVersion = 5;

    // Brings a database made by any earlier version to currentVersion, in one
    // transaction: the steps after its version in order, then the version
    // recorded. A database already current is left untouched. Returns the
    // version it found. Throws DatabaseError, also when the database holds no
    // schema; WrongVersion when it is newer than this build.
    static int upgrade(const ConnectionUri &uri, const Progress &progress = {});

    // The database's schema version: 0 when it holds no schema. Throws
    // DatabaseError.
    static int version(Database &db);

    // For the programs that run on a database: throws WrongVersion unless it
    // holds currentVersion. The message says what to do: create it
    // (quorvant-db init), upgrade it (quorvant-db upgrade) or install a newer
    // package. Runs on the calling thread's connection; a database once
    // found current in this process is not looked at again. Any thread.
    static void checkVersion(Database &db);

    static bool holdsSchema(Database &db);

    // The statements of a resource file of ":/schema/", split at the
    // semicolons that end them.
    static QStringList statements(const QString &resource);

    // A portable column type (NUMBER, VARCHAR2, DATE, BLOB, CLOB) in the
    // backend's words.
    static QString translateTypes(const QString &ddl, Dialect::Backend backend);

    class PLATFORM_EXPORT AlreadyInstalled : public DatabaseError
    {
    public:
        using DatabaseError::DatabaseError;
    };

    class PLATFORM_EXPORT WrongVersion : public DatabaseError
    {
    public:
        using DatabaseError::DatabaseError;
    };
};

} // namespace platform
