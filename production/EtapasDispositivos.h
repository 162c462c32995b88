#pragma once

#include "peripherals/TParametrizacaoPeriferico.h"
#include "production/EtapasLeitura.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class TBalanca;
class TF_ProducaoAutomatizada;
namespace platform {
class ClientSocket;
class PacketSplitter;
class SerialPort;
} // namespace platform

// The devices of a reading thread: the conveyor's socket (Aplipack client,
// Torfresma or WR Automação server) or the serial bar-code reader and the
// scale (serial or TCP/IP). Opened in the window's thread when the thread
// is made, fed by the window's device handlers (which only fill the
// mailboxes), closed in the window's thread once the thread has ended. The
// channels are owned here and live in the window's thread; the reading
// thread only reads the mailboxes and the scale decoder.
class EtapasDispositivos : public EtapasLeitura
{
public:
    EtapasDispositivos();
    ~EtapasDispositivos() override;

    void Prepara(TThreadLeitura &t) override;
    QString ObtemLeitura(TThreadLeitura &t) override;
    void Finaliza(TThreadLeitura &t) override;

    void VerificarPerifericos(TThreadLeitura &t);
    void CriaListaBalanca(TThreadLeitura &t);
    QObject *ObterBalancaLista(int Index) const;
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca(TThreadLeitura &t);
    // One weighing turn (reading thread): the weight decoded from vString in
    // kilograms as text, or empty.
    QString LeituraGenerica(TThreadLeitura &t, const QString &vString);

    std::unique_ptr<platform::SerialPort> ComPortLeitor;
    std::unique_ptr<platform::PacketSplitter> DataPacketLeitor;
    platform::SerialPort *ComPortBalanca = nullptr; // one of FListaDeBalanca, or the spare port
    std::unique_ptr<platform::SerialPort> ComPortBalancaAvulsa;
    std::unique_ptr<platform::PacketSplitter> DataPacketBalanca;
    std::unique_ptr<platform::ClientSocket> ssClientBalanca;
    std::unique_ptr<platform::ClientSocket> ssClientAutomatizacao;
    std::unique_ptr<QTcpServer> ssServerAutomatizacao;
    TParametrizacaoPeriferico parametroPeriferico;
    std::optional<std::vector<std::unique_ptr<QObject>>> FListaDeBalanca;
    std::unique_ptr<TBalanca> objBalanca;
    bool parametrizado = false;
    bool vHabilitado_UE = false;

private:
    QString leituraSerial(TThreadLeitura &t);
    void abreServidor(TThreadLeitura &t, const QString &fornecedor);
    void abreClienteAplipack(TThreadLeitura &t);
    void respondeAutomacao(const QString &texto);
    void limpaBuffersSeriais();

    TF_ProducaoAutomatizada *m_janela = nullptr;
    std::vector<QPointer<QTcpSocket>> m_clientes; // connections to the server, oldest first
    QMetaObject::Connection m_respostas;
};
