#pragma once

#include "conveyor/CanalEsteira.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>

// An in-process channel that plays a script of readings to the line, with no
// socket, port or PLC, and records every answer the line sends. Installed
// through LinhaAutomatizada::setFabricaCanal. It answers every outcome as a
// conveyor peer does ("200: ...", "400: ...", "500: ...").
//
// Threads: made, opened and closed in the main thread; the script is played
// by the reading thread (one step per reading); answers arrive in the main
// thread (respondida). After the last step the channel waits, as a quiet
// equipment does, until the line stops.
class CanalRoteirizado : public CanalEsteira
{
    Q_OBJECT
public:
    // What a step of the script does.
    enum class Passo {
        Texto,        // the equipment sends texto; its answer reaches it
        Descartes,    // descartes messages were dropped (queue full) before texto came
        Lixo,         // the equipment sends bytes that are no reading string
        OrigemSumida, // texto comes, and its connection is gone before the answer
    };
    struct Entrada
    {
        Passo passo = Passo::Texto;
        QString texto = {};
        int descartes = 0;
    };
    struct Resposta
    {
        QString texto;
        // False when the reading's connection was gone (the answer dropped).
        bool entregue = true;
    };

    static Entrada texto(QString t) { return {Passo::Texto, std::move(t)}; }
    static Entrada descarta(int quantos, QString depois) { return {Passo::Descartes, std::move(depois), quantos}; }
    static Entrada lixo(QString bytes = QStringLiteral("\x02\x7f\x1b[0m??")) { return {Passo::Lixo, std::move(bytes)}; }
    static Entrada origemSumida(QString t) { return {Passo::OrigemSumida, std::move(t)}; }

    explicit CanalRoteirizado(QList<Entrada> roteiro, QString fornecedor = QStringLiteral("Torfresma"));

    void abre(const ConfiguracaoCanal &) override { ++m_aberturas; }
    void fecha() override {}
    std::optional<QString> resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                    const QString &excecao) const override;

    // The answers sent so far, in order (main thread).
    const QList<Resposta> &respostas() const { return m_respostas; }
    // Steps played so far (any thread).
    int passosJogados() const { return m_proximo.load(); }
    int aberturas() const { return m_aberturas; }

Q_SIGNALS:
    // An answer was sent (main thread).
    void respondida(const CanalRoteirizado::Resposta &resposta);

protected:
    LeituraEsteira obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada) override;
    void enviaResposta(QObject *origem, const QString &texto) override;

private:
    const QList<Entrada> m_roteiro; // fixed at construction: read by the reading thread
    std::atomic_int m_proximo = 0;
    QObject m_conexao; // the equipment's connection (main thread)
    QList<Resposta> m_respostas;
    int m_aberturas = 0;
};
