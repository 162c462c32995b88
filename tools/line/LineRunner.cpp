#include "LineRunner.h"

#include "platform/db/DatabaseError.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/FormatFloat.h"
#include "production/LinhaAutomatizada.h"
#include "session/CommonRoutines.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

Q_LOGGING_CATEGORY(lcCorredor, "quorvant.line.runner", QtInfoMsg)

namespace {

// Log rows read at a time: more than a line logs between two refreshes.
constexpr int linhasPorLeitura = 1000;

QString agora()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString peso(std::optional<double> valor)
{
    return valor ? platform::formatFloat(QStringLiteral(",0.000;-,0.000"), *valor) : QStringLiteral("-");
}

} // namespace

LineRunner::LineRunner(LinhaAutomatizada &linha, QTextStream &out, QTextStream &err)
    : m_linha(linha), m_out(out), m_err(err)
{
    // While the line keeps failing its restarts come and go: their status
    // and device lines would be one set per attempt. The database's own
    // state is printed once when it goes and once when it is back.
    connect(&m_linha, &LinhaAutomatizada::statusPedido, this, &LineRunner::aoMudarStatus);
    m_atualizacao.setSingleShot(true);
    m_atualizacao.setInterval(0);
    connect(&m_atualizacao, &QTimer::timeout, this, &LineRunner::atualiza);
    connect(&m_linha, &LinhaAutomatizada::atualizacaoPedida, this, [this] {
        if (!m_atualizacao.isActive())
            m_atualizacao.start();
    });
    connect(&m_linha, &LinhaAutomatizada::dispositivoAlterado, this,
            [this](const QString &dispositivo, const QString &texto) {
                if (!m_emFalha || dispositivo == QLatin1String("banco"))
                    m_out << agora() << " dispositivo: " << texto << Qt::endl;
            });
    connect(&m_linha, &LinhaAutomatizada::threadEncerrada, this, &LineRunner::aoTerminarThread);
    connect(&m_linha, &LinhaAutomatizada::leituraRegistrada, this, &LineRunner::voltou);
    // The channel's periodic restart (an Asuan line every 25 minutes): the
    // line stops and starts again with a new thread.
    connect(&m_linha, &LinhaAutomatizada::reinicioPedido, this, [this] {
        if (!m_linha.ligada() || m_parando)
            return;
        m_linha.para();
        iniciaLinha(true);
    });
    m_timerReinicio.setSingleShot(true);
    connect(&m_timerReinicio, &QTimer::timeout, this, &LineRunner::tentaReiniciar);
}

bool LineRunner::inicia(int idLinha, const QDate &data)
{
    const std::optional<LinhaPermitida> linha = m_linha.linhaPermitida(idLinha);
    // What a line shows before its first start, as the window does.
    aoMudarStatus(QStringLiteral("Aguardando iniciar o processo..."));
    if (!linha) {
        m_err << "quorvant-line: line " << idLinha << " is not an active automated line of this database user"
              << Qt::endl;
        return false;
    }
    m_escolhida = *linha;
    m_dia = data.isValid() ? data : DataHoraServidor().date();
    // The counters (and the metrics) show the line's day before it starts.
    try {
        m_linha.contadores()->reconstroi(QString::number(m_escolhida.id), QDate::currentDate());
    } catch (const std::exception &e) {
        qCWarning(lcCorredor) << "counters not rebuilt from the log:" << e.what();
    }
    // Only rows written from now on are printed.
    imprimeNovasLinhas();
    const QString estacao = NomeEstacao();
    if (estacao.isEmpty() || m_escolhida.descricao.isEmpty()) {
        m_err << "quorvant-line: the line cannot start: it needs a line, a date and a workstation name" << Qt::endl;
        return false;
    }
    m_out << agora() << " line: " << m_escolhida.descricao << " on " << m_dia.toString(Qt::ISODate)
          << " at workstation " << estacao << Qt::endl;
    m_imprimir = true;
    if (!iniciaLinha(true)) {
        m_err << "quorvant-line: start abandoned: " << m_erroInicio << Qt::endl;
        return false;
    }
    return true;
}

bool LineRunner::iniciaLinha(bool informar)
{
    m_erroInicio.clear();
    try {
        m_linha.inicia(m_escolhida, m_dia);
    } catch (const std::exception &e) {
        m_erroInicio = QString::fromUtf8(e.what());
        if (informar) {
            qCWarning(lcCorredor) << "start abandoned:" << m_erroInicio;
            platform::ExceptionHandler::handle(e);
        } else {
            qCDebug(lcCorredor) << "start abandoned:" << m_erroInicio;
        }
        return false;
    }
    return true;
}

void LineRunner::aoMudarStatus(const QString &texto)
{
    if (texto == m_status)
        return;
    m_status = texto;
    if (!m_emFalha)
        imprimeStatus(texto);
}

void LineRunner::imprimeStatus(const QString &texto)
{
    if (!m_todosStatus) {
        if (m_statusVistos.contains(texto))
            return;
        // A handful of texts a run; bounded all the same.
        if (m_statusVistos.size() >= 64)
            m_statusVistos.clear();
        m_statusVistos.insert(texto);
    }
    m_out << agora() << " status: " << texto << Qt::endl;
}

void LineRunner::para()
{
    m_parando = true;
    if (!m_linha.threadAtual()) {
        Q_EMIT finished(0);
        return;
    }
    if (m_linha.ligada())
        m_linha.para();
}

void LineRunner::atualiza()
{
    platform::ExceptionHandler::guarded([this] {
        try {
            imprimeNovasLinhas();
        } catch (const platform::DatabaseError &e) {
            if (!e.unavailable())
                throw;
            m_linha.contadores()->setEstadoDispositivo(QStringLiteral("banco"), false, e.message());
        }
    });
}

void LineRunner::imprimeNovasLinhas()
{
    // The rows logged since the newest seen, on the chosen day and line.
    const QList<RegistroLog> registros =
        m_linha.registrosDesde(double(m_escolhida.id), m_dia, m_ultimoId, linhasPorLeitura);
    for (const RegistroLog &r : registros) {
        m_ultimoId = std::max(m_ultimoId, r.id);
        if (!m_imprimir)
            continue; // the rows already there when the runner started
        m_out << r.dataCriacao.toString(QStringLiteral("HH:mm:ss")) << " log: pre-label "
              << r.idPreEtiqueta.value_or(QStringLiteral("-")) << " product "
              << r.codigoProduto.value_or(QStringLiteral("-")) << " gross " << peso(r.peso) << " tare " << peso(r.tara)
              << " net " << peso(r.pesoLiquido) << " | " << r.mensagem << Qt::endl;
    }
}

void LineRunner::aoTerminarThread()
{
    // The next run tells its statuses again.
    m_statusVistos.clear();
    if (m_linha.threadAtual())
        return; // a restart put a new thread in place
    if (m_parando) {
        m_timerReinicio.stop();
        Q_EMIT finished(0);
        return;
    }
    avisa(QStringLiteral("the reading thread ended: ") + m_status);
    if (m_reinicio <= 0) {
        Q_EMIT finished(3);
        return;
    }
    agendaReinicio();
}

void LineRunner::falha(const QString &texto)
{
    avisa(texto);
    if (m_parando || m_reinicio <= 0)
        return;
    // The line stops as the operator's stop would; its end schedules the
    // restart.
    if (m_linha.ligada())
        m_linha.para();
    else if (!m_linha.threadAtual())
        agendaReinicio();
}

void LineRunner::agendaReinicio()
{
    // A start that fails reports itself (falha, a thread's end) while
    // tentaReiniciar runs; that one attempt schedules the next.
    if (m_reiniciando || m_parando)
        return;
    const auto espera = std::min(m_espera.next(), std::chrono::milliseconds(std::chrono::seconds(m_reinicio)));
    avisa(QStringLiteral("starting the line again in %1 s").arg(double(espera.count()) / 1000.0));
    m_emFalha = true;
    m_timerReinicio.start(espera);
}

void LineRunner::tentaReiniciar()
{
    if (m_parando || m_linha.threadAtual())
        return;
    m_reiniciando = true;
    // The first failed start of a row reaches the exception handler and is
    // printed; the next ones only reschedule.
    const bool iniciada = !m_linha.ligada() && iniciaLinha(!m_inicioFalhou);
    m_reiniciando = false;
    if (iniciada) {
        avisa(QStringLiteral("started again"));
        return;
    }
    if (!m_inicioFalhou)
        m_err << "quorvant-line: the line could not start again: " << m_erroInicio << Qt::endl;
    m_inicioFalhou = true;
    agendaReinicio();
}

void LineRunner::voltou()
{
    m_espera.reset();
    m_inicioFalhou = false;
    if (!m_emFalha)
        return;
    m_emFalha = false;
    m_out << agora() << " line: recording again" << Qt::endl;
}

void LineRunner::avisa(const QString &texto)
{
    if (!m_emFalha)
        m_err << "quorvant-line: " << texto << Qt::endl;
}
