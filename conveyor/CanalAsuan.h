#pragma once

#include "conveyor/CanalEsteira.h"
#include "platform/process/Settings.h"

#include <QTimer>
#include <QVariantList>
#include <array>
#include <atomic>
#include <chrono>

class BibliotecaTagClient;

// Asuan: the PLC's tags through the tag client library and the flag
// handshake. The workstation writes "1" to the write flag (98) when it waits
// for a box; the PLC fills the 32 read tags (0 to 31, one character code
// each) and sets the identifier flag (99) to "1"; the workstation reads them
// and writes "0" to both flags.
//
// While the process runs the line is stopped and started again every 25
// minutes (reinicioPedido), which rebuilds the session.
//
// Threads: the session is set up (abre), flagged (Aguardando, Sincronizar,
// Parando) and closed (DesconectarThread, fecha) in the main thread; the
// reading thread polls the identifier and reads the tags (ObtemLeitura). The
// handles are fixed before the reading thread starts; the tag client
// serialises the calls of both threads.
class CanalAsuan : public CanalEsteira
{
    Q_OBJECT
public:
    static constexpr int QtdeTagLeitura = 31;
    static constexpr int indiceEscrita = 98;
    static constexpr int indiceIdentificador = 99;
    // The identifier is polled at this interval (setting plc/poll_ms) and,
    // after a failed read, again only after plc/retry_ms.
    static constexpr int intervaloLeituraPadraoMs = 5;
    static constexpr int intervaloFalhaPadraoMs = 1000;
    // The periodic restart while running.
    static constexpr int intervaloTimerThread = 1500000; // 25 minutes

    CanalAsuan();
    ~CanalAsuan() override;

    // The OPC set-up: loads the library, reads the station's tag names,
    // connects and adds the 34 items. Failures are log rows (9993, 9994,
    // 9996) and the 9995 warning; it throws only when a log row cannot be
    // written.
    void abre(const ConfiguracaoCanal &configuracao) override;
    // Disconnects a session still open (the thread ended by itself).
    void fecha() override;
    // Removes every item added and the group, and disconnects.
    void DesconectarThread() override;
    // Starts the restart timer.
    void Iniciando() override;
    // Stops the restart timer; the stop's "0" to the write flag.
    void Parando() override;

    bool repeteLeitura() const override { return true; }
    bool contagemPecasObrigatoria() const override { return true; }
    // The PLC holds the box at the flags until the handshake ends: its
    // deadline is setting plc/deadline_ms (default 10000).
    std::chrono::milliseconds prazo() const override
    {
        return std::chrono::milliseconds(
            platform::Settings::value(QStringLiteral("plc/deadline_ms"), 10000).toLongLong());
    }
    QString textoAguardando() const override { return QStringLiteral("ERP Disponível - Aguardando Retorno..."); }
    QString textoSincronizar() const override { return QStringLiteral("Processando Retorno..."); }

    bool conectado() const { return myconnectionhandle.load() != -1; }

    void ConectaServidorOPC(const QString &servidor);
    void AdicionaItemOPC(const QString &item, int indice);
    // Writes valor to the item of the tag index; false when the call failed.
    bool EscreveItemOPC(int indice, const QString &valor);

    // The reading string the PLC holds: each data tag holds the decimal
    // code of one character, in tag order; an empty or Null tag adds
    // nothing. Codes are read in the 8-bit code page of the equipment.
    // Throws std::runtime_error for a tag that is not a character code.
    static QString LeituraDasTags(const QVariantList &tags);

    // Published under its name: the periodic restart timer. Nothing of the
    // line reads it.
    const QTimer &TimerThread() const { return m_timerThread; }

protected:
    LeituraEsteira obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada) override;
    void aoAguardar() override;
    void aoSincronizar() override;

private:
    // The text of the tag now ("" for an empty value), or nothing when the
    // read failed or its quality is bad. Reading thread.
    std::optional<QString> leTag(int indice);
    // Tells "plc" up or down when it changed; from any thread, emitted in the
    // main thread.
    void informaPlc(bool ativo, const QString &detalhe);
    // Waits ms or until the stop, whichever comes first. Reading thread.
    void pausa(const std::atomic_bool &parada, int ms);
    // Queues the "0" writes of a reading that was taken but gives the reading
    // thread nothing to synchronise (its read failed or it was empty).
    void confirmaLeituraSemRetorno();
    void confirmaLeitura();
    void desconecta();

    const BibliotecaTagClient *m_biblioteca = nullptr; // null: every call fails
    QString TagServer, TagIdent, TagRead, TagWrite;
    QByteArray mysvrname, mymachinename, mygroupname, myitemname;
    bool myenablebuf = true;
    qint32 myrate = 0;
    float mydeadband = 0.0f;
    std::atomic<qint32> myconnectionhandle{-1};
    qint32 mygrouphandle = -1;
    std::array<qint32, 100> myitemhandle{};
    QList<int> m_indicesAdicionados;
    int mynumselecteditems = 0;
    double mytimestamp = 0; // reading thread
    qint32 myquality = 0;   // reading thread
    std::atomic_bool m_desconectadoPelaParada{false};
    int m_intervaloLeituraMs = intervaloLeituraPadraoMs;
    int m_intervaloFalhaMs = intervaloFalhaPadraoMs;
    // Reading thread: readings taken, and whether the last pass failed.
    quint64 m_leiturasTomadas = 0;
    bool m_pausaAposFalha = false;
    std::optional<bool> m_plcAtivo; // last told; set by abre, then the reading thread's
    QString m_linhaSelecionada;
    QTimer m_timerThread; // main thread
};
