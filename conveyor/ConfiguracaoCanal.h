#pragma once

#include <QString>

// What a channel is opened with: the line's supplier, workstation and
// addresses, and the window's statements it opens on the main thread's
// connection. Taken by the line in the main thread when it starts; the
// channel keeps what it needs (changes take effect on the next start).
struct ConfiguracaoCanal
{
    struct Endereco
    {
        QString host;
        quint16 porta = 0;
    };

    QString fornecedor;        // FORNECEDOR_ESTEIRA_AUTOMAT (with "TODAS", the channel's)
    bool todas = false;        // the synthetic row "TODAS" was chosen
    QString linhaSelecionada;  // ID_LINHA_PRODUCAO of the chosen row as text
    QString nomeEstacao;       // the workstation as the window shows it
    qint32 codigoEmpresa = 0;  // the chosen line's company
    bool habilitadoUE = false; // the plant parameters' HABILITADO_UE is 1
    // The line's HOST_AUTOMATIZACAO and PORT_AUTOMATIZACAO: with "TODAS" of
    // the supplier's first line of the user, else of the chosen line when it
    // is an active automated line of the user (empty otherwise).
    Endereco automatizacao;
    // The window's statements of the scale, the list of scales and the PLC's
    // tag names.
    QString sqlBalanca;
    QString sqlListaBalanca;
    QString sqlParametrosPLC;
};
