#pragma once

#include "conveyor/CanalEsteira.h"
#include "platform/devices/RetryDelay.h"

#include <QTimer>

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

    void abre(const ConfiguracaoCanal &configuracao) override;
    void fecha() override;
    QString textoAguardando() const override
    {
        return QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }
    QString textoSincronizar() const override { return QStringLiteral("Executando Processo..."); }

    // One box's positional record, trimmed: its fields, or the catalogue
    // text of a missing id (ERROR_0001) or weight (ERROR_0002) in erro.
    // Throws as platform::strToFloat does when the weight or product is not
    // a number.
    struct Registro
    {
        QString idAlfa;
        QString produto; // the product code as a whole number
        QString meio;    // columns 17-19, copied into the reading string
        QString gramas;
        std::optional<Rejeicao> erro;
    };
    static Registro LeRegistro(const QString &bruto);

protected:
    LeituraEsteira obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada) override;

private:
    std::unique_ptr<platform::ClientSocket> ssClientAutomatizacao;
    std::unique_ptr<platform::MessageFramer> m_framer;
    // A server that went away is connected to again after RetryDelay.
    QTimer m_religa;
    platform::RetryDelay m_espera;
    QString m_host;
    quint16 m_porta = 0;
    QString vControleValor; // reading thread
};
