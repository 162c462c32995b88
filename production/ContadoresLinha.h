#pragma once

#include "conveyor/RespostaEsteira.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Today's counters of one line, as its log rows count them: boxes recorded,
// rejection rows by catalogue code, boxes a minute, the last box, label
// failures and readings dropped by a full queue, with the time from a reading
// to its answer and the states of the line's devices.
//
// Threads: the reading thread records, the main thread and the metrics
// server's thread read snapshots; every member is safe from any thread.
// reconstroi() runs a statement on the calling thread's connection.
class ContadoresLinha
{
public:
    // A device of the line: "esteira" (the equipment link), "leitor",
    // "balanca", "plc", "impressora", "banco" (the database: down while it
    // cannot be reached; kept across the line's starts).
    enum class Estado { NaoUsado, Ativo, Inativo };
    struct Dispositivo
    {
        Estado estado = Estado::NaoUsado;
        QDateTime desde; // when it took this state; invalid while not used
        QString detalhe; // why it went down (the device's own words)
    };
    // Told of each change, on the thread that made it, outside the lock.
    using ObservadorDispositivo = std::function<void(const QString &dispositivo, const Dispositivo &estado)>;
    static const QStringList &nomesDispositivos();
    // "Leitor ativo", "Balança inativa desde 10:02:03: <detalhe>", "PLC não utilizado".
    static QString textoDispositivo(const QString &dispositivo, const Dispositivo &estado);
    // "Leitor", "Balança", ...
    static QString rotuloDispositivo(const QString &dispositivo);

    // Upper bounds (seconds) of the reading-to-answer histogram; +Inf follows.
    static constexpr std::array<double, 11> limitesSegundos{0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

    struct Foto
    {
        QString linha; // the line's id as text ("0": every line)
        QDate dia;
        qint64 caixas = 0;
        QMap<QString, qint64> rejeicoes; // by four-digit code
        double caixasMinuto1 = 0;        // boxes a minute over the last minute
        double caixasMinuto15 = 0;
        double caixasMinuto60 = 0;
        QDateTime ultimaCaixa; // invalid before the first box of the day
        qint64 falhasEtiqueta = 0;
        qint64 leiturasDescartadas = 0;
        // Answers per bucket (not cumulative): up to limitesSegundos[0], then
        // above each bound up to the next; the last above every bound.
        std::array<qint64, limitesSegundos.size() + 1> respostas{};
        double somaSegundos = 0;
        bool rodando = false;
        // Why the running line cannot do its work (its equipment port cannot
        // be used); empty when nothing stands in its way.
        QString impedimento;
        bool atrasada = false;            // a reading is held past its deadline
        QMap<QString, bool> dispositivos; // device in use -> up

        // The codes with the most rejections, most first (ties by code).
        std::vector<std::pair<QString, qint64>> principaisRejeicoes(int quantos) const;
    };

    // The code ("0005") of a catalogue message; empty for any other text.
    static QString codigo(const QString &mensagem);

    // Replaces the day's counts with those of the log rows of the line
    // (0: every line) written on dia; the last hour's boxes feed the rates
    // when dia is today. Throws DatabaseError; the counts stay then.
    void reconstroi(const QString &idLinha, const QDate &dia);

    // One reading's outcome as the reading thread answers it, segundos after
    // the reading was obtained (negative: not timed). A recorded box whose
    // label job failed (vERRO ERROR_9992) counts the box and its label failure
    // row, and downs the printer.
    void registraDesfecho(DesfechoLeitura desfecho, const QString &vERRO, double segundos,
                          const QDateTime &agora = QDateTime::currentDateTime());
    void registraDescartadas(qint64 quantidade);
    // A recorded box whose label did not come out, as its label job told
    // it. Counted by this process only: the job writes no log row of it.
    void registraFalhaImpressao();
    void setRodando(bool rodando);
    // What stops the running line from working (see Foto::impedimento);
    // empty clears it. Any thread.
    void setImpedimento(const QString &motivo);
    // The line's device states: one call per report, any thread; a report
    // that repeats the state changes nothing (its time stays; a new detail
    // replaces the old one, untold). Returns whether the state changed.
    bool setEstadoDispositivo(const QString &dispositivo, bool ativo, const QString &detalhe = {});
    bool setEstadoDispositivo(const QString &dispositivo, Estado estado, const QString &detalhe = {},
                              const QDateTime &quando = QDateTime::currentDateTime());
    // Every device but the database back to not used (a new start).
    void esqueceDispositivos();
    // The deadline of the reading in hand (time_point::max() when none):
    // past it the line is held up (atrasada), /healthz says so and the
    // watchdog stops. Reading thread.
    void setPrazoEmCurso(std::chrono::steady_clock::time_point prazo);
    bool atrasada(std::chrono::steady_clock::time_point agora = std::chrono::steady_clock::now()) const;
    QMap<QString, Dispositivo> dispositivos() const;
    void setObservadorDispositivo(ObservadorDispositivo observador);

    Foto foto(const QDateTime &agora = QDateTime::currentDateTime()) const;

private:
    // Boxes per second of the last hour, indexed by epoch second modulo.
    static constexpr int segundosJanela = 3600;

    void registraDesfechoContado(DesfechoLeitura desfecho, const QString &vERRO, double segundos,
                                 const QDateTime &agora, std::optional<Estado> &impressora);
    void viraDia(const QDate &hoje);
    void avancaPara(qint64 segundo);
    void contaCaixa(const QDateTime &quando);
    qint64 somaUltimos(qint64 agora, int segundos) const;

    mutable std::mutex m_mutex;
    QString m_linha = QStringLiteral("0");
    QDate m_dia;
    qint64 m_caixas = 0;
    QMap<QString, qint64> m_rejeicoes;
    QDateTime m_ultimaCaixa;
    qint64 m_falhasEtiqueta = 0;
    qint64 m_descartadas = 0;
    std::array<qint64, limitesSegundos.size() + 1> m_respostas{};
    double m_somaSegundos = 0;
    bool m_rodando = false;
    QString m_impedimento;
    std::chrono::steady_clock::time_point m_prazoEmCurso = std::chrono::steady_clock::time_point::max();
    QMap<QString, Dispositivo> m_dispositivos;
    ObservadorDispositivo m_observador;
    std::array<quint32, segundosJanela> m_porSegundo{};
    qint64 m_segundoMaisNovo = 0; // epoch second of the newest bucket
};
