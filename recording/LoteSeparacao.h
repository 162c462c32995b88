#pragma once

#include "platform/db/Query.h"
#include "recording/DadosLeitura.h"

#include <QRandomGenerator>
#include <optional>
#include <vector>

// Separation lots of destinations that ask for them: puts the box in the
// open lot of its product and day or opens the next lot, updates the
// pre-label with its weight, lot and position, and decides whether the box is
// pulled as a sample. Rejections: 0021 and 0022 (nothing touched), 0018 and
// 0020 (the pre-label update stays: the caller commits it with the rejection's
// log row).
//
// The random sample positions of the lot this object opened live in its
// memory only. Lot decisions of one company run one at a time (the company's
// parameter row is locked until the reading's transaction ends), so two lines
// never open twin lots nor give two boxes one position. Runs in the reading
// thread on its connection, inside the reading's transaction.
class LoteSeparacao
{
public:
    struct Desfecho
    {
        // The pre-label was updated (the destination uses lots and the box
        // passed the order checks).
        bool preEtiquetaAlterada = false;
        std::optional<Rejeicao> rejeicao;
    };

    // seed: of the sample draw; tests pass one to repeat a draw.
    explicit LoteSeparacao(quint32 semente = QRandomGenerator::system()->generate());
    Q_DISABLE_COPY_MOVE(LoteSeparacao)

    Desfecho Aplica(const Leitura &leitura, const ApuracaoLeitura &apuracao, const EntreLeituras &entre);

    // The box positions drawn as random samples of the lot opened last.
    const std::vector<int> &posicoesAmostra() const { return m_posicoes; }

private:
    // The order item's destination settings (Q_DestinoOP).
    struct Destino
    {
        double utiliza_separacao_lote = 0;
        QVariant id_destino_abate;
        double quantidade_produzir = 0;
        double qtde_maxima_kg_lote = 0;
        std::optional<double> tempo_parada_lote; // Null: lots never stand idle too long
        double coleta_primeira_caixa_lote = 0;
        double coleta_ultima_caixa_lote = 0;
        double coleta_aleatoria_caixa_lote = 0;
        double qtde_caixa_coleta_lote = 0;
        double utiliza_coleta_lote = 0;
        double controle_lote_por_op = 0;
        double peso_liquido_produto = 0;
    };
    // A separation lot (Q_LoteSeparacao); all 0 when there is none.
    struct Lote
    {
        double id_lote_separacao = 0;
        double peso_limite_lote = 0;
        double peso_produzido = 0;
        double total_amostras = 0;
    };
    // A pre-label in a lot with its lot's totals (Q_PreEtiqueta); all 0,
    // Null or invalid when there is none.
    struct PreEtiquetaLote
    {
        double total_peso_liquido = 0;
        double ultima_sequencia = 0;
        double media_peso_liquido = 0;
        QDateTime data_criacao;
        double amostra_automatica = 0;
        QVariant user_separacao_amostra;
        QVariant data_separacao_amostra;
    };
    // The lot the box goes to.
    struct Escolha
    {
        double idLote = 0;
        int sequencia = 0;
        bool fecha = false;           // the next average box would not fit
        double pesoProduzidoLido = 0; // the lot's weight before this box (a new lot: this box's)
        Lote lote;
    };

    // The product's current lot, its samples and the order's newest
    // pre-label in a lot, before this box.
    struct Situacao
    {
        Lote atual;
        double amostrasLote = 0;
        PreEtiquetaLote ultima;
    };
    // The pre-label's sample fields, and the rejection of a box pulled as a
    // sample (0020) or waiting for one (0018).
    struct Amostragem
    {
        QString amostra;
        double amostra_automatica = 0;
        QVariant data_separacao_amostra;
        QVariant user_separacao_amostra;
        std::optional<Rejeicao> rejeicao;
    };

    static Destino destinoDe(platform::Query &q);
    static Lote loteDe(platform::Query &q);
    static PreEtiquetaLote preEtiquetaDe(platform::Query &q);

    // The orders of the destination that lot by order quantity: 0021 or 0022.
    std::optional<Rejeicao> ControlePorOrdem(const ApuracaoLeitura &apuracao, const EntreLeituras &entre,
                                             const Destino &destino, double produto, double loteAtual,
                                             const PreEtiquetaLote &ultima);
    Situacao LeSituacao(const QDate &dia, double produto, double ordem);
    Amostragem DecideAmostra(const Destino &destino, const Escolha &escolha, bool terminaOrdem,
                             const PreEtiquetaLote &propria, const QDateTime &agora) const;
    void AlteraPreEtiqueta(const Leitura &leitura, const ApuracaoLeitura &apuracao, const Escolha &escolha,
                           const Amostragem &amostragem, bool ultimaEtiqueta, const QDateTime &agora);
    Escolha MantemLote(const Lote &lote, const PreEtiquetaLote &ultima, double peso);
    Escolha AbreLote(const ApuracaoLeitura &apuracao, const Destino &destino, double produto, double loteAtual,
                     double media);
    void SorteiaAmostras(const Destino &destino, double limite);

    platform::Query m_destino;
    platform::Query m_bloqueio;
    platform::Query m_lote;
    platform::Query m_loteId;
    platform::Query m_qtdAmostra;
    platform::Query m_preEtiqueta;
    platform::Query m_preEtiquetaPropria;
    platform::Query m_opAtiva;
    platform::Query m_fechaLote;
    platform::Query m_acrescentaLote;
    platform::Query m_sequenciaLote;
    platform::Query m_insereLote;
    platform::Query m_alteraPreEtiqueta;
    std::vector<int> m_posicoes;
    QRandomGenerator m_aleatorio;
};
