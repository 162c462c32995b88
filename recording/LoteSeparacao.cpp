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

namespace {

QVariantMap primeiraLinha(platform::Query &q)
{
    q.open();
    QVariantMap linha = linhaAtual(q);
    q.close();
    return linha;
}

} // namespace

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

bool LoteSeparacao::Aplica(DadosLeitura &dados)
{
    const double ordem = dados.ordemProducaoVinculada;
    const double produto = platform::strToFloatDef(dados.FSequencialProduto, 0);
    m_destino.close();
    m_destino.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
    m_destino.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    const QVariantMap destino = primeiraLinha(m_destino);
    if (numero(destino, "UTILIZA_SEPARACAO_LOTE") != 1)
        return false;

    m_bloqueio.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(dados.vEmpresa);
    primeiraLinha(m_bloqueio);

    const QDate dia = dados.p_data.date();
    const double peso = dados.Peso_Gravar;
    const double quantidadeProduzir = numero(destino, "QUANTIDADE_PRODUZIR");

    // 1. The product's current lot and the order's newest pre-label in a lot.
    m_lote.paramByName(QStringLiteral("data_lote")).setAsDate(dia);
    m_lote.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    QVariantMap lote = primeiraLinha(m_lote);
    const double loteAtual = numero(lote, "ID_LOTE_SEPARACAO");
    m_qtdAmostra.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(loteAtual);
    const double amostrasLote = numero(primeiraLinha(m_qtdAmostra), "QTD_AMOSTRAS");
    m_preEtiqueta.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
    m_preEtiqueta.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
    m_preEtiqueta.paramByName(QStringLiteral("data")).setAsDate(dia);
    const QVariantMap ultima = primeiraLinha(m_preEtiqueta);
    const double media = numero(ultima, "MEDIA_PESO_LIQUIDO");
    const double totalLote = numero(ultima, "TOTAL_PESO_LIQUIDO");

    // 2. Orders whose lots follow the order quantity.
    if (numero(destino, "CONTROLE_LOTE_POR_OP") == 1) {
        if (loteAtual > 0 && quantidadeProduzir < totalLote + peso) {
            dados.vERRO = ERROR_0021;
            return false;
        }
        m_opAtiva.close();
        m_opAtiva.paramByName(QStringLiteral("id_destino_abate")).setValue(valor(destino, "ID_DESTINO_ABATE"));
        m_opAtiva.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(dados.vLinhaProducao);
        m_opAtiva.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
        m_opAtiva.paramByName(QStringLiteral("data")).setAsDate(dia);
        m_opAtiva.open();
        for (m_opAtiva.first(); !m_opAtiva.eof(); m_opAtiva.next()) {
            const QVariantMap op = linhaAtual(m_opAtiva);
            if (numero(op, "ID_TABELA_PCP") == ordem && numero(op, "RESTANTE") - peso < 0) {
                dados.vERRO = ERROR_0021;
                break;
            }
        }
        for (m_opAtiva.first(); dados.vERRO.isEmpty() && !m_opAtiva.eof(); m_opAtiva.next()) {
            const QVariantMap op = linhaAtual(m_opAtiva);
            if (numero(op, "RESTANTE") - media > 0 && numero(op, "PESO_LIQUIDO") > 0 &&
                numero(op, "ID_TABELA_PCP") != ordem) {
                dados.vERRO = MensagemErro0022(texto(op, "ID_TABELA_PCP"), numero(op, "RESTANTE"));
                break;
            }
        }
        m_opAtiva.close();
        if (!dados.vERRO.isEmpty())
            return false;
    }

    // 3. Keep the current lot or open the next one.
    const QDateTime agora = DataHoraServidor();
    const double total = totalLote + peso;
    const QDateTime criacao = dataHora(ultima, "DATA_CRIACAO");
    const double parado =
        criacao.isValid() ? criacao.msecsTo(agora) / 86400000.0 : std::numeric_limits<double>::infinity();
    // A destination without an idle time keeps its lots open however long
    // the line stops.
    const bool semTempoParada = nulo(destino, "TEMPO_PARADA_LOTE");
    double idLote = 0;
    int sequencia = 0;
    bool fecha = false;
    double pesoProduzidoLido = 0;
    if (loteAtual > 0 && total < numero(lote, "PESO_LIMITE_LOTE") &&
        (semTempoParada || parado <= numero(destino, "TEMPO_PARADA_LOTE"))) {
        idLote = loteAtual;
        sequencia = int(numero(ultima, "ULTIMA_SEQUENCIA")) + 1;
        fecha = numero(lote, "PESO_LIMITE_LOTE") < total + media;
        pesoProduzidoLido = numero(lote, "PESO_PRODUZIDO");
        m_acrescentaLote.paramByName(QStringLiteral("peso")).setAsFloat(peso);
        m_acrescentaLote.paramByName(QStringLiteral("situacao"))
            .setAsString(fecha ? QStringLiteral("F") : QStringLiteral("A"));
        m_acrescentaLote.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(idLote);
        m_acrescentaLote.execSql();
    } else {
        m_fechaLote.paramByName(QStringLiteral("ID_LOTE_SEPARACAO")).setAsFloat(loteAtual);
        m_fechaLote.execSql();
        m_sequenciaLote.paramByName(QStringLiteral("data_lote")).setAsDate(dia);
        const double numeroLote = numero(primeiraLinha(m_sequenciaLote), "SEQUENCIA_LOTE") + 1;
        idLote = ProximoValorSequencia(QStringLiteral("ZARVO_PCP.SQ_LOTE_SEPARACAO"));
        const double limite =
            numero(destino, "CONTROLE_LOTE_POR_OP") == 1 ? quantidadeProduzir : numero(destino, "QTDE_MAXIMA_KG_LOTE");
        m_insereLote.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(idLote);
        m_insereLote.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(dados.vEmpresa);
        m_insereLote.paramByName(QStringLiteral("data_lote")).setAsDate(dia);
        m_insereLote.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(produto);
        m_insereLote.paramByName(QStringLiteral("sequencia_lote")).setAsFloat(numeroLote);
        m_insereLote.paramByName(QStringLiteral("peso_limite_lote")).setAsFloat(limite);
        m_insereLote.paramByName(QStringLiteral("peso_produzido")).setAsFloat(peso);
        m_insereLote.paramByName(QStringLiteral("total_amostras"))
            .setAsFloat(numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE") + numero(destino, "COLETA_ULTIMA_CAIXA_LOTE") +
                        numero(destino, "QTDE_CAIXA_COLETA_LOTE"));
        m_insereLote.execSql();
        sequencia = 1;
        m_loteId.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(idLote);
        lote = primeiraLinha(m_loteId);
        pesoProduzidoLido = numero(lote, "PESO_PRODUZIDO");
        // The last-box rule of a lot's first box looks at that lot.
        fecha = numero(lote, "PESO_LIMITE_LOTE") < peso + media;
        SorteiaAmostras(destino, numero(lote, "PESO_LIMITE_LOTE"));
        qCDebug(lcGravacao) << "lot" << qint64(idLote) << "number" << numeroLote << "samples at" << m_posicoes;
    }

    // 4. The pre-label's own values before this box.
    m_preEtiquetaPropria.paramByName(QStringLiteral("id_pre_etiqueta"))
        .setAsFloat(platform::strToFloatDef(dados.FNumeroCaixa, 0));
    m_preEtiquetaPropria.paramByName(QStringLiteral("data")).setAsDate(dia);
    const QVariantMap propria = primeiraLinha(m_preEtiquetaPropria);
    QString amostra = QStringLiteral("N");
    double amostraAutomatica = numero(propria, "AMOSTRA_AUTOMATICA");
    QVariant dataSeparacao = valor(propria, "DATA_SEPARACAO_AMOSTRA");
    QVariant usuarioSeparacao = valor(propria, "USER_SEPARACAO_AMOSTRA");

    // 5. Samples.
    const bool terminaOrdem = pesoProduzidoLido + media >= quantidadeProduzir;
    if (numero(destino, "UTILIZA_COLETA_LOTE") == 1) {
        bool eAmostra = (numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE") == 1 && sequencia == 1) ||
                        (numero(destino, "COLETA_ULTIMA_CAIXA_LOTE") == 1 && fecha) || terminaOrdem;
        if (!eAmostra) {
            if (numero(destino, "COLETA_ALEATORIA_CAIXA_LOTE") != 1)
                dados.vERRO = ERROR_0018;
            else
                eAmostra = std::find(m_posicoes.begin(), m_posicoes.end(), sequencia) != m_posicoes.end();
        }
        if (eAmostra) {
            amostra = QStringLiteral("S");
            amostraAutomatica = 1;
            dataSeparacao = agora;
            usuarioSeparacao = UsuarioBanco();
            dados.vERRO = ERROR_0020;
        }
    }

    // 6. Whether this box is the last its lot or order needs.
    const bool ultimaEtiqueta = !(numero(lote, "TOTAL_AMOSTRAS") > amostrasLote && !terminaOrdem &&
                                  numero(propria, "TOTAL_PESO_LIQUIDO") + peso <= numero(lote, "PESO_LIMITE_LOTE"));

    // 7. The pre-label update, also for a sample.
    platform::Query &q = m_alteraPreEtiqueta;
    q.paramByName(QStringLiteral("peso_liquido")).setAsFloat(peso);
    q.paramByName(QStringLiteral("tara")).setAsFloat(dados.p_tara);
    q.paramByName(QStringLiteral("pecas")).setAsInteger(platform::strToIntDef(dados.FPecas, 0));
    q.paramByName(QStringLiteral("id_lote_separacao")).setAsFloat(idLote);
    q.paramByName(QStringLiteral("data_criacao")).setAsDateTime(agora);
    q.paramByName(QStringLiteral("sequencia_etiqueta")).setAsInteger(sequencia);
    q.paramByName(QStringLiteral("amostra")).setAsString(amostra);
    q.paramByName(QStringLiteral("amostra_automatica")).setAsFloat(amostraAutomatica);
    q.paramByName(QStringLiteral("user_separacao_amostra")).setValue(usuarioSeparacao);
    q.paramByName(QStringLiteral("data_separacao_amostra")).setValue(dataSeparacao);
    q.paramByName(QStringLiteral("ultima_etiqueta_lote")).setAsInteger(ultimaEtiqueta ? 1 : 0);
    q.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
    q.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(platform::strToFloatDef(dados.FNumeroCaixa, 0));
    q.execSql();
    return true;
}

void LoteSeparacao::SorteiaAmostras(const QVariantMap &destino, double limite)
{
    const int primeira = int(numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE"));
    const int quantas = int(numero(destino, "QTDE_CAIXA_COLETA_LOTE"));
    const double liquidoProduto = numero(destino, "PESO_LIQUIDO_PRODUTO");
    m_posicoes.clear();
    // Without a count or a product weight there is nothing to spread the
    // draw over: no random samples in this lot (the other rules still hold).
    if (quantas <= 0 || liquidoProduto <= 0)
        return;
    const int caixas = int(std::trunc(limite / liquidoProduto));
    const int passo = caixas / quantas;
    int baixo = primeira + 1;
    int alto = baixo + passo;
    for (int i = 0; i < quantas; ++i) {
        const int posicao = passo == 0 ? baixo : int(m_aleatorio.bounded(baixo, alto));
        m_posicoes.push_back(posicao);
        baixo = posicao + 2;
        alto = baixo + passo;
    }
}
