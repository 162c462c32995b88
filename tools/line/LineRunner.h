#pragma once

#include "platform/devices/RetryDelay.h"

#include <QObject>
#include <QSet>
#include <QTextStream>
#include <QTimer>

class TF_ProducaoAutomatizada;

// Drives the automated production window's state without widgets: picks the
// line and date, starts the line, and prints one line per new log row, per
// change of a device's state and per status of the line, until asked to
// stop. The status texts that come and go with every box ("Lendo Peso...",
// "ERP Disponível - Aguardando...") are printed the first time in each run
// only, unless every status is asked for (--monitor). Main thread.
//
// A line whose reading thread ended on an error (or was stopped by falha) is
// started again after the growing wait of the devices (0.2 s doubling up to
// the restart time), reset once a reading reaches the database again. While
// it keeps failing, only the first failure and the database's own state are
// printed, not every attempt.
class LineRunner : public QObject
{
    Q_OBJECT
public:
    LineRunner(TF_ProducaoAutomatizada &janela, QTextStream &out, QTextStream &err);

    // Chooses the line (0 = every line) and the date and starts it.
    // Returns false, with the reason printed, when the start is abandoned.
    bool inicia(int idLinha, const QDate &data);
    // Stops the line as the window's stop does; finished() follows once the
    // reading thread has ended.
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
    void imprimeNovasLinhas();
    void aoTerminarThread();
    void agendaReinicio();
    void tentaReiniciar();
    void imprimeStatus(const QString &texto);
    void voltou(); // a reading reached the database again
    // Prints texto on err unless the line is in a row of failures.
    void avisa(const QString &texto);

    TF_ProducaoAutomatizada &m_janela;
    QTextStream &m_out;
    QTextStream &m_err;
    double m_ultimoId = 0;
    bool m_parando = false;
    bool m_imprimir = false;
    int m_reinicio = 0;
    bool m_todosStatus = false;
    QSet<QString> m_statusVistos; // printed since the run started
    // Single shot: starting it again replaces the pending restart, so at
    // most one is ever pending.
    QTimer m_timerReinicio;
    platform::RetryDelay m_espera;
    bool m_emFalha = false;      // failing since the last reading recorded
    bool m_reiniciando = false;  // inside tentaReiniciar
    bool m_inicioFalhou = false; // a restart failed since the last reading recorded
};
