#pragma once

#include <QString>
#include <optional>

namespace platform {
class Query;
}

// The columns of the line chosen to run that the reading thread uses: a row
// of the window's line list (Q_Empresa, where "TODAS" is id 0) or of
// zarvo_pcp.linha_producao. A value type.
struct LinhaEscolhida
{
    qint64 id_linha_producao = 0; // 0 for "TODAS"
    qint32 codigo_empresa = 0;
    QString descricao;
    QString fornecedor_esteira_automat; // empty for "TODAS"
    qint32 imprime_etiqueta_erro = 0;
    double id_layout_pre_etq_erro = 0;

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<LinhaEscolhida> de(const platform::Query &q);
};
