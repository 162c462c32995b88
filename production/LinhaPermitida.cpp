#include "production/LinhaPermitida.h"

#include "platform/db/Query.h"
#include "session/ConsultasJanela.h"

QList<LinhaPermitida> LinhaPermitida::le(platform::Query &Q_Empresa)
{
    if (Q_Empresa.sql().isEmpty())
        Q_Empresa.setSql(ConsultasJanela::empresa());
    Q_Empresa.close();
    Q_Empresa.open();
    QList<LinhaPermitida> linhas;
    linhas.reserve(Q_Empresa.recordCount());
    for (; !Q_Empresa.eof(); Q_Empresa.next()) {
        LinhaPermitida l;
        l.id = Q_Empresa.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger();
        l.descricao = Q_Empresa.fieldByName(QStringLiteral("DESCRICAO")).asString();
        l.codigoEmpresa = qint32(Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger());
        l.fornecedor = Q_Empresa.fieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString();
        for (int i = 0; i < Q_Empresa.fieldCount(); ++i) {
            const platform::Field f = Q_Empresa.field(i);
            l.linha.insert(f.fieldName().toUpper(), f.value());
        }
        linhas << l;
    }
    Q_Empresa.close();
    return linhas;
}
