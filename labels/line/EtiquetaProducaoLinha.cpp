#include "labels/line/EtiquetaProducaoLinha.h"

#include "errors/CatalogoErros.h"
#include "labels/job/TGeraEtiquetaTesteira.h"
#include "labels/job/TrabalhadorEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/Variants.h"
#include "recording/ValoresLinha.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcEtiquetaLinha, "quorvant.labels.line", QtInfoMsg)

using namespace ValoresLinha;

namespace {

double tres(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

} // namespace

EtiquetaProducaoLinha::EtiquetaProducaoLinha(const ContextoLinha &contexto, Monitor monitora)
    : m_contexto(contexto), m_monitora(std::move(monitora))
{
}

EtiquetaProducaoLinha::~EtiquetaProducaoLinha() = default;

void EtiquetaProducaoLinha::monitora(const QString &texto) const
{
    if (m_monitora)
        m_monitora(texto);
}

double EtiquetaProducaoLinha::BuscaLayoutEtiqueta(const DadosLeitura &dados) const
{
    const QVariantMap &produto = dados.detalhesProduto;
    platform::Query ordem;
    if (dados.Operacao != QLatin1String("RE")) {
        ordem.setSql(QStringLiteral(
            "select decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, i.id_layout_exp) id_layout_exp,\n"
            "       l.id_idioma, l.ativo\n"
            "  from zarvo_pcp.item_tabela_pcp i\n"
            "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
            "  left join zarvo_ven.layout_exp l\n"
            "    on l.id_layout_exp = decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, i.id_layout_exp)\n"
            " where p.codigo_produto = :codigo_produto\n"
            "   and i.id_tabela_pcp = :id_tabela_pcp"));
        const bool reprocesso =
            numero(dados.parametros, "INFORMAR_LAYOUT_REPROCESSO") == 1 && dados.Operacao == QLatin1String("RP");
        ordem.paramByName(QStringLiteral("layout_reprocesso"))
            .setAsString(reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        ordem.paramByName(QStringLiteral("codigo_produto")).setValue(valor(produto, "CODIGO_PRODUTO"));
        ordem.paramByName(QStringLiteral("id_tabela_pcp")).setValue(valor(produto, "ID_TABELA_PCP"));
        ordem.open();
        if (!ordem.eof())
            return ordem.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
    }
    platform::Query layout;
    layout.setSql(QStringLiteral("select m.id_layout_exp, l.id_idioma, l.ativo\n"
                                 "  from zarvo_ven.produto p\n"
                                 "  join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
                                 "  left join zarvo_ven.layout_exp l on l.id_layout_exp = m.id_layout_exp\n"
                                 " where p.codigo_produto = :codigo_produto"));
    layout.paramByName(QStringLiteral("codigo_produto")).setValue(valor(produto, "CODIGO_PRODUTO"));
    layout.open();
    if (layout.eof())
        return 0;
    const platform::Field ativo = layout.fieldByName(QStringLiteral("ATIVO"));
    if (!ativo.isNull() && ativo.asFloat() == 0)
        return 0;
    return layout.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
}

void EtiquetaProducaoLinha::MontaEtiquetaProducao(DadosLeitura &dados)
{
    const QVariantMap &produto = dados.detalhesProduto;
    if (texto(produto, "CODIGO_PRODUTO").trimmed().isEmpty())
        return;
    try {
        ImprimeEtiqueta(PreencheEtiqueta(dados));
    } catch (const std::exception &e) {
        qCWarning(lcEtiquetaLinha) << "label job of box" << dados.numero_caixa << "not started:" << e.what();
        dados.vERRO = ERROR_9992;
    }
}

TEtiqueta EtiquetaProducaoLinha::PreencheEtiqueta(DadosLeitura &dados) const
{
    const QVariantMap &produto = dados.detalhesProduto;
    TEtiqueta etq;
    etq.geraLoteEntrada = false;
    dados.validaPesoMinimoMaximo = false;
    etq.imprimeTesteira = true;
    etq.aoImprimir = m_contexto.aoImprimir;
    etq.qtdEtiquetas = 1;
    etq.numeroCaixa = dados.numero_caixa;
    etq.imprimeCodigoFabricaCodBar = numero(dados.parametros, "IMPRIME_EMPRESA") == 1;
    etq.codigoFabricaCodBar = texto(dados.linhaProducao, "CODIGO_FABRICA");
    etq.dataProducao = platform::isNull(dados.data_producao) ? QDateTime() : dados.data_producao.toDateTime();
    etq.dataImpressa = dados.p_data;
    etq.OrdemProducaoGenerica = dados.generica == 0;
    etq.utilizaRendimento = platform::varToFloat(dados.utiliza_rendimento) == 1;
    etq.origemProcessoLinha = dados.v_origem;
    etq.operacaoProcessoTela = dados.Operacao;
    double lote = 0;
    etq.numeroLote = platform::tryStrToFloat(dados.numero_lote, lote) ? lote : 0;
    etq.pesoLiquido = dados.Peso_Gravar;
    etq.pesoPadraoReal = dados.vPesoPadraoReal;
    etq.pesoBruto = dados.Peso_Gravar + dados.taraAgregada;
    etq.qtdPcMinima = int(numero(produto, "QTD_MINIMA_PECAS"));
    etq.qtdPcMaxima = int(numero(produto, "QTD_MAXIMA_PECAS"));
    etq.unidadeMedidaProduto = texto(produto, "TIPO_UNIDADE_MEDIDA");
    etq.idIdioma = dados.idioma != 0 ? dados.idioma : dados.idioma_padrao;
    etq.idLayoutImpressao = BuscaLayoutEtiqueta(dados);
    etq.portaImpressora = texto(m_contexto.parametrosProducao, "PORTA_IMPRESSORA_1");
    etq.pesoMinimo = dados.peso_minimo;
    etq.pesoMaximo = dados.peso_maximo;
    etq.codigoSif = QString::number(dados.codigoSIF);
    etq.idParametroLote = dados.parametro_lote;
    etq.tipoEmbalagem = 1;
    PreencheMovimento(etq, dados);
    etq.tara = tres(tres(tres(tres(tres(dados.p_tara) - tres(dados.p_pesoCarretilha)) - tres(dados.p_pesoGancheira)) -
                         tres(dados.peso_embalagem_agregado)) +
                    tres(dados.taraAgregada));
    etq.taraEmbalagem = dados.tara_embalagem;
    etq.taraCaixa = dados.peso_embalagem_externa;
    etq.idLinhaProducao = dados.vLinhaProducao;
    etq.dataValidade = platform::isNull(dados.data_Validade) ? QDateTime() : dados.data_Validade.toDateTime();
    const bool comAbate = dados.Operacao != QLatin1String("RE") && dados.Origem != QLatin1String("T");
    if (comAbate && !nulo(produto, "DATA_ABATE"))
        etq.dataAbate = dataHora(produto, "DATA_ABATE");
    if (comAbate && numero(produto, "DIAS_CONGELAMENTO") > 0 && dados.p_data.isValid())
        etq.dataCongelamento = dados.p_data.addDays(qint64(numero(produto, "DIAS_CONGELAMENTO")));
    if (comAbate)
        etq.sexo = valor(produto, "SEXO");
    etq.idOrdemVenda = valor(produto, "ID_ORDEM_VENDA");
    etq.idTabelaPcp = valor(produto, "ID_TABELA_PCP");
    etq.idItemTabelaPcp = valor(produto, "ID_ITEM_TABELA_PCP");
    etq.sequencialProduto = numero(produto, "SEQUENCIAL_PRODUTO");
    etq.codigoProduto = texto(produto, "CODIGO_PRODUTO");
    etq.qtdPC = 0;
    etq.validaPcPrdRastreabilidade = dados.utilizaControlePC;
    etq.nomeTerminal = m_contexto.nomeEstacao;
    etq.idProcesso = numero(m_contexto.processo, "ID_PROCESSO");
    etq.agruparProcesso = texto(m_contexto.processo, "AGRUPAR");
    etq.utilizaProcessoProducao = numero(m_contexto.processo, "POSSUI_PROCESSO_IRMAO") > 1;
    return etq;
}

void EtiquetaProducaoLinha::PreencheMovimento(TEtiqueta &etq, DadosLeitura &dados)
{
    QString especieReprocessamento =
        dados.v_especieReprocessamento.isEmpty() ? QStringLiteral("REP") : dados.v_especieReprocessamento;
    QString especieReclassificacao =
        dados.v_especieReclassificacao.isEmpty() ? QStringLiteral("RCL") : dados.v_especieReclassificacao;
    dados.v_especieReprocessamento = especieReprocessamento;
    dados.v_especieReclassificacao = especieReclassificacao;
    etq.especieMovimento = dados.v_especieMovimento;
    etq.tipoMovimento = dados.tipo_movimento;
    if (dados.operacao_lote == QLatin1String("RP")) {
        etq.especieMovimento = especieReprocessamento;
        if (!nulo(dados.parametros, "REPROCESSAMENTO"))
            etq.tipoMovimento = numero(dados.parametros, "REPROCESSAMENTO");
    } else if (dados.operacao_lote == QLatin1String("RC")) {
        etq.especieMovimento = especieReclassificacao;
        if (!nulo(dados.parametros, "RECLASSIFICACAO"))
            etq.tipoMovimento = numero(dados.parametros, "RECLASSIFICACAO");
    }
}

TrabalhadorEtiqueta &EtiquetaProducaoLinha::trabalhador()
{
    if (!m_trabalhador)
        m_trabalhador = std::make_unique<TrabalhadorEtiqueta>();
    return *m_trabalhador;
}

void EtiquetaProducaoLinha::ImprimeEtiqueta(TEtiqueta etq)
{
    monitora(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
    const std::shared_future<void> terminado =
        TGeraEtiquetaTesteira::CriarEtq(std::move(etq), false, m_contexto.parada, trabalhador());
    monitora(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
    terminado.wait();
}
