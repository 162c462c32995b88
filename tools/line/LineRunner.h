#pragma once

#include <QObject>
#include <QSet>
#include <QTextStream>

class TF_ProducaoAutomatizada;

// Drives the automated production window's state without widgets: picks the
// line and date, presses start, and prints one line per new log row, per
// change of a device's state and per status of the line, until asked to
// stop. The status texts that come and go with every box ("Lendo Peso...",
// "ERP Disponível - Aguardando...") are printed the first time in each run
// only, unless every status is asked for (--monitor). Main thread.
class LineRunner : public QObject
{
    Q_OBJECT
public:
    LineRunner(TF_ProducaoAutomatizada &janela, QTextStream &out, QTextStream &err);

    // Chooses the line (0 = every line) and the date and presses start.
    // Returns false, with the reason printed, when the start is abandoned.
    bool inicia(int idLinha, const QDate &data);
    // Presses stop as the window's stop does; finished() follows once the
    // reading thread has ended.
    void para();
    // Seconds after which a line whose reading thread ended on an error (or
    // was stopped by falha) is started again; 0 ends the runner instead
    // (exit 3).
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
    void tentaReiniciar();
    void imprimeStatus(const QString &texto);

    TF_ProducaoAutomatizada &m_janela;
    QTextStream &m_out;
    QTextStream &m_err;
    double m_ultimoId = 0;
    bool m_parando = false;
    bool m_imprimir = false;
    int m_reinicio = 0;
    bool m_reinicioAgendado = false;
    bool m_todosStatus = false;
    QSet<QString> m_statusVistos; // printed since the run started
};
