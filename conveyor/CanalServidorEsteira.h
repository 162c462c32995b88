#pragma once

#include "conveyor/CanalEsteira.h"

#include <QHash>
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
class CanalServidorEsteira : public CanalEsteira
{
    Q_OBJECT
public:
    explicit CanalServidorEsteira(QString fornecedor);
    ~CanalServidorEsteira() override;

    void abre(const ContextoLinha &contexto) override;
    void fecha() override;
    bool repeteLeitura() const override { return true; }

    int conexoes() const { return int(m_conexoes.size()); }

protected:
    // The catalogue error an equipment report in bruto stands for, if any.
    virtual const QString *erroRelatado(const QString &bruto) const = 0;
    LeituraEsteira obtem(DadosLeitura &dados, const std::atomic_bool &parada) override;
    void enviaResposta(QObject *origem, const QString &texto) override;

private:
    void aceita();

    struct Conexao;
    static QString semEsteira();
    std::unique_ptr<QTcpServer> m_servidor;
    QHash<quint64, std::shared_ptr<Conexao>> m_conexoes;
    quint64 m_proximaOrigem = 1;
    QString vControleValor; // reading thread: the last raw text taken
};
