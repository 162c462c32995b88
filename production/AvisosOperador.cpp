/*
 * Keeps the list of open problems and the last box from the line's events, and turns them into
 * texts when asked. Each event handler changes that state and emits alterado, on which the
 * listener is to ask again for the chips, the guidance and the last box. poe and tira keep the
 * list to one problem per type and key. A device problem is listed at once but held back by maduro
 * until its grace has passed, and m_carencia then emits alterado again. orientacao picks the
 * newest mature problem and texto words it by type.
 */
#include "production/AvisosOperador.h"

#include <QCoreApplication>
#include <QDate>
#include <algorithm>

namespace {

// The key under which ContadoresLinha knows the belt; the comparisons here need the same spelling.
const QString esteira = QStringLiteral("esteira");

// Today is judged when the text is built, so a problem told by its time alone shows its date as
// well once midnight has passed.
QString momento(const QDateTime &quando)
{
    return quando.date() == QDate::currentDate() ? quando.toString(QStringLiteral("HH:mm:ss"))
                                                 : quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The reasons the line itself gives for a device down; any other (a
// device's or the system's own words) shows as it is.
const char *const motivosConhecidos[] = {
    QT_TRANSLATE_NOOP("AvisosOperador", "nenhuma esteira conectada"),
    QT_TRANSLATE_NOOP("AvisosOperador", "etiqueta não impressa"),
};

// " (<detail>)" when there is one.
QString porque(const QString &detalhe)
{
    // A detail of blanks counts as none, so no empty brackets appear.
    const QString texto = detalhe.trimmed();
    if (texto.isEmpty())
        return {};
    QString mostrado = texto;
    // The reasons are stored in their source wording and translated only here, so the stored
    // detail can be compared with the list in any language.
    for (const char *conhecido : motivosConhecidos)
        if (texto == QString::fromUtf8(conhecido))
            mostrado = QCoreApplication::translate("AvisosOperador", conhecido);
    return QStringLiteral(" (") + mostrado + QLatin1Char(')');
}

} // namespace

AvisosOperador::AvisosOperador(QObject *parent) : QObject(parent)
{
    m_carencia.setSingleShot(true);
    // 5 * 1000 + 100 = 5100 ms, a little past the grace, because maduro compares whole seconds and
    // a signal at its very edge could find the problem still unripe.
    m_carencia.setInterval(carenciaSegundos * 1000 + 100);
    connect(&m_carencia, &QTimer::timeout, this, &AvisosOperador::alterado);
}

QString AvisosOperador::nomeDispositivo(const QString &dispositivo)
{
    if (dispositivo == esteira)
        return tr("Esteira");
    if (dispositivo == QLatin1String("leitor"))
        return tr("Leitor");
    if (dispositivo == QLatin1String("balanca"))
        return tr("Balança");
    if (dispositivo == QLatin1String("plc"))
        return tr("PLC");
    if (dispositivo == QLatin1String("impressora"))
        return tr("Impressora");
    // A device without a case above, such as "banco", gets its fixed label, and an unknown key
    // comes back as it is.
    return ContadoresLinha::rotuloDispositivo(dispositivo);
}

void AvisosOperador::linhaIniciada()
{
    // The failures that ended the earlier run are over once the line runs; device and rejection
    // problems are not touched here.
    m_rodando = true;
    tira(Tipo::InicioFalhou);
    tira(Tipo::ThreadFalhou);
    Q_EMIT alterado();
}

void AvisosOperador::linhaParada()
{
    // With the flag down, later reports of a device going down take the clearing path of
    // dispositivoAlterado. Start and thread failures stay listed until the next linhaIniciada.
    m_rodando = false;
    tira(Tipo::Dispositivo);
    tira(Tipo::Rejeicoes);
    // The run starts afresh, or two rejections before the stop and one after it would add up to
    // three.
    m_seguidas = 0;
    m_codigoSeguido.clear();
    Q_EMIT alterado();
}

void AvisosOperador::inicioFalhou(const QString &motivo, const QDateTime &quando)
{
    // A failed start replaces the device problems. The key is empty, so poe also drops any earlier
    // start failure, and it emits alterado itself.
    m_rodando = false;
    tira(Tipo::Dispositivo);
    poe({Tipo::InicioFalhou, {}, quando, motivo});
}

void AvisosOperador::threadFalhou(const QString &motivo, const QDateTime &quando)
{
    m_rodando = false;
    poe({Tipo::ThreadFalhou, {}, quando, motivo});
}

void AvisosOperador::dispositivoAlterado(const QString &dispositivo, const ContadoresLinha::Dispositivo &estado)
{
    // A stopped line takes its devices down: that needs nobody.
    if (m_rodando && estado.estado == ContadoresLinha::Estado::Inativo) {
        // A state without a valid time counts from now, since maduro measures the grace from this
        // value.
        poe({Tipo::Dispositivo, dispositivo, estado.desde.isValid() ? estado.desde : QDateTime::currentDateTime(),
             estado.detalhe});
        // start() restarts a running timer: with a second device down 3 s after the first, the
        // signal comes 8.1 s after the first, when both are mature.
        m_carencia.start();
        return;
    }
    // Reached for an active or unused device and for any report on a stopped line. The key limits
    // the removal to this device.
    tira(Tipo::Dispositivo, dispositivo);
    Q_EMIT alterado();
}

void AvisosOperador::leituraRespondida(const DesfechoCaixa &desfecho)
{
    m_ultima.existe = true;
    m_ultima.aprovada = desfecho.desfecho == DesfechoLeitura::Sucesso;
    // A missing time becomes now, because orientacao orders the problems by it.
    m_ultima.quando = desfecho.quando.isValid() ? desfecho.quando : QDateTime::currentDateTime();
    m_ultima.numeroCaixa = m_ultima.aprovada ? desfecho.numeroCaixa : QString();
    m_ultima.peso = desfecho.peso;
    m_ultima.mensagem = m_ultima.aprovada            ? QString()
                        : desfecho.excecao.isEmpty() ? desfecho.vERRO
                                                     : desfecho.vERRO + QLatin1Char('-') + desfecho.excecao;
    // The run's problem stays until a box passes: other rejections in
    // between do not solve it, a longer run of another code replaces it.
    const QString codigo = m_ultima.aprovada ? QString() : ContadoresLinha::codigo(desfecho.vERRO);
    // Called without a key, so one approved box clears the rejection problems of every code.
    if (m_ultima.aprovada)
        tira(Tipo::Rejeicoes);
    // An approved box, or a text without a code, gives an empty code and a run of 0. Codes 0003,
    // 0003, 0003 count 1, 2, 3 and make a problem; a 0004 after them starts again at 1.
    if (codigo.isEmpty() || codigo != m_codigoSeguido) {
        m_codigoSeguido = codigo;
        m_seguidas = codigo.isEmpty() ? 0 : 1;
    } else {
        ++m_seguidas;
    }
    if (m_seguidas >= rejeicoesSeguidas) {
        // The code is never empty here, as an empty one has just set the run to 0. That matters to
        // poe, whose removal would otherwise match every code.
        const auto achado = std::find_if(m_problemas.begin(), m_problemas.end(), [&](const Problema &p) {
            return p.tipo == Tipo::Rejeicoes && p.chave == codigo;
        });
        if (achado != m_problemas.end()) {
            // Updated in place, so the problem keeps its start time and does not jump ahead of
            // newer ones; a fourth rejection just turns 3 into 4.
            achado->quantidade = m_seguidas;
            achado->detalhe = desfecho.vERRO;
        } else {
            // poe has already emitted alterado, hence the return.
            poe({Tipo::Rejeicoes, codigo, m_ultima.quando, desfecho.vERRO, m_seguidas});
            return;
        }
    }
    Q_EMIT alterado();
}

void AvisosOperador::esqueceUltimaCaixa()
{
    m_ultima = {};
    Q_EMIT alterado();
}

void AvisosOperador::poe(Problema problema)
{
    // Removing first moves a repeated problem to the end of the list, with its new time and
    // detail.
    tira(problema.tipo, problema.chave);
    m_problemas.push_back(std::move(problema));
    Q_EMIT alterado();
}

void AvisosOperador::tira(Tipo tipo, const QString &chave)
{
    // An empty key matches every problem of the type.
    std::erase_if(m_problemas,
                  [&](const Problema &p) { return p.tipo == tipo && (chave.isEmpty() || p.chave == chave); });
}

const AvisosOperador::Problema *AvisosOperador::falhaDaLinha() const
{
    // Searched from the end, so the latest failure wins. The pointer is valid until the list next
    // changes.
    for (auto it = m_problemas.rbegin(); it != m_problemas.rend(); ++it)
        if (it->tipo == Tipo::InicioFalhou || it->tipo == Tipo::ThreadFalhou)
            return &*it;
    return nullptr;
}

AvisosOperador::Chip AvisosOperador::chip(const QString &dispositivo, const ContadoresLinha::Dispositivo &estado) const
{
    const QString nome = nomeDispositivo(dispositivo);
    if (!m_rodando) {
        // A stopped line's devices are not down: only the link of a line
        // that failed to start, or stopped on an error, is.
        const Problema *falha = dispositivo == esteira ? falhaDaLinha() : nullptr;
        if (falha)
            return {Cor::Vermelho, nome + QStringLiteral(": ") + texto(*falha)};
        return {Cor::Cinza, tr("%1: linha parada").arg(nome)};
    }
    switch (estado.estado) {
    case ContadoresLinha::Estado::Ativo:
        return {Cor::Verde, tr("%1: ativo desde %2").arg(nome, momento(estado.desde))};
    case ContadoresLinha::Estado::Inativo:
        // The chip turns red at once; the grace holds back only the guidance.
        return {Cor::Vermelho, tr("%1: inativo desde %2").arg(nome, momento(estado.desde)) + porque(estado.detalhe)};
    case ContadoresLinha::Estado::NaoUsado:
        break;
    }
    return {Cor::Cinza, tr("%1: não utilizado nesta linha").arg(nome)};
}

bool AvisosOperador::maduro(const Problema &problema, const QDateTime &agora) const
{
    // Other problem types are told at once. A start time ahead of agora gives a negative
    // difference, so that device problem waits.
    return problema.tipo != Tipo::Dispositivo || problema.desde.secsTo(agora) >= carenciaSegundos;
}

QString AvisosOperador::orientacao(const QDateTime &agora) const
{
    const Problema *novo = nullptr;
    // Starts at -1 so that the problem shown is not counted among the others: three mature
    // problems end at 2 and give " [+2]".
    int outros = -1;
    for (const Problema &p : m_problemas) {
        if (!maduro(p, agora))
            continue;
        ++outros;
        // With equal times the one later in the list wins, which is the one added last.
        if (!novo || p.desde >= novo->desde)
            novo = &p;
    }
    if (!novo)
        return {};
    QString texto = this->texto(*novo);
    if (outros > 0)
        texto += QStringLiteral(" [+%1]").arg(outros);
    return texto;
}

QString AvisosOperador::texto(const Problema &p) const
{
    switch (p.tipo) {
    case Tipo::InicioFalhou:
        return tr("A linha não iniciou: %1. Corrija a causa e pressione Iniciar (F10).").arg(p.detalhe.trimmed());
    case Tipo::ThreadFalhou:
        return tr("A linha parou às %1: %2. Verifique o banco de dados e o equipamento e pressione Iniciar (F10).")
            .arg(momento(p.desde), p.detalhe.trimmed());
    case Tipo::Dispositivo:
        return textoDispositivo(p);
    case Tipo::Rejeicoes:
        return textoRejeicoes(p);
    }
    return {};
}

QString AvisosOperador::textoDispositivo(const Problema &p) const
{
    const QString desde = momento(p.desde);
    // Already holds its leading space and brackets, or is empty, which is why %1%2 stand together
    // in the texts below.
    const QString detalhe = porque(p.detalhe);
    if (p.chave == esteira)
        return tr("Sem conexão com o equipamento da esteira desde %1%2. Verifique se o equipamento está ligado e o "
                  "cabo de rede.")
            .arg(desde, detalhe);
    if (p.chave == QLatin1String("leitor"))
        return tr("Leitor de código de barras desconectado desde %1%2. Verifique o cabo e a porta do leitor.")
            .arg(desde, detalhe);
    if (p.chave == QLatin1String("balanca"))
        return tr("Balança desconectada desde %1%2. Verifique o cabo e se a balança está ligada.").arg(desde, detalhe);
    if (p.chave == QLatin1String("plc"))
        return tr("Sem comunicação com o PLC desde %1%2. Verifique a rede e o PLC.").arg(desde, detalhe);
    if (p.chave == QLatin1String("impressora"))
        return tr("A impressora recusa etiquetas desde %1%2. Verifique papel, ribbon, tampa e cabo; o aviso sai com a "
                  "próxima etiqueta impressa.")
            .arg(desde, detalhe);
    return tr("%1 inativo desde %2%3. Verifique o dispositivo.").arg(nomeDispositivo(p.chave), desde, detalhe);
}

QString AvisosOperador::textoRejeicoes(const Problema &p) const
{
    // The key has four digits, so "0003" becomes 3 and "0023" becomes 23.
    const int codigo = p.chave.toInt();
    QString oQueFazer;
    // Codes that call for the same action share one text; a code without a case gets the general
    // advice.
    switch (codigo) {
    case 1:
    case 23:
    case 24:
    case 25:
    case 28:
        oQueFazer = tr("Verifique se a pré-etiqueta está à vista e o leitor limpo e alinhado.");
        break;
    case 2:
    case 26:
    case 27:
        oQueFazer = tr("Verifique a balança e o cabo dela.");
        break;
    case 3:
    case 7:
    case 8:
    case 9:
    case 15:
        oQueFazer = tr("Confira o peso das caixas e a calibração da balança.");
        break;
    case 4:
        oQueFazer = tr("Confira se as pré-etiquetas são desta produção.");
        break;
    case 5:
        oQueFazer = tr("As pré-etiquetas já foram usadas: confira se não estão sendo reimpressas ou reaproveitadas.");
        break;
    case 6:
    case 13:
    case 16:
    case 21:
    case 22:
        oQueFazer = tr("Confira a ordem de produção da linha com o PCP.");
        break;
    case 10:
    case 11:
    case 12:
    case 17:
        oQueFazer = tr("Confira a quantidade de peças das caixas.");
        break;
    default:
        oQueFazer = tr("Separe as caixas e chame o supervisor.");
        break;
    }
    // All values go into a single arg call, so a % sign inside the rejection's own text is not
    // taken for a placeholder.
    return tr("%1 caixas seguidas rejeitadas: %2. %3")
        .arg(QString::number(p.quantidade), p.detalhe.trimmed(), oQueFazer);
}
