#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// What the log writer reads of a box a label job recorded for a pre-label
// (its "Saída de Produção" row). The job fills it from its request.
struct RegistroSaidaProducao
{
    double idLinhaProducao = 0;
    double PreEtiquetaID = 0;
    double idLoteEntrada = 0;
    QDateTime dataProducao;      // invalid: Null
    QString PreEtiquetasLeitura; // the pre-labels read, as the request holds them
    double PreEtiquetaQtdePecas = 0;
    double pesoLiquido = 0; // kilograms
    QVariant idTabelaPcp;
};
