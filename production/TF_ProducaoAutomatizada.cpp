#include "production/TF_ProducaoAutomatizada.h"
#include "session/FornecedorEsteira.h"

#include "platform/DateTimeFormat.h"
#include "platform/ExceptionHandler.h"
#include "production/ConsultasJanela.h"
#include "production/EtapasLeitura.h"
#include "production/TThreadLeitura.h"
#include "peripherals/Rotinas.h"
#include "production/EtapasDispositivos.h"
#include "session/CommonRoutines.h"

#include <QDateTime>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcJanela, "quorvant.production.window", QtInfoMsg)

namespace {
const QString parado = QStringLiteral("Parado");
}

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QObject *parent) : QObject(parent)
{
    Q_Empresa.setSql(ConsultasJanela::empresa());
    Q_ValidaTodasLinhasAplipack.setSql(ConsultasJanela::validaTodasLinhas(FornecedorEsteira::Aplipack));
    Q_ValidaTodasLinhasTorfresma.setSql(ConsultasJanela::validaTodasLinhas(FornecedorEsteira::Torfresma));
    Q_ValidaTodasLinhasWRAutomacao.setSql(ConsultasJanela::validaTodasLinhas(FornecedorEsteira::WRAutomacao));
    MainTable.setSql(ConsultasJanela::mainTable());
    m_novosRegistros.setSql(ConsultasJanela::mainTable(true));
    Q_Parametros.setSql(ConsultasJanela::parametros());
    Q_ParametrosProducao.setSql(ConsultasJanela::parametrosProducao());
    Q_Processo.setSql(ConsultasJanela::processo());
    Q_ParametrosPLC.setSql(ConsultasJanela::parametrosPLC());
    Q_ListError.setSql(ConsultasJanela::listError());
    m_templates.insert(QStringLiteral("Q_Aux"), QString());
    m_templates.insert(QStringLiteral("Q_LinhaProducao"), ConsultasJanela::linhaProducao());
    m_templates.insert(QStringLiteral("Q_Balanca"), ConsultasJanela::balanca());
    m_templates.insert(QStringLiteral("Q_ListaBalanca"), ConsultasJanela::listaBalanca());
    m_fabricaEtapas = [] { return std::make_unique<EtapasDispositivos>(); };
    m_timer.setInterval(intervaloTimerThread);
    connect(&m_timer, &QTimer::timeout, this, [this] { platform::ExceptionHandler::guarded([this] { TimerThreadTimer(); }); });
    FormCreate();
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    FormClose();
}

QString TF_ProducaoAutomatizada::caption() const
{
    // Translated when asked, so a language change shows at once.
    return m_captionAsuan ? tr("Produção Automática - Asuan") : tr("Produção Automática - Conexão Balança/Leitor Serial");
}

QString TF_ProducaoAutomatizada::textoLinha() const
{
    if (m_linha < 0 || m_linha >= Q_Empresa.recordCount())
        return {};
    auto &q = const_cast<platform::Query &>(Q_Empresa);
    q.moveTo(m_linha);
    return q.fieldByName(QStringLiteral("DESCRICAO")).asString();
}

double TF_ProducaoAutomatizada::idLinhaEscolhida() const
{
    if (m_linha < 0 || m_linha >= Q_Empresa.recordCount())
        return 0;
    auto &q = const_cast<platform::Query &>(Q_Empresa);
    q.moveTo(m_linha);
    return q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
}

void TF_ProducaoAutomatizada::FormShow()
{
    m_podeFechar = true;
    Q_Empresa.close();
    Q_Empresa.open();
    m_linha = Q_Empresa.isEmpty() ? -1 : 0;
    for (platform::Query *q : {&Q_ValidaTodasLinhasAplipack, &Q_ValidaTodasLinhasTorfresma, &Q_ValidaTodasLinhasWRAutomacao}) {
        q->close();
        q->open();
    }
    QString fornecedor;
    if (m_linha >= 0) {
        Q_Empresa.moveTo(m_linha);
        fornecedor = Q_Empresa.fieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString();
    }
    m_captionAsuan = fornecedor == FornecedorEsteira::Asuan;
    if (m_linha >= 0)
        Q_EmpresaAfterScroll();
    AtualizaBotaoInicio();
    m_data = DataHoraServidor().date();
    m_estacao = NomeEstacao();
    const QVariant empresa = m_linha >= 0 ? Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value() : QVariant();
    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setValue(empresa);
    Q_Parametros.open();
    Q_ParametrosProducao.close();
    Q_ParametrosProducao.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    Q_ParametrosProducao.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(m_estacao);
    Q_ParametrosProducao.open();
    AtualizaBotaoInicio();
    setEdtprogresso(QStringLiteral("Aguardando iniciar o processo..."));
    m_timer.stop();
    m_timer.setInterval(intervaloTimerThread);
    codControleConexao = 10;
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::FormClose()
{
    if (m_threadAtual) {
        if (!m_threadAtual->Terminated())
            m_threadAtual->Terminate();
        m_threadAtual = nullptr;
    }
    m_timer.stop();
    // The threads use this object until they end: wait for them here, where
    // nothing of ours has been released yet.
    for (auto &thread : m_threads) {
        thread->Terminate();
        thread->wait();
        thread->finalizaDispositivos();
    }
    m_threads.clear();
}

void TF_ProducaoAutomatizada::FormKeyDown(int key)
{
    if (key == Qt::Key_F10 && m_painelHabilitado)
        btnInicioClick();
}

void TF_ProducaoAutomatizada::escolheLinha(int row)
{
    if (row < 0 || row >= Q_Empresa.recordCount() || row == m_linha) {
        AtualizaBotaoInicio();
        return;
    }
    m_linha = row;
    Q_EmpresaAfterScroll();
    AtualizaBotaoInicio();
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll()
{
    AtualizaBotaoInicio();
    Q_Processo.close();
    Q_Processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(idLinhaEscolhida());
    Q_Processo.open();
}

void TF_ProducaoAutomatizada::setCxDateEdit1(const QDate &data)
{
    m_data = data;
    AtualizaBotaoInicio();
}

void TF_ProducaoAutomatizada::AtualizaBotaoInicio()
{
    const QString textoData = m_data.isValid() ? platform::dateToStr(m_data) : QString();
    if (!m_estacao.isEmpty() && !textoLinha().isEmpty() && !textoData.isEmpty()) {
        m_painelCor = m_botao == QLatin1String("Parar") ? corVermelha : corVerde;
        m_painelHabilitado = true;
    } else {
        m_painelCor = corCinza;
        m_painelHabilitado = false;
    }
    Q_EMIT estadoAlterado();
}

bool TF_ProducaoAutomatizada::btnInicioClick()
{
    m_erroInicio.clear();
    if (m_botao != QLatin1String("Iniciar")) {
        m_reiniciaThread = false;
        AlteraEstadoProcesso(Estado::Parada);
        return true;
    }
    try {
        iniciaThread();
    } catch (const std::exception &e) {
        m_erroInicio = QString::fromUtf8(e.what());
        qCWarning(lcJanela) << "start abandoned:" << m_erroInicio;
        platform::ExceptionHandler::handle(e);
        return false;
    }
    AlteraEstadoProcesso(Estado::Inicio);
    return true;
}

void TF_ProducaoAutomatizada::iniciaThread()
{
    auto thread = std::make_unique<TThreadLeitura>(*this, m_fabricaEtapas());
    m_threadAtual = thread.get();
    registraThread(std::move(thread));
}

void TF_ProducaoAutomatizada::registraThread(std::unique_ptr<TThreadLeitura> thread)
{
    TThreadLeitura *raw = thread.get();
    // The termination handler runs in this object's thread once the reading
    // thread has finished; the thread object goes right after it.
    connect(raw, &QThread::finished, this, [this, raw] {
        raw->finalizaDispositivos();
        ExecutarDepoisThread(raw);
        if (m_threadAtual == raw)
            m_threadAtual = nullptr;
        raw->wait();
        std::erase_if(m_threads, [raw](const auto &t) { return t.get() == raw; });
        Q_EMIT threadTerminada();
    }, Qt::QueuedConnection);
    m_threads.push_back(std::move(thread));
}

void TF_ProducaoAutomatizada::AlteraEstadoProcesso(Estado estado)
{
    if (estado == Estado::Inicio) {
        m_podeFechar = false;
        m_erroThread = false;
        m_reiniciaThread = m_reiniciaMarcado;
        setEdtprogresso(QStringLiteral("Aguardando a pesagem..."));
        m_botao = QStringLiteral("Parar");
        m_painelCor = corVermelha;
        if (m_threadAtual && m_threadAtual->vEsteira == FornecedorEsteira::Asuan)
            m_timer.start();
        if (m_threadAtual) {
            m_threadAtual->LimpaDadosLeitura();
            const QVariant rendimento = ValorConfiguracao(QStringLiteral("utiliza_rendimento"));
            m_threadAtual->utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
            m_threadAtual->idioma = 0;
            if (!m_threadAtual->isRunning() && !m_threadAtual->isFinished())
                m_threadAtual->start();
        }
        m_entradasHabilitadas = false;
    } else {
        m_podeFechar = true;
        setEdtprogresso(parado);
        m_botao = QStringLiteral("Iniciar");
        m_painelCor = corVerde;
        if (m_threadAtual) {
            const QString fornecedor = m_threadAtual->vEsteira;
            if (fornecedor == FornecedorEsteira::Asuan)
                m_timer.stop();
            // The supplier sockets and the OPC session close with the
            // thread's stages; asking it to stop is what ends them.
            if (!m_threadAtual->Terminated())
                m_threadAtual->Terminate();
            Monitoragem(QStringLiteral("Finalizando Processo"));
        }
        m_entradasHabilitadas = true;
    }
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::TimerThreadTimer()
{
    btnInicioClick();
    btnInicioClick();
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThreadLeitura *thread)
{
    // A thread replaced by a newer one (a restart) no longer speaks for the
    // window: only the current thread's end changes its state.
    if (thread != m_threadAtual && m_threadAtual)
        return;
    setEdtprogresso(parado);
    if (m_erroThread)
        AlteraEstadoProcesso(Estado::Parada);
    if (m_reiniciaThread) {
        try {
            iniciaThread();
        } catch (const std::exception &e) {
            platform::ExceptionHandler::handle(e);
            return;
        }
        AlteraEstadoProcesso(Estado::Inicio);
    }
}

namespace {

QDateTime maisNovo(platform::Query &q, QDateTime atual)
{
    for (int row = 0; row < q.recordCount(); ++row) {
        q.moveTo(row);
        const QDateTime criado = q.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime();
        if (criado.isValid() && (!atual.isValid() || criado > atual))
            atual = criado;
    }
    q.first();
    return atual;
}

} // namespace

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    MainTable.close();
    MainTable.paramByName(QStringLiteral("data_criacao")).setAsDate(m_data);
    MainTable.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(idLinhaEscolhida());
    MainTable.open();
    m_gradeData = m_data;
    m_gradeLinha = idLinhaEscolhida();
    m_gradeMaisNovo = maisNovo(MainTable, QDateTime());
    Q_EMIT gradeAtualizada();
}

void TF_ProducaoAutomatizada::atualizaGrade()
{
    if (!MainTable.isActive() || m_gradeData != m_data || m_gradeLinha != idLinhaEscolhida()) {
        btnatualizarClick();
        return;
    }
    // Rows become visible when their insert commits, a moment after the
    // server stamped them: look back two minutes past the newest row held.
    m_novosRegistros.close();
    m_novosRegistros.paramByName(QStringLiteral("data_criacao")).setAsDate(m_data);
    m_novosRegistros.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(m_gradeLinha);
    m_novosRegistros.paramByName(QStringLiteral("desde"))
        .setAsDateTime(m_gradeMaisNovo.isValid() ? m_gradeMaisNovo.addSecs(-120) : m_data.startOfDay());
    m_novosRegistros.open();
    m_gradeMaisNovo = maisNovo(m_novosRegistros, m_gradeMaisNovo);
    MainTable.mergeNewRowsByKeyDescending(m_novosRegistros, QStringLiteral("ID_PRODUCAO_AUTOMATICA"));
    m_novosRegistros.close();
    Q_EMIT gradeAtualizada();
}

void TF_ProducaoAutomatizada::Monitoragem(const QString &FMsg)
{
    if (!m_monitorar)
        return;
    const QString linha = platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:mm:ss:zzz"),
                                                   QDateTime::currentDateTime()) +
                          QStringLiteral(": ") + FMsg;
    QMetaObject::invokeMethod(this, [this, linha] {
        // A whole shift of monitoring stays readable; the oldest lines go.
        constexpr qsizetype limite = 10000;
        if (m_monitor.size() >= limite)
            m_monitor.remove(0, m_monitor.size() - limite + 1);
        m_monitor << linha;
        Q_EMIT linhaMonitor(linha);
    }, Qt::AutoConnection);
}

void TF_ProducaoAutomatizada::cbMonitorarClick(bool marcado)
{
    if (marcado && !m_monitorar)
        m_monitor.clear();
    m_monitorar = marcado;
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::limpaMonitor()
{
    m_monitor.clear();
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::setEdtprogresso(const QString &texto)
{
    if (m_status == texto)
        return;
    m_status = texto;
    Q_EMIT statusAlterado(texto);
    Q_EMIT estadoAlterado();
}

void TF_ProducaoAutomatizada::enviaResposta(const QString &texto)
{
    Q_EMIT respostaAutomacao(texto);
}

void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QByteArray &pacote)
{
    setCaixa(RetornoComPortLeitor, TextoRecebidoLeitor(pacote));
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QByteArray &pacote)
{
    setCaixa(RetornoComPortBalanca, TextoRecebidoBalanca(pacote));
}

void TF_ProducaoAutomatizada::ssClientBalancaRead(const QByteArray &dados)
{
    setCaixa(RetornossClientBalanca, TextoRecebidoSocketBalanca(dados));
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(const QByteArray &dados)
{
    setCaixa(RetornossClientAutomatizacao, TextoRecebidoSocketAutomatizacao(dados));
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(const QByteArray &dados)
{
    setCaixa(RetornossServerAutomatizacao, TextoRecebidoServidorAutomatizacao(dados));
}
