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

    // Brings a database that holds an earlier schema up to this one, in one
    // transaction: creates the tables (and their indexes) it lacks, installs
    // the backend's triggers again and computes what they keep from the rows
    // already there. Running it twice changes nothing more. Throws
    // DatabaseError, also when the database holds no schema.
    static void upgrade(const ConnectionUri &uri, const Progress &progress = {});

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
};

} // namespace platform
