#include "production/TF_ProducaoAutomatizada.h"

#include "conveyor/FornecedorEsteira.h"
#include "platform/db/DatabaseError.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "production/TThreadLeitura.h"
#include "session/CommonRoutines.h"
#include "session/ConsultasJanela.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcJanela, "quorvant.production.window", QtInfoMsg)

namespace {
const QString parado = QStringLiteral("Parado");
}

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QObject *parent) : QObject(parent)
{
    MainTable.setSql(ConsultasJanela::mainTable());
    m_novosRegistros.setSql(ConsultasJanela::mainTable(ConsultasJanela::FiltroGrade::DesdeMomento));
    m_registrosAposId.setSql(ConsultasJanela::mainTable(ConsultasJanela::FiltroGrade::DesdeId));
    m_registrosAnteriores.setSql(ConsultasJanela::mainTable(ConsultasJanela::FiltroGrade::AteId));
    Q_ParametrosPLC.setSql(ConsultasJanela::parametrosPLC());
    Q_ListError.setSql(ConsultasJanela::listError());
    // What the line's reading threads queue arrives here in this thread;
    // no exception may leave these handlers.
    LinhaAutomatizada *l = &m_linhaAutomatizada;
    connect(l, &LinhaAutomatizada::statusPedido, this, &TF_ProducaoAutomatizada::setEdtprogresso);
    // The start button's caption follows the line's state.
    connect(l, &LinhaAutomatizada::estadoAlterado, this, [this](LinhaAutomatizada::Estado estado) {
        if (estado == LinhaAutomatizada::Estado::Iniciando)
            m_linhaLigou = true;
        Q_EMIT estadoAlterado();
    });
    // Refreshes asked for while one is waiting are one refresh: a busy line
    // never queues more grid work than the window can do.
    m_atualizacao.setSingleShot(true);
    m_atualizacao.setInterval(0);
    connect(&m_atualizacao, &QTimer::timeout, this, [this] {
        platform::ExceptionHandler::guarded([this] {
            try {
                atualizaGrade();
            } catch (const platform::DatabaseError &e) {
                // The database went away after the box: the grid catches
                // up with the next refresh; the line is not stopped for it.
                if (!e.unavailable())
                    throw;
                m_linhaAutomatizada.contadores()->setEstadoDispositivo(QStringLiteral("banco"), false, e.message());
            }
        });
    });
    connect(l, &LinhaAutomatizada::atualizacaoPedida, this, [this] {
        if (!m_atualizacao.isActive())
            m_atualizacao.start();
    });
    connect(l, &LinhaAutomatizada::linhaMonitor, this, &TF_ProducaoAutomatizada::acrescentaMonitor);
    connect(l, &LinhaAutomatizada::leituraRegistrada, this, [this] {
        m_esperaReinicio.reset();
        m_reinicioFalhou = false;
    });
    m_reinicio.setSingleShot(true);
    connect(&m_reinicio, &QTimer::timeout, this,
            [this] { platform::ExceptionHandler::guarded([this] { reiniciaAgendado(); }); });
    connect(l, &LinhaAutomatizada::threadFalhou, this, [this](const QString &motivo) {
        m_erroThread = true;
        m_reiniciaThread = m_reiniciaMarcado;
        m_avisos.threadFalhou(motivo);
    });
    connect(l, &LinhaAutomatizada::leituraRespondida, &m_avisos, &AvisosOperador::leituraRespondida);
    connect(l, &LinhaAutomatizada::dispositivoAlterado, this, [this](const QString &dispositivo) {
        m_avisos.dispositivoAlterado(dispositivo, m_linhaAutomatizada.contadores()->dispositivos().value(dispositivo));
    });
    connect(&m_avisos, &AvisosOperador::alterado, this, &TF_ProducaoAutomatizada::estadoAlterado);
    connect(l, &LinhaAutomatizada::threadEncerrada, this, [this](bool atual) {
        platform::ExceptionHandler::guarded([&] { ExecutarDepoisThread(atual); });
        Q_EMIT threadTerminada();
    });
    connect(l, &LinhaAutomatizada::reinicioPedido, this,
            [this] { platform::ExceptionHandler::guarded([this] { TimerThreadTimer(); }); });
    FormCreate();
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    FormClose();
}

QString TF_ProducaoAutomatizada::caption() const
{
    // Translated when asked, so a language change shows at once.
    return m_captionAsuan ? tr("Produção Automática - Asuan")
                          : tr("Produção Automática - Conexão Balança/Leitor Serial");
}

QString TF_ProducaoAutomatizada::btnInicioCaption() const
{
    // The window's own texts, translated in its context when asked.
    switch (m_linhaAutomatizada.estado()) {
    case LinhaAutomatizada::Estado::Iniciando:
    case LinhaAutomatizada::Estado::Rodando:
        return QCoreApplication::translate("ProducaoAutomatizadaWindow", "Parar");
    case LinhaAutomatizada::Estado::Parada:
    case LinhaAutomatizada::Estado::Parando:
        break;
    }
    return QCoreApplication::translate("ProducaoAutomatizadaWindow", "Iniciar");
}

int TF_ProducaoAutomatizada::linhaDoId(int idLinha) const
{
    for (qsizetype row = 0; row < m_linhas.size(); ++row)
        if (m_linhas.at(row).id == idLinha)
            return int(row);
    return -1;
}

QString TF_ProducaoAutomatizada::textoLinha() const
{
    return m_linha >= 0 && m_linha < m_linhas.size() ? m_linhas.at(m_linha).descricao : QString();
}

double TF_ProducaoAutomatizada::idLinhaEscolhida() const
{
    return m_linha >= 0 && m_linha < m_linhas.size() ? double(m_linhas.at(m_linha).id) : 0;
}

void TF_ProducaoAutomatizada::FormShow()
{
    m_podeFechar = true;
    m_linhas = m_linhaAutomatizada.linhasPermitidas();
    m_linha = m_linhas.isEmpty() ? -1 : 0;
    m_captionAsuan = m_linha >= 0 && m_linhas.at(m_linha).fornecedor == FornecedorEsteira::Asuan;
    if (m_linha >= 0) {
        Q_EmpresaAfterScroll();
        // The counters strip shows the chosen line's day before any start.
        try {
            m_linhaAutomatizada.contadores()->reconstroi(QString::number(qint64(idLinhaEscolhida())),
                                                         QDate::currentDate());
        } catch (const std::exception &e) {
            qCWarning(lcJanela) << "counters not rebuilt from the log:" << e.what();
        }
    }
    AtualizaBotaoInicio();
    m_data = DataHoraServidor().date();
    m_estacao = NomeEstacao();
    AtualizaBotaoInicio();
    setEdtprogresso(QStringLiteral("Aguardando iniciar o processo..."));
    codControleConexao = 10;
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::FormClose()
{
    // The threads are asked to stop and waited for here, where nothing of
    // ours has been released yet; their ends signal nothing afterwards.
    m_reinicio.stop();
    m_linhaAutomatizada.encerraTudo();
}

void TF_ProducaoAutomatizada::FormKeyDown(int key)
{
    if (key == Qt::Key_F10 && m_painelHabilitado)
        btnInicioClick();
}

void TF_ProducaoAutomatizada::escolheLinha(int row)
{
    if (row < 0 || row >= m_linhas.size() || row == m_linha) {
        AtualizaBotaoInicio();
        return;
    }
    m_linha = row;
    Q_EmpresaAfterScroll();
    AtualizaBotaoInicio();
    m_avisos.esqueceUltimaCaixa();
    if (!m_avisos.rodando())
        m_linhaAutomatizada.contadores()->reconstroi(QString::number(qint64(idLinhaEscolhida())), QDate::currentDate());
    btnatualizarClick();
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll()
{
    // The line reads the chosen line's processes when it starts.
    AtualizaBotaoInicio();
}

void TF_ProducaoAutomatizada::setCxDateEdit1(const QDate &data)
{
    const bool outra = data.isValid() && data != m_data;
    m_data = data;
    AtualizaBotaoInicio();
    if (outra && MainTable.isActive())
        btnatualizarClick();
}

void TF_ProducaoAutomatizada::AtualizaBotaoInicio()
{
    const QString textoData = m_data.isValid() ? platform::dateToStr(m_data) : QString();
    if (!m_estacao.isEmpty() && !textoLinha().isEmpty() && !textoData.isEmpty()) {
        m_painelCor = m_linhaAutomatizada.ligada() ? corVermelha : corVerde;
        m_painelHabilitado = true;
    } else {
        m_painelCor = corCinza;
        m_painelHabilitado = false;
    }
    Q_EMIT estadoAlterado();
}

bool TF_ProducaoAutomatizada::btnInicioClick()
{
    m_erroInicio.clear();
    if (m_linhaAutomatizada.ligada()) {
        para();
        return true;
    }
    return inicia(true);
}

void TF_ProducaoAutomatizada::para()
{
    m_erroInicio.clear();
    m_reiniciaThread = false;
    m_reinicio.stop();
    AlteraEstadoProcesso(Estado::Parada);
}

bool TF_ProducaoAutomatizada::inicia(bool informar)
{
    m_erroInicio.clear();
    m_reinicio.stop();
    limpaMonitor();
    // Devices the channel finds down while it opens are already problems.
    m_avisos.linhaIniciada();
    m_linhaLigou = false;
    try {
        const LinhaPermitida escolhida =
            m_linha >= 0 && m_linha < m_linhas.size() ? m_linhas.at(m_linha) : LinhaPermitida();
        m_linhaAutomatizada.inicia(escolhida, m_data);
        AlteraEstadoProcesso(Estado::Inicio);
    } catch (const std::exception &e) {
        m_erroInicio = QString::fromUtf8(e.what());
        m_avisos.inicioFalhou(m_erroInicio);
        // The line left nothing open; the window is stopped again when the
        // start got as far as the line's start holding.
        if (m_linhaLigou)
            AlteraEstadoProcesso(Estado::Parada);
        if (informar) {
            qCWarning(lcJanela) << "start abandoned:" << m_erroInicio;
            platform::ExceptionHandler::handle(e);
        } else {
            qCDebug(lcJanela) << "start abandoned:" << m_erroInicio;
        }
        return false;
    }
    return true;
}

void TF_ProducaoAutomatizada::AlteraEstadoProcesso(Estado estado)
{
    // The status line is the line's: it tells "Aguardando a pesagem..." at
    // a start and "Parado" at a stop.
    if (estado == Estado::Inicio) {
        m_podeFechar = false;
        m_erroThread = false;
        m_reiniciaThread = m_reiniciaMarcado;
        m_painelCor = corVermelha;
        m_entradasHabilitadas = false;
    } else {
        m_podeFechar = true;
        m_painelCor = corVerde;
        m_avisos.linhaParada();
        m_linhaAutomatizada.para();
        m_entradasHabilitadas = true;
    }
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::TimerThreadTimer()
{
    // The channel's periodic restart: stop, then start with a new thread.
    btnInicioClick();
    btnInicioClick();
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(bool atual)
{
    // A thread replaced by a newer one (a restart) no longer speaks for the
    // window: only the current thread's end changes its state.
    if (!atual)
        return;
    setEdtprogresso(parado);
    if (m_erroThread)
        AlteraEstadoProcesso(Estado::Parada);
    if (m_reiniciaThread)
        agendaReinicio();
}

void TF_ProducaoAutomatizada::agendaReinicio()
{
    // The growing wait of the devices: a line that keeps failing (the
    // database away) tries again less and less often, 5 s apart at most.
    m_reinicio.start(m_esperaReinicio.next());
}

void TF_ProducaoAutomatizada::reiniciaAgendado()
{
    if (threadAtual() || m_linhaAutomatizada.ligada())
        return;
    // Only the first failure of a row of them reaches the operator.
    if (!inicia(!m_reinicioFalhou)) {
        m_reinicioFalhou = true;
        m_reiniciaThread = true;
        agendaReinicio();
    }
}

namespace {

// Returns the latest DATA_CRIACAO among the rows of q and atual, skipping invalid times. With
// atual at 10:00 and rows at 09:58 and 10:03 it gives 10:03; with no rows it gives atual back. The
// cursor ends on the first row.
QDateTime maisNovo(platform::Query &q, QDateTime atual)
{
    for (int row = 0; row < q.recordCount(); ++row) {
        q.moveTo(row);
        const QDateTime criado = q.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime();
        if (criado.isValid() && (!atual.isValid() || criado > atual))
            atual = criado;
    }
    q.first();
    return atual;
}

} // namespace

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    MainTable.close();
    MainTable.paramByName(QStringLiteral("data_criacao")).setAsDate(m_data);
    MainTable.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(idLinhaEscolhida());
    MainTable.paramByName(QStringLiteral("linhas")).setAsInteger(paginaGrade);
    MainTable.open();
    // The day and line are remembered apart from the editors, which may change later;
    // atualizaGrade compares the two to decide whether the rows held still apply.
    m_gradeData = m_data;
    m_gradeLinha = idLinhaEscolhida();
    m_limiteGrade = paginaGrade;
    // Fewer rows than a page means the day's oldest row is in: 640 rows are complete. Exactly 1000
    // count as incomplete, and the next older page then comes back empty and sets the flag.
    m_gradeCompleta = MainTable.recordCount() < paginaGrade;
    m_gradeMaisNovo = maisNovo(MainTable, QDateTime());
    m_varredura.start();
    Q_EMIT gradeAtualizada();
}

void TF_ProducaoAutomatizada::atualizaGrade()
{
    if (!MainTable.isActive() || m_gradeData != m_data || m_gradeLinha != idLinhaEscolhida()) {
        btnatualizarClick();
        return;
    }
    // After each box only the rows past the newest id held are read, so the
    // refresh costs what was logged, not the day. A row whose insert
    // committed late (its id drawn before rows already shown) is caught by
    // a look back of two minutes past the newest row held, run at most every
    // half minute. Each read brings at most the rows MainTable keeps: the
    // newest of them are all that can stay.
    const auto junta = [this](platform::Query &q, int linhas) {
        q.paramByName(QStringLiteral("data_criacao")).setAsDate(m_data);
        q.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(m_gradeLinha);
        q.paramByName(QStringLiteral("linhas")).setAsInteger(linhas);
        q.open();
        const bool cheia = q.recordCount() >= linhas;
        m_gradeMaisNovo = maisNovo(q, m_gradeMaisNovo);
        MainTable.mergeNewRowsByKeyDescending(q, QStringLiteral("ID_PRODUCAO_AUTOMATICA"));
        q.close();
        return cheia;
    };
    // Rows are held in descending id order, so the first one has the highest id. An empty grid
    // gives 0.
    MainTable.first();
    const double maiorId =
        MainTable.isEmpty() ? 0 : MainTable.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asFloat();
    m_registrosAposId.close();
    m_registrosAposId.paramByName(QStringLiteral("desde_id")).setAsFloat(maiorId);
    if (junta(m_registrosAposId, paginaGrade)) {
        // A page or more since the last read: the rows between the newest
        // held and the page just read were not read, and what was held would
        // sit under a gap. Start again from the newest page.
        btnatualizarClick();
        return;
    }
    if (!m_varredura.isValid() || m_varredura.hasExpired(30000)) {
        m_novosRegistros.close();
        // With the newest row held at 10:05:00 the look back starts at 10:03:00; with no valid
        // time held it covers the whole day. It overlaps rows already held, so the merge has to go
        // by key and not simply append.
        m_novosRegistros.paramByName(QStringLiteral("desde"))
            .setAsDateTime(m_gradeMaisNovo.isValid() ? m_gradeMaisNovo.addSecs(-120) : m_data.startOfDay());
        junta(m_novosRegistros, m_limiteGrade);
        m_varredura.start();
    }
    // Past what MainTable keeps, the oldest rows go (a late row older than
    // every row held first): the next older page reads them again.
    if (MainTable.recordCount() > m_limiteGrade) {
        // With a limit of 1000 and 3 new rows, 1003 are cut back to 1000. The day's oldest row may
        // be among those dropped, so the grid no longer counts as complete and older pages can be
        // fetched again.
        MainTable.keepFirstRows(m_limiteGrade);
        m_gradeCompleta = false;
    }
    MainTable.first();
    Q_EMIT gradeAtualizada();
}

bool TF_ProducaoAutomatizada::temRegistrosAnteriores() const
{
    return MainTable.isActive() && !m_gradeCompleta;
}

int TF_ProducaoAutomatizada::buscaRegistrosAnteriores()
{
    // An empty day also stops here, because a full refresh marks it complete, so the code below
    // has a last row to read the lowest id from.
    if (!temRegistrosAnteriores())
        return 0;
    const int antes = MainTable.recordCount();
    // The page continues what MainTable holds: its day and line, even when
    // the editors were changed since.
    MainTable.last();
    m_registrosAnteriores.close();
    m_registrosAnteriores.paramByName(QStringLiteral("data_criacao")).setAsDate(m_gradeData);
    m_registrosAnteriores.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(m_gradeLinha);
    m_registrosAnteriores.paramByName(QStringLiteral("ate_id"))
        .setAsFloat(MainTable.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asFloat());
    m_registrosAnteriores.paramByName(QStringLiteral("linhas")).setAsInteger(paginaGrade);
    m_registrosAnteriores.open();
    m_gradeCompleta = m_registrosAnteriores.recordCount() < paginaGrade;
    MainTable.mergeNewRowsByKeyDescending(m_registrosAnteriores, QStringLiteral("ID_PRODUCAO_AUTOMATICA"));
    m_registrosAnteriores.close();
    // The limit grows with the pages fetched, otherwise the next atualizaGrade would cut them off
    // again. From 1000 rows, an older page of 300 raises it to 1300 and marks the day complete.
    m_limiteGrade = std::max(m_limiteGrade, MainTable.recordCount());
    MainTable.first();
    return MainTable.recordCount() - antes;
}

void TF_ProducaoAutomatizada::acrescentaMonitor(const QString &linha)
{
    // A whole shift of monitoring stays readable; the oldest lines go.
    if (m_monitor.size() >= limiteMonitor)
        m_monitor.remove(0, m_monitor.size() - limiteMonitor + 1);
    m_monitor << linha;
    Q_EMIT linhaMonitor(linha);
}

void TF_ProducaoAutomatizada::cbMonitorarClick(bool marcado)
{
    // Only switching from off to on starts an empty log; marking it again while on keeps the
    // lines, and switching off leaves them readable.
    if (marcado && !m_linhaAutomatizada.monitorar())
        m_monitor.clear();
    m_linhaAutomatizada.setMonitorar(marcado);
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::limpaMonitor()
{
    m_monitor.clear();
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::setEdtprogresso(const QString &texto)
{
    // A repeated text sends no signals, so listeners hear of real changes only.
    if (m_status == texto)
        return;
    m_status = texto;
    Q_EMIT statusAlterado(texto);
    Q_EMIT estadoAlterado();
}
