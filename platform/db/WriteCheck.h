#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace platform {

// Whether the calling thread's connection of the database may write the
// given tables (each "schema.table" as the application spells it, with one
// of its columns), found
// without changing anything: an update that matches no row, in a
// transaction that is rolled back. Fails as the first real write would (a
// SQLite file the process may only read, a read-only PostgreSQL session or
// server, a table without the privilege); a program checks at its start
// instead of failing every later write.
//
// Throws DatabaseError with the driver's text. Must run outside a
// transaction of that thread.
void requireWritable(const QString &alias, const QList<QPair<QString, QString>> &tablesAndColumns);

} // namespace platform
