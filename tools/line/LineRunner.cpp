#include "LineRunner.h"

#include "platform/db/Query.h"
#include "platform/text/FormatFloat.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QDateTime>
#include <QTimer>

namespace {

QString agora()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString peso(const platform::Field &f)
{
    return f.isNull() ? QStringLiteral("-") : platform::formatFloat(QStringLiteral(",0.000;-,0.000"), f.asFloat());
}

} // namespace

LineRunner::LineRunner(TF_ProducaoAutomatizada &janela, QTextStream &out, QTextStream &err)
    : m_janela(janela), m_out(out), m_err(err)
{
    connect(&m_janela, &TF_ProducaoAutomatizada::statusAlterado, this, &LineRunner::imprimeStatus);
    connect(&m_janela, &TF_ProducaoAutomatizada::gradeAtualizada, this, &LineRunner::imprimeNovasLinhas);
    connect(
        &m_janela.linha(), &LinhaAutomatizada::dispositivoAlterado, this,
        [this](const QString &, const QString &texto) { m_out << agora() << " dispositivo: " << texto << Qt::endl; });
    connect(&m_janela, &TF_ProducaoAutomatizada::threadTerminada, this, &LineRunner::aoTerminarThread);
}

bool LineRunner::inicia(int idLinha, const QDate &data)
{
    m_janela.FormShow();
    int linha = -1;
    for (int row = 0; row < m_janela.Q_Empresa.recordCount(); ++row) {
        m_janela.Q_Empresa.moveTo(row);
        if (m_janela.Q_Empresa.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger() == idLinha)
            linha = row;
    }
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
    if (!m_janela.btnInicioClick()) {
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
    if (m_janela.btnInicioCaption() == QLatin1String("Parar"))
        m_janela.btnInicioClick();
}

void LineRunner::imprimeNovasLinhas()
{
    platform::Query &q = m_janela.MainTable;
    double maior = m_ultimoId;
    // Rows come newest first: the new ones are at the top; print them
    // oldest first.
    int primeira = 0;
    while (primeira < q.recordCount()) {
        q.moveTo(primeira);
        if (q.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asFloat() <= m_ultimoId)
            break;
        ++primeira;
    }
    for (int row = primeira - 1; row >= 0; --row) {
        q.moveTo(row);
        const double id = q.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asFloat();
        if (id <= m_ultimoId)
            continue;
        maior = std::max(maior, id);
        if (!m_imprimir)
            continue; // the rows already there when the runner started
        m_out << q.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime().toString(QStringLiteral("HH:mm:ss"))
              << " log: pre-label "
              << (q.fieldByName(QStringLiteral("ID_PRE_ETIQUETA")).isNull()
                      ? QStringLiteral("-")
                      : q.fieldByName(QStringLiteral("ID_PRE_ETIQUETA")).asString())
              << " product "
              << (q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull()
                      ? QStringLiteral("-")
                      : q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString())
              << " gross " << peso(q.fieldByName(QStringLiteral("PESO"))) << " tare "
              << peso(q.fieldByName(QStringLiteral("TARA"))) << " net "
              << peso(q.fieldByName(QStringLiteral("PESO_LIQUIDO"))) << " | "
              << q.fieldByName(QStringLiteral("MENSAGEM")).asString() << Qt::endl;
    }
    m_ultimoId = maior;
}

void LineRunner::aoTerminarThread()
{
    // The next run tells its statuses again.
    m_statusVistos.clear();
    if (m_janela.threadAtual())
        return; // a restart put a new thread in place
    if (m_parando) {
        Q_EMIT finished(0);
        return;
    }
    m_err << "quorvant-line: the reading thread ended: " << m_janela.edtprogresso() << Qt::endl;
    if (m_reinicio <= 0) {
        Q_EMIT finished(3);
        return;
    }
    if (m_reinicioAgendado)
        return;
    m_reinicioAgendado = true;
    m_err << "quorvant-line: starting the line again in " << m_reinicio << " s" << Qt::endl;
    QTimer::singleShot(m_reinicio * 1000, this, &LineRunner::tentaReiniciar);
}

void LineRunner::falha(const QString &texto)
{
    m_err << "quorvant-line: " << texto << Qt::endl;
    if (m_parando || m_reinicio <= 0)
        return;
    // The line stops as the operator's stop would; its end schedules the
    // restart.
    if (m_janela.btnInicioCaption() == QLatin1String("Parar"))
        m_janela.btnInicioClick();
    else if (!m_janela.threadAtual())
        aoTerminarThread();
}

void LineRunner::tentaReiniciar()
{
    m_reinicioAgendado = false;
    if (m_parando || m_janela.threadAtual())
        return;
    if (m_janela.btnInicioCaption() == QLatin1String("Iniciar") && m_janela.btnInicioClick()) {
        m_out << agora() << " line: started again" << Qt::endl;
        return;
    }
    m_err << "quorvant-line: the line could not start again: " << m_janela.ultimoErroInicio() << Qt::endl;
    m_reinicioAgendado = true;
    QTimer::singleShot(m_reinicio * 1000, this, &LineRunner::tentaReiniciar);
}
