#pragma once

#include "recording/DesfechoImpressao.h"
#include "recording/LinhaEscolhida.h"
#include "recording/ParametrosBalanca.h"
#include "recording/ParametrosPlanta.h"
#include "recording/ProcessoLinha.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

// What the reading thread knows of the window when the thread is made: the
// chosen line's row, the selected process, the workstation and the station's
// peripheral parameters. Copied in the window's thread at construction and
// only read afterwards, so the reading thread never touches the window's
// datasets. Each row is built from its query by the row type's de(); a
// query without a row leaves nothing, and its values then read as 0 or "".
struct ContextoLinha
{
    QString vEsteira;                                    // the supplier (with "TODAS", the channel's)
    std::optional<LinhaEscolhida> linha;                 // the chosen Q_Empresa row
    std::optional<ProcessoLinha> processo;               // the current Q_Processo row
    std::optional<ParametrosBalanca> parametrosProducao; // the current Q_ParametrosProducao row
    QString nomeEstacao;                                 // NomeEstacao() as the window shows it
    QString linhaSelecionada;                            // ID_LINHA_PRODUCAO of the chosen row as text
    bool todas = false;                                  // the synthetic row "TODAS" was chosen
    std::optional<ParametrosPlanta> parametros;          // the plant parameters (Q_Parametros) of the line's company
    // The equipment always reports the piece count (a PLC): an empty count
    // or "00" is refused. Set by the line from its channel.
    bool contagemPecasObrigatoria = false;

    // The window's statements the recording steps reopen on queries of
    // their own (the window builds them once from session/ConsultasJanela:
    // parametros() and linhaProducao()).
    QString sqlParametros;
    QString sqlLinhaProducao;

    // The line's printer indicator and label failure count: told after each
    // box label went to its printer, on the label job's thread (see
    // TEtiqueta::aoImprimir). None by default.
    std::function<void(DesfechoImpressao desfecho, const QString &motivo)> aoImprimir;

    // Requested when the line stops the reading thread: waits of the
    // thread's label jobs on the operator end, and so do the jobs.
    std::stop_token parada;

    double idLinhaEscolhida() const { return linha ? double(linha->id_linha_producao) : 0; }
    qint32 codigoEmpresa() const { return linha ? linha->codigo_empresa : 0; }
};
