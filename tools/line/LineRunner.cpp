#include "LineRunner.h"

#include "platform/text/FormatFloat.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

namespace {

QString agora()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString peso(std::optional<double> valor)
{
    return valor ? platform::formatFloat(QStringLiteral(",0.000;-,0.000"), *valor) : QStringLiteral("-");
}

} // namespace

LineRunner::LineRunner(TF_ProducaoAutomatizada &janela, QTextStream &out, QTextStream &err)
    : m_janela(janela), m_out(out), m_err(err)
{
    // While the line keeps failing its restarts come and go: their status
    // and device lines would be one set per attempt. The database's own
    // state is printed once when it goes and once when it is back.
    connect(&m_janela, &TF_ProducaoAutomatizada::statusAlterado, this, [this](const QString &texto) {
        if (!m_emFalha)
            imprimeStatus(texto);
    });
    connect(&m_janela, &TF_ProducaoAutomatizada::gradeAtualizada, this, &LineRunner::imprimeNovasLinhas);
    connect(&m_janela.linha(), &LinhaAutomatizada::dispositivoAlterado, this,
            [this](const QString &dispositivo, const QString &texto) {
                if (!m_emFalha || dispositivo == QLatin1String("banco"))
                    m_out << agora() << " dispositivo: " << texto << Qt::endl;
            });
    connect(&m_janela, &TF_ProducaoAutomatizada::threadTerminada, this, &LineRunner::aoTerminarThread);
    connect(&m_janela.linha(), &LinhaAutomatizada::leituraRegistrada, this, &LineRunner::voltou);
    m_timerReinicio.setSingleShot(true);
    connect(&m_timerReinicio, &QTimer::timeout, this, &LineRunner::tentaReiniciar);
}

bool LineRunner::inicia(int idLinha, const QDate &data)
{
    m_janela.FormShow();
    const int linha = m_janela.linhaDoId(idLinha);
    if (linha < 0) {
        m_err << "quorvant-line: line " << idLinha << " is not an active automated line of this database user"
              << Qt::endl;
        return false;
    }
    m_janela.escolheLinha(linha);
    if (data.isValid())
        m_janela.setCxDateEdit1(data);
    // Only rows written from now on are printed.
    m_janela.btnatualizarClick();
    if (!m_janela.pnInicioHabilitado()) {
        m_err << "quorvant-line: the line cannot start: it needs a line, a date and a workstation name" << Qt::endl;
        return false;
    }
    m_out << agora() << " line: " << m_janela.textoLinha() << " on " << m_janela.cxDateEdit1().toString(Qt::ISODate)
          << " at workstation " << m_janela.edtestacao() << Qt::endl;
    m_imprimir = true;
    if (!m_janela.inicia(true)) {
        m_err << "quorvant-line: start abandoned: " << m_janela.ultimoErroInicio() << Qt::endl;
        return false;
    }
    return true;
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
    if (!m_janela.threadAtual()) {
        Q_EMIT finished(0);
        return;
    }
    if (m_janela.linha().ligada())
        m_janela.para();
}

void LineRunner::imprimeNovasLinhas()
{
    // The rows logged since the newest seen, on the day and line the window
    // shows.
    const QList<RegistroLog> registros = m_janela.linha().registrosDesde(
        m_janela.idLinhaEscolhida(), m_janela.cxDateEdit1(), m_ultimoId, TF_ProducaoAutomatizada::paginaGrade);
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
    if (m_janela.threadAtual())
        return; // a restart put a new thread in place
    if (m_parando) {
        m_timerReinicio.stop();
        Q_EMIT finished(0);
        return;
    }
    avisa(QStringLiteral("the reading thread ended: ") + m_janela.edtprogresso());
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
    if (m_janela.linha().ligada())
        m_janela.para();
    else if (!m_janela.threadAtual())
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
    if (m_parando || m_janela.threadAtual())
        return;
    m_reiniciando = true;
    // The first failed start of a row reaches the exception handler and is
    // printed; the next ones only reschedule.
    const bool iniciada = !m_janela.linha().ligada() && m_janela.inicia(!m_inicioFalhou);
    m_reiniciando = false;
    if (iniciada) {
        avisa(QStringLiteral("started again"));
        return;
    }
    if (!m_inicioFalhou)
        m_err << "quorvant-line: the line could not start again: " << m_janela.ultimoErroInicio() << Qt::endl;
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
