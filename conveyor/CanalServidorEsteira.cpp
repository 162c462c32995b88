#include "conveyor/CanalServidorEsteira.h"

#include "conveyor/AmbienteLeitura.h"
#include "peripherals/Rotinas.h"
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
    QPointer<QTcpSocket> socket;
    std::unique_ptr<platform::MessageFramer> framer;
};

CanalServidorEsteira::CanalServidorEsteira(QString fornecedor) : CanalEsteira(std::move(fornecedor)) {}

CanalServidorEsteira::~CanalServidorEsteira()
{
    fecha();
}

void CanalServidorEsteira::abre(const ContextoLinha &contexto)
{
    fecha();
    m_servidor = std::make_unique<QTcpServer>();
    connect(m_servidor.get(), &QTcpServer::newConnection, this, &CanalServidorEsteira::aceita);
    const quint16 porta = enderecoAutomatizacao(contexto).porta;
    const QHostAddress endereco(
        platform::Settings::value(QStringLiteral("conveyor/listen_address"), QStringLiteral("0.0.0.0")).toString());
    if (!m_servidor->listen(endereco.isNull() ? QHostAddress(QHostAddress::Any) : endereco, porta)) {
        platform::OperatorUi::instance().tell(
            platform::OperatorUi::Icon::Warning, QStringLiteral(".:: Advertência ::."),
            QStringLiteral("Não foi possível abrir a porta de comunicação \"") + m_servidor->errorString());
        return;
    }
    qCInfo(lcServidorEsteira) << "listening for the conveyor on port" << m_servidor->serverPort();
}

void CanalServidorEsteira::aceita()
{
    while (QTcpSocket *socket = m_servidor->nextPendingConnection()) {
        const quint64 origem = m_proximaOrigem++;
        auto conexao = std::make_shared<Conexao>();
        conexao->socket = socket;
        conexao->framer = std::make_unique<platform::MessageFramer>(intervaloSilencio());
        platform::MessageFramer *framer = conexao->framer.get();
        connect(framer, &platform::MessageFramer::messageReceived, this, [this, origem](const QByteArray &mensagem) {
            if (!entrega(TextoRecebidoServidorAutomatizacao(mensagem), origem))
                qCWarning(lcServidorEsteira) << "reading queue full; message dropped";
        });
        connect(socket, &QIODevice::readyRead, framer, [socket, framer] { framer->feed(socket->readAll()); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, origem] {
            auto it = m_conexoes.find(origem);
            if (it == m_conexoes.end())
                return;
            std::shared_ptr<Conexao> c = it.value();
            m_conexoes.erase(it);
            c->framer->flush();
            if (c->socket)
                c->socket->deleteLater();
        });
        // Socket errors show nothing: the peer reconnects.
        connect(socket, &QAbstractSocket::errorOccurred, socket, [](QAbstractSocket::SocketError) {});
        m_conexoes.insert(origem, conexao);
        if (m_conexoes.size() > maximoConexoes) {
            const quint64 maisAntiga = *std::min_element(m_conexoes.keyBegin(), m_conexoes.keyEnd());
            if (QTcpSocket *velho = m_conexoes.value(maisAntiga)->socket)
                velho->abort();
            m_conexoes.remove(maisAntiga);
        }
    }
}

void CanalServidorEsteira::fecha()
{
    const auto conexoes = std::exchange(m_conexoes, {});
    for (const auto &c : conexoes) {
        if (c->socket) {
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
    }
    if (m_servidor) {
        FecharPorta(m_servidor.get());
        m_servidor.reset();
    }
}

QString CanalServidorEsteira::ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente)
{
    dados.vERRO.clear();
    QString bruto;
    quint64 origem = 0;
    while (bruto.isEmpty()) {
        auto mensagem = proximaMensagem(ambiente);
        if (!mensagem)
            return {};
        bruto = mensagem->text.trimmed();
        origem = mensagem->origin;
        // The same text twice in a row is one reading.
        if (bruto == vControleValor)
            bruto.clear();
    }
    m_origemAtual = origem;
    if (const QString *erro = erroRelatado(bruto))
        dados.vERRO = *erro;
    vControleValor = bruto;
    const QString leitura = bruto != dados.FStringAnterior ? bruto : QString();
    ambiente.Monitora(QStringLiteral("FStringAnterior   = ") + dados.FStringAnterior);
    ambiente.Monitora(QStringLiteral("String Lida Atual = ") + bruto);
    return leitura;
}

void CanalServidorEsteira::enviaResposta(quint64 origem, const QString &texto)
{
    // The answer goes back where the reading came from, as 8-bit text with
    // no line end; a connection that is gone gets nothing.
    const auto conexao = m_conexoes.value(origem);
    if (!conexao || !conexao->socket || conexao->socket->state() != QAbstractSocket::ConnectedState) {
        qCInfo(lcServidorEsteira) << "the reading's connection is gone; answer dropped:" << texto;
        return;
    }
    conexao->socket->write(platform::AnsiCodePage::fromUnicode(texto));
    conexao->socket->flush();
}
