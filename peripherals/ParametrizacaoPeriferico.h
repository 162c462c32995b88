#pragma once

#include "peripherals/TParametrizacaoPeriferico.h"

#include <QString>
#include <QtGlobal>

// The settings of a workstation's scale item (itemBalanca 0: the default
// item) for a company, each item column falling back to the workstation's
// row and the model's. No row: Parametrizado false and initial values.
// Runs on the calling thread's connection to "Data_Base"; throws
// platform::DatabaseError.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(qint32 CodigoEmpresa, const QString &NomeEstacao,
                                                           qint32 ItemBalanca);

// The column texts of parity and flow control, compared after upper-casing
// (accents kept: "ímpar" is ppImpar, "Impar" is not). Unknown texts give
// ppEspaco and cfNenhum.
TParidadePeriferico ParidadePorTexto(const QString &texto);
TControleFluxo ControleFluxoPorTexto(const QString &texto);
