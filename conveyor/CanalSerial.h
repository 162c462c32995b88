#pragma once

#include "conveyor/CanalEsteira.h"
#include "peripherals/TParametrizacaoPeriferico.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"

#include <memory>
#include <optional>
#include <vector>

class TBalanca;
namespace platform {
class ClientSocket;
class MessageFramer;
class PacketSplitter;
class SerialPort;
class SerialRecovery;
class SocketRecovery;
} // namespace platform

// A line without a conveyor: a serial bar-code reader gives the pre-label and
// the station's scale (serial or TCP/IP) the weight, taken over a weighing
// window after each code. Every bar code read is queued in order; the scale
// keeps only its latest text, which each weighing pass reads.
class CanalSerial : public CanalEsteira
{
    Q_OBJECT
public:
    enum Slot { RetornoComPortBalanca, RetornossClientBalanca, QuantidadeSlots };

    explicit CanalSerial(QString fornecedor);
    ~CanalSerial() override;

    void abre(const ConfiguracaoCanal &configuracao) override;
    void fecha() override;
    // Nothing on a serial line waits for an answer; its deadline
    // (setting serial/deadline_ms, default 10000) bounds the database's
    // waits for one box.
    std::chrono::milliseconds prazo() const override
    {
        return std::chrono::milliseconds(
            platform::Settings::value(QStringLiteral("serial/deadline_ms"), 10000).toLongLong());
    }

    void VerificarPerifericos(const ConfiguracaoCanal &configuracao);
    void CriaListaBalanca(const ConfiguracaoCanal &configuracao);
    QObject *ObterBalancaLista(int Index) const;
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca();
    // One weighing turn (reading thread): the weight decoded from vString in
    // kilograms as text, or empty when nothing was decoded.
    QString LeituraGenerica(std::optional<double> &peso, const std::atomic_bool &parada, const QString &vString);

    std::unique_ptr<platform::SerialPort> ComPortLeitor;
    std::unique_ptr<platform::PacketSplitter> DataPacketLeitor;
    platform::SerialPort *ComPortBalanca = nullptr; // one of FListaDeBalanca, or the spare port
    std::unique_ptr<platform::SerialPort> ComPortBalancaAvulsa;
    std::unique_ptr<platform::PacketSplitter> DataPacketBalanca;
    std::unique_ptr<platform::ClientSocket> ssClientBalanca;
    std::optional<std::vector<std::unique_ptr<QObject>>> FListaDeBalanca;
    std::unique_ptr<TBalanca> objBalanca;
    bool parametrizado = false;
    bool vHabilitado_UE = false;
    std::atomic_bool pesagemAtiva{false};

protected:
    LeituraEsteira obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada) override;

private:
    void recebeCodigo(const QByteArray &pacote);
    QString pesa(LeituraEsteira &leitura, qint32 limiteMs, const std::atomic_bool &parada, const QString &codigo);
    // Keeps the reader's or the serial scale's port open across unplugging
    // and reports it as dispositivo; what was half-received is dropped.
    void vigia(platform::SerialPort *porta, DispositivoEsteira dispositivo, platform::PacketSplitter *pacote);
    // Keeps the network scale connected across drops and reports it as
    // "balanca"; a weight from before a drop is not this box's.
    void vigiaBalancaRede();

    TParametrizacaoPeriferico parametroPeriferico;
    std::unique_ptr<platform::MessageFramer> m_framerLeitor; // a reader without an end string
    std::unique_ptr<platform::Query> m_balanca;              // Q_Balanca of the start, main thread
    std::unique_ptr<platform::SerialRecovery> m_recuperaLeitor;
    std::unique_ptr<platform::SerialRecovery> m_recuperaBalanca;
    std::unique_ptr<platform::SocketRecovery> m_recuperaBalancaRede; // its errors are its own while it runs
};
