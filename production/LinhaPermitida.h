#pragma once

#include "recording/LinhaEscolhida.h"

#include <QList>
#include <QString>
#include <optional>

namespace platform {
class Query;
}

// A line the database user may run: one row of Q_Empresa
// (ConsultasJanela::empresa()), the lines of the user's permitted companies
// that are active and use the automated conveyor, after the synthetic first
// row "TODAS" (id 0, every line). Read here and nowhere else; a value, copied
// freely.
struct LinhaPermitida
{
    qint64 id = 0;            // ID_LINHA_PRODUCAO; 0 for "TODAS"
    QString descricao;        // DESCRICAO, what the line list shows
    qint32 codigoEmpresa = 0; // CODIGO_EMPRESA
    QString fornecedor;       // FORNECEDOR_ESTEIRA_AUTOMAT; empty for "TODAS"
    // The row as the reading thread reads its line (ContextoLinha::linha);
    // nothing in a line that was not read from Q_Empresa.
    std::optional<LinhaEscolhida> linha;

    // The synthetic row that runs every line (its supplier decided by the
    // channel).
    bool todas() const { return descricao == QLatin1String("TODAS"); }

    // The rows of Q_Empresa, opened here in their order ("TODAS" first, then
    // by description). Calling thread's connection; throws DatabaseError.
    static QList<LinhaPermitida> le(platform::Query &Q_Empresa);
};
