#pragma once

#include <QString>
#include <optional>

namespace platform {
class Query;
}

// The workstation's peripheral parameters the line's labels use: a row of
// the window's production parameter statement (Q_ParametrosProducao,
// zarvo_pcp.parametro_balanca of the company and station). A value type.
struct ParametrosBalanca
{
    QString estacao;
    QString porta_impressora_1; // the box label's printer, as read (may carry spaces)

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<ParametrosBalanca> de(const platform::Query &q);
};
