/*
 * Opens, reads and closes the equipment of a reading thread. Prepara() chooses by conveyor
 * supplier between a client connection, a listening server, and a serial bar-code reader paired
 * with a scale. Data arriving on a device goes by signal to the production window, and the reading
 * thread waits on the window's mailbox instead of touching the device. Without a conveyor,
 * ObtemLeitura() also validates the code and opens a timed weighing window, then appends the
 * weight to the reading. Prepara() has to run before the first reading, and Finaliza() closes what
 * it opened.
 */
#include "production/EtapasDispositivos.h"
#include "session/FornecedorEsteira.h"

#include "errors/CatalogoErros.h"
#include "peripherals/Rotinas.h"
#include "peripherals/TBalanca.h"
#include "platform/AnsiCodePage.h"
#include "platform/ClientSocket.h"
#include "platform/FloatToStr.h"
#include "platform/OperatorUi.h"
#include "platform/PacketSplitter.h"
#include "platform/SerialPort.h"
#include "platform/SilentAbort.h"
#include "platform/StrToFloat.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/TThreadLeitura.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>

Q_LOGGING_CATEGORY(lcDispositivos, "quorvant.production.devices", QtInfoMsg)

using platform::OperatorUi;

namespace {

const QString advertencia = QStringLiteral(".:: Advertência ::.");
// A reading equal to this text is passed on as it is, without validation or weighing.
const QString leituraSemCodigo = QStringLiteral("00000000000000000000000000000g");

// Code 0 stands for "no delimiter" and gives an empty string, not a NUL byte. Any other code
// becomes a single byte, so 13 gives a carriage return.
QByteArray caracter(qint32 codigo)
{
    return codigo == 0 ? QByteArray() : QByteArray(1, char(codigo));
}

} // namespace

EtapasDispositivos::EtapasDispositivos() = default;

EtapasDispositivos::~EtapasDispositivos()
{
    // The connected lambda captures this, so it is cut before the members go. An answer emitted
    // later by the window would otherwise run on a destroyed object.
    QObject::disconnect(m_respostas);
}

// Asuan opens no device here; every other supplier goes through VerificarPerifericos(), which may
// still change t.vEsteira.
void EtapasDispositivos::Prepara(TThreadLeitura &t)
{
    m_janela = &t.janela();
    if (t.vEsteira != FornecedorEsteira::Asuan)
        VerificarPerifericos(t);
}

// Settles the supplier first, then opens only what that supplier needs. The conveyor suppliers
// return early, so the reader, the scale and the splitters exist only for a line without one of
// them. A missing scale setup or a terminal without a serial port is told to the operator and ends
// the preparation with an exception.
void EtapasDispositivos::VerificarPerifericos(TThreadLeitura &t)
{
    TF_ProducaoAutomatizada &janela = t.janela();
    platform::Query &linha = t.query(QStringLiteral("Q_LinhaProducao"));
    linha.close();
    linha.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(janela.idLinhaEscolhida());
    linha.open();
    // vHabilitado_UE keeps its former value when the parameters are closed, empty or lack the
    // field.
    if (janela.Q_Parametros.isActive() && !janela.Q_Parametros.eof()) {
        if (auto f = janela.Q_Parametros.findField(QStringLiteral("HABILITADO_UE")))
            vHabilitado_UE = f->asInteger() == 1;
    }
    const bool todas = janela.textoLinha() == QLatin1String("TODAS");
    // With "TODAS" there is no single line to take the supplier from, so the first supplier list
    // that has rows decides, in this order. If all three are empty, t.vEsteira stays as it was and
    // the code goes on by that value.
    if (todas) {
        if (!janela.Q_ValidaTodasLinhasAplipack.isEmpty())
            t.vEsteira = FornecedorEsteira::Aplipack;
        else if (!janela.Q_ValidaTodasLinhasTorfresma.isEmpty())
            t.vEsteira = FornecedorEsteira::Torfresma;
        else if (!janela.Q_ValidaTodasLinhasWRAutomacao.isEmpty())
            t.vEsteira = FornecedorEsteira::WRAutomacao;
    }
    if (t.vEsteira == FornecedorEsteira::Aplipack) {
        abreClienteAplipack(t);
        return;
    }
    if (t.vEsteira == FornecedorEsteira::Torfresma || t.vEsteira == FornecedorEsteira::WRAutomacao) {
        abreServidor(t, t.vEsteira);
        return;
    }

    // The bar-code reader and the scale.
    ComPortLeitor = std::make_unique<platform::SerialPort>();
    DataPacketLeitor = std::make_unique<platform::PacketSplitter>();
    QObject::connect(DataPacketLeitor.get(), &platform::PacketSplitter::packetReceived, &janela,
                     &TF_ProducaoAutomatizada::DataPacketLeitorPacket);
    const QString estacao = NomeEstacao();
    // The company is read from the query's current row, so the query has to be moved to the chosen
    // line first.
    janela.Q_Empresa.moveTo(janela.linhaEscolhida());
    const qint32 empresa = qint32(janela.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger());
    platform::Query &balanca = t.query(QStringLiteral("Q_Balanca"));
    balanca.close();
    balanca.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(estacao);
    balanca.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa);
    balanca.open();
    if (balanca.isEmpty()) {
        const QString texto = QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.");
        OperatorUi::instance().tell(OperatorUi::Icon::Warning, QStringLiteral("Aviso"), texto);
        throw platform::SilentAbort(texto.toStdString());
    }
    // A port of its own keeps ComPortBalanca valid until SetarConfiguracaoBalanca() points it at
    // an entry of the scale list. ComPortBalanca never owns the port it points to.
    ComPortBalancaAvulsa = std::make_unique<platform::SerialPort>();
    ComPortBalanca = ComPortBalancaAvulsa.get();
    DataPacketBalanca = std::make_unique<platform::PacketSplitter>();
    QObject::connect(DataPacketBalanca.get(), &platform::PacketSplitter::packetReceived, &janela,
                     &TF_ProducaoAutomatizada::DataPacketBalancaPacket);
    // Created for serial scales too, because SetarConfiguracaoBalanca() uses this socket in both
    // cases: to close it or to test whether it is active.
    ssClientBalanca = std::make_unique<platform::ClientSocket>();
    QObject::connect(ssClientBalanca.get(), &QIODevice::readyRead, &janela,
                     [&janela, s = ssClientBalanca.get()] { janela.ssClientBalancaRead(s->readAll()); });
    objBalanca = std::make_unique<TBalanca>();
    parametrizado = true;
    parametroPeriferico = CarregarParametrizacaoPeriferico(
        empresa, estacao, qint32(balanca.fieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
    if (parametroPeriferico.TerminalSemPortaSerial != 0) {
        const QString texto = QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.");
        OperatorUi::instance().tell(OperatorUi::Icon::Warning, QStringLiteral("Aviso"), texto);
        throw platform::SilentAbort(texto.toStdString());
    }
    // The order matters: a serial scale takes its port from this list, so the list has to exist
    // before SetarConfiguracaoBalanca(). The generic decoder is also set up before the scale is
    // opened.
    CriaListaBalanca(t);
    SetarConfiguracaoLeitor();
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        SetarConfiguracaoBalancaGenerica();
    // Weighing stays off until a bar code has been accepted; until then LeituraGenerica() returns
    // at once.
    t.pesagemAtiva = false;
    SetarConfiguracaoBalanca(t);
}

void EtapasDispositivos::CriaListaBalanca(TThreadLeitura &t)
{
    // The list is built once per object. Later calls keep the same ports, which may still be open.
    if (FListaDeBalanca)
        return;
    FListaDeBalanca.emplace();
    TF_ProducaoAutomatizada &janela = t.janela();
    janela.Q_Empresa.moveTo(janela.linhaEscolhida());
    const qint32 empresa = qint32(janela.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger());
    const QString estacao = NomeEstacao();
    platform::Query &lista = t.query(QStringLiteral("Q_ListaBalanca"));
    lista.close();
    lista.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa);
    lista.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(estacao);
    lista.open();
    // A list position counts only rows whose communication is "S" (serial) or "I" (TCP/IP), as
    // other rows add no entry. Rows S, I, S give positions 0, 1 and 2, and INDICE is looked up
    // against these positions.
    for (lista.first(); !lista.eof(); lista.next()) {
        const TParametrizacaoPeriferico item = CarregarParametrizacaoPeriferico(
            empresa, estacao, qint32(lista.fieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
        if (item.balancaComunicacao == QLatin1String("S"))
            FListaDeBalanca->push_back(std::make_unique<platform::SerialPort>());
        else if (item.balancaComunicacao == QLatin1String("I"))
            FListaDeBalanca->push_back(std::make_unique<platform::ClientSocket>());
    }
}

// Returns a plain QObject because an entry may be a serial port or a socket; the caller casts it.
// The list keeps ownership. A list not built yet is treated like an index out of range and throws.
QObject *EtapasDispositivos::ObterBalancaLista(int Index) const
{
    if (!FListaDeBalanca || Index < 0 || Index >= int(FListaDeBalanca->size()))
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
    return (*FListaDeBalanca)[size_t(Index)].get();
}

void EtapasDispositivos::SetarConfiguracaoLeitor()
{
    AbrirPortaLeitor(ComPortLeitor.get(), DataPacketLeitor.get(), parametroPeriferico);
}

void EtapasDispositivos::SetarConfiguracaoBalancaGenerica()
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
    b.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    b.setTamanhoBuffer(qint16(p.TamanhoBuffer));
    b.setCaracterInicioString(p.CaracterInicio);
}

// Makes the configured scale the active one and closes the other kind of connection. It reads
// INDICE from the current row of Q_Balanca, so VerificarPerifericos() must have opened that query
// before. Communication other than "S" or "I" opens nothing.
void EtapasDispositivos::SetarConfiguracaoBalanca(TThreadLeitura &t)
{
    platform::Query &balanca = t.query(QStringLiteral("Q_Balanca"));
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
        FecharPorta(ssClientBalanca.get());
        // The cast gives null when the list entry at that position is a socket, which means the
        // station's default scale and its list disagree.
        auto *porta = qobject_cast<platform::SerialPort *>(
            ObterBalancaLista(int(balanca.fieldByName(QStringLiteral("INDICE")).asInteger())));
        if (!porta)
            throw std::runtime_error("A balança padrão da estação é serial, mas sua porta na lista de balanças é TCP/IP.");
        ComPortBalanca = porta;
        // The splitter is moved to the new port and given its delimiters before the port opens, so
        // the first bytes are already cut into packets correctly.
        DataPacketBalanca->setDevice(ComPortBalanca);
        DataPacketBalanca->setStartString(caracter(parametroPeriferico.CaracterInicio));
        DataPacketBalanca->setStopString(caracter(parametroPeriferico.CaracterFim));
        // The port belongs to the lasting list and may be open from an earlier setup; it is closed
        // so that it opens with the current parameters.
        if (ComPortBalanca->isOpen())
            ComPortBalanca->close();
        AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
        // The item id is filled in before the parameters are handed to the port detection below.
        parametroPeriferico.id_parametro_balanca_item =
            balanca.fieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).value();
        DetectarPortaSerialBalanca(parametroPeriferico, ComPortBalanca);
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I") && !ssClientBalanca->isActive()) {
        FecharPorta(ComPortBalanca);
        AbrirPortaBalanca(ssClientBalanca.get(), parametroPeriferico);
        VerificarConexaoSocket(ssClientBalanca.get());
    }
}

// Decodes one scale message and returns the weight as text, also leaving it in t.Peso_Gravar. An
// empty result means no weight: weighing is off or the decoder threw. The field is zeroed first,
// so a failed decode does not leave the previous box's weight there.
QString EtapasDispositivos::LeituraGenerica(TThreadLeitura &t, const QString &vString)
{
    if (!t.pesagemAtiva)
        return {};
    t.Peso_Gravar = 0;
    try {
        if (parametroPeriferico.TempoEspera > 0) {
            // A pause the scale needs between turns; a stop ends it.
            const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(parametroPeriferico.TempoEspera);
            // The predicate never holds, so messages arriving meanwhile do not shorten the pause.
            t.janela().caixaPostal().waitUntil([](const QStringList &) { return false; }, t.terminatedFlag(), fim);
        }
        objBalanca->processarString(vString);
        t.Peso_Gravar = double(objBalanca->Peso());
        return platform::floatToStr(t.Peso_Gravar);
    } catch (const std::exception &e) {
        OperatorUi::instance().tell(OperatorUi::Icon::Error, QString(),
                                    QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") +
                                        QString::fromUtf8(e.what()));
        return {};
    }
}

QString EtapasDispositivos::ObtemLeitura(TThreadLeitura &t)
{
    // Conveyor suppliers take the inherited reading as it is. The others add the validation and
    // the weighing.
    if (FornecedorEsteira::ehEsteira(t.vEsteira))
        return EtapasLeitura::ObtemLeitura(t);
    return leituraSerial(t);
}

// Runs as a chain in which each step needs t.vERRO to be empty, so the first error found is the
// one that stands. On an error the bare code is still returned, without a weight, and the caller
// learns the reason from t.vERRO.
QString EtapasDispositivos::leituraSerial(TThreadLeitura &t)
{
    QString leitura = EtapasLeitura::ObtemLeitura(t);
    if (!leitura.isEmpty() && leitura != leituraSemCodigo && !t.Terminated()) {
        const QString codigo = leitura;
        // The pre-label number is the ten characters after the first nine: "1234567890000012345"
        // gives "0000012345". A code of nine characters or fewer gives an empty number and ends in
        // ERROR_0001, as does a number of all zeros.
        const QString preEtiqueta = codigo.mid(9, 10);
        if (preEtiqueta.isEmpty() || preEtiqueta == QLatin1String("0000000000"))
            t.vERRO = ERROR_0001;
        if (t.vERRO.isEmpty()) {
            platform::Query &q = t.query(QStringLiteral("Q_Aux"));
            q.close();
            q.setSql(QStringLiteral(" select pe.id_pre_etiqueta\n , pe.id_linha_producao\n , pe.amostra\n"
                                    " , pe.data_coleta_amostra\n   from zarvo_pcp.pre_Etiqueta pe\n"
                                    " where  pe.id_pre_etiqueta    = :id_pre_etiqueta"));
            q.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(platform::strToFloatDef(preEtiqueta, 0));
            q.open();
            if (q.eof())
                t.vERRO = ERROR_0004;
            else
                t.vLinhaProducao = qint32(q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger());
        }
        if (t.vERRO.isEmpty()) {
            // The line comes from the pre-label, not from the window's choice. Its row sets the
            // weighing time and the label options for this box, and without a row the reading ends
            // in ERROR_0014.
            platform::Query &linha = t.query(QStringLiteral("Q_LinhaProducao"));
            linha.close();
            linha.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(t.vLinhaProducao);
            linha.open();
            if (linha.eof()) {
                t.vERRO = ERROR_0014;
            } else {
                t.vLimite = qint32(linha.fieldByName(QStringLiteral("TIMEOUT_PESAGEM")).asInteger());
                t.vImprimiEtiquetaErro = qint32(linha.fieldByName(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).asInteger());
                t.vEtiquetaOP = qint32(linha.fieldByName(QStringLiteral("PRE_ETIQUETA_ID_TABELA_PCP")).asInteger());
            }
        }
        if (t.vERRO.isEmpty()) {
            // The weighing window: every new scale message is decoded and
            // the last weight counts. The wait wakes on a new message, the
            // window's end or a stop, never by polling.
            t.pesagemAtiva = true;
            t.Sincronizar();
            const bool tcp = parametroPeriferico.balancaComunicacao == QLatin1String("I");
            const auto slot = tcp ? TF_ProducaoAutomatizada::RetornossClientBalanca
                                  : TF_ProducaoAutomatizada::RetornoComPortBalanca;
            // A steady clock keeps the window's length when the system time is changed. A limit of
            // 5000 gives five seconds; zero or a negative one skips the loop, and the reading ends
            // in ERROR_0002.
            const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, t.vLimite));
            QString peso;
            QString visto;
            // The first message only has to be non-blank, so one already in the mailbox when the
            // window opens is accepted. After that only a text different from the last one counts,
            // which keeps the same message from being decoded again and again.
            bool primeira = true;
            while (!t.Terminated() && std::chrono::steady_clock::now() < fim) {
                QString mensagem;
                t.janela().caixaPostal().waitUntil(
                    [&](const QStringList &valores) {
                        mensagem = valores.value(slot);
                        return primeira ? !mensagem.trimmed().isEmpty() : mensagem != visto;
                    },
                    t.terminatedFlag(), fim);
                // The wait also returns at the window's end or on a stop, with the text already
                // handled; the loop condition then ends the loop.
                if (mensagem == visto && !primeira)
                    continue;
                visto = mensagem;
                if (tcp) {
                    primeira = false;
                    objBalanca->setUltimaLeituraBalanca(QDateTime::currentDateTime());
                    // TCP/IP data reaches the mailbox without going through the packet splitter,
                    // so the decoder builds the frame first. While it returns an empty one, the
                    // weight found before is kept.
                    const QString quadro = objBalanca->geraStringLeitura(mensagem);
                    if (!quadro.isEmpty())
                        peso = LeituraGenerica(t, quadro);
                } else if (!mensagem.trimmed().isEmpty()) {
                    primeira = false;
                    peso = LeituraGenerica(t, mensagem.trimmed());
                }
            }
            // A stop is not a weighing error, so neither the error nor the weight is set.
            if (!t.Terminated()) {
                if (peso.isEmpty()) {
                    t.vERRO = ERROR_0002;
                } else {
                    // The weight is multiplied by 1000 and written with a "g": a weight of 12.5
                    // appends "12500g" to the code.
                    leitura = codigo + platform::floatToStr(platform::strToFloatDef(peso, 0) * 1000) + QStringLiteral("g");
                }
            }
            t.pesagemAtiva = false;
        }
    }
    // Reached by rejected and empty readings too, so what the devices sent in the meantime is not
    // left in the port buffers for the next box.
    limpaBuffersSeriais();
    return t.Terminated() ? QString() : leitura;
}

void EtapasDispositivos::limpaBuffersSeriais()
{
    // The ports live in the window's thread: clear them there.
    for (platform::SerialPort *porta : {ComPortLeitor.get(), ComPortBalanca}) {
        if (!porta)
            continue;
        // Queued, so the reading thread does not wait for the window's thread. By the time the
        // call runs the port may have been closed, which is why it is tested there and not here.
        QMetaObject::invokeMethod(porta, [p = QPointer<platform::SerialPort>(porta)] {
            if (p && p->isOpen())
                p->clear();
        }, Qt::QueuedConnection);
    }
}

// Listens for the conveyor to connect, passes what it sends to the window and carries the window's
// answers back. A failure to listen is told to the operator but does not throw, so the preparation
// ends normally without a listening port.
void EtapasDispositivos::abreServidor(TThreadLeitura &t, const QString &fornecedor)
{
    TF_ProducaoAutomatizada &janela = t.janela();
    ssServerAutomatizacao = std::make_unique<QTcpServer>();
    QTcpServer *servidor = ssServerAutomatizacao.get();
    QObject::connect(servidor, &QTcpServer::newConnection, servidor, [this, servidor, &janela] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *cliente = servidor->nextPendingConnection()) {
            m_clientes.emplace_back(cliente);
            QObject::connect(cliente, &QIODevice::readyRead, &janela,
                             [&janela, cliente] { janela.ssServerAutomatizacaoClientRead(cliente->readAll()); });
            // The socket deletes itself once disconnected. Its entry in m_clientes is a guarded
            // pointer that turns null then, and respondeAutomacao() skips it.
            QObject::connect(cliente, &QAbstractSocket::disconnected, cliente, &QObject::deleteLater);
        }
    });
    // The server as context object makes the answers run in its thread, where the client sockets
    // are used. The connection is kept so that it can be cut before the server is closed.
    m_respostas = QObject::connect(&janela, &TF_ProducaoAutomatizada::respostaAutomacao, servidor,
                                   [this](const QString &texto) { respondeAutomacao(texto); });
    platform::Query &linha = t.query(QStringLiteral("Q_LinhaProducao"));
    platform::Query &todas = fornecedor == FornecedorEsteira::Torfresma ? janela.Q_ValidaTodasLinhasTorfresma
                                                     : janela.Q_ValidaTodasLinhasWRAutomacao;
    // For "TODAS" the port comes from the current row of the supplier's own list, otherwise from
    // the chosen line.
    platform::Query &origem = janela.textoLinha() == QLatin1String("TODAS") ? todas : linha;
    // Without a row the port is 0, which lets the system pick a free one; the log line below
    // therefore shows the port actually in use.
    const auto porta = origem.eof() ? 0 : quint16(origem.fieldByName(QStringLiteral("PORT_AUTOMATIZACAO")).asInteger());
    if (!servidor->listen(QHostAddress::Any, porta)) {
        OperatorUi::instance().tell(OperatorUi::Icon::Warning, advertencia,
                                    QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                                        servidor->errorString());
        return;
    }
    qCInfo(lcDispositivos) << "listening for the conveyor on port" << servidor->serverPort();
}

// Here the program connects to the conveyor instead of waiting for it. A socket still unconnected
// right after the attempt is told to the operator, but nothing is thrown and
// VerificarConexaoSocket() is called either way.
void EtapasDispositivos::abreClienteAplipack(TThreadLeitura &t)
{
    TF_ProducaoAutomatizada &janela = t.janela();
    ssClientAutomatizacao = std::make_unique<platform::ClientSocket>();
    platform::ClientSocket *cliente = ssClientAutomatizacao.get();
    QObject::connect(cliente, &QIODevice::readyRead, &janela,
                     [&janela, cliente] { janela.ssClientAutomatizacaoRead(cliente->readAll()); });
    platform::Query &linha = t.query(QStringLiteral("Q_LinhaProducao"));
    platform::Query &origem = janela.textoLinha() == QLatin1String("TODAS") ? janela.Q_ValidaTodasLinhasAplipack : linha;
    const QString host = origem.eof() ? QString() : origem.fieldByName(QStringLiteral("HOST_AUTOMATIZACAO")).asString();
    const auto porta = origem.eof() ? 0 : quint16(origem.fieldByName(QStringLiteral("PORT_AUTOMATIZACAO")).asInteger());
    cliente->connectToHost(host, porta);
    if (cliente->state() == QAbstractSocket::UnconnectedState) {
        OperatorUi::instance().tell(OperatorUi::Icon::Warning, advertencia,
                                    QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                                        cliente->errorString());
    }
    VerificarConexaoSocket(cliente);
}

void EtapasDispositivos::respondeAutomacao(const QString &texto)
{
    // The first connection still open gets the answer, as 8-bit text with no
    // line end; with nobody connected the answer is dropped.
    for (const QPointer<QTcpSocket> &cliente : m_clientes) {
        if (cliente && cliente->state() == QAbstractSocket::ConnectedState) {
            cliente->write(platform::AnsiCodePage::fromUnicode(texto));
            cliente->flush();
            return;
        }
    }
    qCInfo(lcDispositivos) << "no conveyor connected; answer dropped:" << texto;
}

// Weighing goes off and the answers are cut before the devices close, so nothing is decoded or
// sent during the shutdown. Which pointers are set depends on the supplier; those of devices never
// created are passed as null. The objects are closed here, not destroyed.
void EtapasDispositivos::Finaliza(TThreadLeitura &t)
{
    t.pesagemAtiva = false;
    QObject::disconnect(m_respostas);
    FecharPorta(ComPortLeitor.get());
    FecharPorta(ComPortBalanca);
    FecharPorta(ssClientBalanca.get());
    FecharPorta(ssClientAutomatizacao.get());
    FecharPorta(ssServerAutomatizacao.get());
}
