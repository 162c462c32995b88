#include "conveyor/CanalAplipack.h"

#include "conveyor/AmbienteLeitura.h"
#include "conveyor/ConsultaPreEtiqueta.h"
#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"
#include "peripherals/Rotinas.h"
#include "platform/devices/ClientSocket.h"
#include "platform/devices/MessageFramer.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/StrToFloat.h"
#include "platform/ui/OperatorUi.h"
#include "recording/CompletaZeros.h"

#include <QLoggingCategory>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcAplipack, "quorvant.conveyor.aplipack", QtInfoMsg)

CanalAplipack::CanalAplipack() : CanalEsteira(FornecedorEsteira::Aplipack) {}

CanalAplipack::~CanalAplipack()
{
    fecha();
}

void CanalAplipack::abre(const ContextoLinha &contexto)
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
    // Socket errors of this channel show nothing.
    connect(cliente, &QAbstractSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
    const auto [host, porta] = enderecoAutomatizacao(contexto);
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
    if (ssClientAutomatizacao) {
        ssClientAutomatizacao->disconnect(this);
        FecharPorta(ssClientAutomatizacao.get());
        ssClientAutomatizacao.reset();
    }
    m_framer.reset();
}

QString CanalAplipack::ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente)
{
    dados.vERRO.clear();
    QString bruto;
    while (bruto.isEmpty()) {
        auto mensagem = proximaMensagem(ambiente);
        if (!mensagem)
            return {};
        bruto = mensagem->text.trimmed();
        if (bruto == vControleValor)
            bruto.clear();
    }
    ambiente.Monitora(QStringLiteral("Retorno PLC: ") + bruto);
    vControleValor = bruto;
    if (bruto.contains(QLatin1String("NO LEIDO"))) {
        dados.vERRO = ERROR_0023;
        return bruto;
    }
    const Registro registro = LeRegistro(bruto);
    dados.vERRO = registro.erro;
    if (!dados.vERRO.isEmpty())
        return bruto;

    ConsultaPreEtiqueta &consulta = preEtiqueta();
    const auto pre = consulta.porIdAlfanumerico(registro.idAlfa);
    if (!pre) {
        dados.vERRO = ERROR_0004;
        return bruto;
    }
    dados.vLinhaProducao = pre->idLinhaProducao;
    if (!consulta.linha(dados)) {
        dados.vERRO = ERROR_0014;
        return bruto;
    }
    return CompletaZeros(registro.produto, 9) + CompletaZeros(QString::number(qint64(pre->idPreEtiqueta)), 10) +
           QStringLiteral("R1") + registro.meio + QLatin1Char('%') + registro.gramas + QLatin1Char('g');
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
        r.erro = ERROR_0001;
    if (r.erro.isEmpty() &&
        (pesoTexto.isEmpty() || pesoTexto == QLatin1String("00000") || pesoTexto == QLatin1String("000000")))
        r.erro = ERROR_0002;
    if (!r.erro.isEmpty())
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
