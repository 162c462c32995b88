#pragma once

#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"
#include "recording/NumeracaoCaixa.h"

#include <functional>

class ResolucaoOrdemProducao;

// Records a box that passed every check: draws its id (vIdLoteEntrada) and
// number (numero_caixa), inserts it into zarvo_pcp.lote_entrada, concludes
// its order item when due and writes the "Gerado Lote Entrada" row.
//
// Runs in the reading thread on its connection, inside the reading's
// transaction; database errors propagate (the caller rolls the whole reading
// back). It writes with the reading thread's log writer, as the caller does
// for its other rows.
class RegistroCaixa
{
public:
    using Monitor = std::function<void(const QString &)>;

    RegistroCaixa(const ContextoLinha &contexto, ResolucaoOrdemProducao &ordem, LogProducaoAutomatica &log,
                  Monitor monitora);
    Q_DISABLE_COPY_MOVE(RegistroCaixa)

    // Sets the box's id, number and movement species in dados.apuracao and
    // writes the success row; returns its id.
    double Grava(DadosLeitura &dados, const EntreLeituras &entre);
    // Whether the box Grava drew (vIdLoteEntrada) is in the database: the
    // settlement of a commit whose outcome is unknown. Throws DatabaseError.
    bool Gravada(const ApuracaoLeitura &apuracao);

    // The box number of the reading's line (NumeracaoCaixa, the rule the
    // label job numbers by too). Empty on any failure.
    QString GeraNumeroCaixa(const EntreLeituras &entre);

private:
    void monitora(const QString &texto) const;

    const ContextoLinha &m_contexto;
    ResolucaoOrdemProducao &m_ordem;
    LogProducaoAutomatica &m_log;
    Monitor m_monitora;
    platform::Query m_idLoteEntrada;
    NumeracaoCaixa m_numeracao;
    platform::Query m_insere;
    platform::Query m_confirma;
};
