#pragma once

#include "conveyor/CanalEsteira.h"

#include "platform/devices/RetryDelay.h"

#include <QHash>
#include <QHostAddress>
#include <QTimer>
#include <memory>

class QTcpServer;
class QTcpSocket;
namespace platform {
class MessageFramer;
}

// A conveyor that connects to the workstation (Torfresma, WR Automação): the
// workstation listens on the line's port; every connection's bytes are framed
// into messages and queued, each carrying its socket, so that the answer goes
// back on the connection the reading came from.
//
// A port the workstation cannot listen on (another program holds it, or the
// user may not use it) is told once, naming it, shown as the link down and
// as the line's impediment, and tried again 0.2 s doubling to 5 s apart
// until it is free.
class CanalServidorEsteira : public CanalEsteira
{
    Q_OBJECT
public:
    explicit CanalServidorEsteira(QString fornecedor);
    ~CanalServidorEsteira() override;

    void abre(const ConfiguracaoCanal &configuracao) override;
    void fecha() override;
    bool repeteLeitura() const override { return true; }

    int conexoes() const { return int(m_conexoes.size()); }

protected:
    // The catalogue's rejection an equipment report in bruto stands for, if
    // any.
    virtual std::optional<Rejeicao> erroRelatado(const QString &bruto) const = 0;
    LeituraEsteira obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada) override;
    void enviaResposta(QObject *origem, const QString &texto) override;

private:
    void aceita();
    // Listens on the line's port; on failure tells the operator (the first
    // time only) and schedules the next attempt.
    void escuta();
    QString nomePorta() const;

    struct Conexao;
    static QString semEsteira();
    std::unique_ptr<QTcpServer> m_servidor;
    QHostAddress m_endereco;
    quint16 m_porta = 0;
    QTimer m_tentativa; // the next attempt at a port that could not be used
    platform::RetryDelay m_espera;
    bool m_avisado = false; // the operator was told of the port since abre
    QHash<quint64, std::shared_ptr<Conexao>> m_conexoes;
    quint64 m_proximaOrigem = 1;
};
