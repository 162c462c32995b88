/*
 * Reads the caller's query from a fresh open to a close and returns plain values, in row order.
 */
#include "production/LinhaPermitida.h"

#include "platform/db/Query.h"
#include "session/ConsultasJanela.h"

QList<LinhaPermitida> LinhaPermitida::le(platform::Query &Q_Empresa)
{
    // The text is set only while the query has none, so a query passed in again keeps its
    // statement.
    if (Q_Empresa.sql().isEmpty())
        Q_Empresa.setSql(ConsultasJanela::empresa());
    Q_Empresa.close();
    Q_Empresa.open();
    QList<LinhaPermitida> linhas;
    linhas.reserve(Q_Empresa.recordCount());
    for (; !Q_Empresa.eof(); Q_Empresa.next()) {
        LinhaPermitida l;
        l.linha = LinhaEscolhida::de(Q_Empresa);
        l.id = l.linha->id_linha_producao;
        l.descricao = l.linha->descricao;
        l.codigoEmpresa = l.linha->codigo_empresa;
        l.fornecedor = l.linha->fornecedor_esteira_automat;
        linhas << l;
    }
    Q_Empresa.close();
    return linhas;
}
