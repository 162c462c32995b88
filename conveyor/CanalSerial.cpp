/*
 * Runs a station whose bar-code reader is on a serial port and whose scale is on a serial port or
 * a TCP socket. abre prepares the devices, hooks their bytes to this object and puts reader and
 * scale under recovery. Reader bytes become codes that entrega queues, while scale text overwrites
 * one mailbox slot per kind of link. obtem takes one code at a time, checks its pre-label and, if
 * that holds, has pesa decode scale text until the weighing window closes. pesagemAtiva gates the
 * decoding, and fecha has to end the recoveries before it closes the ports.
 */
#include "conveyor/CanalSerial.h"

#include "errors/CatalogoErros.h"
#include "peripherals/ParametrizacaoPeriferico.h"
#include "peripherals/RotinasPorta.h"
#include "peripherals/TBalanca.h"
#include "peripherals/TextoRecebido.h"
#include "platform/devices/ClientSocket.h"
#include "platform/devices/MessageFramer.h"
#include "platform/devices/PacketSplitter.h"
#include "platform/devices/SerialPort.h"
#include "platform/devices/SerialRecovery.h"
#include "platform/devices/SocketRecovery.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/process/SilentAbort.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/StrToFloat.h"
#include "platform/ui/OperatorUi.h"
#include "recording/StringLeitura.h"

#include <QLoggingCategory>
#include <chrono>

Q_LOGGING_CATEGORY(lcSerial, "quorvant.conveyor.serial", QtInfoMsg)

using platform::OperatorUi;

namespace {

// Code 0 stands for "no character" and gives an empty array, so a parameter left at 0 sets no
// start or end string; code 2 gives the single byte 0x02.
QByteArray caracter(qint32 codigo)
{
    return codigo == 0 ? QByteArray() : QByteArray(1, char(codigo));
}

// A reader without an end string: a message ends after a few character
// times of silence (at least 20 ms, what USB serial adapters may hold bytes).
std::chrono::milliseconds silencioLeitor(qint32 baud)
{
    // Five characters of ten bits each: at 1200 baud 50000 / 1200 is 41, plus 1 to round up, so 42
    // ms. At 9600 baud the result is 6 ms and the 20 ms floor applies, as it does for an unknown
    // rate of 0.
    const int caracteres = 5;
    const int ms = baud > 0 ? int(caracteres * 10 * 1000 / baud) + 1 : 0;
    return std::chrono::milliseconds(std::max(20, ms));
}

} // namespace

CanalSerial::CanalSerial(QString fornecedor) : CanalEsteira(std::move(fornecedor), QuantidadeSlots, 1) {}

CanalSerial::~CanalSerial()
{
    fecha();
}

void CanalSerial::abre(const ConfiguracaoCanal &configuracao)
{
    VerificarPerifericos(configuracao);
}

// The order matters: the scale's row is read first, its item id selects the parameters, and these
// decide which ports are opened. Both early exits tell the operator and then throw, before a port
// is configured or a recovery started.
void CanalSerial::VerificarPerifericos(const ConfiguracaoCanal &configuracao)
{
    vHabilitado_UE = configuracao.habilitadoUE;

    ComPortLeitor = std::make_unique<platform::SerialPort>();
    DataPacketLeitor = std::make_unique<platform::PacketSplitter>();
    connect(DataPacketLeitor.get(), &platform::PacketSplitter::packetReceived, this, &CanalSerial::recebeCodigo);
    const QString estacao = configuracao.nomeEstacao;
    const qint32 empresa = configuracao.codigoEmpresa;
    // The query stays open as a member because SetarConfiguracaoBalanca reads INDICE and the item
    // id from this same row.
    m_balanca = std::make_unique<platform::Query>();
    platform::Query &balanca = *m_balanca;
    balanca.setSql(configuracao.sqlBalanca);
    balanca.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(estacao);
    balanca.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa);
    balanca.open();
    if (balanca.isEmpty()) {
        const QString texto = QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.");
        OperatorUi::instance().tell(OperatorUi::Icon::Warning, QStringLiteral("Aviso"), texto);
        throw platform::SilentAbort(texto.toStdString());
    }
    ComPortBalancaAvulsa = std::make_unique<platform::SerialPort>();
    // The spare port stands in until SetarConfiguracaoBalanca picks one from the list, so
    // ComPortBalanca also points to a port when the scale is a network one.
    ComPortBalanca = ComPortBalancaAvulsa.get();
    DataPacketBalanca = std::make_unique<platform::PacketSplitter>();
    connect(DataPacketBalanca.get(), &platform::PacketSplitter::packetReceived, this, [this](const QByteArray &pacote) {
        m_caixa.setValue(RetornoComPortBalanca, TextoRecebidoBalanca(pacote));
    });
    ssClientBalanca = std::make_unique<platform::ClientSocket>();
    connect(ssClientBalanca.get(), &QIODevice::readyRead, this, [this, s = ssClientBalanca.get()] {
        m_caixa.setValue(RetornossClientBalanca, TextoRecebidoSocketBalanca(s->readAll()));
    });
    // The network scale's errors reach the application's error handler until
    // it is watched: then a drop is the device's state, not an error each try.
    connect(ssClientBalanca.get(), &QAbstractSocket::errorOccurred, this,
            [this, s = ssClientBalanca.get()](QAbstractSocket::SocketError erro) {
                if (m_recuperaBalancaRede)
                    return;
                const QString texto = QStringLiteral("Socket Error # %1\n%2 (%3:%4)")
                                          .arg(int(erro))
                                          .arg(s->errorString(), s->host())
                                          .arg(s->port());
                platform::ExceptionHandler::handle(std::runtime_error(texto.toStdString()));
            });
    objBalanca = std::make_unique<TBalanca>();
    parametrizado = true;
    parametroPeriferico = CarregarParametrizacaoPeriferico(
        empresa, estacao, qint32(balanca.fieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
    if (parametroPeriferico.TerminalSemPortaSerial != 0) {
        const QString texto = QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.");
        OperatorUi::instance().tell(OperatorUi::Icon::Warning, QStringLiteral("Aviso"), texto);
        throw platform::SilentAbort(texto.toStdString());
    }
    // The list has to exist before SetarConfiguracaoBalanca, which looks up the station's serial
    // port in it by position.
    CriaListaBalanca(configuracao);
    SetarConfiguracaoLeitor();
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        SetarConfiguracaoBalancaGenerica();
    pesagemAtiva = false;
    SetarConfiguracaoBalanca();
    // Recovery starts after the ports are set up, because vigia reports their present state at
    // once. For the scale it must also follow SetarConfiguracaoBalanca, or it would watch the
    // spare port instead of the one chosen from the list.
    vigia(ComPortLeitor.get(), DispositivoEsteira::Leitor, DataPacketLeitor.get());
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S"))
        vigia(ComPortBalanca, DispositivoEsteira::Balanca, DataPacketBalanca.get());
    else if (parametroPeriferico.balancaComunicacao == QLatin1String("I"))
        vigiaBalancaRede();
}

void CanalSerial::vigiaBalancaRede()
{
    auto recupera = std::make_unique<platform::SocketRecovery>(ssClientBalanca.get());
    connect(recupera.get(), &platform::SocketRecovery::lost, this, [this](const QString &motivo) {
        // Blanking the slot also changes how the next weighing starts: pesa finds no waiting text
        // there and counts from the slot's current version, not from the one before it.
        m_caixa.setValue(RetornossClientBalanca, QString());
        Q_EMIT dispositivoAlterado(DispositivoEsteira::Balanca, false, motivo);
    });
    connect(recupera.get(), &platform::SocketRecovery::restored, this,
            [this] { Q_EMIT dispositivoAlterado(DispositivoEsteira::Balanca, true, QString()); });
    const bool ativa = ssClientBalanca->isActive();
    // The signals above tell of later changes, so the state at the start is sent once by hand,
    // with host, port and error text when the socket is not active.
    Q_EMIT dispositivoAlterado(DispositivoEsteira::Balanca, ativa,
                               ativa ? QString()
                                     : ssClientBalanca->host() + QLatin1Char(':') +
                                           QString::number(ssClientBalanca->port()) + QStringLiteral(": ") +
                                           ssClientBalanca->errorString());
    recupera->watch();
    // A non-null member is what silences the error handler connected in VerificarPerifericos, so
    // from here on socket errors no longer reach ExceptionHandler.
    m_recuperaBalancaRede = std::move(recupera);
}

// The handlers hold the splitter as a raw pointer, so it must outlive the recovery object; fecha
// destroys the recoveries first. The device decides which member owns the new recovery.
void CanalSerial::vigia(platform::SerialPort *porta, DispositivoEsteira dispositivo, platform::PacketSplitter *pacote)
{
    auto recupera = std::make_unique<platform::SerialRecovery>(porta);
    const bool leitor = dispositivo == DispositivoEsteira::Leitor;
    connect(recupera.get(), &platform::SerialRecovery::lost, this,
            [this, dispositivo, pacote, leitor](const QString &motivo) {
                // A code or weight cut by the unplugging is never handed on.
                pacote->reset();
                // Without an end string the bytes have already left the splitter and wait in the
                // framer, so clearing the splitter alone would join half a code to the next one.
                // The scale has no framer.
                if (leitor && m_framerLeitor)
                    m_framerLeitor->reset();
                Q_EMIT dispositivoAlterado(dispositivo, false, motivo);
            });
    connect(recupera.get(), &platform::SerialRecovery::restored, this, [this, dispositivo, pacote] {
        // Cleared a second time so that the reopened port starts on an empty buffer, whatever came
        // in since the loss.
        pacote->reset();
        Q_EMIT dispositivoAlterado(dispositivo, true, QString());
    });
    Q_EMIT dispositivoAlterado(dispositivo, porta->isOpen(), porta->isOpen() ? QString() : porta->errorText());
    recupera->watch();
    (leitor ? m_recuperaLeitor : m_recuperaBalanca) = std::move(recupera);
}

// Without a framer each packet is already a whole code and is queued directly. With one, a packet
// may be a fragment: "7891" followed by "234" within the silence gap is queued as the one code
// "7891234".
void CanalSerial::recebeCodigo(const QByteArray &pacote)
{
    if (!m_framerLeitor) {
        if (!entrega(TextoRecebidoLeitor(pacote)))
            qCWarning(lcSerial) << "bar-code queue full; code dropped";
        return;
    }
    m_framerLeitor->feed(pacote);
}

void CanalSerial::CriaListaBalanca(const ConfiguracaoCanal &configuracao)
{
    // The list is built once. A later call keeps the existing ports, so the pointer ComPortBalanca
    // took from the list stays valid.
    if (FListaDeBalanca)
        return;
    FListaDeBalanca.emplace();
    const qint32 empresa = configuracao.codigoEmpresa;
    const QString estacao = configuracao.nomeEstacao;
    platform::Query lista;
    lista.setSql(configuracao.sqlListaBalanca);
    lista.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa);
    lista.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(estacao);
    lista.open();
    for (lista.first(); !lista.eof(); lista.next()) {
        const TParametrizacaoPeriferico item = CarregarParametrizacaoPeriferico(
            empresa, estacao, qint32(lista.fieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
        if (item.balancaComunicacao == QLatin1String("S"))
            FListaDeBalanca->push_back(std::make_unique<platform::SerialPort>());
        else if (item.balancaComunicacao == QLatin1String("I"))
            FListaDeBalanca->push_back(std::make_unique<platform::ClientSocket>());
    }
}

// Valid positions run from 0 to size - 1, so an empty or unbuilt list throws for index 0 too. The
// list keeps ownership; callers must not delete the result.
QObject *CanalSerial::ObterBalancaLista(int Index) const
{
    if (!FListaDeBalanca || Index < 0 || Index >= int(FListaDeBalanca->size()))
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
    return (*FListaDeBalanca)[size_t(Index)].get();
}

void CanalSerial::SetarConfiguracaoLeitor()
{
    AbrirPortaLeitor(ComPortLeitor.get(), DataPacketLeitor.get(), parametroPeriferico);
    // Without an end string the splitter hands over bytes as they come: a
    // line end or a quiet gap ends each code instead.
    if (DataPacketLeitor->stopString().isEmpty()) {
        // The rate is read after AbrirPortaLeitor has worked on the port, because the silence gap
        // is derived from it.
        m_framerLeitor = std::make_unique<platform::MessageFramer>(silencioLeitor(ComPortLeitor->baudRate()));
        connect(m_framerLeitor.get(), &platform::MessageFramer::messageReceived, this,
                [this](const QByteArray &codigo) {
                    if (!entrega(TextoRecebidoLeitor(codigo)))
                        qCWarning(lcSerial) << "bar-code queue full; code dropped";
                });
    }
}

// Called for routine "G" alone. As an example of the wrapping, a configured 40000 would reach the
// decoder as 40000 - 65536 = -25536.
void CanalSerial::SetarConfiguracaoBalancaGenerica()
{
    const TParametrizacaoPeriferico &p = parametroPeriferico;
    TBalanca &b = *objBalanca;
    // The decoder's properties are 16-bit: larger values wrap, as they did.
    b.setPosicaoCaracterEstabilizacao(qint16(p.PosicoesInicioEstab));
    b.setCaracterPesoEstavel(p.CaracterEstab);
    b.setPosicaoInicioPeso(qint16(p.PosicoesInicioPeso));
    b.setTamanhoPeso(qint16(p.TamanhoString));
    b.setCasasDecimaisPeso(qint16(p.NumeroDecimais));
    b.setUtilizaEstabilizacaoBalanca(qint16(p.UtilizaEstabilizacaoBalanca));
    b.setQuantidadeVerificacoesPeso(qint16(p.QuantidadeVerificacaoPeso));
    // Just the value 1 turns this protocol on; other values leave it off.
    b.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    b.setTamanhoBuffer(qint16(p.TamanhoBuffer));
    b.setCaracterInicioString(p.CaracterInicio);
}

// Handles the two kinds of link, "S" and "I"; with another value nothing is opened. Each branch
// closes the other kind of port before it opens its own.
void CanalSerial::SetarConfiguracaoBalanca()
{
    platform::Query &balanca = *m_balanca;
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
        FecharPorta(ssClientBalanca.get());
        // The cast yields null when the entry at INDICE is a ClientSocket, which means the row's
        // position and the station's parameters disagree; the throw stops the start there.
        auto *porta = qobject_cast<platform::SerialPort *>(
            ObterBalancaLista(int(balanca.fieldByName(QStringLiteral("INDICE")).asInteger())));
        if (!porta)
            throw std::runtime_error(
                "A balança padrão da estação é serial, mas sua porta na lista de balanças é TCP/IP.");
        ComPortBalanca = porta;
        // The splitter is attached and given its delimiters before the port opens, so the first
        // bytes are already cut into packets by the right characters.
        DataPacketBalanca->setDevice(ComPortBalanca);
        DataPacketBalanca->setStartString(caracter(parametroPeriferico.CaracterInicio));
        DataPacketBalanca->setStopString(caracter(parametroPeriferico.CaracterFim));
        // A port still open from an earlier call is closed first, so that AbrirPortaBalanca opens
        // it with the current parameters.
        if (ComPortBalanca->isOpen())
            ComPortBalanca->close();
        AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
        // Stored before DetectarPortaSerialBalanca, which receives the parameters together with
        // this id.
        parametroPeriferico.id_parametro_balanca_item =
            balanca.fieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).value();
        DetectarPortaSerialBalanca(parametroPeriferico, ComPortBalanca);
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I") && !ssClientBalanca->isActive()) {
        // Reached when the socket is not active; a connection that is already up is left alone.
        FecharPorta(ComPortBalanca);
        AbrirPortaBalanca(ssClientBalanca.get(), parametroPeriferico);
        VerificarConexaoSocket(ssClientBalanca.get());
    }
}

// Outside a weighing it returns empty and leaves peso untouched. Inside one, peso is 0 until the
// decoder succeeds, so after a failed decode it holds 0 while the returned text is empty; pesa
// therefore judges by the text and not by peso.
QString CanalSerial::LeituraGenerica(std::optional<double> &peso, const std::atomic_bool &parada,
                                     const QString &vString)
{
    if (!pesagemAtiva)
        return {};
    peso = 0;
    try {
        if (parametroPeriferico.TempoEspera > 0) {
            // A pause the scale needs between turns; a stop ends it.
            const auto fim =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(parametroPeriferico.TempoEspera);
            // The condition is false for whatever arrives, so new scale text cannot shorten the
            // pause; it ends at fim or on a stop. The pause is spent out of the weighing window,
            // whose end pesa fixed beforehand.
            m_caixa.waitUntil([](const QStringList &) { return false; }, parada, fim);
        }
        objBalanca->processarString(vString);
        peso = double(objBalanca->Peso());
        return platform::floatToStr(*peso);
    } catch (const std::exception &e) {
        OperatorUi::instance().tell(OperatorUi::Icon::Error, QString(),
                                    QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") +
                                        QString::fromUtf8(e.what()));
        return {};
    }
}

// Produces one reading per queued code. A code of the wrong length or with a pre-label error is
// still returned with its rejection, but is not weighed.
LeituraEsteira CanalSerial::obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada)
{
    LeituraEsteira resultado;
    // The scale's text of the previous reading is not this box's.
    m_caixa.setValue(RetornoComPortBalanca, QString());
    QString codigo;
    // Messages that are blank after trimming are skipped, so a lone line end from the reader does
    // not become a reading. A missing message ends the wait with an empty result.
    while (codigo.isEmpty()) {
        auto mensagem = proximaMensagem(parada);
        if (!mensagem)
            return {};
        codigo = mensagem->text.trimmed();
    }
    QString leitura;
    // The length alone decides here: a code of another size is replaced by the no-code text, and
    // the code as read survives in the rejection.
    if (codigo.size() == StringLeitura::TamanhoCodigoBarras) {
        leitura = codigo;
    } else {
        leitura = StringLeitura::semCodigo();
        resultado.erro = Rejeicao::codigoBarrasInvalido(codigo);
    }
    // Compares the text as well as the error, so a code of the right length that equals the
    // no-code text is not looked up either.
    if (leitura != StringLeitura::semCodigo() && !parada) {
        // Only a box whose pre-label and line are known is weighed, as long
        // as its line says.
        const StringLeitura lida(codigo);
        // The code's own check comes first and the lookup by number runs if it passes. A pre-label
        // that does not parse as a number would be looked up as 0.
        resultado.erro = lida.erroPreEtiqueta();
        ConferenciaPreEtiqueta::Resultado pre;
        if (!resultado.erro) {
            pre = conferencia.porNumero(platform::strToFloatDef(lida.preEtiqueta(), 0));
            resultado.erro = pre.erro;
        }
        // After an error leitura keeps the plain code. Otherwise pesa may still set
        // resultado.erro, when no weight came in time.
        if (!resultado.erro)
            leitura = pesa(resultado, pre.limitePesagemMs, parada, codigo);
    }
    // The ports' input is not flushed after the reading: they live in the
    // main thread, where a clear queued now may run after the next box's
    // code or weight came in, and would drop it. Nothing of this reading is
    // used again: codes are queued one per box, and the scale's text is
    // cleared when the next reading begins.

    // Nothing is answered on a serial line: the reading carries no connection.
    resultado.texto = parada ? QString() : leitura;
    return resultado;
}

QString CanalSerial::pesa(LeituraEsteira &resultado, qint32 limiteMs, const std::atomic_bool &parada,
                          const QString &codigo)
{
    // The weighing window: every scale message that arrives in it is
    // decoded and the last one counts. An empty packet (a bare end string
    // after a message) is no message: it keeps the weight read so far. The
    // wait wakes on a message, the window's end or a stop, never by polling.
    pesagemAtiva = true;
    Sincronizar();
    objBalanca->iniciaPesagem();
    const bool tcp = parametroPeriferico.balancaComunicacao == QLatin1String("I");
    const Slot slot = tcp ? RetornossClientBalanca : RetornoComPortBalanca;
    // The end is fixed once, so messages do not extend the window: a limit of 1500 closes it 1.5 s
    // after this line however many arrive. A negative limit counts as 0.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, limiteMs));
    // What the scale sent since the reading began counts as its first
    // message (the serial scale's text is cleared when a reading begins; a
    // TCP scale's is kept).
    quint64 versao = !m_caixa.value(slot).isEmpty() ? m_caixa.version(slot) - 1 : m_caixa.version(slot);
    QString peso;
    while (!parada) {
        // Asks for a write newer than versao. With text waiting at version 7 the count starts at
        // 6, so that text is taken as the first message; with an empty slot it starts at 7 and the
        // next write is awaited.
        const auto mensagem = m_caixa.waitWrite(slot, versao, parada, fim);
        if (!mensagem)
            break;
        if (tcp) {
            objBalanca->setUltimaLeituraBalanca(QDateTime::currentDateTime());
            const QString quadro = objBalanca->geraStringLeitura(*mensagem);
            // An empty quadro leaves the last weight standing. A frame that fails to decode does
            // not: LeituraGenerica returns empty, and that replaces the earlier weight.
            if (!quadro.isEmpty())
                peso = LeituraGenerica(resultado.peso, parada, quadro);
        } else {
            const QString texto = mensagem->trimmed();
            if (!texto.isEmpty())
                peso = LeituraGenerica(resultado.peso, parada, texto);
        }
    }
    QString leitura = codigo;
    // On a stop neither a weight nor a rejection is recorded; obtem then drops the text as well.
    if (!parada) {
        // The decoded weight is in kilograms and the code takes it times 1000: 1.25 becomes 1250.
        // With no weight the code goes back unchanged beside the rejection.
        if (peso.isEmpty())
            resultado.erro = Rejeicao(2);
        else
            leitura = StringLeitura::comPeso(codigo, platform::floatToStr(platform::strToFloatDef(peso, 0) * 1000));
    }
    pesagemAtiva = false;
    return leitura;
}

// The recoveries go first, since they exist to bring a lost port back and would work against the
// closing. The devices themselves are kept, so pointers to them stay valid.
void CanalSerial::fecha()
{
    pesagemAtiva = false;
    m_recuperaLeitor.reset();
    m_recuperaBalanca.reset();
    m_recuperaBalancaRede.reset();
    FecharPorta(ComPortLeitor.get());
    FecharPorta(ComPortBalanca);
    FecharPorta(ssClientBalanca.get());
    if (ssClientBalanca)
        ssClientBalanca->disconnect(this);
    // This empties the framer's buffer and keeps the framer, unlike the smart-pointer resets
    // above, which destroy the recoveries.
    if (m_framerLeitor)
        m_framerLeitor->reset();
}
