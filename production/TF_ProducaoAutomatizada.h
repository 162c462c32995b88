#pragma once

#include "platform/Mailbox.h"
#include "platform/Query.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QRgb>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class EtapasLeitura;
class TThreadLeitura;

// The automated production window without its widgets: its queries, fields,
// mailboxes and handlers. The Qt window shows this state and forwards the
// operator's actions; the line runner drives it headless. Lives in the main
// thread; the reading thread reaches it only through the mailboxes, the
// thread-safe accessors and calls queued to the main thread.
class TF_ProducaoAutomatizada : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Inicio, Parada };
    enum Caixa { RetornoComPortLeitor, RetornoComPortBalanca, RetornossClientBalanca, RetornossClientAutomatizacao,
                 RetornossServerAutomatizacao, ControleValor, QuantidadeCaixas };

    static constexpr QRgb corVerde = qRgb(0x00, 0x80, 0x00);
    static constexpr QRgb corVermelha = qRgb(0xCC, 0x00, 0x00);
    static constexpr QRgb corCinza = qRgb(0x80, 0x80, 0x80);
    static constexpr int intervaloTimerThread = 1500000; // 25 minutes

    explicit TF_ProducaoAutomatizada(QObject *parent = nullptr);
    // Stops every reading thread and waits for it.
    ~TF_ProducaoAutomatizada() override;

    // The stages each new reading thread gets (the default waits for
    // readings and records nothing).
    using FabricaEtapas = std::function<std::unique_ptr<EtapasLeitura>()>;
    void setFabricaEtapas(FabricaEtapas fabrica) { m_fabricaEtapas = std::move(fabrica); }

    // Queries on "Data_Base", used in the main thread only.
    platform::Query Q_Empresa;
    platform::Query Q_ValidaTodasLinhasAplipack;
    platform::Query Q_ValidaTodasLinhasTorfresma;
    platform::Query Q_ValidaTodasLinhasWRAutomacao;
    platform::Query MainTable;
    platform::Query Q_Parametros;
    platform::Query Q_ParametrosProducao;
    platform::Query Q_Processo;
    platform::Query Q_ParametrosPLC;
    platform::Query Q_ListError; // the error table report's rows

    // SQL of the templates the reading thread copies, by query name.
    QStringList nomesTemplates() const { return m_templates.keys(); }
    QString templateSql(const QString &nome) const { return m_templates.value(nome); }
    void setTemplateSql(const QString &nome, const QString &sql) { m_templates.insert(nome, sql); }

    // What the window shows.
    QString caption() const;
    QString edtprogresso() const { return m_status; }
    QString edtestacao() const { return m_estacao; }
    QString btnInicioCaption() const { return m_botao; }
    QRgb pnInicioCor() const { return m_painelCor; }
    bool pnInicioHabilitado() const { return m_painelHabilitado; }
    bool entradasHabilitadas() const { return m_entradasHabilitadas; }
    bool podeFechar() const { return m_podeFechar; } // the system menu's close icon
    QDate cxDateEdit1() const { return m_data; }
    int linhaEscolhida() const { return m_linha; } // row of Q_Empresa, -1 when none
    QString textoLinha() const;
    double idLinhaEscolhida() const;
    QStringList mmMonitorar() const { return m_monitor; }
    bool cbMonitorar() const { return m_monitorar; }
    bool cbReiniciaThread() const { return m_reiniciaMarcado; }
    QTimer &TimerThread() { return m_timer; }
    TThreadLeitura *threadAtual() const { return m_threadAtual; }

    // Mailboxes and shared fields: any thread.
    platform::Mailbox &caixaPostal() { return m_caixa; }
    QString caixa(Caixa c) const { return m_caixa.value(c); }
    void setCaixa(Caixa c, const QString &texto) { m_caixa.setValue(c, texto); }
    int codigoSIF() const { return m_codigoSIF.load(); }
    void setCodigoSIF(int sif) { m_codigoSIF = sif; }
    bool vErroThread() const { return m_erroThread.load(); }
    void setVErroThread(bool v) { m_erroThread = v; }
    bool vReiniciaThread() const { return m_reiniciaThread.load(); }
    void setVReiniciaThread(bool v) { m_reiniciaThread = v; }
    int codControleConexao = 0;

    // Handlers.
    void FormCreate() {}
    void FormShow();
    // Asks the current thread to stop and waits for every thread to end.
    void FormClose();
    void FormKeyDown(int key); // Qt::Key_F10 clicks the start button
    void escolheLinha(int row); // the line list's choice (close-up/exit)
    void Q_EmpresaAfterScroll();
    void setCxDateEdit1(const QDate &data); // an invalid date clears it
    // Starts or stops. Returns false when a start was abandoned; the
    // reason is in ultimoErroInicio() and was handed to the exception handler.
    bool btnInicioClick();
    QString ultimoErroInicio() const { return m_erroInicio; }
    // Rereads the day's rows of the chosen line.
    void btnatualizarClick();
    // The reading thread's refresh after each box: adds the rows logged
    // since the last read (the log only grows) and rereads the day only when
    // the date or the line changed.
    void atualizaGrade();
    void AtualizaBotaoInicio();
    void AlteraEstadoProcesso(Estado estado);
    void TimerThreadTimer();
    void ExecutarDepoisThread(TThreadLeitura *thread);
    // Appends to the monitoring log when monitoring is on; any thread.
    void Monitoragem(const QString &FMsg);
    void cbMonitorarClick(bool marcado);
    void setCbReiniciaThread(bool marcado) { m_reiniciaMarcado = marcado; }
    void limpaMonitor();

    // Device events (window's thread): they only store the received text.
    void DataPacketLeitorPacket(const QByteArray &pacote);
    void DataPacketBalancaPacket(const QByteArray &pacote);
    void ssClientBalancaRead(const QByteArray &dados);
    void ssClientAutomatizacaoRead(const QByteArray &dados);
    void ssServerAutomatizacaoClientRead(const QByteArray &dados);

    // Called by the reading thread through queued calls.
    void setEdtprogresso(const QString &texto);
    void enviaResposta(const QString &texto);

Q_SIGNALS:
    void estadoAlterado();              // any of the shown values changed
    void statusAlterado(const QString &texto);
    void gradeAtualizada();             // MainTable was reopened
    void linhaMonitor(const QString &linha);
    // An answer for the conveyor peer, in the 8-bit text it expects.
    void respostaAutomacao(const QString &texto);
    void threadTerminada();

private:
    void iniciaThread();
    void registraThread(std::unique_ptr<TThreadLeitura> thread);

    QHash<QString, QString> m_templates;
    platform::Mailbox m_caixa{QuantidadeCaixas};
    std::atomic_int m_codigoSIF{0};
    std::atomic_bool m_erroThread{false};
    std::atomic_bool m_reiniciaThread{false};
    bool m_reiniciaMarcado = false;
    std::atomic_bool m_monitorar{false};

    bool m_captionAsuan = false;
    QString m_status = QStringLiteral("Parado");
    QString m_estacao;
    QString m_botao = QStringLiteral("Iniciar");
    QRgb m_painelCor = corCinza;
    bool m_painelHabilitado = false;
    bool m_entradasHabilitadas = true;
    bool m_podeFechar = true;
    QDate m_data;
    int m_linha = -1;
    QStringList m_monitor;
    QTimer m_timer;
    QString m_erroInicio;
    platform::Query m_novosRegistros; // MainTable's rows logged since a time
    QDate m_gradeData;                // what MainTable holds
    double m_gradeLinha = -1;
    QDateTime m_gradeMaisNovo;        // the newest row's data_criacao held

    FabricaEtapas m_fabricaEtapas;
    TThreadLeitura *m_threadAtual = nullptr;
    std::vector<std::unique_ptr<TThreadLeitura>> m_threads; // running or ending
};
