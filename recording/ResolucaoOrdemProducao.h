#pragma once

#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <optional>

class TaraLimites;

// Binds a reading to one item of one production order: the order on the
// pre-label when the line says so, else the company's default order, the
// orders programmed for the production day or the open orders by priority.
// Loads the product and item row (ApuracaoLeitura::detalhesProduto), the
// weight and piece limits, the dates and tares (through TaraLimites) and
// whether the piece control applies. Rejects with 0006 when no order item is
// found, 0016 when the item is concluded.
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

    // For the product leitura.FCodigoProduto.
    std::optional<Rejeicao> BuscaOrdemProducao(const Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre);
    // After a box is inserted: concludes its item once the programmed
    // quantity is produced (count of boxes for unit "U", else their weight).
    void VerificaQuantidadeProduzida(const ApuracaoLeitura &apuracao);

private:
    // The order bound to the product query and its item (nothing when the
    // order has no item of the product); order 0: none found.
    struct Escolha
    {
        double ordem = 0;
        std::optional<double> item;
    };

    void CarregaParametros(ApuracaoLeitura &apuracao);
    Escolha EscolheOrdem(const Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre);
    // The item's situation: "C" (concluded) rejects with 0016.
    std::optional<Rejeicao> VerificaSituacaoItem(ApuracaoLeitura &apuracao);
    // Limits, dates, tares and the lot values of the loaded product row.
    void AplicaProduto(const Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre);
    void VerificaControlePeca(ApuracaoLeitura &apuracao);
    void LocalizaOrdemProducao(const Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre);
    void LocalizaOrdemPrioridade(const Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre);
    void AbreDetalhesProduto(ApuracaoLeitura &apuracao, const EntreLeituras &entre, double ordem, double item,
                             const QString &codigo);
    void TomaOrdem(ApuracaoLeitura &apuracao, EntreLeituras &entre, const platform::Query &q);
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
