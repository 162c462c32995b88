#pragma once

#include "conveyor/CanalEsteira.h"

#include <memory>

namespace platform {
class ClientSocket;
class MessageFramer;
} // namespace platform

// Aplipack: the workstation is a client of the equipment's server, which
// sends one text per box (a positional record or "NO LEIDO"); nothing is
// ever sent back.
class CanalAplipack : public CanalEsteira
{
    Q_OBJECT
public:
    CanalAplipack();
    ~CanalAplipack() override;

    void abre(const ContextoLinha &contexto) override;
    void fecha() override;
    QString ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente) override;
    QString textoAguardando() const override
    {
        return QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }
    QString textoSincronizar() const override { return QStringLiteral("Executando Processo..."); }

private:
    std::unique_ptr<platform::ClientSocket> ssClientAutomatizacao;
    std::unique_ptr<platform::MessageFramer> m_framer;
    QString vControleValor; // reading thread
};
