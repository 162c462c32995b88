#pragma once

#include "conveyor/CanalEsteira.h"

// Asuan: the PLC's tags through the OPC client library and the flag
// handshake. Until the tag client is wired in, the channel opens nothing and
// ObtemLeitura only waits for the stop.
class CanalAsuan : public CanalEsteira
{
    Q_OBJECT
public:
    CanalAsuan();

    void abre(const ContextoLinha &) override {}
    void fecha() override {}
    QString ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente) override;
    bool repeteLeitura() const override { return true; }
    bool contagemPecasObrigatoria() const override { return true; }
    QString textoAguardando() const override { return QStringLiteral("ERP Disponível - Aguardando Retorno..."); }
    QString textoSincronizar() const override { return QStringLiteral("Processando Retorno..."); }
};
