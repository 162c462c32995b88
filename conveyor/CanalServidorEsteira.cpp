/*
 * Accepts conveyor connections on a TCP port and turns their bytes into queued readings. abre
 * settles address and port and calls escuta, which either listens or arms a timer that calls it
 * again. aceita gives each new socket its own framer and a rising number, and framed messages
 * enter the queue with their socket. obtem takes a message from that queue and enviaResposta
 * writes the answer to the socket it came with. m_conexoes is the shared state: while it holds a
 * connection the link counts as up, and fecha empties it before the server goes.
 */
#include "conveyor/CanalServidorEsteira.h"

#include "peripherals/RotinasPorta.h"
#include "peripherals/TextoRecebido.h"
#include "platform/devices/MessageFramer.h"
#include "platform/process/Settings.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/ui/OperatorUi.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcServidorEsteira, "quorvant.conveyor.server", QtInfoMsg)

namespace {

// Connections kept at once; the oldest is dropped past this, so a peer that
// connects and never closes cannot grow the list without bound.
constexpr int maximoConexoes = 64;

} // namespace

struct CanalServidorEsteira::Conexao
{
    // Becomes null by itself when Qt deletes the socket, so holders test it before use.
    QPointer<QTcpSocket> socket;
    std::unique_ptr<platform::MessageFramer> framer;
};

CanalServidorEsteira::CanalServidorEsteira(QString fornecedor) : CanalEsteira(std::move(fornecedor))
{
    m_tentativa.setSingleShot(true);
    connect(&m_tentativa, &QTimer::timeout, this, &CanalServidorEsteira::escuta);
}

CanalServidorEsteira::~CanalServidorEsteira()
{
    fecha();
}

void CanalServidorEsteira::abre(const ConfiguracaoCanal &configuracao)
{
    // Drops the listener, connections and pending retry of an earlier call, so calling abre again
    // moves the line to the new port.
    fecha();
    m_porta = configuracao.automatizacao.porta;
    const QHostAddress endereco(
        platform::Settings::value(QStringLiteral("conveyor/listen_address"), QStringLiteral("0.0.0.0")).toString());
    // Text that is not a valid address gives a null QHostAddress, and the line then listens on all
    // interfaces.
    m_endereco = endereco.isNull() ? QHostAddress(QHostAddress::Any) : endereco;
    m_espera.reset();
    m_avisado = false;
    escuta();
}

// An IPv6 address is put in brackets, because its own colons would run into the one before the
// port.
QString CanalServidorEsteira::nomePorta() const
{
    const QString host = m_endereco.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + m_endereco.toString() + QLatin1Char(']')
                             : m_endereco.toString();
    return host + QLatin1Char(':') + QString::number(m_porta);
}

void CanalServidorEsteira::escuta()
{
    // Kept local until listen succeeds: a failed server is destroyed on return and m_servidor
    // stays unset.
    auto servidor = std::make_unique<QTcpServer>();
    if (!servidor->listen(m_endereco, m_porta)) {
        QString motivo;
        switch (servidor->serverError()) {
        case QAbstractSocket::AddressInUseError:
            motivo = tr("a porta %1 está em uso por outro programa").arg(nomePorta());
            break;
        case QAbstractSocket::SocketAccessError:
            motivo = tr("a porta %1 não é permitida para este usuário").arg(nomePorta());
            break;
        default:
            motivo = tr("a porta %1 não pode ser usada (%2)").arg(nomePorta(), servidor->errorString());
            break;
        }
        Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, false, motivo);
        Q_EMIT impedimentoAlterado(motivo);
        const auto espera = m_espera.next();
        m_tentativa.start(espera);
        // The state signals above go out on each failure, but the operator's notice is shown once
        // per abre; repeats leave a debug line.
        if (m_avisado) {
            qCDebug(lcServidorEsteira) << "port" << nomePorta() << "still unavailable; next attempt in"
                                       << espera.count() << "ms";
            return;
        }
        m_avisado = true;
        // Not waited for: the line starts and takes the port as soon as it
        // is free, whether or not the operator has read this yet.
        platform::OperatorUi::Request aviso;
        aviso.icon = platform::OperatorUi::Icon::Warning;
        aviso.caption = QStringLiteral(".:: Advertência ::.");
        aviso.text = tr("Não foi possível abrir a porta de comunicação \"%1\"\r%2.\rNova tentativa automática até "
                        "que a porta fique livre.")
                         .arg(nomePorta(), motivo.left(1).toUpper() + motivo.mid(1));
        platform::OperatorUi::instance().notify(aviso);
        return;
    }
    m_servidor = std::move(servidor);
    connect(m_servidor.get(), &QTcpServer::newConnection, this, &CanalServidorEsteira::aceita);
    m_espera.reset();
    // m_avisado also records that an impediment was raised, so it is withdrawn here and not on a
    // first attempt that succeeds.
    if (m_avisado)
        Q_EMIT impedimentoAlterado(QString());
    qCInfo(lcServidorEsteira) << "listening for the conveyor on port" << m_servidor->serverPort();
    // The link is up while at least one peer is connected.
    Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, false, semEsteira());
}

QString CanalServidorEsteira::semEsteira()
{
    return QStringLiteral("nenhuma esteira conectada");
}

void CanalServidorEsteira::aceita()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = m_servidor->nextPendingConnection()) {
        // Numbers only rise, which makes the smallest key in m_conexoes the oldest connection.
        const quint64 origem = m_proximaOrigem++;
        auto conexao = std::make_shared<Conexao>();
        conexao->socket = socket;
        conexao->framer = std::make_unique<platform::MessageFramer>(intervaloSilencio());
        platform::MessageFramer *framer = conexao->framer.get();
        // Each message carries its socket: the answer goes back there.
        connect(framer, &platform::MessageFramer::messageReceived, this, [this, socket](const QByteArray &mensagem) {
            if (!entrega(TextoRecebidoServidorAutomatizacao(mensagem), socket))
                qCWarning(lcServidorEsteira) << "reading queue full; message dropped";
        });
        // The framer is the context object, so Qt removes this connection when the framer is
        // destroyed and the lambda cannot use a dead pointer.
        connect(socket, &QIODevice::readyRead, framer, [socket, framer] { framer->feed(socket->readAll()); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, origem] {
            auto it = m_conexoes.find(origem);
            if (it == m_conexoes.end())
                return;
            // The local copy keeps the framer alive after the entry is erased, so that flush can
            // still queue a last message that no silence had ended yet.
            std::shared_ptr<Conexao> c = it.value();
            m_conexoes.erase(it);
            c->framer->flush();
            if (m_conexoes.isEmpty())
                Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, false, semEsteira());
            if (c->socket)
                c->socket->deleteLater();
        });
        // Socket errors show nothing: the peer reconnects.
        connect(socket, &QAbstractSocket::errorOccurred, socket, [](QAbstractSocket::SocketError) {});
        m_conexoes.insert(origem, conexao);
        if (m_conexoes.size() > maximoConexoes) {
            // The 65th connection pushes out the lowest number. Aborting a connected socket runs
            // the disconnected handler at once, which erases the entry; the remove below covers a
            // socket that is already gone.
            const quint64 maisAntiga = *std::min_element(m_conexoes.keyBegin(), m_conexoes.keyEnd());
            if (QTcpSocket *velho = m_conexoes.value(maisAntiga)->socket)
                velho->abort();
            m_conexoes.remove(maisAntiga);
        }
        Q_EMIT dispositivoAlterado(DispositivoEsteira::Esteira, true, QString());
    }
}

void CanalServidorEsteira::fecha()
{
    m_tentativa.stop();
    // The map is emptied first and each socket is disconnected from this object before its abort,
    // so no disconnected handler runs: unfinished messages are discarded and no link state is
    // sent.
    const auto conexoes = std::exchange(m_conexoes, {});
    for (const auto &c : conexoes) {
        if (c->socket) {
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
    }
    // The server goes after the sockets because it is their Qt parent and deletes those still
    // left.
    if (m_servidor) {
        FecharPorta(m_servidor.get());
        m_servidor.reset();
    }
}

LeituraEsteira CanalServidorEsteira::obtem(ConferenciaPreEtiqueta &, const std::atomic_bool &parada)
{
    auto mensagem = proximaMensagemNova(parada);
    if (!mensagem)
        return {};
    const QString bruto = mensagem->text;
    LeituraEsteira leitura{.origem = std::move(mensagem->origin)};
    // Counted from arrival, not from now: with a deadline of 5 s, a message that queued for 2 s
    // has 3 s left.
    leitura.prazo = mensagem->received + prazo();
    leitura.erro = erroRelatado(bruto);
    // A repeated message leaves texto empty, yet still carries its origin, its deadline and any
    // reported error.
    if (!repetida(bruto))
        leitura.texto = bruto;
    monitora(QStringLiteral("FStringAnterior   = ") + leituraAnterior());
    monitora(QStringLiteral("String Lida Atual = ") + bruto);
    return leitura;
}

void CanalServidorEsteira::enviaResposta(QObject *origem, const QString &texto)
{
    // The answer goes back where the reading came from, as 8-bit text with
    // no line end; a connection that is gone gets nothing.
    auto *socket = qobject_cast<QTcpSocket *>(origem);
    // The cast gives null for a null origin, so a reading without a connection ends here too.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        qCInfo(lcServidorEsteira) << "the reading's connection is gone; answer dropped:" << texto;
        return;
    }
    socket->write(platform::AnsiCodePage::fromUnicode(texto));
    socket->flush();
}
