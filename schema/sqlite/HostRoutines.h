#pragma once

#include "platform/SqliteFunctions.h"

#include <vector>

namespace platform {

struct SqliteRoutine
{
    QString name; // folded name: schema__package__routine
    int argCount;
    SqliteFunctions::Function function;
};

// The host database's stored routines as SQLite functions (the PostgreSQL
// ones are in postgresql/routines.sql). Installed on every connection.
std::vector<SqliteRoutine> hostRoutines();

} // namespace platform
