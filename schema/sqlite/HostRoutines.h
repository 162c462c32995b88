#pragma once

namespace schema {

// Registers the host database's stored routines as SQLite functions of every
// connection opened afterwards (the PostgreSQL ones are in
// postgresql/routines.sql). Runs by itself when a program or plug-in linking
// quorvant_schema_routines is loaded (RegisterHostRoutines.cpp), before any
// connection can open; later calls do nothing. Thread-safe.
void registerHostRoutines();

} // namespace schema
