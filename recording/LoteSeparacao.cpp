/*
 * Puts a weighed box into a separation lot, keeps that lot's weight and sample plan, and writes
 * the outcome on the box's pre-label. Aplica reads the destination settings, takes the company's
 * lot lock, reads the current situation, then adds to the lot (MantemLote) or starts the next one
 * (AbreLote). The Escolha either returns feeds the sample decision and the pre-label update.
 * m_posicoes carries the drawn sample positions from one call to the next.
 */
#include "recording/LoteSeparacao.h"

#include "errors/CatalogoErros.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcGravacao)

using namespace ValoresLinha;

LoteSeparacao::LoteSeparacao(quint32 semente) : m_aleatorio(semente)
{
    m_destino.setSql(ConsultasGravacao::destinoOP());
    m_bloqueio.setSql(ConsultasGravacao::bloqueiaLotesEmpresa());
    m_lote.setSql(ConsultasGravacao::loteSeparacao());
    m_loteId.setSql(ConsultasGravacao::loteSeparacaoId());
    m_qtdAmostra.setSql(ConsultasGravacao::preEtiquetaQtdAmostra());
    m_preEtiqueta.setSql(ConsultasGravacao::preEtiqueta());
    m_preEtiquetaPropria.setSql(ConsultasGravacao::preEtiquetaPropria());
    m_opAtiva.setSql(ConsultasGravacao::buscaOPAtiva());
    m_fechaLote.setSql(ConsultasGravacao::fechaLote());
    m_acrescentaLote.setSql(ConsultasGravacao::acrescentaLote());
    m_sequenciaLote.setSql(ConsultasGravacao::sequenciaLoteDia());
    m_insereLote.setSql(ConsultasGravacao::insereLoteSeparacao());
    m_alteraPreEtiqueta.setSql(ConsultasGravacao::alteraPreEtiqueta());
}

LoteSeparacao::Destino LoteSeparacao::destinoDe(platform::Query &q)
{
    Destino d;
    q.open();
    if (!q.eof()) {
        d.utiliza_separacao_lote = numero(coluna(q, "UTILIZA_SEPARACAO_LOTE"));
        d.id_destino_abate = coluna(q, "ID_DESTINO_ABATE");
        d.quantidade_produzir = numero(coluna(q, "QUANTIDADE_PRODUZIR"));
        d.qtde_maxima_kg_lote = numero(coluna(q, "QTDE_MAXIMA_KG_LOTE"));
        // Null stays distinct from 0: null means no idle limit, while 0 keeps a lot only if no
        // time has passed since the last pre-label.
        d.tempo_parada_lote = numeroOuNulo(coluna(q, "TEMPO_PARADA_LOTE"));
        d.coleta_primeira_caixa_lote = numero(coluna(q, "COLETA_PRIMEIRA_CAIXA_LOTE"));
        d.coleta_ultima_caixa_lote = numero(coluna(q, "COLETA_ULTIMA_CAIXA_LOTE"));
        d.coleta_aleatoria_caixa_lote = numero(coluna(q, "COLETA_ALEATORIA_CAIXA_LOTE"));
        d.qtde_caixa_coleta_lote = numero(coluna(q, "QTDE_CAIXA_COLETA_LOTE"));
        d.utiliza_coleta_lote = numero(coluna(q, "UTILIZA_COLETA_LOTE"));
        d.controle_lote_por_op = numero(coluna(q, "CONTROLE_LOTE_POR_OP"));
        d.peso_liquido_produto = numero(coluna(q, "PESO_LIQUIDO_PRODUTO"));
    }
    q.close();
    return d;
}

LoteSeparacao::Lote LoteSeparacao::loteDe(platform::Query &q)
{
    Lote l;
    q.open();
    if (!q.eof()) {
        l.id_lote_separacao = numero(coluna(q, "ID_LOTE_SEPARACAO"));
        l.peso_limite_lote = numero(coluna(q, "PESO_LIMITE_LOTE"));
        l.peso_produzido = numero(coluna(q, "PESO_PRODUZIDO"));
        l.total_amostras = numero(coluna(q, "TOTAL_AMOSTRAS"));
    }
    q.close();
    return l;
}

LoteSeparacao::PreEtiquetaLote LoteSeparacao::preEtiquetaDe(platform::Query &q)
{
    PreEtiquetaLote p;
    q.open();
    if (!q.eof()) {
        p.total_peso_liquido = numero(coluna(q, "TOTAL_PESO_LIQUIDO"));
        p.ultima_sequencia = numero(coluna(q, "ULTIMA_SEQUENCIA"));
        p.media_peso_liquido = numero(coluna(q, "MEDIA_PESO_LIQUIDO"));
        p.data_criacao = dataHora(coluna(q, "DATA_CRIACAO"));
        p.amostra_automatica = numero(coluna(q, "AMOSTRA_AUTOMATICA"));
        p.user_separacao_amostra = coluna(q, "USER_SEPARACAO_AMOSTRA");
        p.data_separacao_amostra = coluna(q, "DATA_SEPARACAO_AMOSTRA");
    }
    q.close();
    return p;
}

// The first member of the result tells whether the pre-label was updated, the second holds any
// rejection. A refusal by ControlePorOrdem comes before a lot or pre-label is written, while one
// from the sample decision comes with true, after the lot was written. A rejection alone is
// therefore no proof that nothing changed.
LoteSeparacao::Desfecho LoteSeparacao::Aplica(const Leitura &leitura, const ApuracaoLeitura &apuracao,
                                              const EntreLeituras &entre)
{
    const double ordem = apuracao.ordemProducaoVinculada;
    const double produto = platform::strToFloatDef(apuracao.FSequencialProduto, 0);
    m_destino.close();
    m_destino.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
    m_destino.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    const Destino destino = destinoDe(m_destino);
    if (destino.utiliza_separacao_lote != 1)
        return {};

    // Taken before the lot is read and held by the transaction after close. Without it two
    // readings of the company could see the same current lot and both open its successor under the
    // same day number.
    m_bloqueio.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(apuracao.vEmpresa);
    m_bloqueio.open();
    m_bloqueio.close();

    const QDate dia = apuracao.p_data.date();
    const double peso = apuracao.Peso_Gravar;

    // 1. The product's current lot and the order's newest pre-label in a lot.
    const Situacao situacao = LeSituacao(dia, produto, ordem);
    const Lote &atual = situacao.atual;
    const PreEtiquetaLote &ultima = situacao.ultima;
    const double loteAtual = atual.id_lote_separacao;
    const double media = ultima.media_peso_liquido;

    // 2. Orders whose lots follow the order quantity.
    if (destino.controle_lote_por_op == 1) {
        if (auto r = ControlePorOrdem(apuracao, entre, destino, produto, loteAtual, ultima))
            return {false, r};
    }

    // 3. Keep the current lot or open the next one.
    const QDateTime agora = DataHoraServidor();
    // For a limit of 1000 with 950 recorded, a box of 25 gives 975 and stays in the lot. A box of
    // 50 reaches 1000 and opens the next, because the test is strictly below.
    const double total = ultima.total_peso_liquido + peso;
    // Counted in days: a stop of six hours gives 0.25. No earlier pre-label gives infinity, which
    // exceeds any idle time set and so opens a lot.
    const double parado = ultima.data_criacao.isValid() ? ultima.data_criacao.msecsTo(agora) / 86400000.0
                                                        : std::numeric_limits<double>::infinity();
    // A destination without an idle time keeps its lots open however long
    // the line stops.
    const bool mantem = loteAtual > 0 && total < atual.peso_limite_lote &&
                        (!destino.tempo_parada_lote || parado <= *destino.tempo_parada_lote);
    const Escolha escolha =
        mantem ? MantemLote(atual, ultima, peso) : AbreLote(apuracao, destino, produto, loteAtual, media);

    // 4. The pre-label's own values before this box.
    m_preEtiquetaPropria.paramByName(QStringLiteral("id_pre_etiqueta"))
        .setAsFloat(platform::strToFloatDef(leitura.FNumeroCaixa, 0));
    m_preEtiquetaPropria.paramByName(QStringLiteral("data")).setAsDate(dia);
    // Read before step 7 overwrites the row: a box that is no sample gets its stored sample user,
    // date and flag written back.
    const PreEtiquetaLote propria = preEtiquetaDe(m_preEtiquetaPropria);

    // 5. Samples.
    const bool terminaOrdem = escolha.pesoProduzidoLido + media >= destino.quantidade_produzir;
    // terminaOrdem looks one average box ahead: 980 read, an average of 25 and an order of 1000
    // give 1005, so this box counts as ending the order.
    const Amostragem amostragem = DecideAmostra(destino, escolha, terminaOrdem, propria, agora);

    // 6. Whether this box is the last its lot or order needs.
    const bool ultimaEtiqueta = !(escolha.lote.total_amostras > situacao.amostrasLote && !terminaOrdem &&
                                  propria.total_peso_liquido + peso <= escolha.lote.peso_limite_lote);

    // 7. The pre-label update, also for a sample.
    AlteraPreEtiqueta(leitura, apuracao, escolha, amostragem, ultimaEtiqueta, agora);
    return {true, amostragem.rejeicao};
}

LoteSeparacao::Situacao LoteSeparacao::LeSituacao(const QDate &dia, double produto, double ordem)
{
    Situacao s;
    m_lote.paramByName(QStringLiteral("data_lote")).setAsDate(dia);
    m_lote.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    s.atual = loteDe(m_lote);
    // The lot is read first because its id selects the sample count. The newest pre-label below is
    // sought by product, order and day instead.
    m_qtdAmostra.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(s.atual.id_lote_separacao);
    m_qtdAmostra.open();
    s.amostrasLote = m_qtdAmostra.eof() ? 0 : numero(coluna(m_qtdAmostra, "QTD_AMOSTRAS"));
    m_qtdAmostra.close();
    m_preEtiqueta.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    m_preEtiqueta.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
    m_preEtiqueta.paramByName(QStringLiteral("data")).setAsDate(dia);
    s.ultima = preEtiquetaDe(m_preEtiqueta);
    return s;
}

LoteSeparacao::Amostragem LoteSeparacao::DecideAmostra(const Destino &destino, const Escolha &escolha,
                                                       bool terminaOrdem, const PreEtiquetaLote &propria,
                                                       const QDateTime &agora) const
{
    Amostragem a;
    a.amostra = QStringLiteral("N");
    a.amostra_automatica = propria.amostra_automatica;
    a.data_separacao_amostra = propria.data_separacao_amostra;
    a.user_separacao_amostra = propria.user_separacao_amostra;
    if (destino.utiliza_coleta_lote != 1)
        return a;
    // The first box is known by its sequence and the last by the lot closing. The end of the order
    // makes a sample whatever those two flags say.
    bool eAmostra = (destino.coleta_primeira_caixa_lote == 1 && escolha.sequencia == 1) ||
                    (destino.coleta_ultima_caixa_lote == 1 && escolha.fecha) || terminaOrdem;
    // m_posicoes holds the draw of the lot this object opened last. With positions 9, 20 and 41,
    // the box of sequence 20 is a sample.
    if (!eAmostra) {
        if (destino.coleta_aleatoria_caixa_lote != 1)
            a.rejeicao = Rejeicao(18);
        else
            eAmostra = std::find(m_posicoes.begin(), m_posicoes.end(), escolha.sequencia) != m_posicoes.end();
    }
    // The rejection with 20 does not take the box out of its lot: Aplica still updates the
    // pre-label, which has to carry this mark, user and time.
    if (eAmostra) {
        a.amostra = QStringLiteral("S");
        a.amostra_automatica = 1;
        a.data_separacao_amostra = agora;
        a.user_separacao_amostra = UsuarioBanco();
        a.rejeicao = Rejeicao(20);
    }
    return a;
}

void LoteSeparacao::AlteraPreEtiqueta(const Leitura &leitura, const ApuracaoLeitura &apuracao, const Escolha &escolha,
                                      const Amostragem &amostragem, bool ultimaEtiqueta, const QDateTime &agora)
{
    platform::Query &q = m_alteraPreEtiqueta;
    q.paramByName(QStringLiteral("peso_liquido")).setAsFloat(apuracao.Peso_Gravar);
    q.paramByName(QStringLiteral("tara")).setAsFloat(apuracao.p_tara);
    q.paramByName(QStringLiteral("pecas")).setAsInteger(platform::strToIntDef(leitura.FPecas, 0));
    q.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(escolha.idLote);
    q.paramByName(QStringLiteral("data_criacao")).setAsDateTime(agora);
    q.paramByName(QStringLiteral("sequencia_etiqueta")).setAsInteger(escolha.sequencia);
    q.paramByName(QStringLiteral("amostra")).setAsString(amostragem.amostra);
    q.paramByName(QStringLiteral("amostra_automatica")).setAsFloat(amostragem.amostra_automatica);
    q.paramByName(QStringLiteral("user_separacao_amostra")).setValue(amostragem.user_separacao_amostra);
    q.paramByName(QStringLiteral("data_separacao_amostra")).setValue(amostragem.data_separacao_amostra);
    // One condition is enough for 1: the planned samples are all counted, the order ends, or the
    // pre-label's weight with this box passes the lot's limit. With 5 planned and 5 counted it is
    // 1.
    q.paramByName(QStringLiteral("ultima_etiqueta_lote")).setAsInteger(ultimaEtiqueta ? 1 : 0);
    q.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(apuracao.ordemProducaoVinculada);
    q.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(platform::strToFloatDef(leitura.FNumeroCaixa, 0));
    q.execSql();
}

// Only reads, so a refusal leaves nothing to undo. It runs before the lot is chosen, while ultima
// does not yet include this box.
std::optional<Rejeicao> LoteSeparacao::ControlePorOrdem(const ApuracaoLeitura &apuracao, const EntreLeituras &entre,
                                                        const Destino &destino, double produto, double loteAtual,
                                                        const PreEtiquetaLote &ultima)
{
    const double ordem = apuracao.ordemProducaoVinculada;
    const double peso = apuracao.Peso_Gravar;
    // With 1000 ordered and 980 recorded, a box of 25 gives 1005 and is refused, while one of 20
    // lands exactly on 1000 and passes. Without a current lot the test is skipped.
    if (loteAtual > 0 && destino.quantidade_produzir < ultima.total_peso_liquido + peso)
        return Rejeicao(21);
    m_opAtiva.close();
    m_opAtiva.paramByName(QStringLiteral("id_destino_abate")).setValue(destino.id_destino_abate);
    m_opAtiva.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(entre.vLinhaProducao);
    m_opAtiva.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    m_opAtiva.paramByName(QStringLiteral("data")).setAsDate(apuracao.p_data.date());
    m_opAtiva.open();
    struct OrdemAtiva
    {
        QVariant id_tabela_pcp;
        double restante = 0;
        double peso_liquido = 0;
    };
    // Copied out so that the query can be closed and the list walked twice: 21 for the box's own
    // order must win over another incomplete order, whatever the row order.
    std::vector<OrdemAtiva> ordens;
    for (m_opAtiva.first(); !m_opAtiva.eof(); m_opAtiva.next())
        ordens.push_back({coluna(m_opAtiva, "ID_TABELA_PCP"), numero(coluna(m_opAtiva, "RESTANTE")),
                          numero(coluna(m_opAtiva, "PESO_LIQUIDO"))});
    m_opAtiva.close();
    for (const OrdemAtiva &op : ordens) {
        if (numero(op.id_tabela_pcp) == ordem && op.restante - peso < 0)
            return Rejeicao(21);
    }
    // Another order blocks only when its PESO_LIQUIDO is above 0 and it lacks more than one
    // average box. With an average of 25, a remainder of 200 blocks and one of 20 does not.
    for (const OrdemAtiva &op : ordens) {
        if (op.restante - ultima.media_peso_liquido > 0 && op.peso_liquido > 0 && numero(op.id_tabela_pcp) != ordem)
            return Rejeicao::ordemIncompleta(texto(op.id_tabela_pcp), op.restante);
    }
    return std::nullopt;
}

LoteSeparacao::Escolha LoteSeparacao::MantemLote(const Lote &lote, const PreEtiquetaLote &ultima, double peso)
{
    Escolha e;
    e.lote = lote;
    e.idLote = lote.id_lote_separacao;
    e.sequencia = int(ultima.ultima_sequencia) + 1;
    // Closes the lot when another average box would not fit: limit 1000, 950 recorded, box 25 and
    // average 26 give 1001, so the situation becomes "F". An average of 25 gives exactly 1000 and
    // leaves "A".
    e.fecha = lote.peso_limite_lote < ultima.total_peso_liquido + peso + ultima.media_peso_liquido;
    // The weight before the update below; AbreLote instead returns a weight that already includes
    // its box.
    e.pesoProduzidoLido = lote.peso_produzido;
    m_acrescentaLote.paramByName(QStringLiteral("peso")).setAsFloat(peso);
    m_acrescentaLote.paramByName(QStringLiteral("situacao"))
        .setAsString(e.fecha ? QStringLiteral("F") : QStringLiteral("A"));
    m_acrescentaLote.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(e.idLote);
    m_acrescentaLote.execSql();
    return e;
}

// Relies on the company lock taken in Aplica, because the day's last lot number is read first and
// used in the insert afterwards.
LoteSeparacao::Escolha LoteSeparacao::AbreLote(const ApuracaoLeitura &apuracao, const Destino &destino, double produto,
                                               double loteAtual, double media)
{
    const QDate dia = apuracao.p_data.date();
    const double peso = apuracao.Peso_Gravar;
    m_fechaLote.paramByName(QStringLiteral("ID_LOTE_SEPARACAO")).setAsFloat(loteAtual);
    m_fechaLote.execSql();
    m_sequenciaLote.paramByName(QStringLiteral("data_lote")).setAsDate(dia);
    m_sequenciaLote.open();
    const double numeroLote = (m_sequenciaLote.eof() ? 0 : numero(coluna(m_sequenciaLote, "SEQUENCIA_LOTE"))) + 1;
    m_sequenciaLote.close();
    Escolha e;
    e.idLote = ProximoValorSequencia(QStringLiteral("ZARVO_PCP.SQ_LOTE_SEPARACAO"));
    // Under control by order the lot may hold the whole order quantity; otherwise the
    // destination's maximum weight limits it.
    const double limite = destino.controle_lote_por_op == 1 ? destino.quantidade_produzir : destino.qtde_maxima_kg_lote;
    m_insereLote.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(e.idLote);
    m_insereLote.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(apuracao.vEmpresa);
    m_insereLote.paramByName(QStringLiteral("data_lote")).setAsDate(dia);
    m_insereLote.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    m_insereLote.paramByName(QStringLiteral("sequencia_lote")).setAsFloat(numeroLote);
    m_insereLote.paramByName(QStringLiteral("peso_limite_lote")).setAsFloat(limite);
    m_insereLote.paramByName(QStringLiteral("peso_produzido")).setAsFloat(peso);
    // First-box flag 1, last-box flag 1 and a count of 3 plan 5 samples.
    m_insereLote.paramByName(QStringLiteral("total_amostras"))
        .setAsFloat(destino.coleta_primeira_caixa_lote + destino.coleta_ultima_caixa_lote +
                    destino.qtde_caixa_coleta_lote);
    m_insereLote.execSql();
    e.sequencia = 1;
    // Read back after the insert, so that the closing test, the draw and Aplica work with the
    // limit and weight the database stored.
    m_loteId.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(e.idLote);
    e.lote = loteDe(m_loteId);
    e.pesoProduzidoLido = e.lote.peso_produzido;
    // The last-box rule of a lot's first box looks at that lot.
    e.fecha = e.lote.peso_limite_lote < peso + media;
    SorteiaAmostras(destino, e.lote.peso_limite_lote);
    qCDebug(lcGravacao) << "lot" << qint64(e.idLote) << "number" << numeroLote << "samples at" << m_posicoes;
    return e;
}

// Draws one position from each of quantas successive windows, so the positions rise through the
// lot. A limit of 1000, a product of 20 and 3 samples give 50 boxes and a step of 16. With the
// first box collected the first window is 2 to 17, and a draw of 9 makes the next one 11 to 26.
void LoteSeparacao::SorteiaAmostras(const Destino &destino, double limite)
{
    const int primeira = int(destino.coleta_primeira_caixa_lote);
    const int quantas = int(destino.qtde_caixa_coleta_lote);
    const double liquidoProduto = destino.peso_liquido_produto;
    // Cleared before the early return, or positions of the previous lot would mark boxes in this
    // one.
    m_posicoes.clear();
    // Without a count or a product weight there is nothing to spread the
    // draw over: no random samples in this lot (the other rules still hold).
    if (quantas <= 0 || liquidoProduto <= 0)
        return;
    const int caixas = int(std::trunc(limite / liquidoProduto));
    const int passo = caixas / quantas;
    // Starts behind the first box when that one is collected by its own rule, so the draw does not
    // pick it again.
    int baixo = primeira + 1;
    int alto = baixo + passo;
    for (int i = 0; i < quantas; ++i) {
        // bounded excludes its upper end and needs a range that is not empty. With fewer boxes
        // than samples the step is 0, and the positions become 2, 4, 6 when the first box is
        // collected.
        const int posicao = passo == 0 ? baixo : int(m_aleatorio.bounded(baixo, alto));
        m_posicoes.push_back(posicao);
        // Adding 2 leaves at least one box between two drawn samples.
        baixo = posicao + 2;
        alto = baixo + passo;
    }
}
