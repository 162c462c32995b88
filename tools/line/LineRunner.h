#pragma once

#include "platform/devices/RetryDelay.h"
#include "production/LinhaPermitida.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QTextStream>
#include <QTimer>

class LinhaAutomatizada;

// Runs a line without widgets through its own API: picks one of the lines
// the database user may run and a day, starts it, and prints one line per
// new log row, per change of a device's state and per status of the line,
// until asked to stop. The status texts that come and go with every box
// ("Lendo Peso...", "ERP Disponível - Aguardando...") are printed the first
// time in each run only, unless every status is asked for (--monitor); the
// same text twice in a row is one status. Main thread.
//
// The channel's periodic restart stops the line and starts it again at once.
// A line whose reading thread ended on an error (or was stopped by falha) is
// started again after the growing wait of the devices (0.2 s doubling up to
// the restart time), reset once a reading reaches the database again. While
// it keeps failing, only the first failure and the database's own state are
// printed, not every attempt.
class LineRunner : public QObject
{
    Q_OBJECT
public:
    LineRunner(LinhaAutomatizada &linha, QTextStream &out, QTextStream &err);

    // Chooses the line (0 = every line) and the date (invalid: the server's
    // day) and starts it. Returns false, with the reason printed, when the
    // line is not one the user may run or the start is abandoned. Throws
    // DatabaseError when the lines or the log cannot be read.
    bool inicia(int idLinha, const QDate &data);
    // Stops the line; finished() follows once the reading thread has ended.
    void para();
    // The longest wait (seconds) before a line whose reading thread ended on
    // an error is started again; 0 ends the runner instead (exit 3).
    void setReinicio(int segundos) { m_reinicio = segundos; }
    // Prints every status text, also those of every box.
    void setTodosStatus(bool todos) { m_todosStatus = todos; }
    // An error escaped a handler (e.g. the database went away): printed, and
    // the line is stopped; it restarts as after a thread's failure.
    void falha(const QString &texto);

Q_SIGNALS:
    void finished(int exitCode);

private:
    // Starts the chosen line on the chosen day. informar: a failure goes to
    // the exception handler (and the log); the reason is in m_erroInicio.
    bool iniciaLinha(bool informar);
    void imprimeNovasLinhas();
    // The refresh after a box: the rows logged since; a database gone away
    // marks the database down and the next refresh catches up.
    void atualiza();
    void aoTerminarThread();
    void agendaReinicio();
    void tentaReiniciar();
    void aoMudarStatus(const QString &texto);
    void imprimeStatus(const QString &texto);
    void voltou(); // a reading reached the database again
    // Prints texto on err unless the line is in a row of failures.
    void avisa(const QString &texto);

    LinhaAutomatizada &m_linha;
    QTextStream &m_out;
    QTextStream &m_err;
    LinhaPermitida m_escolhida;
    QDate m_dia;
    QString m_status;     // the line's status text as last told
    QString m_erroInicio; // why the last start was abandoned
    double m_ultimoId = 0;
    bool m_parando = false;
    bool m_imprimir = false;
    int m_reinicio = 0;
    bool m_todosStatus = false;
    QSet<QString> m_statusVistos; // printed since the run started
    // Refreshes asked for while one is waiting are one refresh.
    QTimer m_atualizacao;
    // Single shot: starting it again replaces the pending restart, so at
    // most one is ever pending.
    QTimer m_timerReinicio;
    platform::RetryDelay m_espera;
    bool m_emFalha = false;      // failing since the last reading recorded
    bool m_reiniciando = false;  // inside tentaReiniciar
    bool m_inicioFalhou = false; // a restart failed since the last reading recorded
};
