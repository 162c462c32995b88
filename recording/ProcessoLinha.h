#pragma once

#include <QString>
#include <optional>

namespace platform {
class Query;
}

// The process the line weighs out with (the first with manual exit weighing,
// by sequence): a row of the window's process statement (Q_Processo). A
// value type.
struct ProcessoLinha
{
    double id_processo = 0;
    double sequencia = 0;
    double codigo_almoxarifado = 0;
    QString descricao;
    QString agrupar;                  // the box label's process grouping
    double possui_processo_irmao = 0; // above 1: the box uses the production process

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<ProcessoLinha> de(const platform::Query &q);
};
