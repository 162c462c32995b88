#pragma once

#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

class TaraLimites;

// Binds a reading to one item of one production order: the order on the
// pre-label when the line says so, else the company's default order, the
// orders programmed for the production day or the open orders by priority.
// Loads the product and item row (dados.detalhesProduto), the weight and
// piece limits, the dates and tares (through TaraLimites) and whether the
// piece control applies. 0006 when no order item is found, 0016 when the item
// is concluded.
//
// The candidate orders go through the key-9 list of zarvo.clausula_in,
// which every connection shares: the list is written and emptied again inside
// the reading's transaction, so no other line ever reads it. Runs in the
// reading thread on its connection; database errors propagate.
class ResolucaoOrdemProducao
{
public:
    ResolucaoOrdemProducao(const ContextoLinha &contexto, TaraLimites &taras);
    Q_DISABLE_COPY_MOVE(ResolucaoOrdemProducao)

    void BuscaOrdemProducao(DadosLeitura &dados, const QString &codigo);
    // After a box is inserted: concludes its item once the programmed
    // quantity is produced (count of boxes for unit "U", else their weight).
    void VerificaQuantidadeProduzida(DadosLeitura &dados);

private:
    void CarregaParametros(DadosLeitura &dados);
    void LocalizaOrdemProducao(DadosLeitura &dados, const QString &codigo);
    void LocalizaOrdemPrioridade(DadosLeitura &dados);
    void AbreDetalhesProduto(DadosLeitura &dados, double ordem, double item, const QString &codigo);
    void TomaOrdem(DadosLeitura &dados, const platform::Query &q);
    void SubstituiLista(platform::Query &q);

    const ContextoLinha &m_contexto;
    TaraLimites &m_taras;
    platform::Query m_parametros;
    platform::Query m_ordemProducaoDefault;
    platform::Query m_prioridadeOP;
    platform::Query m_ordemProducao;
    platform::Query m_preEtiquetaOP;
    platform::Query m_detalhesProduto;
    platform::Query m_situacaoItem;
    platform::Query m_controlePeca;
    platform::Query m_quantidadeProduzida;
    platform::Query m_concluiItem;
};
