#pragma once

#include "recording/DetalhesProduto.h"
#include "recording/LinhaProducao.h"
#include "recording/ParametrosPlanta.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// What the recording steps work out for one reading, from the pre-label to
// the recorded box. Made fresh for every reading (everything starts at 0,
// empty, Null or no row); owned by the reading thread's cycle and used only
// in that thread.
struct ApuracaoLeitura
{
    // The pre-label and its line (interpretation).
    double vEmpresa = 0;                        // company of the pre-label's line
    qint32 vPreEtiquetaOP = 0;                  // order id recorded on the pre-label, 0 when none
    qint32 vEtiquetaOP = 0;                     // the line's pre_etiqueta_id_tabela_pcp
    qint32 codigoSIF = 0;                       // inspection number of the line's company
    std::optional<LinhaProducao> linhaProducao; // Q_LinhaProducao of the pre-label's line
    QString Operacao, v_origem;                 // the line's process type
    double codigo_almoxarifado = 0;
    bool producao = false, reprocessa = false, reimpressao = false;
    // The gross weight in kilograms (the serial channel's, then the reading
    // string's), then the net weight, then the weight to record.
    double Peso_Gravar = 0;

    // The order item and the product (order resolution).
    std::optional<ParametrosPlanta> parametros;     // Q_Parametros of the reading's company
    std::optional<DetalhesProduto> detalhesProduto; // product and order item
    double ordemProducaoVinculada = 0;              // ORDEM_PRODUCAO bound to the product query
    double itemOrdemProducao = 0;                   // ID_ITEM_TABELA_PCP bound to the product query
    QString numero_op;                              // the order id as text
    double vIdTabelaPcP = 0;                        // the system's choice, -1 before one
    bool data_etiqueta_informada_op = false;
    double vIdProcesso = 0;
    QString FSequencialProduto;
    QString sexo;
    double peso_maximo = 0, peso_minimo = 0, peca_minima = 0, peca_maxima = 0;
    bool utilizaControlePC = false;

    // Dates (Null until set), tares and weights.
    double tipo_movimento = 0;
    QVariant data_producao, data_impressa, data_Validade, data_abate;
    QDateTime p_data; // the production day
    double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0;
    double peso_embalagem_externa = 0, tara_embalagem = 0, peso_embalagem_agregado = 0, taraAgregada = 0;
    double vUtilizaEmbalagemPlastica = 0;
    double vPesoPadraoReal = 0, pesopadraoMinimo = 0, pesopadraoMaximo = 0;

    // The recorded box.
    double vIdLoteEntrada = 0; // 0 until the box id is drawn
    QString numero_caixa;
    QString v_especieMovimento;
};
