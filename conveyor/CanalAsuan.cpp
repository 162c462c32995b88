/*
 * Runs the flag handshake with a PLC through a tag client library. abre loads the tag names,
 * connects and registers the items; aoAguardar then raises the write flag, and obtem polls the
 * identifier until it reads "1" and turns the data tags into text. confirmaLeitura lowers both
 * flags in the main thread and writes slot 0 of the mailbox. obtem compares that slot's version
 * with its own count of readings taken, so the confirmation of one box is what lets the next be
 * read.
 */
#include "conveyor/CanalAsuan.h"

#include "conveyor/BibliotecaTagClient.h"
#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "platform/ui/OperatorUi.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcAsuan, "quorvant.conveyor.asuan", QtInfoMsg)

namespace {

// The 8-bit form of a name handed to the library, at most 100 characters.
QByteArray oitoBits(const QString &texto)
{
    // The cut comes before the conversion, and toLatin1 yields one byte per QChar, so the result
    // never exceeds 100 bytes.
    return texto.left(100).toLatin1();
}

// Zero, a negative number or text that is not a number (toInt gives 0) falls back to padrao, so
// the polling loop in obtem never runs without a pause.
int configuracaoMs(const char *chave, int padrao)
{
    const int ms = platform::Settings::value(QLatin1String(chave), padrao).toInt();
    return ms > 0 ? ms : padrao;
}

} // namespace

// Slot 0 counts the confirmations of taken readings (its version); queue 0
// is never fed and only serves the pauses, which a stop ends at once.
CanalAsuan::CanalAsuan() : CanalEsteira(FornecedorEsteira::Asuan, 1, 1)
{
    // -1 marks an item that was not added, the same value AdicionaItemOPC tests; the zeros of the
    // member's initialiser would look like handles.
    myitemhandle.fill(-1);
    m_timerThread.setInterval(intervaloTimerThread);
    connect(&m_timerThread, &QTimer::timeout, this, &CanalEsteira::reinicioPedido);
}

CanalAsuan::~CanalAsuan()
{
    // Does nothing when fecha or DesconectarThread has already closed the session, because the
    // connection handle is then -1.
    desconecta();
}

void CanalAsuan::abre(const ConfiguracaoCanal &configuracao)
{
    m_linhaSelecionada = configuracao.linhaSelecionada;
    m_intervaloLeituraMs = configuracaoMs("plc/poll_ms", intervaloLeituraPadraoMs);
    m_intervaloFalhaMs = configuracaoMs("plc/retry_ms", intervaloFalhaPadraoMs);
    // A flag left from an earlier session would make obtem take the first failed read for a stop
    // and return an empty reading without an error.
    m_desconectadoPelaParada = false;
    try {
        m_biblioteca = &BibliotecaTagClient::carrega(BibliotecaTagClient::arquivoConfigurado());
        platform::Query Q_ParametrosPLC;
        Q_ParametrosPLC.setSql(configuracao.sqlParametrosPLC);
        Q_ParametrosPLC.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(configuracao.codigoEmpresa);
        Q_ParametrosPLC.paramByName(QStringLiteral("estacao")).setAsString(configuracao.nomeEstacao);
        Q_ParametrosPLC.open();
        TagServer = Q_ParametrosPLC.fieldByName(QStringLiteral("PLC_TAG_SERVER")).asString();
        TagIdent = Q_ParametrosPLC.fieldByName(QStringLiteral("PLC_TAG_IDENTIFICADOR")).asString();
        TagRead = Q_ParametrosPLC.fieldByName(QStringLiteral("PLC_TAG_READ_ITEM1")).asString();
        TagWrite = Q_ParametrosPLC.fieldByName(QStringLiteral("PLC_TAG_WRITE_ITEM1")).asString();
    } catch (const std::exception &e) {
        qCWarning(lcAsuan).noquote() << "PLC tag client or tag names not loaded:" << e.what();
        registraLog(ERROR_9994, m_linhaSelecionada);
    }
    // Reached even when the block above failed: without the library the handle becomes -1, the
    // operator is warned and the line still opens.
    ConectaServidorOPC(TagServer);
    try {
        // The item index is also the slot in myitemhandle: flags at 98 and 99, data tags at 0 to
        // 31. A TagRead of "X" registers "X[0]" up to "X[31]", as the loop's end is inclusive.
        AdicionaItemOPC(TagWrite, indiceEscrita);
        AdicionaItemOPC(TagIdent, indiceIdentificador);
        for (int i = 0; i <= QtdeTagLeitura; ++i)
            AdicionaItemOPC(TagRead + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), i);
    } catch (const std::exception &e) {
        qCWarning(lcAsuan) << "read tags not registered:" << e.what();
        registraLog(ERROR_9993, m_linhaSelecionada);
    }
    // Forgets the state told in an earlier session, so that the next line emits the signal even
    // when the state is the same.
    m_plcAtivo.reset();
    informaPlc(conectado(), conectado() ? QString() : ERROR_9995);
}

void CanalAsuan::informaPlc(bool ativo, const QString &detalhe)
{
    // An empty optional equals neither true nor false, so the first call after a reset passes this
    // test.
    if (m_plcAtivo == ativo)
        return;
    m_plcAtivo = ativo;
    // AutoConnection runs the lambda at once when called from abre in the main thread and queues
    // it when called from the reading thread; the captures are copies, so they outlive the caller.
    QMetaObject::invokeMethod(
        this, [this, ativo, detalhe] { Q_EMIT dispositivoAlterado(DispositivoEsteira::Plc, ativo, detalhe); },
        Qt::AutoConnection);
}

void CanalAsuan::ConectaServidorOPC(const QString &servidor)
{
    mysvrname = oitoBits(servidor);
    mymachinename.clear();
    mygroupname.clear();
    myenablebuf = true;
    myrate = 0;
    mydeadband = 0.0f;
    if (!m_biblioteca) {
        myconnectionhandle = -1;
    } else {
        myconnectionhandle = m_biblioteca->ConnectOPC(mymachinename, mysvrname, myenablebuf);
        mygrouphandle = m_biblioteca->AddOPCGroup(myconnectionhandle, mygroupname, myrate, mydeadband);
    }
    if (myconnectionhandle == -1) {
        qCWarning(lcAsuan).noquote() << "no connection to the PLC" << servidor.left(100);
        platform::OperatorUi::instance().tell(platform::OperatorUi::Icon::Warning,
                                              QStringLiteral(".:: Advertência ::."), ERROR_9995);
    }
}

void CanalAsuan::AdicionaItemOPC(const QString &item, int indice)
{
    ++mynumselecteditems;
    // desconecta walks this list to know which slots of myitemhandle to remove; indice must lie
    // within 0 to 99.
    m_indicesAdicionados << indice;
    myitemname = oitoBits(item);
    myitemhandle[size_t(indice)] =
        m_biblioteca ? m_biblioteca->AddOPCItem(myconnectionhandle, mygrouphandle, myitemname) : -1;
    if (myitemhandle[size_t(indice)] == -1) {
        qCInfo(lcAsuan).noquote() << "PLC item not added:" << item.left(100);
        registraLog(ERROR_9996, 0);
    }
}

bool CanalAsuan::EscreveItemOPC(int indice, const QString &valor)
{
    if (!m_biblioteca)
        return false;
    QvTagValue variante{};
    variante.type = QV_TAG_STRING;
    // Leaves room for the closing zero, which is already there because variante is
    // value-initialised.
    const QByteArray texto = valor.toLatin1().left(qsizetype(sizeof variante.text) - 1);
    std::copy(texto.begin(), texto.end(), variante.text);
    return m_biblioteca->WriteOPCItem(myconnectionhandle, mygrouphandle, myitemhandle[size_t(indice)], variante) == 0;
}

void CanalAsuan::aoAguardar()
{
    EscreveItemOPC(indiceEscrita, QStringLiteral("1"));
    monitora(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1"));
}

// The confirmation of a reading returned with a text comes this way, from Sincronizar; obtem
// queues the other ones itself.
void CanalAsuan::aoSincronizar()
{
    confirmaLeitura();
}

void CanalAsuan::confirmaLeitura()
{
    EscreveItemOPC(indiceEscrita, QStringLiteral("0"));
    monitora(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0"));
    EscreveItemOPC(indiceIdentificador, QStringLiteral("0"));
    monitora(QStringLiteral("DTR: ") + TagRead + QStringLiteral(" = 0"));
    // Must come after both writes: it releases the wait at the start of obtem, which could
    // otherwise still see the old "1" and take the same box twice.
    m_caixa.setValue(0, {});
}

void CanalAsuan::confirmaLeituraSemRetorno()
{
    QMetaObject::invokeMethod(
        this, [this] { confirmaLeitura(); }, Qt::QueuedConnection);
}

void CanalAsuan::Iniciando()
{
    m_timerThread.start();
}

void CanalAsuan::Parando()
{
    m_timerThread.stop();
    // Has to run before the disconnection, which sets the handle to -1 and leaves no session to
    // write the flag through.
    if (conectado())
        EscreveItemOPC(indiceEscrita, QStringLiteral("0"));
}

void CanalAsuan::DesconectarThread()
{
    desconecta();
}

void CanalAsuan::fecha()
{
    m_timerThread.stop();
    desconecta();
}

void CanalAsuan::desconecta()
{
    const qint32 conexao = myconnectionhandle.load();
    if (conexao == -1 || !m_biblioteca)
        return;
    // The reading thread's reads now fail because of the stop, not the PLC.
    m_desconectadoPelaParada = true;
    // Goes from the inside out: removing an item needs the group and the connection, and removing
    // the group needs the connection.
    for (const int indice : std::as_const(m_indicesAdicionados))
        m_biblioteca->RemoveOPCItem(conexao, mygrouphandle, myitemhandle[size_t(indice)]);
    m_biblioteca->RemoveOPCGroup(conexao, mygrouphandle);
    m_biblioteca->DisconnectOPC(conexao);
    m_indicesAdicionados.clear();
    mynumselecteditems = 0;
    // Makes a second call return at the top and conectado() report false.
    myconnectionhandle = -1;
}

// Needs both a zero result and good quality. A value of any other type becomes an empty string,
// not a failure: for the identifier it means "not yet", for a data tag "no character".
std::optional<QString> CanalAsuan::leTag(int indice)
{
    if (!m_biblioteca)
        return std::nullopt;
    QvTagValue valor{};
    qint64 horario = 0;
    const qint32 r = m_biblioteca->ReadOPCItem(myconnectionhandle, mygrouphandle, myitemhandle[size_t(indice)], valor,
                                               horario, myquality);
    m_biblioteca->ConvertFileTimeToVBDate(horario, mytimestamp);
    if (r != 0 || myquality != QV_QUALITY_GOOD)
        return std::nullopt;
    switch (valor.type) {
    case QV_TAG_INTEGER:
        return QString::number(valor.integer);
    case QV_TAG_STRING:
        // strnlen stops at the end of the array, so a text that fills it without a closing zero is
        // still read within bounds.
        return QString::fromLatin1(valor.text, qsizetype(strnlen(valor.text, sizeof valor.text)));
    default:
        return QString();
    }
}

void CanalAsuan::pausa(const std::atomic_bool &parada, int ms)
{
    m_caixa.waitPop(0, parada, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

LeituraEsteira CanalAsuan::obtem(ConferenciaPreEtiqueta &, const std::atomic_bool &parada)
{
    // The flags of the last reading must be down before the identifier
    // means anything again: a "1" still standing is that reading's.
    quint64 confirmadas = m_caixa.version(0);
    // The ten seconds bound the whole wait, not each write. After the third reading, for example,
    // the loop waits for version 3; when time runs out, polling starts anyway.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (confirmadas < m_leiturasTomadas && !parada) {
        if (!m_caixa.waitWrite(0, confirmadas, parada, limite))
            break;
    }
    // A PLC that fails is asked again only after a while, so that its log
    // rows do not flood the log.
    if (std::exchange(m_pausaAposFalha, false))
        pausa(parada, m_intervaloFalhaMs);

    for (;;) {
        if (parada)
            return {};
        const std::optional<QString> identificador = leTag(indiceIdentificador);
        if (!identificador) {
            // A read that fails because of the stop gives an empty reading without an error, so no
            // PLC failure is reported.
            if (m_desconectadoPelaParada || parada)
                return {};
            m_pausaAposFalha = true;
            informaPlc(false, ERROR_9996);
            return {.erro = Rejeicao(9996)};
        }
        informaPlc(true, QString());
        if (*identificador == QLatin1String("1"))
            break;
        pausa(parada, m_intervaloLeituraMs);
    }

    // Each reading counted here needs one confirmation, also when its tags fail below; without it
    // the next call waits out its time limit.
    ++m_leiturasTomadas;
    QVariantList tags;
    bool falhou = false;
    for (int i = 0; i <= QtdeTagLeitura && !falhou; ++i) {
        const std::optional<QString> tag = leTag(i);
        bool numero = false;
        const int codigo = tag ? tag->toInt(&numero) : 0;
        if (!tag) {
            falhou = true;
            // Only a failed read slows the next pass; a tag with a wrong value, below, came from a
            // PLC that answers.
            m_pausaAposFalha = true;
        } else if (tag->isEmpty() || (numero && codigo == 0)) {
            // An empty tag or code 0 adds no character: "65", "0", "66" gives "AB".
            tags << QVariant();
        } else if (!numero || codigo < 0 || codigo > 255) {
            // Not a character code: the data tags cannot be trusted.
            monitora(QStringLiteral("Tag %1[%2] = %3: não é o código de um caractere").arg(TagRead).arg(i).arg(*tag));
            qCWarning(lcAsuan).noquote() << "PLC data tag" << i << "holds" << tag->left(20) << ", not a character code";
            falhou = true;
        } else {
            tags << *tag;
        }
    }
    if (falhou) {
        if (m_desconectadoPelaParada || parada)
            return {};
        confirmaLeituraSemRetorno();
        return {.erro = Rejeicao(9997)};
    }
    // The PLC holds the whole reading string; nothing is answered on a
    // connection (the flags are the answer).
    LeituraEsteira leitura{.texto = LeituraDasTags(tags)};
    // A repeat is emptied so that it takes the same path as an empty reading: rejection 1 and a
    // confirmation queued from here.
    if (repetida(leitura.texto))
        leitura.texto.clear();
    if (leitura.texto.isEmpty()) {
        leitura.erro = Rejeicao(1);
        confirmaLeituraSemRetorno();
    }
    return leitura;
}

// Checks the range again because it is public and static, and so may get tags that did not pass
// through obtem. Null and blank tags are skipped, and the bytes are decoded together at the end.
QString CanalAsuan::LeituraDasTags(const QVariantList &tags)
{
    QByteArray bytes;
    for (const QVariant &tag : tags) {
        const QString texto = platform::isNull(tag) ? QString() : tag.toString().trimmed();
        if (texto.isEmpty())
            continue;
        int codigo = 0;
        if (!platform::tryStrToInt(texto, codigo) || codigo < 0 || codigo > 255)
            throw std::runtime_error(QStringLiteral("'%1' is not a valid character code").arg(texto).toStdString());
        bytes.append(char(codigo));
    }
    return platform::AnsiCodePage::toUnicode(bytes);
}
