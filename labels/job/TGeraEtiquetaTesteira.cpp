/*
 * Runs a label job label by label: numbers the box, validates it, records its entry, prints it and
 * refreshes the caller's screen, as the request's switches ask. The steps share the job's own copy
 * of the request, the validity flag and the entry recorder. Their order matters: recording needs
 * the number and the validation result, and printing starts only after the entry was concluded. An
 * Interrompe or an uncaught exception ends the whole job, while a printing step that returns false
 * fails only its own label. Messages raised while an entry is open are queued and shown later.
 */
#include "labels/job/TGeraEtiquetaTesteira.h"

#include "labels/job/ExecucaoPrincipal.h"
#include "labels/job/MensagemPadrao.h"
#include "labels/job/TFixCriticalSection.h"
#include "labels/job/TrabalhadorEtiqueta.h"
#include "labels/layouts/CatalogoParametrosEtiqueta.h"
#include "labels/layouts/EtiquetaZPL.h"
#include "labels/layouts/LayoutListaCampos.h"
#include "labels/printers/PortaImpressora.h"
#include "labels/printers/SpoolerCups.h"
#include "labels/validation/ValidacaoEtiqueta.h"
#include "peripherals/DiretorioTemporario.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Variants.h"
#include "recording/EntradaEtiqueta.h"
#include "recording/NumeracaoCaixa.h"
#include "session/CommonRoutines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcJob, "quorvant.labels.job", QtInfoMsg)

namespace {

// Where field-list label files pass: private to the user, like every local
// file of the plug-in.
QString pastaEtiquetas()
{
    // The folder name is appended as it stands, so DiretorioTemporario() has to end in a
    // separator. The exception below is raised inside ImprimirEtiquetaListaCampos's try, where it
    // cancels the label's entry like other production errors.
    const QString pasta = DiretorioTemporario() + QStringLiteral("ZARVO/");
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return pasta;
}

QString textoId(double id)
{
    return platform::floatToStr(id);
}

} // namespace

std::shared_future<void> TGeraEtiquetaTesteira::CriarEtq(TEtiqueta etq, bool etqInterna, std::stop_token parada)
{
    // The constructor runs in the creator's thread, so etq is already moved into the job when this
    // returns. Only Execute runs in the new thread.
    std::unique_ptr<TGeraEtiquetaTesteira> job(new TGeraEtiquetaTesteira(std::move(etq), etqInterna, parada));
    // The thread owns the job from here on and frees it when Execute ends.
    // A wait on an async future joins the thread: it returns only once the
    // thread is gone, its thread-local connections dropped, so a creator may
    // drop the database or end the process right after it.
    return std::async(std::launch::async,
                      [job = std::move(job)]() mutable {
                          job->Execute();
                          // Frees the job here, in its own thread, instead of leaving it to
                          // whenever the future's state lets go of the lambda.
                          job.reset();
                      })
        .share();
}

std::shared_future<void> TGeraEtiquetaTesteira::CriarEtq(TEtiqueta etq, bool etqInterna, std::stop_token parada,
                                                         TrabalhadorEtiqueta &trabalhador)
{
    // A shared_ptr rather than a unique_ptr keeps the task's lambda copyable; the job still has
    // one owner once it is moved into the task.
    std::shared_ptr<TGeraEtiquetaTesteira> job(new TGeraEtiquetaTesteira(std::move(etq), etqInterna, parada));
    // The future is taken before the job is queued: afterwards the worker may run and free the job
    // at once. The shared state outlives the promise inside the job, so the returned future stays
    // valid.
    std::shared_future<void> terminado = job->m_terminado.get_future().share();
    // The worker's task owns the job and frees it when Execute ends.
    trabalhador.executa([job = std::move(job)]() mutable {
        job->Execute();
        job.reset();
    });
    return terminado;
}

// An internal-label job makes a single pass, whatever quantity was asked. With etqInterna and
// qtdEtiquetas 12, quantidadeEtiquetasInternas becomes 12, the loop count becomes 1, and the 12
// reaches the layout through the parameter catalogue. For other jobs the fields that concern
// internal labels are cleared, so values left in the request have no effect.
TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(TEtiqueta etq, bool etqInterna, std::stop_token parada)
    : etiqueta(std::move(etq)), m_parada(std::move(parada))
{
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais.clear();
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
    m_registro = std::make_unique<EntradaEtiqueta>(dataBaseNameThread);
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;

// Body of the job. Interrompe is not a std::exception and has its own empty handler, because
// whoever throws it has already told the operator. The closing order is fixed: end the entry and
// connection, release the label lock, then fulfil the promise, so a creator woken by the promise
// finds both already released.
void TGeraEtiquetaTesteira::Execute()
{
    QThread::currentThread()->setObjectName(QStringLiteral("TGeraEtiquetaTesteira"));
    // Deferred, because only jobs that print to a port take the lock. It is held through the
    // screen refreshes too, so a slow refresh delays the other port jobs.
    std::unique_lock<TFixCriticalSection> trava(TFixCriticalSection::instancia(), std::defer_lock);
    if (!etiqueta.usaSpoolImpressora)
        trava.lock();
    try {
        PrepararExecucao();
        for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
            // A stop is looked at between labels only: a label already begun goes through its
            // remaining steps.
            if (m_parada.stop_requested())
                break;
            if (!ProduzirEtiqueta())
                break;
        }
    } catch (const Interrompe &) {
    } catch (const std::exception &e) {
        // What a step raised ends the job; the operator was told where the
        // step had something to say.
        qCWarning(lcJob) << "label job of box" << etiqueta.numeroCaixa << "ended on:" << e.what();
    }
    EncerrarExecucao();
    if (trava.owns_lock())
        trava.unlock();
    // A worker's creator waits on this; a job on its own thread is waited on
    // through the thread's end.
    m_terminado.set_value();
}

// Takes one label through its steps and returns whether the job should go on. An invalid label is
// neither recorded nor printed, but the loop continues with the next one, except for raw-material
// return labels, where it ends the job. A label that failed to print does not end the job either.
bool TGeraEtiquetaTesteira::ProduzirEtiqueta()
{
    ++etiqueta.iteracaoEtiquetas;
    // A number supplied by the creator serves the first label only. With qtdEtiquetas 3 and
    // numeroCaixa "123", label 1 keeps "123" and labels 2 and 3 each draw a new one. "ISENTO", in
    // any case, is kept on all of them.
    if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
        (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa = NovoNumeroCaixa();
    validouEtq = true;
    if (etiqueta.validaTesteira) {
        ValidarEtiqueta();
        if (etiqueta.etiquetaRetornoMateriaPrima) {
            etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
            etiqueta.qtdeEtiquetaRetorno -= 1;
            if (!validouEtq)
                return false;
        }
    }
    RegistrarEntrada();
    bool impressa = true;
    if (validouEtq && etiqueta.imprimeTesteira)
        impressa = ImprimirEtiquetas();
    if (etiqueta.tela)
        AtualizarTela(impressa);
    etiqueta.retornoValidacaoTesteira = validouEtq && impressa;
    return true;
}

// Records the label in dependency order: the box first, since it sets the id that the slaughter
// lots are linked to, then the lots, then the shelf. ConcluirEntrada is called even when no entry
// was started, and also shows the queued messages.
void TGeraEtiquetaTesteira::RegistrarEntrada()
{
    m_registro->NovaEtiqueta();
    // An entry is started only when some step below will write. A job that only prints, or whose
    // slaughter lots went to an earlier label, starts none.
    if (validouEtq && (etiqueta.geraLoteEntrada || etiqueta.atualizaPrateleira ||
                       (etiqueta.atualizaLoteAbate == 1 && !etiqueta.listaLoteAbate.isEmpty())))
        m_registro->Inicia();
    if (validouEtq && etiqueta.geraLoteEntrada) {
        // Set before GerarLoteEntrada, because DadosEntrada copies the field into the record.
        etiqueta.producao = 1;
        GerarLoteEntrada();
    }
    if (etiqueta.atualizaLoteAbate == 1)
        GravarLoteAbate();
    if (validouEtq && etiqueta.atualizaPrateleira)
        AlocarPrateleira();
    ConcluirEntrada();
}

// Prints the main layout and, only if that succeeded, the secondary one; the label counts as
// printed when both did.
bool TGeraEtiquetaTesteira::ImprimirEtiquetas()
{
    // Marked 1 ahead of printing and set back to 0 below when the label is reported as not
    // printed.
    if (etiqueta.seta2ViaImpressa)
        MarcaSegundaVia(1);
    // Both texts are cleared so that InformarImpressao reports only what this label's printing
    // said, not a message left by validation, recording or an earlier label.
    m_ultimaMensagem.clear();
    m_avisoFila.clear();
    // A ZPL label that does not come out undoes nothing: the box stays
    // recorded and a second copy prints it. A field-list label cancels its
    // entry where it failed.
    const bool impressa = ImprimirEtiqueta(false) && ImprimirEtiqueta(true);
    InformarImpressao(impressa);
    if (!impressa && etiqueta.seta2ViaImpressa)
        MarcaSegundaVia(0);
    return impressa;
}

// Refreshes the caller's screen, one main-thread step at a time, after a label that failed as well
// as after a printed one. The caller checks that etiqueta.tela is set; nothing here does.
void TGeraEtiquetaTesteira::AtualizarTela(bool impressa)
{
    const auto tela = etiqueta.tela;
    const QString status =
        QStringLiteral("Etiquetas Impressas: %1 de %2").arg(etiqueta.iteracaoEtiquetas).arg(etiqueta.qtdEtiquetas);
    ExecucaoPrincipal::executa(
        [tela, status] {
            tela->AvancarBarraProgressao();
            tela->AtualizarStatusImpressas(status);
            tela->AtualizarRastreabilidade();
            tela->AtualizarResumo();
        },
        m_parada);
    bool pallet = true;
    ExecucaoPrincipal::executa([tela, &pallet] { pallet = tela->AtualizarPallet(); }, m_parada);
    if (!pallet)
        MostrarMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
    naTela(&TelaEtiqueta::AtualizarSaldoProducao);
    if (validouEtq && impressa && tela->temConfirmaPesagem()) {
        naTela(&TelaEtiqueta::MostrarConfirmaPesagem);
        // Keeps the confirmation on screen for 800 ms. The sleep is in the job's thread, so the
        // main thread goes on painting meanwhile.
        QThread::msleep(800);
        naTela(&TelaEtiqueta::OcultarConfirmaPesagem);
    }
}

// Runs after each ending of the loop, be it completion, a stop or an exception. A failed rollback
// is only logged, so the queued messages are still shown and the connection is still closed.
void TGeraEtiquetaTesteira::EncerrarExecucao()
{
    // An entry still open goes: a step ended the job before it was kept.
    try {
        m_registro->NovaEtiqueta();
    } catch (const std::exception &e) {
        qCWarning(lcJob) << "entry of box" << etiqueta.numeroCaixa << "not rolled back:" << e.what();
    }
    MostrarMensagensAdiadas();
    // The connection goes before the end is reported: the creator may drop
    // the database as soon as it sees the job end. A worker's stays open
    // until the worker ends.
    if (!TrabalhadorEtiqueta::mantemConexao(dataBaseNameThread))
        if (platform::Database *db = platform::Database::find(dataBaseNameThread))
            db->close();
}

void TGeraEtiquetaTesteira::PrepararExecucao()
{
    etiqueta.iteracaoEtiquetas = 0;
    if (etiqueta.tela) {
        const auto tela = etiqueta.tela;
        const QString status = QStringLiteral("Etiquetas : 1 de %1").arg(etiqueta.qtdEtiquetas);
        ExecucaoPrincipal::executa([tela, status] { tela->IniciarStatus(status); }, m_parada);
    }
    // A quantity of zero or less means one label. The progress bar below is set up after this, so
    // its maximum is at least 1.
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    if (etiqueta.tela) {
        const auto tela = etiqueta.tela;
        const int maximo = etiqueta.qtdEtiquetas;
        ExecucaoPrincipal::executa([tela, maximo] { tela->IniciarBarraProgressao(maximo); }, m_parada);
    }
}

// Runs a TelaEtiqueta method without arguments in the main thread. The lambda holds its own
// shared_ptr, so the screen object lives until a queued step is done with it, even if the job has
// stopped waiting. Needs etiqueta.tela to be set.
void TGeraEtiquetaTesteira::naTela(void (TelaEtiqueta::*passo)())
{
    const auto tela = etiqueta.tela;
    ExecucaoPrincipal::executa([tela, passo] { (tela.get()->*passo)(); }, m_parada);
}

// The line's rule on the job's alias; a factory code that cannot be read
// leaves codigoFabricaCodBar as it was.
QString TGeraEtiquetaTesteira::NovoNumeroCaixa()
{
    // Created by the first label that needs a number and kept for the job's later ones. A job of
    // one label that arrives numbered never creates it.
    if (!m_numeracao)
        m_numeracao = std::make_unique<NumeracaoCaixa>(dataBaseNameThread);
    return m_numeracao->Gera(etiqueta.idLinhaProducao, etiqueta.codigoFabricaCodBar);
}

// The validation chain and the production entry steps run for creators
// that switch them on (the line's creators do not).
void TGeraEtiquetaTesteira::ValidarEtiqueta()
{
    // Validation messages pass through MostrarMensagem, so they follow the same queueing rule as
    // those of the other steps. The result lands in validouEtq, which the recording, printing and
    // confirmation steps test.
    ValidacaoEtiqueta validacao(dataBaseNameThread, etiqueta,
                                [this](const QString &texto, int tamanho) { MostrarMensagem(texto, tamanho); });
    validouEtq = validacao.ValidarEtiqueta();
}

// Copies the request's current values into the record the entry recorder takes. It is built anew
// at each call, since numeroCaixa and producao change while the job runs; call it only after both
// are settled for the label.
DadosEntradaEtiqueta TGeraEtiquetaTesteira::DadosEntrada() const
{
    DadosEntradaEtiqueta d;
    d.numeroCaixa = etiqueta.numeroCaixa;
    d.dataProducao = etiqueta.dataProducao;
    d.sequencialProduto = etiqueta.sequencialProduto;
    d.pesoLiquido = etiqueta.pesoLiquido;
    d.tipoMovimento = etiqueta.tipoMovimento;
    d.especieMovimento = etiqueta.especieMovimento;
    d.idParametroLote = etiqueta.idParametroLote;
    d.dataValidade = etiqueta.dataValidade;
    d.qtdPC = etiqueta.qtdPC;
    d.tipoEmbalagem = etiqueta.tipoEmbalagem;
    d.tara = etiqueta.tara;
    d.reimpressao = etiqueta.reimpressao;
    d.producao = etiqueta.producao;
    d.reprocessamento = etiqueta.reprocessamento;
    d.taraEmbalagem = etiqueta.taraEmbalagem;
    d.taraCaixa = etiqueta.taraCaixa;
    d.idTabelaPcp = etiqueta.idTabelaPcp;
    d.idIdioma = etiqueta.idIdioma;
    d.idItemTabelaPcp = etiqueta.idItemTabelaPcp;
    d.dataImpressa = etiqueta.dataImpressa;
    d.dataAbate = etiqueta.dataAbate;
    d.idLoteAnteriorRep = etiqueta.idLoteAnteriorRep;
    d.dataCongelamento = etiqueta.dataCongelamento;
    d.sexo = etiqueta.sexo;
    d.codigoSif = etiqueta.codigoSif;
    d.idLocalProducao = etiqueta.idLocalProducao;
    d.idLinhaProducao = etiqueta.idLinhaProducao;
    d.idOrdemVenda = etiqueta.idOrdemVenda;
    d.sequencialPedido = etiqueta.sequencialPedido;
    d.idPallet = etiqueta.idPallet;
    d.nomeTerminal = etiqueta.nomeTerminal;
    d.pesoPadraoReal = etiqueta.pesoPadraoReal;
    d.idProcesso = etiqueta.idProcesso;
    d.agruparProcesso = etiqueta.agruparProcesso;
    d.utilizaProcessoProducao = etiqueta.utilizaProcessoProducao;
    d.qtdeVara = etiqueta.qtdeVara;
    d.idRecipienteIndustrial = etiqueta.idRecipienteIndustrial;
    d.taraTotalVara = etiqueta.taraTotalVara;
    d.pesoRecipiente = etiqueta.pesoRecipiente;
    d.idRecepcaoOrigem = etiqueta.idRecepcaoOrigem;
    d.idRastreioOrigem = etiqueta.idRastreioOrigem;
    d.etiquetasInternas = etiqueta.Q_EtiquetaInterna;
    d.geraProducaoAutomatica = etiqueta.geraProducaoAutomatica;
    d.PreEtiquetaID = etiqueta.PreEtiquetaID;
    d.PreEtiquetasLeitura = etiqueta.PreEtiquetasLeitura;
    d.PreEtiquetaQtdePecas = etiqueta.PreEtiquetaQtdePecas;
    return d;
}

// The entry is kept before its label goes to the printer, so that no lock
// of the database waits on a device. An entry that cannot be kept is gone:
// the operator is told, its reason recorded, and the job ends unprinted.
void TGeraEtiquetaTesteira::ConcluirEntrada()
{
    try {
        m_registro->Conclui();
    } catch (const std::exception &e) {
        const QString mensagem =
            QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") + QString::fromUtf8(e.what());
        qCWarning(lcJob) << "entry of box" << etiqueta.numeroCaixa << "not committed:" << e.what();
        // The reason is recorded only when this job creates boxes and an id was drawn, since the
        // record is filed under that id. A failure to record it is logged and goes no further, so
        // the operator still gets the message below.
        if (etiqueta.geraLoteEntrada && !etiqueta.idLoteEntradaGerado.isNull()) {
            try {
                m_registro->RegistraNaoGravada(DadosEntrada(), etiqueta.idLoteEntradaGerado,
                                               QStringLiteral("05-") + mensagem);
            } catch (const std::exception &r) {
                qCWarning(lcJob) << "reason of box" << etiqueta.numeroCaixa << "not recorded:" << r.what();
            }
        }
        MostrarMensagem(mensagem, 12);
        MostrarMensagensAdiadas();
        throw Interrompe{};
    }
    MostrarMensagensAdiadas();
}

// Shows the queued messages in the order they were raised. The list is emptied before the first is
// shown, so calling this again, as several paths do, repeats nothing.
void TGeraEtiquetaTesteira::MostrarMensagensAdiadas()
{
    const auto mensagens = std::exchange(m_mensagensAdiadas, {});
    for (const auto &[texto, tamanho] : mensagens)
        MostrarMensagemPadrao(texto, tamanho, true);
}

// Draws the box's id and writes its record. A failure in either goes to FalhaEntrada, which does
// not return, so the steps that follow can count on idLoteEntradaGerado being set.
void TGeraEtiquetaTesteira::GerarLoteEntrada()
{
    if (!validouEtq)
        return;
    // The label's own id comes first: a failure of any step of this entry,
    // the draw included, cancels no earlier label's box.
    etiqueta.idLoteEntradaGerado = QVariant();
    m_registro->MarcaEtapa();
    try {
        const double id = m_registro->NovoId();
        // Stored before Grava, so that if the write fails, CancelarLoteEntrada passes on the id of
        // this very box.
        etiqueta.idLoteEntradaGerado = id;
        m_registro->Grava(DadosEntrada(), id);
    } catch (const std::exception &e) {
        FalhaEntrada(QStringLiteral("05-"), e);
    }
}

// A failed entry step: the operator is told, the label's entry undone and
// the job ends.
void TGeraEtiquetaTesteira::FalhaEntrada(const QString &codigo, const std::exception &e)
{
    const QString mensagem = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") + QString::fromUtf8(e.what());
    // Comes before the cancellation: with the entry open the message is queued, and
    // CancelarLoteEntrada shows it once the entry is cancelled.
    MostrarMensagem(mensagem, 12);
    CancelarLoteEntrada(codigo + mensagem);
    throw Interrompe{};
}

// Links the slaughter lots to the box that GerarLoteEntrada has just recorded, so it must run
// after it.
void TGeraEtiquetaTesteira::GravarLoteAbate()
{
    // An invalid label records nothing: its lots wait for the first label
    // of the job that is recorded.
    if (!validouEtq || etiqueta.listaLoteAbate.isEmpty())
        return;
    // Takes the list and leaves it empty, so the lots are linked once per job. With three valid
    // labels and two lots, label 1 gets both links and labels 2 and 3 return early above.
    const QList<TLoteAbate> lotes = std::exchange(etiqueta.listaLoteAbate, {});
    QList<QPair<QVariant, QVariant>> pares;
    for (const TLoteAbate &lote : lotes)
        pares.append({lote.idLoteAbate, lote.quantidadePeca});
    m_registro->MarcaEtapa();
    try {
        m_registro->GravaLotesAbate(etiqueta.idLoteEntradaGerado, pares);
    } catch (const std::exception &e) {
        FalhaEntrada(QStringLiteral("06-"), e);
    }
}

// Allocates a shelf for types "P" and "A", compared without surrounding blanks and in upper case,
// so " p " counts as "P". Another type has nothing to allocate and is a success. A failure cancels
// the entry and returns false instead of throwing Interrompe.
bool TGeraEtiquetaTesteira::AlocarPrateleira()
{
    const QString tipo = etiqueta.tipoPrateleira.trimmed().toUpper();
    if (tipo != QLatin1String("P") && tipo != QLatin1String("A"))
        return true;
    m_registro->MarcaEtapa();
    try {
        m_registro->AlocaPrateleira(tipo, etiqueta.sequencialProduto, etiqueta.numeroCaixa);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcJob) << "shelf of box" << etiqueta.numeroCaixa << e.what();
        CancelarLoteEntrada(QStringLiteral("01-") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TGeraEtiquetaTesteira::AtualizarRegistroAbate()
{
    m_registro->MarcaRegistroAbate(etiqueta.cracha, etiqueta.dataAbate, etiqueta.codigoEmpresa,
                                   etiqueta.seta2ViaImpressa);
}

// Undoes the current label's entry. motivo begins with the code of the step that failed: 01 shelf,
// 02 layout without content, 03 error while producing the label, 04 sending, 05 box record, 06
// slaughter lots. It can be called twice for one label, as when a layout yields nothing and the
// sending step then finds no file.
void TGeraEtiquetaTesteira::CancelarLoteEntrada(const QString &motivo)
{
    CancelamentoEntrada c;
    c.motivo = motivo;
    c.idLoteEntrada = etiqueta.idLoteEntradaGerado;
    c.atualizaPrateleira = etiqueta.atualizaPrateleira;
    c.geraLoteEntrada = etiqueta.geraLoteEntrada;
    c.reprocessamento = etiqueta.reprocessamento;
    c.idLoteAnteriorRep = etiqueta.idLoteAnteriorRep;
    // Logged only for the first cancellation, and only if the request had something to undo.
    if (!m_registro->cancelada() && (c.geraLoteEntrada || c.atualizaPrateleira || c.reprocessamento == 1))
        qCInfo(lcJob) << "cancelling the entry of box" << etiqueta.numeroCaixa << ":" << motivo;
    m_registro->Cancela(c);
    MostrarMensagensAdiadas();
}

void TGeraEtiquetaTesteira::MarcaSegundaVia(int valor)
{
    m_registro->MarcaSegundaVia(etiqueta.numeroCaixa, valor, etiqueta.idLoteEntrada, etiqueta.idMotivoSegundaVia,
                                etiqueta.nomeTerminal);
}

// Reports the label's outcome to the creator, in the job's thread. Failure is tested first: if the
// main layout was queued with a notice and the secondary one failed, the outcome is Falhou, not
// NaFila.
void TGeraEtiquetaTesteira::InformarImpressao(bool impressa)
{
    if (!etiqueta.aoImprimir)
        return;
    // What the printing step told the operator is why the label did not come out.
    if (!impressa)
        etiqueta.aoImprimir(DesfechoImpressao::Falhou,
                            m_ultimaMensagem.isEmpty() ? QStringLiteral("etiqueta não impressa") : m_ultimaMensagem);
    else if (!m_avisoFila.isEmpty())
        etiqueta.aoImprimir(DesfechoImpressao::NaFila, m_avisoFila);
    else
        etiqueta.aoImprimir(DesfechoImpressao::Impressa, QString());
}

// Handles the notice a printer queue may return for a label it accepted. An empty one means
// nothing to report; otherwise it is kept, which turns the outcome into NaFila, and shown to the
// operator.
void TGeraEtiquetaTesteira::AvisarFila(const QString &aviso, int tamanho)
{
    if (aviso.isEmpty())
        return;
    m_avisoFila = aviso;
    MostrarMensagem(aviso, tamanho);
}

// Way to the operator for the job's steps. The text is remembered even when it is queued, because
// InformarImpressao gives the last one as the reason a label failed.
void TGeraEtiquetaTesteira::MostrarMensagem(const QString &texto, int tamanho)
{
    m_ultimaMensagem = texto;
    if (m_registro->aberta()) {
        m_mensagensAdiadas.append({texto, tamanho});
        return;
    }
    MostrarMensagemPadrao(texto, tamanho, true);
}

// Prints one layout by one of two routes, chosen by NOVO_LAYOUT: 1 goes to the ZPL printer code,
// anything else, null included, to the field-list route. A layout id that is not in the table ends
// the job.
bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool Secundaria)
{
    double id = etiqueta.idLayoutImpressao;
    if (Secundaria) {
        // Having no secondary layout counts as success, or the && in ImprimirEtiquetas would fail
        // each label without one. The fraction is dropped first: 0.5 means none, 12 is printed.
        if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) <= 0)
            return true;
        id = etiqueta.idLayoutImpressaoSecundaria;
    }
    platform::Query layout(dataBaseNameThread);
    layout.setSql(QStringLiteral("select L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA,\n"
                                 "       L.SQL, L.ATIVO, NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT\n"
                                 "  from zarvo_ven.LAYOUT_EXP L\n"
                                 " where L.ID_LAYOUT_EXP = :ID_LAYOUT"));
    layout.paramByName(QStringLiteral("ID_LAYOUT")).setAsFloat(id);
    layout.open();
    if (layout.eof()) {
        MostrarMensagem(QStringLiteral("Verifique a existência do Layout Informado(%1)!").arg(textoId(id)), 20);
        throw Interrompe{};
    }
    const QString sql = layout.fieldByName(QStringLiteral("SQL")).asString();
    const QString descricao = layout.fieldByName(QStringLiteral("DESCRICAO")).asString();
    // A null ATIVO counts as active; only an explicit 0 makes the layout inactive.
    const bool ativo = layout.fieldByName(QStringLiteral("ATIVO")).isNull() ||
                       layout.fieldByName(QStringLiteral("ATIVO")).asFloat() != 0;
    if (layout.fieldByName(QStringLiteral("NOVO_LAYOUT")).asFloat() != 1)
        return ImprimirEtiquetaListaCampos(layout.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asFloat(), descricao,
                                           sql, ativo);

    bool resultado = false;
    try {
        // This query is never opened. It only parses the layout's SQL to list its parameter names,
        // in upper case, for the catalogue that supplies their values.
        platform::Query nomes(dataBaseNameThread);
        nomes.setSql(sql);
        QStringList usados;
        for (int i = 0; i < nomes.paramCount(); ++i)
            usados << nomes.param(i).name().toUpper();
        TParametrosEtiquetaList lista;
        for (TParametrosEtiqueta &p : CatalogoParametrosEtiqueta::Parametros(
                 etiqueta, CatalogoParametrosEtiqueta::Modo::ZPL, usados, quantidadeEtiquetasInternas))
            lista.Add(std::move(p));
        QString aviso;
        resultado = EtiquetaZPL::ImprimirEtiquetaZPL(lista, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao,
                                                     QString(), id, &aviso);
        AvisarFila(aviso, 20);
    } catch (const std::exception &e) {
        // The error stops here: the operator sees it, InformarImpressao passes it on as the
        // reason, and the job continues with its next label.
        MostrarMensagem(QString::fromUtf8(e.what()), 20);
        resultado = false;
    }
    etiquetaImpressa = resultado;
    return resultado;
}

// Produces a field-list label and, unless it was printed directly, sends its file and deletes it.
// Empty layouts, errors and failed sends each cancel the label's entry; a failed direct print only
// tells the operator.
bool TGeraEtiquetaTesteira::ImprimirEtiquetaListaCampos(double idLayout, const QString &descricao, const QString &sql,
                                                        bool ativo)
{
    QString arquivo;
    bool produzida = false;
    bool vazia = false;
    LayoutListaCampos campos(dataBaseNameThread, idLayout, sql);
    try {
        const QString pasta = pastaEtiquetas();
        const QString base = pasta + QStringLiteral("etiqueta_") + etiqueta.numeroCaixa;
        arquivo = base;
        // The plain name may be taken, for example because boxes without a number share
        // "etiqueta_ISENTO". A time stamp is then added to the base name, and after eleven stamped
        // attempts the label is given up.
        for (int tentativa = 0; QFile::exists(arquivo); ++tentativa) {
            if (tentativa == 11)
                throw std::runtime_error(
                    QStringLiteral("Não foi possível criar o arquivo de impressão \"%1\"!").arg(base).toStdString());
            arquivo = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
        }
        if (!ativo) {
            const QString inativo = QStringLiteral("O Layout Informado(%1) encontra-se inativo! Por favor, verifique!")
                                        .arg(textoId(idLayout));
            MostrarMensagem(inativo, 20);
            // Thrown although the operator was just told, so that an inactive layout reaches the
            // handler below and has its entry cancelled with code 03.
            throw std::runtime_error(inativo.toStdString());
        }
        switch (campos.Gera(etiqueta, arquivo)) {
        case LayoutListaCampos::Resultado::Arquivo:
            // Here the label is only a file, still to be sent below. In the next case it has
            // already gone to the printer, and the sending step is skipped.
            produzida = true;
            break;
        case LayoutListaCampos::Resultado::Direto:
            produzida = true;
            AvisarFila(campos.aviso(), 20);
            break;
        case LayoutListaCampos::Resultado::DiretoFalhou:
            // Not printed and not undone: the operator is told.
            MostrarMensagem(campos.mensagem(), 20);
            break;
        case LayoutListaCampos::Resultado::Vazio:
            vazia = true;
            CancelarLoteEntrada(QStringLiteral("02-") + campos.mensagem());
            MostrarMensagem(campos.mensagem(), 20);
            break;
        }
    } catch (const std::exception &e) {
        const QString mensagem = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
                                 textoId(idLayout) + QStringLiteral(" - ") + descricao + QStringLiteral("!\r\r") +
                                 QString::fromUtf8(e.what());
        MostrarMensagem(mensagem, 9);
        CancelarLoteEntrada(QStringLiteral("03-") + mensagem);
    }
    // A Unicode field read puts the label in direct mode, also when its
    // production then came out empty or failed: there is no file to send.
    Impressaodll = campos.direto();
    if (idLayout != 0)
        SetarDataUtilizacaoLayout(dataBaseNameThread, idLayout);
    if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !etiqueta.cracha.trimmed().isEmpty())
        AtualizarRegistroAbate();
    bool enviada = produzida;
    if (!Impressaodll) {
        // The two senders report differently: the spooler one returns 0 for success, the port one
        // returns true for failure. Both treat a missing file as a failure, so a label whose file
        // was never written ends up as not sent.
        const bool falhou = etiqueta.usaSpoolImpressora ? ImprimirArquivoSpool(arquivo, QString()) != 0
                                                        : ImprimirArquivoPorta(arquivo, etiqueta.portaImpressora);
        if (falhou) {
            CancelarLoteEntrada(QStringLiteral("04-Falha na impressão"));
            enviada = false;
        }
        if (!arquivo.isEmpty() && QFile::exists(arquivo))
            QFile::remove(arquivo);
    }
    // Back to file mode, so that this label's direct printing does not carry over to the next.
    Impressaodll = false;
    if (vazia)
        return false;
    etiquetaImpressa = enviada;
    return enviada;
}

// Sends a label file to a port or a named queue and returns true on failure, the opposite of the
// other printing methods. An existing but empty file sends nothing and is no failure.
bool TGeraEtiquetaTesteira::ImprimirArquivoPorta(const QString &Arquivo, const QString &Porta)
{
    if (Arquivo.isEmpty() || !QFile::exists(Arquivo))
        return true;
    bool falhou = false;
    QString texto;
    {
        // The enclosing block closes the file before the printer is used. A read error marks the
        // label as failed, but whatever text was read is still sent.
        QFile arquivo(Arquivo);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            MostrarMensagem(QStringLiteral("Problemas ao ler o arquivo de impressão \"%1\"!").arg(Arquivo), 20);
            falhou = true;
        } else {
            const QByteArray conteudo = arquivo.readAll();
            if (arquivo.error() != QFileDevice::NoError) {
                MostrarMensagem(QStringLiteral("Problemas ao ler o arquivo de impressão \"%1\"!").arg(Arquivo), 20);
                falhou = true;
            }
            // Lines joined without their breaks.
            texto = platform::AnsiCodePage::toUnicode(conteudo);
            // A file holding "A\r\nB\r\n" becomes "AB". A port then receives "AB\r\n", TSPRN and
            // PRN "AB\n", and GENERIC just "AB".
            texto.remove(QLatin1Char('\r'));
            texto.remove(QLatin1Char('\n'));
        }
    }
    if (texto.isEmpty())
        return falhou;
    // These names are printer queues, not devices, and get UTF-8 text; real ports below get the
    // ANSI code page. GENERIC is matched in any case, TSPRN and PRN only in capitals.
    if (Porta.toUpper() == QLatin1String("GENERIC") || Porta == QLatin1String("TSPRN") ||
        Porta == QLatin1String("PRN")) {
        SpoolerCups::Resultado r;
        if (Porta.toUpper() == QLatin1String("GENERIC")) {
            SpoolerCups::SelecionaImpressora(Porta);
            r = SpoolerCups::ImprimeRaw(QString(), texto.toUtf8(), QStringLiteral("Spooler Document Name"));
        } else {
            r = SpoolerCups::ImprimeTexto(QString(), texto.toUtf8() + '\n', QStringLiteral("Spooler Document Name"));
        }
        if (!r.ok()) {
            MostrarMensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"), 20);
            return true;
        }
        AvisarFila(r.aviso, 20);
        return falhou;
    }
    try {
        PortaImpressora porta(Porta);
        porta.abre();
        // A write failure is caught inside, so that fecha() still runs and the port is closed. The
        // outer handler then deals with failures to assign, open or close it.
        try {
            porta.escreve(platform::AnsiCodePage::fromUnicode(texto) + QByteArrayLiteral("\r\n"));
        } catch (const FalhaPorta &e) {
            qCWarning(lcJob) << "printer port" << Porta << e.what();
            MostrarMensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"), 20);
            falhou = true;
        }
        porta.fecha();
    } catch (const FalhaPorta &e) {
        qCWarning(lcJob) << "printer port" << Porta << e.what();
        switch (e.etapa()) {
        case FalhaPorta::Etapa::Atribuir:
            MostrarMensagem(QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !").arg(Porta), 20);
            break;
        case FalhaPorta::Etapa::Abrir:
            MostrarMensagem(QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(Porta), 20);
            break;
        case FalhaPorta::Etapa::Enviar:
            MostrarMensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"), 20);
            break;
        case FalhaPorta::Etapa::Fechar:
            MostrarMensagem(QStringLiteral("Problemas ao fechar a conexão com a impressora !"), 20);
            break;
        }
        falhou = true;
    }
    return falhou;
}

// Sends the file's bytes unchanged to the spooler, line breaks included, unlike the port route.
// Returns 0 when the spooler took it and a nonzero code otherwise, after telling the operator
// which stage failed.
unsigned TGeraEtiquetaTesteira::ImprimirArquivoSpool(const QString &Arquivo, const QString &Impressora)
{
    QFile arquivo(Arquivo);
    QByteArray dados;
    SpoolerCups::Resultado r;
    // A file that is missing or cannot be opened is presented as a failed transfer, so it gets its
    // message and return code from the same switch as real spooler errors.
    if (Arquivo.isEmpty() || !arquivo.open(QIODevice::ReadOnly)) {
        r.etapa = SpoolerCups::Etapa::Transferir;
        r.codigo = 2; // the file is missing
    } else {
        dados = arquivo.readAll();
        r = SpoolerCups::ImprimeRaw(Impressora, dados, QFileInfo(Arquivo).fileName());
    }
    const QString codigo = QString::number(r.codigo);
    switch (r.etapa) {
    case SpoolerCups::Etapa::Nenhuma:
        AvisarFila(r.aviso, 9);
        return 0;
    case SpoolerCups::Etapa::Abrir:
        MostrarMensagem(
            QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma "
                           "ou use impressão diretamente para porta da Impressora selecionando por exemplo "
                           "a porta \"LPT1\"!"),
            9);
        break;
    case SpoolerCups::Etapa::Adicionar:
        MostrarMensagem(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do "
                                       "Erro => ") +
                            codigo,
                        9);
        break;
    case SpoolerCups::Etapa::Transferir:
        MostrarMensagem(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo "
                                       "Técnico do Erro => ") +
                            codigo,
                        9);
        break;
    case SpoolerCups::Etapa::Escalonar:
        MostrarMensagem(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!\r\rCódigo Técnico do "
                                       "Erro => ") +
                            codigo,
                        9);
        break;
    }
    // A failure must not return 0, which the caller reads as success: a failed stage with code 0
    // returns 1, while code 2 returns 2.
    return r.codigo == 0 ? 1u : unsigned(r.codigo);
}
