#pragma once

#include "errors/RegistroLeitura.h"
#include "recording/PrazoLeitura.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

// The state of one reading as it goes through the reading thread's steps:
// the reading string and its parts, the cycle's error and every working value
// the recording steps compute. One value per reading thread, owned by it and
// used only in its thread; LimpaDadosLeitura clears what each new reading
// starts without, the rest carries over from one reading to the next.
struct DadosLeitura
{
    // Cycle state.
    QString FRetorno;          // the reading string of this cycle
    QString vERRO;             // the cycle's error text; empty while sound
    qint32 vLinhaProducao = 0; // line of the pre-label
    qint32 vEtiquetaOP = 0;    // the line's pre_etiqueta_id_tabela_pcp
    qint32 vPreEtiquetaOP = 0; // order id recorded on the pre-label, 0 when none
    qint32 vImprimiEtiquetaErro = 0;
    qint32 vLimite = 0;   // weighing window in ms (the line's timeout_pesagem)
    qint32 codigoSIF = 0; // inspection number of the reading's company

    // Reading fields.
    QString FCodigoProduto, FSequencialProduto, FNumeroCaixa, FTemperatura, FTipoLinha, FPecas, FPeso, FPesoUN;

    // Production context.
    QVariant utiliza_rendimento;
    QVariant data_producao, data_impressa, data_Validade, data_abate;
    QString Operacao, v_origem, numero_lote, operacao_lote, sexo, numero_caixa, Origem, v_especieMovimento,
        v_especieReprocessamento, v_especieReclassificacao, numero_op;
    double generica = 0, idioma_padrao = 0, idioma = 0, layout_impressao = 0, vIdTabelaPcP = 0, parametro_lote = 0,
           codigo_almoxarifado = 0, vEmpresa = 0, peso_embalagem_externa = 0, tara_embalagem = 0,
           peso_embalagem_agregado = 0, taraAgregada = 0, vUtilizaEmbalagemPlastica = 0, id_lote_anterior = 0,
           vPesoPadraoReal = 0, pesopadraoMinimo = 0, pesopadraoMaximo = 0, vIdProcesso = 0, Peso_Gravar = 0,
           tipo_movimento = 0, peca_minima = 0, peca_maxima = 0, peso_maximo = 0, peso_minimo = 0, p_quantidade = 0,
           p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0, vTaraTotalRecipiente = 0, vIdLoteEntrada = 0;
    bool reimpressao = false, reprocessa = false, reclassifica = false, producao = false, layout_padrao = true,
         validaPesoMinimoMaximo = false, utilizaControlePC = false, DataProducaoDataAbate = false,
         v_permite_data_abate_impres_etq = false, v_imprime_data_abate_reprocesso = false,
         data_etiqueta_informada_op = false;
    QDateTime p_data;

    // Rows the recording steps read and later steps use, keyed by upper-case
    // column names; an empty map is no row.
    QVariantMap linhaProducao;   // Q_LinhaProducao of vLinhaProducao
    QVariantMap parametros;      // Q_Parametros of the reading's company
    QVariantMap detalhesProduto; // Q_DetalhesProduto: product and order item
    // The first row of Q_OrdemProducao. Kept from one reading to the next:
    // the warehouse of a reading falls back to the previous order, and a
    // line of process "RE" keeps the order it last had.
    QVariantMap ordemProducao;
    double ordemProducaoVinculada = 0; // ORDEM_PRODUCAO bound to the product query
    double itemOrdemProducao = 0;      // ID_ITEM_TABELA_PCP bound to the product query
    // Until when this reading may be recorded (the reading thread sets it).
    PrazoLeitura prazo;

    // Clears the per-reading state before each reading (the thread's mailbox
    // slots are cleared by the thread itself).
    void LimpaDadosLeitura()
    {
        vERRO.clear();
        FCodigoProduto.clear();
        FNumeroCaixa.clear();
        FTemperatura.clear();
        FTipoLinha.clear();
        FPecas.clear();
        FPeso.clear();
        FPesoUN.clear();
        FSequencialProduto.clear();
        FRetorno.clear();
        numero_op.clear();
        layout_padrao = true;
        data_producao = QVariant();
        data_Validade = QVariant();
        data_abate = QVariant();
        vIdLoteEntrada = 0;
        vPesoPadraoReal = 0;
        vIdProcesso = 0;
        vEmpresa = 0;
        linhaProducao.clear();
        parametros.clear();
        detalhesProduto.clear();
        ordemProducaoVinculada = 0;
        itemOrdemProducao = 0;
        prazo = {};
    }

    // What the log rows take from this reading; linhaSelecionada is the
    // window's chosen line, used while vLinhaProducao is 0.
    RegistroLeitura registro(const QString &linhaSelecionada) const
    {
        RegistroLeitura r;
        r.vERRO = vERRO;
        r.FRetorno = FRetorno;
        r.FNumeroCaixa = FNumeroCaixa;
        r.vLinhaProducao = vLinhaProducao;
        r.vIdLoteEntrada = vIdLoteEntrada;
        r.data_producao = data_producao;
        r.numero_op = numero_op;
        r.linhaSelecionada = linhaSelecionada;
        return r;
    }
};
