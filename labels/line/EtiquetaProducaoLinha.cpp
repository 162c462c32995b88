/*
 * Builds the label request of a recorded box and runs it synchronously on one worker that is
 * created on demand and then reused. MontaEtiquetaProducao is the entry for a box:
 * PreencheEtiqueta merges the reading, the state kept between readings and the line context into a
 * TEtiqueta, asking BuscaLayoutEtiqueta for the layout and PreencheMovimento for the movement, and
 * ImprimeEtiqueta hands the result to the job. Standard exceptions from the queries, the worker's
 * start or the job's creation all end in MontaEtiquetaProducao, which logs them and returns false.
 */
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

// Rounds to three decimals with halves away from zero: 1.2346 becomes 1234.6, then 1235, then
// 1.235.
double tres(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

} // namespace

EtiquetaProducaoLinha::EtiquetaProducaoLinha(const ContextoLinha &contexto, Monitor monitora)
    : m_contexto(contexto), m_monitora(std::move(monitora))
{
}

// Defined here because deleting through the unique_ptr needs the complete TrabalhadorEtiqueta,
// which the header only forward-declares.
EtiquetaProducaoLinha::~EtiquetaProducaoLinha() = default;

void EtiquetaProducaoLinha::monitora(const QString &texto) const
{
    // The monitor is optional; calling an empty std::function would throw std::bad_function_call.
    if (m_monitora)
        m_monitora(texto);
}

double EtiquetaProducaoLinha::BuscaLayoutEtiqueta(const ApuracaoLeitura &apuracao) const
{
    const DetalhesProduto semProduto;
    const DetalhesProduto &produto = apuracao.detalhesProduto ? *apuracao.detalhesProduto : semProduto;
    // Without product details the code is passed as an empty QVariant, not as an empty string,
    // while semProduto supplies a default id_tabela_pcp.
    const QVariant codigoProduto = apuracao.detalhesProduto ? QVariant(produto.codigo_produto) : QVariant();
    platform::Query ordem;
    // An RE reading skips the order item and goes straight to the material's layout.
    if (apuracao.Operacao != QLatin1String("RE")) {
        ordem.setSql(QStringLiteral(
            "select decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, i.id_layout_exp) id_layout_exp,\n"
            "       l.id_idioma, l.ativo\n"
            "  from zarvo_pcp.item_tabela_pcp i\n"
            "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
            "  left join zarvo_ven.layout_exp l\n"
            "    on l.id_layout_exp = decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, i.id_layout_exp)\n"
            " where p.codigo_produto = :codigo_produto\n"
            "   and i.id_tabela_pcp = :id_tabela_pcp"));
        // Both conditions are needed for 'S': an RP reading at a plant whose
        // informar_layout_reprocesso is not 1 binds 'N' and gets the item's ordinary
        // id_layout_exp.
        const bool reprocesso = apuracao.parametros && apuracao.parametros->informar_layout_reprocesso == 1 &&
                                apuracao.Operacao == QLatin1String("RP");
        ordem.paramByName(QStringLiteral("layout_reprocesso"))
            .setAsString(reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        ordem.paramByName(QStringLiteral("codigo_produto")).setValue(codigoProduto);
        ordem.paramByName(QStringLiteral("id_tabela_pcp")).setValue(produto.id_tabela_pcp);
        ordem.open();
        // An order item row ends the search, whatever its ativo column says; the material query
        // runs only when no row came back.
        if (!ordem.eof())
            return ordem.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
    }
    platform::Query layout;
    layout.setSql(QStringLiteral("select m.id_layout_exp, l.id_idioma, l.ativo\n"
                                 "  from zarvo_ven.produto p\n"
                                 "  join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
                                 "  left join zarvo_ven.layout_exp l on l.id_layout_exp = m.id_layout_exp\n"
                                 " where p.codigo_produto = :codigo_produto"));
    layout.paramByName(QStringLiteral("codigo_produto")).setValue(codigoProduto);
    layout.open();
    if (layout.eof())
        return 0;
    // The left join leaves ATIVO Null when the material has no matching layout row. Null passes
    // this test, and only an explicit 0 turns the layout down.
    const platform::Field ativo = layout.fieldByName(QStringLiteral("ATIVO"));
    if (!ativo.isNull() && ativo.asFloat() == 0)
        return 0;
    return layout.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
}

bool EtiquetaProducaoLinha::MontaEtiquetaProducao(const DadosLeitura &dados, const EntreLeituras &entre)
{
    // A reading without a product code gets no label and counts as success. This check also
    // guarantees the detalhesProduto that PreencheEtiqueta dereferences without testing it.
    if (!dados.apuracao.detalhesProduto || dados.apuracao.detalhesProduto->codigo_produto.trimmed().isEmpty())
        return true;
    try {
        // The request is complete, layout queries included, before ImprimeEtiqueta touches the
        // worker, so a failing query leaves no job behind.
        ImprimeEtiqueta(PreencheEtiqueta(dados, entre));
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcEtiquetaLinha) << "label job of box" << dados.apuracao.numero_caixa << "not started:" << e.what();
        return false;
    }
}

TEtiqueta EtiquetaProducaoLinha::PreencheEtiqueta(const DadosLeitura &dados, const EntreLeituras &entre) const
{
    const ApuracaoLeitura &a = dados.apuracao;
    const DetalhesProduto &produto = *a.detalhesProduto;
    TEtiqueta etq;
    etq.geraLoteEntrada = false;
    etq.imprimeTesteira = true;
    etq.aoImprimir = m_contexto.aoImprimir;
    etq.qtdEtiquetas = 1;
    etq.numeroCaixa = a.numero_caixa;
    etq.imprimeCodigoFabricaCodBar = a.parametros && a.parametros->imprime_empresa == 1;
    etq.codigoFabricaCodBar = a.linhaProducao ? a.linhaProducao->codigo_fabrica : QString();
    // A Null date becomes an invalid QDateTime, as it does for dataValidade below.
    etq.dataProducao = platform::isNull(a.data_producao) ? QDateTime() : a.data_producao.toDateTime();
    etq.dataImpressa = a.p_data;
    etq.OrdemProducaoGenerica = entre.generica == 0;
    etq.utilizaRendimento = platform::varToFloat(entre.utiliza_rendimento) == 1;
    etq.origemProcessoLinha = a.v_origem;
    etq.operacaoProcessoTela = a.Operacao;
    // The lot number arrives as text; text that does not parse as a number gives lot 0 instead of
    // failing the label.
    double lote = 0;
    etq.numeroLote = platform::tryStrToFloat(entre.numero_lote, lote) ? lote : 0;
    etq.pesoLiquido = a.Peso_Gravar;
    etq.pesoPadraoReal = a.vPesoPadraoReal;
    // Gross weight is the recorded weight plus the aggregated tare only: 10.0 and 0.5 give 10.5.
    etq.pesoBruto = a.Peso_Gravar + a.taraAgregada;
    etq.qtdPcMinima = int(produto.qtd_minima_pecas);
    etq.qtdPcMaxima = int(produto.qtd_maxima_pecas);
    etq.unidadeMedidaProduto = produto.tipo_unidade_medida;
    // An idioma of 0 counts as not chosen, and idioma_padrao takes its place.
    etq.idIdioma = entre.idioma != 0 ? entre.idioma : entre.idioma_padrao;
    etq.idLayoutImpressao = BuscaLayoutEtiqueta(a);
    etq.portaImpressora = m_contexto.parametrosProducao ? m_contexto.parametrosProducao->porta_impressora_1 : QString();
    etq.pesoMinimo = a.peso_minimo;
    etq.pesoMaximo = a.peso_maximo;
    etq.codigoSif = QString::number(a.codigoSIF);
    etq.idParametroLote = entre.parametro_lote;
    etq.tipoEmbalagem = 1;
    PreencheMovimento(etq, a, entre);
    // Every operand and every partial result is rounded to three decimals, so binary residue does
    // not build up along the chain. For example 1.5 less 0.2, 0.3 and 0.1 is 0.9, and an
    // aggregated tare of 0.05 brings it to 0.95.
    etq.tara = tres(tres(tres(tres(tres(a.p_tara) - tres(a.p_pesoCarretilha)) - tres(a.p_pesoGancheira)) -
                         tres(a.peso_embalagem_agregado)) +
                    tres(a.taraAgregada));
    etq.taraEmbalagem = a.tara_embalagem;
    etq.taraCaixa = a.peso_embalagem_externa;
    etq.idLinhaProducao = entre.vLinhaProducao;
    etq.dataValidade = platform::isNull(a.data_Validade) ? QDateTime() : a.data_Validade.toDateTime();
    // The slaughter date, freezing date and sex are filled only when the operation is not RE and
    // the origin is not T; otherwise those fields keep the defaults of TEtiqueta.
    const bool comAbate = a.Operacao != QLatin1String("RE") && entre.Origem != QLatin1String("T");
    if (comAbate && produto.data_abate)
        etq.dataAbate = *produto.data_abate;
    // The freezing date counts calendar days from p_data: the 10th with 3 days gives the 13th.
    // Without a positive day count or a valid p_data it stays unset.
    if (comAbate && produto.dias_congelamento > 0 && a.p_data.isValid())
        etq.dataCongelamento = a.p_data.addDays(qint64(produto.dias_congelamento));
    if (comAbate)
        etq.sexo = produto.sexo;
    etq.idOrdemVenda = produto.id_ordem_venda;
    etq.idTabelaPcp = produto.id_tabela_pcp;
    etq.idItemTabelaPcp = produto.id_item_tabela_pcp;
    etq.sequencialProduto = numero(QVariant(produto.sequencial_produto));
    etq.codigoProduto = produto.codigo_produto;
    etq.qtdPC = 0;
    etq.validaPcPrdRastreabilidade = a.utilizaControlePC;
    etq.nomeTerminal = m_contexto.nomeEstacao;
    etq.idProcesso = m_contexto.processo ? m_contexto.processo->id_processo : 0;
    etq.agruparProcesso = m_contexto.processo ? m_contexto.processo->agrupar : QString();
    // The count must exceed 1; a possui_processo_irmao of exactly 1 leaves the flag false.
    etq.utilizaProcessoProducao = m_contexto.processo && m_contexto.processo->possui_processo_irmao > 1;
    return etq;
}

void EtiquetaProducaoLinha::PreencheMovimento(TEtiqueta &etq, const ApuracaoLeitura &apuracao,
                                              const EntreLeituras &entre)
{
    // No step names other species: the defaults always hold.
    const QString v_especieReprocessamento = QStringLiteral("REP");
    const QString v_especieReclassificacao = QStringLiteral("RCL");
    const std::optional<ParametrosPlanta> &parametros = apuracao.parametros;
    // The reading's own species and type are the starting point, and they stand when operacao_lote
    // is neither RP nor RC.
    etq.especieMovimento = apuracao.v_especieMovimento;
    etq.tipoMovimento = apuracao.tipo_movimento;
    // The species changes in any case, but the type only when the plant defines one, so species
    // REP can go out with the reading's original tipo_movimento.
    if (entre.operacao_lote == QLatin1String("RP")) {
        etq.especieMovimento = v_especieReprocessamento;
        if (parametros && parametros->reprocessamento)
            etq.tipoMovimento = *parametros->reprocessamento;
    } else if (entre.operacao_lote == QLatin1String("RC")) {
        etq.especieMovimento = v_especieReclassificacao;
        if (parametros && parametros->reclassificacao)
            etq.tipoMovimento = *parametros->reclassificacao;
    }
}

TrabalhadorEtiqueta &EtiquetaProducaoLinha::trabalhador()
{
    // If the constructor throws, m_trabalhador stays empty and the next call tries again. The test
    // is not synchronised, so it relies on calls coming from one thread. The returned reference is
    // valid as long as this object.
    if (!m_trabalhador)
        m_trabalhador = std::make_unique<TrabalhadorEtiqueta>();
    return *m_trabalhador;
}

void EtiquetaProducaoLinha::ImprimeEtiqueta(TEtiqueta etq)
{
    monitora(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
    // The Fim message below marks the return of CriarEtq, not the end of the job, which is awaited
    // only after it.
    const std::shared_future<void> terminado =
        TGeraEtiquetaTesteira::CriarEtq(std::move(etq), false, m_contexto.parada, trabalhador());
    monitora(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
    // An exception held by the future is not rethrown by wait(), so a job that fails after it
    // started does not make MontaEtiquetaProducao return false.
    terminado.wait();
}
