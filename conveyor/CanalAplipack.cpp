#include "conveyor/CanalAplipack.h"

#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"
#include "peripherals/RotinasPorta.h"
#include "peripherals/TextoRecebido.h"
#include "platform/devices/ClientSocket.h"
#include "platform/devices/MessageFramer.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/StrToFloat.h"
#include "platform/ui/OperatorUi.h"
#include "recording/StringLeitura.h"

#include <QLoggingCategory>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcAplipack, "quorvant.conveyor.aplipack", QtInfoMsg)

CanalAplipack::CanalAplipack() : CanalEsteira(FornecedorEsteira::Aplipack) {}

CanalAplipack::~CanalAplipack()
{
    // Needed because the members would otherwise be destroyed in the opposite order, the framer
    // before the socket that feeds it.
    fecha();
}

void CanalAplipack::abre(const ConfiguracaoCanal &configuracao)
{
    fecha();
    ssClientAutomatizacao = std::make_unique<platform::ClientSocket>();
    m_framer = std::make_unique<platform::MessageFramer>(intervaloSilencio());
    platform::ClientSocket *cliente = ssClientAutomatizacao.get();
    connect(m_framer.get(), &platform::MessageFramer::messageReceived, this, [this](const QByteArray &mensagem) {
        if (!entrega(TextoRecebidoSocketAutomatizacao(mensagem)))
            qCWarning(lcAplipack) << "reading queue full; message dropped";
    });
    connect(cliente, &QIODevice::readyRead, m_framer.get(), [this, cliente] { m_framer->feed(cliente->readAll()); });
    // Socket errors of this channel show nothing; the link is down and is
    // tried again, and a record cut by the drop is never handed on.
    connect(cliente, &QAbstractSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
    connect(cliente, &QAbstractSocket::stateChanged, this, [this, cliente](QAbstractSocket::SocketState estado) {
        if (estado == QAbstractSocket::ConnectedState) {
            m_espera.reset();
            m_framer->reset();
            Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, true, QString());
        } else if (estado == QAbstractSocket::UnconnectedState) {
            m_framer->reset();
            Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, false, cliente->errorString());
            if (!m_religa.isActive())
                m_religa.start(m_espera.next());
        }
    });
    m_religa.setSingleShot(true);
    m_religa.callOnTimeout(this, [this] {
        if (ssClientAutomatizacao && ssClientAutomatizacao->state() == QAbstractSocket::UnconnectedState)
            ssClientAutomatizacao->connectToHost(m_host, m_porta);
    });
    const auto [host, porta] = configuracao.automatizacao;
    m_host = host;
    m_porta = porta;
    Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, false, QStringLiteral("conectando"));
    cliente->connectToHost(host, porta);
    if (cliente->state() == QAbstractSocket::UnconnectedState) {
        platform::OperatorUi::instance().tell(
            platform::OperatorUi::Icon::Warning, QStringLiteral(".:: Advertência ::."),
            QStringLiteral("Não foi possível abrir a porta de comunicação \"") + cliente->errorString());
    }
    VerificarConexaoSocket(cliente);
}

void CanalAplipack::fecha()
{
    m_religa.stop();
    if (ssClientAutomatizacao) {
        // Cut off first: closing the port changes the state, and the handler would report it and
        // start m_religa again.
        ssClientAutomatizacao->disconnect(this);
        FecharPorta(ssClientAutomatizacao.get());
        ssClientAutomatizacao.reset();
    }
    // Goes after the socket, whose readyRead handler uses it.
    m_framer.reset();
}

LeituraEsteira CanalAplipack::obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada)
{
    const auto mensagem = proximaMensagemNova(parada);
    if (!mensagem)
        return {};
    const QString bruto = mensagem->text;
    monitora(QStringLiteral("Retorno PLC: ") + bruto);
    // Nothing is ever answered: the reading carries no connection. A
    // rejected text gives no reading string: its row has no string_plc.
    if (bruto.contains(QLatin1String("NO LEIDO"))) {
        return {.erro = Rejeicao(23)};
    }
    const Registro registro = LeRegistro(bruto);
    if (registro.erro)
        return {.erro = registro.erro};

    const ConferenciaPreEtiqueta::Resultado pre = conferencia.porIdAlfanumerico(registro.idAlfa);
    if (pre.erro)
        return {.erro = pre.erro};
    // The class is always "R" and the line type "1"; columns 17-19 of the
    // record are the unused character and the piece count.
    return {.texto = StringLeitura::monta({.produto = registro.produto,
                                           .preEtiqueta = QString::number(qint64(pre.idPreEtiqueta)),
                                           .temperatura = QStringLiteral("R"),
                                           .tipoLinha = QStringLiteral("1"),
                                           .livre = registro.meio.left(1),
                                           .pecas = registro.meio.mid(1),
                                           .gramas = registro.gramas})};
}

CanalAplipack::Registro CanalAplipack::LeRegistro(const QString &bruto)
{
    Registro r;
    // The positional record (1-based): id 3-9, product 11-16, 17-19 copied,
    // weight 21-25 in kilograms with "." as decimal point.
    r.idAlfa = bruto.mid(2, 7).trimmed();
    const QString pesoTexto = bruto.mid(20, 5).trimmed();
    const QString produtoTexto = bruto.mid(10, 6).trimmed();
    r.meio = bruto.mid(16, 3);
    if (r.idAlfa.isEmpty() || r.idAlfa == QLatin1String("000000"))
        r.erro = Rejeicao(1);
    if (!r.erro && (pesoTexto.isEmpty() || pesoTexto == QLatin1String("00000") || pesoTexto == QLatin1String("000000")))
        r.erro = Rejeicao(2);
    if (r.erro)
        return r;
    // A weight or product that is not a number raises, as any conversion
    // error of the reading does: the thread ends on it.
    const double quilos = platform::strToFloat(QString(pesoTexto).replace(QLatin1Char('.'), QLatin1Char(',')));
    r.gramas = platform::floatToStr(quilos * 1000);
    const double produto = platform::strToFloat(produtoTexto);
    // "9e99" reads as a number but fits no product code.
    if (!(std::abs(produto) < 1e15))
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(produtoTexto).toStdString());
    r.produto = QString::number(qint64(produto));
    return r;
}
