#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// What a label job's production entry records of one box, filled by the job
// from its request. Weights in kilograms; an invalid date-time is no date;
// a Null QVariant is stored as null.
struct DadosEntradaEtiqueta
{
    QString numeroCaixa;
    QDateTime dataProducao;
    double sequencialProduto = 0;
    double pesoLiquido = 0;
    double tipoMovimento = 0;
    QString especieMovimento;
    double idParametroLote = 0;
    QDateTime dataValidade;
    int qtdPC = 0;
    QVariant tipoEmbalagem;
    double tara = 0;
    int reimpressao = 0;
    int producao = 0;
    int reprocessamento = 0;
    double taraEmbalagem = 0;
    double taraCaixa = 0;
    QVariant idTabelaPcp;
    QVariant idIdioma;
    QVariant idItemTabelaPcp;
    QDateTime dataImpressa;
    QVariant dataAbate;
    QVariant idLoteAnteriorRep; // the earlier box of a reprocessing
    QVariant dataCongelamento;
    QVariant sexo;
    QString codigoSif;
    QVariant idLocalProducao;
    double idLinhaProducao = 0;
    QVariant idOrdemVenda;
    QVariant sequencialPedido;
    QVariant idPallet;
    QString nomeTerminal;
    double pesoPadraoReal = 0; // 0: null
    double idProcesso = 0;     // 0: null
    QString agruparProcesso;
    bool utilizaProcessoProducao = false;
    double qtdeVara = 0;
    double idRecipienteIndustrial = 0; // 0: null
    double taraTotalVara = 0;
    double pesoRecipiente = 0;
    QVariant idRecepcaoOrigem;         // 0 or Null: null
    QVariant idRastreioOrigem;         // 0 or Null: null
    QList<QVariant> etiquetasInternas; // ids of internal labels that get the entry

    // The "Gerado Lote Entrada (Saída de Produção)" log row, when asked for.
    bool geraProducaoAutomatica = false;
    double PreEtiquetaID = 0;
    QString PreEtiquetasLeitura;
    double PreEtiquetaQtdePecas = 0;
};
