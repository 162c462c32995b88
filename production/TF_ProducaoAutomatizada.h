#pragma once

#include "platform/db/Query.h"
#include "platform/devices/RetryDelay.h"
#include "production/AvisosOperador.h"
#include "production/LinhaAutomatizada.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QRgb>
#include <QStringList>
#include <QTimer>
#include <atomic>

class TThreadLeitura;

// The automated production window without its widgets: a view of the line
// it runs (the lines the user may run, the chosen one and day, the start and
// stop forwarded, captions from the line's state), the log grid's queries,
// the monitoring log and the operator's notices. The Qt window shows this
// state and forwards the operator's actions. Lives in the main thread; the
// reading threads never see it (they talk to the line, whose signals this
// object turns into what the window shows).
class TF_ProducaoAutomatizada : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Inicio, Parada };

    static constexpr QRgb corVerde = qRgb(0x00, 0x80, 0x00);
    static constexpr QRgb corVermelha = qRgb(0xCC, 0x00, 0x00);
    static constexpr QRgb corCinza = qRgb(0x80, 0x80, 0x80);
    // Monitoring lines kept; the oldest go first.
    static constexpr qsizetype limiteMonitor = 10000;
    // Log rows MainTable reads at a time: the newest page on a full refresh,
    // then one older page each time the operator scrolls to the end. Under
    // 1 MB, as much again in the grid's copy, whatever the day's size; some
    // 35 screens of the grid (eight minutes of a line at two boxes a second)
    // before the first fetch, while the grid's copy after each box stays
    // well under a millisecond.
    static constexpr int paginaGrade = 1000;

    explicit TF_ProducaoAutomatizada(QObject *parent = nullptr);
    // Stops every reading thread and waits for it.
    ~TF_ProducaoAutomatizada() override;

    LinhaAutomatizada &linha() { return m_linhaAutomatizada; }
    // The chips, the guidance and the last box the window shows.
    const AvisosOperador &avisos() const { return m_avisos; }

    // Queries on "Data_Base", used in the main thread only. The lines, the
    // processes and the parameters a start needs are the line's own.
    platform::Query MainTable;
    platform::Query Q_ParametrosPLC;
    platform::Query Q_ListError; // the error table report's rows

    // What the window shows.
    QString caption() const;
    QString edtprogresso() const { return m_status; }
    QString edtestacao() const { return m_estacao; }
    // From the line's state: "Parar" while its start holds (starting or
    // running), "Iniciar" otherwise; in the language in use.
    QString btnInicioCaption() const;
    QRgb pnInicioCor() const { return m_painelCor; }
    bool pnInicioHabilitado() const { return m_painelHabilitado; }
    bool entradasHabilitadas() const { return m_entradasHabilitadas; }
    bool podeFechar() const { return m_podeFechar; } // the system menu's close icon
    QDate cxDateEdit1() const { return m_data; }
    // The lines the user may run as read at show (the line list's rows).
    const QList<LinhaPermitida> &linhas() const { return m_linhas; }
    int linhaEscolhida() const { return m_linha; } // row of linhas(), -1 when none
    // The row of linhas() of the line idLinha; -1 when it is not there.
    int linhaDoId(int idLinha) const;
    QString textoLinha() const;
    double idLinhaEscolhida() const;
    QStringList mmMonitorar() const { return m_monitor; }
    bool cbMonitorar() const { return m_linhaAutomatizada.monitorar(); }
    bool cbReiniciaThread() const { return m_reiniciaMarcado; }
    TThreadLeitura *threadAtual() const { return m_linhaAutomatizada.threadAtual(); }

    bool vErroThread() const { return m_erroThread; }
    bool vReiniciaThread() const { return m_reiniciaThread; }
    int codControleConexao = 0;

    // Handlers.
    void FormCreate() {}
    void FormShow();
    // Asks the current thread to stop and waits for every thread to end.
    void FormClose();
    void FormKeyDown(int key); // Qt::Key_F10 clicks the start button
    // The line list's choice (close-up/exit). Another line shows its own
    // day at once: the grid is read again and, while stopped, the counters
    // are rebuilt from its log. Throws DatabaseError.
    void escolheLinha(int row);
    void Q_EmpresaAfterScroll();
    // An invalid date clears it; another valid date reads the grid again.
    void setCxDateEdit1(const QDate &data);
    // Starts or stops. Returns false when a start was abandoned; the
    // reason is in ultimoErroInicio() and was handed to the exception handler.
    bool btnInicioClick();
    // The start button's stop: the line stops; no restart follows.
    void para();
    QString ultimoErroInicio() const { return m_erroInicio; }
    // The start button's start. informar: a failure goes to the exception
    // handler (and the log) as the button's does; an automatic restart that
    // keeps failing tells it once and then passes false.
    bool inicia(bool informar);

    // Rereads the newest page of the day's rows of the chosen line; the
    // older pages read before are dropped.
    void btnatualizarClick();
    // The reading thread's refresh after each box: adds the rows logged
    // since the last read (the log only grows), the oldest held going so
    // that MainTable keeps as many rows as before; rereads the newest page
    // when the date or the line changed or a page or more was logged since.
    void atualizaGrade();
    // Whether the day has rows older than the oldest MainTable holds.
    bool temRegistrosAnteriores() const;
    // Appends the next older page of the day's rows (ids below the lowest
    // held) to MainTable, which keeps them until the next full refresh.
    // Returns the rows appended, at MainTable's end; emits nothing. Throws
    // DatabaseError.
    int buscaRegistrosAnteriores();
    void AtualizaBotaoInicio();
    void AlteraEstadoProcesso(Estado estado);
    // The restart a channel asks for (an Asuan line every 25 minutes):
    // clicks the start button twice.
    void TimerThreadTimer();
    // The end of a reading thread; atual: it was the current one.
    void ExecutarDepoisThread(bool atual);
    // Appends to the monitoring log when monitoring is on; any thread.
    void Monitoragem(const QString &FMsg) { m_linhaAutomatizada.Monitoragem(FMsg); }
    void cbMonitorarClick(bool marcado);
    void setCbReiniciaThread(bool marcado) { m_reiniciaMarcado = marcado; }
    void limpaMonitor();
    void setEdtprogresso(const QString &texto);

Q_SIGNALS:
    void estadoAlterado(); // any of the shown values changed
    void statusAlterado(const QString &texto);
    void gradeAtualizada(); // MainTable was reopened
    void linhaMonitor(const QString &linha);
    void threadTerminada();

private:
    void agendaReinicio();
    void reiniciaAgendado();
    void acrescentaMonitor(const QString &linha);

    LinhaAutomatizada m_linhaAutomatizada;
    AvisosOperador m_avisos;
    bool m_erroThread = false;
    bool m_reiniciaThread = false;
    bool m_reiniciaMarcado = false;

    bool m_captionAsuan = false;
    QString m_status = QStringLiteral("Parado");
    QString m_estacao;
    QRgb m_painelCor = corCinza;
    bool m_painelHabilitado = false;
    bool m_entradasHabilitadas = true;
    bool m_podeFechar = true;
    QDate m_data;
    QList<LinhaPermitida> m_linhas;
    int m_linha = -1;
    bool m_linhaLigou = false; // the line started holding in the start under way
    QStringList m_monitor;
    QString m_erroInicio;
    platform::Query m_novosRegistros;      // MainTable's rows logged since a time
    platform::Query m_registrosAposId;     // MainTable's rows past an id
    platform::Query m_registrosAnteriores; // MainTable's rows before an id
    int m_limiteGrade = paginaGrade;       // rows MainTable keeps
    bool m_gradeCompleta = false;          // it holds the day's oldest row
    QElapsedTimer m_varredura;             // since the last look back by time
    QDate m_gradeData;                     // what MainTable holds
    double m_gradeLinha = -1;
    QDateTime m_gradeMaisNovo; // the newest row's data_criacao held
    QTimer m_atualizacao;      // a refresh asked for and not run yet
    QTimer m_reinicio;         // the automatic restart after an error
    platform::RetryDelay m_esperaReinicio;
    bool m_reinicioFalhou = false; // since the last reading recorded
};
