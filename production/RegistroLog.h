#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One row of the line's log as the grid shows it: a box recorded or
// refused. A rejection without a pre-label or product has neither, and a
// box not recorded has no weights.
struct RegistroLog
{
    double id = 0; // ID_PRODUCAO_AUTOMATICA
    QDateTime dataCriacao;
    std::optional<QString> idPreEtiqueta;
    std::optional<QString> codigoProduto;
    std::optional<double> peso; // gross
    std::optional<double> tara;
    std::optional<double> pesoLiquido;
    QString mensagem;
};
