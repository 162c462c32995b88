#pragma once

#include <QSqlRecord>
#include <QVariantList>
#include <deque>

namespace platform {

// What one statement gave: its columns (names, types, lengths as the driver
// declares them) and every row, values as the driver reads them; or, for a
// statement without rows, how many rows it changed.
struct StatementResult
{
    bool returnsRows = false;
    int rowsAffected = 0;
    QSqlRecord record;
    std::deque<QVariantList> rows;
};

} // namespace platform
