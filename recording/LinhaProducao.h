#pragma once

#include <QString>
#include <optional>

namespace platform {
class Query;
}

// The settings of a pre-label's line that the recording steps and the
// reading thread use: a row of the window's line statement (Q_LinhaProducao,
// every column of zarvo_pcp.linha_producao for an active automated line of
// the user). A value type.
struct LinhaProducao
{
    QString tipo_processo;
    // Null: the warehouse comes from the order item.
    std::optional<double> codigo_almoxarifado_producao;
    qint32 imprime_etiqueta_erro = 0;
    qint32 pre_etiqueta_id_tabela_pcp = 0;
    qint32 timeout_pesagem = 0; // ms
    double desativar_controle_pc_produz = 0;
    double id_layout_pre_etq_erro = 0;
    QString codigo_fabrica;

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<LinhaProducao> de(const platform::Query &q);
};
