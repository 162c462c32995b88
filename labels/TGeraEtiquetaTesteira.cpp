/*
 * Runs a label job: for each label it takes a box number, validates, records the stock entry with
 * its slaughter lots and shelf, prints, and then commits or cancels. CriarEtq builds the job and
 * gives it to a thread of its own or to a worker, where Execute drives the steps. They share
 * etiqueta, which they read and update, and m_entrada, the transaction open from IniciarEntrada
 * until ConcluirEntrada or CancelarLoteEntrada. While it is open, messages to the operator are
 * held back. A step that cannot go on throws Interrompe, which ends the job quietly.
 */
#include "labels/TGeraEtiquetaTesteira.h"

#include "labels/CatalogoParametrosEtiqueta.h"
#include "labels/EtiquetaZPL.h"
#include "labels/ExecucaoPrincipal.h"
#include "labels/LayoutListaCampos.h"
#include "labels/MensagemPadrao.h"
#include "labels/PortaImpressora.h"
#include "labels/SpoolerCups.h"
#include "labels/TFixCriticalSection.h"
#include "labels/TrabalhadorEtiqueta.h"
#include "labels/ValidacaoEtiqueta.h"
#include "peripherals/Rotinas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/RegistroCaixa.h"
#include "session/CommonRoutines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <cmath>
#include <utility>

// The threshold lets information and warnings through by default; debug messages need the category
// switched on.
Q_LOGGING_CATEGORY(lcJob, "quorvant.labels.job", QtInfoMsg)

namespace {

// Where field-list label files pass: private to the user, like every local
// file of the plug-in.
QString pastaEtiquetas()
{
    const QString pasta = DiretorioTemporario() + QStringLiteral("ZARVO/");
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return pasta;
}

QString textoId(double id)
{
    return platform::floatToStr(id);
}

} // namespace

// Starts the job on a new thread. The future comes from std::async, so dropping its last copy also
// blocks until the job has ended; a creator that must not wait has to keep a copy.
std::shared_future<void> TGeraEtiquetaTesteira::CriarEtq(TEtiqueta etq, bool etqInterna, std::stop_token parada)
{
    std::unique_ptr<TGeraEtiquetaTesteira> job(new TGeraEtiquetaTesteira(std::move(etq), etqInterna, parada));
    // The thread owns the job from here on and frees it when Execute ends.
    // A wait on an async future joins the thread: it returns only once the
    // thread is gone, its thread-local connections dropped, so a creator may
    // drop the database or end the process right after it.
    return std::async(std::launch::async,
                      [job = std::move(job)]() mutable {
                          job->Execute();
                          job.reset();
                      })
        .share();
}

std::shared_future<void> TGeraEtiquetaTesteira::CriarEtq(TEtiqueta etq, bool etqInterna, std::stop_token parada,
                                                         TrabalhadorEtiqueta &trabalhador)
{
    // A shared_ptr keeps the lambda below copyable, which one holding a unique_ptr would not be.
    std::shared_ptr<TGeraEtiquetaTesteira> job(new TGeraEtiquetaTesteira(std::move(etq), etqInterna, parada));
    // Taken before the job moves into the task: afterwards the pointer here is empty, and the job
    // may already have run and been freed. Unlike the future of the other overload, this one does
    // not block when it is dropped.
    std::shared_future<void> terminado = job->m_terminado.get_future().share();
    // The worker's task owns the job and frees it when Execute ends.
    trabalhador.executa([job = std::move(job)]() mutable {
        job->Execute();
        job.reset();
    });
    return terminado;
}

// Settles the two kinds of job before the thread starts. An internal-label job for 5 labels
// becomes one pass of the loop with quantidadeEtiquetasInternas = 5, a number that goes to the
// label's parameters. Any other job drops the settings that belong to internal labels, whatever
// the creator left in them.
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
    // Every query of the job uses this connection name, so a blank one is replaced here once.
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;

// A std::exception or an Interrompe from a step ends the loop but not the method. The part after
// the loop must still run: it rolls back an open entry, shows the messages held back, closes the
// connection, frees the lock and reports the end, in that order.
void TGeraEtiquetaTesteira::Execute()
{
    QThread::currentThread()->setObjectName(QStringLiteral("TGeraEtiquetaTesteira"));
    // Jobs that write straight to a printer port run one at a time, and the lock is held for the
    // whole job so that the labels of two jobs do not mix. Jobs for the print spooler skip it and
    // may run side by side.
    std::unique_lock<TFixCriticalSection> trava(TFixCriticalSection::instancia(), std::defer_lock);
    if (!etiqueta.usaSpoolImpressora)
        trava.lock();
    try {
        PrepararExecucao();
        for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
            // Looked at once per label, before anything is recorded for it, so a stop request does
            // not leave the loop between the entry and the printing of a label.
            if (m_parada.stop_requested())
                break;
            ++etiqueta.iteracaoEtiquetas;
            // The first label keeps a number the creator supplied, and later ones get new numbers:
            // with 3 labels and "A1" the boxes are A1 and two fresh numbers. "ISENTO", in any
            // case, is kept for all of them.
            if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
                (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
                etiqueta.numeroCaixa = NovoNumeroCaixa();
            // Without validation the label counts as valid, and the steps below go ahead.
            validouEtq = true;
            if (etiqueta.validaTesteira) {
                ValidarEtiqueta();
                if (etiqueta.etiquetaRetornoMateriaPrima) {
                    etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
                    etiqueta.qtdeEtiquetaRetorno -= 1;
                    // Leaves before this label opens its transaction, so there is no entry to
                    // undo.
                    if (!validouEtq)
                        break;
                }
            }
            // Both flags speak of one label. Left over from the last one, the first would block
            // this label's cancellation and the second would take back a movement it did not book.
            m_entradaCancelada = false;
            m_baixaReprocessamento = false;
            // One transaction covers the entry, the slaughter lots, the shelf and the database
            // work of printing, so the box is kept or dropped as a whole. A label that needs none
            // of the three recording steps runs without one.
            if (validouEtq && (etiqueta.geraLoteEntrada || etiqueta.atualizaPrateleira ||
                               (etiqueta.atualizaLoteAbate == 1 && !etiqueta.listaLoteAbate.isEmpty())))
                IniciarEntrada();
            if (validouEtq && etiqueta.geraLoteEntrada) {
                etiqueta.producao = 1;
                GerarLoteEntrada();
            }
            // Called for an invalid label too, because GravarLoteAbate then empties the list.
            if (etiqueta.atualizaLoteAbate == 1)
                GravarLoteAbate();
            if (validouEtq && etiqueta.atualizaPrateleira)
                AlocarPrateleira();
            bool impressa = true;
            if (validouEtq && etiqueta.imprimeTesteira) {
                // A new savepoint, so a failed printing first undoes what was written from here
                // on, such as the second-copy mark, and leaves the earlier steps to the
                // cancellation.
                MarcarEtapa();
                if (etiqueta.seta2ViaImpressa)
                    MarcaSegundaVia(1);
                // The secondary layout is tried only after the main one came out, and a failure of
                // either counts as a label not printed.
                impressa = ImprimirEtiqueta(false) && ImprimirEtiqueta(true);
                // A box whose label did not come out is not kept, whatever
                // the layout (a field-list failure has cancelled it already).
                if (!impressa)
                    CancelarLoteEntrada(QStringLiteral("04-Falha na impressão"));
                // Clears the mark also where no transaction was there to roll it back.
                if (!impressa && etiqueta.seta2ViaImpressa)
                    MarcaSegundaVia(0);
            }
            // Commits before the screen is updated, so the totals shown there can include this box
            // and the next label starts with a transaction of its own. After a cancellation
            // m_entrada is already empty and this only shows pending messages.
            ConcluirEntrada();
            if (etiqueta.tela) {
                // The lambdas hold their own copy of the pointer and a finished text, so they do
                // not reach into the job's fields from another thread.
                const auto tela = etiqueta.tela;
                const QString status = QStringLiteral("Etiquetas Impressas: %1 de %2")
                                           .arg(etiqueta.iteracaoEtiquetas)
                                           .arg(etiqueta.qtdEtiquetas);
                ExecucaoPrincipal::executa(
                    [tela, status] {
                        tela->AvancarBarraProgressao();
                        tela->AtualizarStatusImpressas(status);
                        tela->AtualizarRastreabilidade();
                        tela->AtualizarResumo();
                    },
                    m_parada);
                // Starts as true, so the warning appears only when the screen itself answers
                // false.
                bool pallet = true;
                ExecucaoPrincipal::executa([tela, &pallet] { pallet = tela->AtualizarPallet(); }, m_parada);
                if (!pallet)
                    MostrarMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
                naTela(&TelaEtiqueta::AtualizarSaldoProducao);
                if (validouEtq && impressa && tela->temConfirmaPesagem()) {
                    naTela(&TelaEtiqueta::MostrarConfirmaPesagem);
                    // Keeps the confirmation visible for at least 800 ms. The pause delays this
                    // job, and with it the jobs waiting for the port lock, but not the window's
                    // own thread.
                    QThread::msleep(800);
                    naTela(&TelaEtiqueta::OcultarConfirmaPesagem);
                }
            }
            etiqueta.retornoValidacaoTesteira = validouEtq && impressa;
        }
    } catch (const Interrompe &) {
    } catch (const std::exception &e) {
        // What a step raised ends the job; the operator was told where the
        // step had something to say.
        qCWarning(lcJob) << "label job of box" << etiqueta.numeroCaixa << "ended on:" << e.what();
    }
    // An entry neither printed nor cancelled goes: its label never came out.
    try {
        // Must come before the messages and before the connection is closed: MostrarMensagem holds
        // texts back while m_entrada is set, and the rollback still needs the connection.
        m_entrada.reset();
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
    if (trava.owns_lock())
        trava.unlock();
    // A worker's creator waits on this; a job on its own thread is waited on
    // through the thread's end.
    m_terminado.set_value();
}

void TGeraEtiquetaTesteira::PrepararExecucao()
{
    etiqueta.iteracaoEtiquetas = 0;
    if (etiqueta.tela) {
        const auto tela = etiqueta.tela;
        const QString status = QStringLiteral("Etiquetas : 1 de %1").arg(etiqueta.qtdEtiquetas);
        ExecucaoPrincipal::executa([tela, status] { tela->IniciarStatus(status); }, m_parada);
    }
    // Zero or a negative quantity means one label. It is corrected before the progress bar gets
    // its maximum, so the bar and the loop in Execute use the same count.
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    if (etiqueta.tela) {
        const auto tela = etiqueta.tela;
        const int maximo = etiqueta.qtdEtiquetas;
        ExecucaoPrincipal::executa([tela, maximo] { tela->IniciarBarraProgressao(maximo); }, m_parada);
    }
}

// For screen steps without arguments or result. etiqueta.tela must be set; the callers in Execute
// have checked it.
void TGeraEtiquetaTesteira::naTela(void (TelaEtiqueta::*passo)())
{
    const auto tela = etiqueta.tela;
    ExecucaoPrincipal::executa([tela, passo] { (tela.get()->*passo)(); }, m_parada);
}

// Builds the next box number from a database sequence and the numbering format of the line's
// company. It also refreshes etiqueta.codigoFabricaCodBar, which goes into the number. The two
// lookups fail apart from each other: without a factory code the earlier one is used, while a
// failure in the second part is logged and gives an empty number.
QString TGeraEtiquetaTesteira::NovoNumeroCaixa()
{
    try {
        platform::Query fabrica(dataBaseNameThread);
        fabrica.setSql(ConsultasGravacao::codigoFabrica());
        fabrica.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(etiqueta.idLinhaProducao);
        fabrica.open();
        if (!fabrica.eof())
            etiqueta.codigoFabricaCodBar = fabrica.field(0).asString();
    } catch (const std::exception &e) {
        qCWarning(lcJob) << "factory code of line" << etiqueta.idLinhaProducao << e.what();
    }
    try {
        const QVariant empresa =
            BuscaValorCampo(QStringLiteral("zarvo_pcp.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                            QStringLiteral("ID_LINHA_PRODUCAO"), QString(), etiqueta.idLinhaProducao);
        platform::Query numeracao(dataBaseNameThread);
        numeracao.setSql(ConsultasGravacao::numeracaoEtiqueta());
        numeracao.paramByName(QStringLiteral("codigo_empresa")).setValue(empresa);
        numeracao.open();
        // These values stand when the company has no numbering row: an empty format and no company
        // in the number.
        QString formato;
        bool imprimeEmpresa = false;
        if (!numeracao.eof()) {
            formato = numeracao.fieldByName(QStringLiteral("FORMATO_NUMERO_CAIXA")).asString();
            imprimeEmpresa = numeracao.fieldByName(QStringLiteral("IMPRIME_EMPRESA")).asFloat() == 1;
        }
        const double n = ProximoValorSequencia(QStringLiteral("ZARVO_PCP.SQ_NUMERO_CAIXA"), dataBaseNameThread);
        return RegistroCaixa::FormataNumeroCaixa(n, formato, imprimeEmpresa, etiqueta.codigoFabricaCodBar);
    } catch (const std::exception &e) {
        qCWarning(lcJob) << "box number of line" << etiqueta.idLinhaProducao << e.what();
        return {};
    }
}

// The validation chain and the production entry steps run for creators
// that switch them on (the line's creators do not).
void TGeraEtiquetaTesteira::ValidarEtiqueta()
{
    // The validation reports through MostrarMensagem. No transaction is open at this point of the
    // loop, so its messages appear at once.
    ValidacaoEtiqueta validacao(dataBaseNameThread, etiqueta,
                                [this](const QString &texto, int tamanho) { MostrarMensagem(texto, tamanho); });
    validouEtq = validacao.ValidarEtiqueta();
}

namespace {

// One name serves all steps: setting it again moves the mark, so a rollback goes back to the start
// of the latest step.
const QString P_ETAPA = QStringLiteral("etapa_etiqueta");

// Stores an absent value as Null instead of 0, e.g. 0 gives Null and 1.5 stays 1.5, so an optional
// reference does not point at a record 0.
QVariant nuloSeZero(double valor)
{
    return valor == 0 ? QVariant() : QVariant(valor);
}

// The null test comes first so that varToFloat is asked only about a real value. A value other
// than zero is returned as it came, not as the converted number.
QVariant nuloSeZero(const QVariant &valor)
{
    return valor.isNull() || !valor.isValid() || platform::varToFloat(valor) == 0 ? QVariant() : valor;
}

// The date part of a date-time; Null for no date.
QVariant soData(const QDateTime &valor)
{
    return valor.isValid() ? QVariant(valor.date().startOfDay()) : QVariant();
}

// Same rule for a variant: 10 May 14:30 becomes 10 May 00:00, and a value that does not convert to
// a date becomes Null.
QVariant soData(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QDateTime d = valor.toDateTime();
    return d.isValid() ? QVariant(d.date().startOfDay()) : QVariant();
}

} // namespace

// From here until m_entrada is emptied, savepoints are set and messages are held back. Emptying it
// without a commit rolls the entry back.
void TGeraEtiquetaTesteira::IniciarEntrada()
{
    m_entrada = std::make_unique<platform::Transaction>(platform::Database::byName(dataBaseNameThread));
}

// Each entry step starts from a savepoint, so that a step that fails half
// way can be undone alone and the cancellation still runs on a usable
// transaction (PostgreSQL refuses every statement after an error).
void TGeraEtiquetaTesteira::MarcarEtapa()
{
    // Without an open transaction there is nothing a savepoint could belong to.
    if (!m_entrada)
        return;
    platform::Query q(dataBaseNameThread);
    q.setSql(QStringLiteral("SAVEPOINT ") + P_ETAPA);
    q.execSql();
}

// The commit comes first and the messages after it, so a window waiting for the operator does not
// keep the transaction and its locks open. If the commit throws, Execute still shows the messages
// at its end.
void TGeraEtiquetaTesteira::ConcluirEntrada()
{
    if (m_entrada) {
        m_entrada->commit();
        m_entrada.reset();
    }
    MostrarMensagensAdiadas();
}

void TGeraEtiquetaTesteira::MostrarMensagensAdiadas()
{
    // The list is emptied before the first window opens, so no message is shown twice.
    const auto mensagens = std::exchange(m_mensagensAdiadas, {});
    for (const auto &[texto, tamanho] : mensagens)
        MostrarMensagemPadrao(texto, tamanho, true, m_parada);
}

// Records the box in lote_entrada with everything that hangs on it: the withdrawal of the earlier
// box, the links of the internal labels and the automatic production log. All of it lies after one
// savepoint, so a failure anywhere undoes the step whole, and FalhaEntrada then ends the job.
void TGeraEtiquetaTesteira::GerarLoteEntrada()
{
    if (!validouEtq)
        return;
    MarcarEtapa();
    try {
        // The id is drawn before the insert because later steps need it: the internal labels, the
        // log, the slaughter lots and the cancellation all refer to the entry by it.
        etiqueta.idLoteEntradaGerado =
            ProximoValorSequencia(QStringLiteral("zarvo_pcp.sq_lote_entrada"), dataBaseNameThread);
        platform::Query q(dataBaseNameThread);
        q.addLine(QStringLiteral("insert into zarvo_pcp.lote_entrada"));
        q.addLine(QStringLiteral("  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,"));
        q.addLine(
            QStringLiteral("   tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade,"));
        q.addLine(
            QStringLiteral("   tipo_embalagem, tara_total, reimpressao, producao, reprocessamento, tara_embalagem,"));
        q.addLine(
            QStringLiteral("   tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp, data_impressa, data_abate,"));
        q.addLine(QStringLiteral("   id_lote_anterior, data_congelamento, sexo, codigo_sif, id_local_producao,"));
        q.addLine(QStringLiteral("   id_linha_producao, id_ordem_venda, sequencial_pedido, id_pallet, nome_terminal,"));
        q.addLine(
            QStringLiteral("   peso_padrao_real, ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA,"));
        q.addLine(QStringLiteral("   ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM,"));
        q.addLine(QStringLiteral("   ID_RASTREIO_ORIGEM)"));
        q.addLine(QStringLiteral("values"));
        q.addLine(QStringLiteral("  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso,"));
        q.addLine(
            QStringLiteral("   :tipo_movimento, :especie_movimento, :id_parametro_lote, :data_validade, :quantidade,"));
        q.addLine(QStringLiteral("   :tipo_embalagem, :tara_total, :reimpressao, :producao, :reprocessamento,"));
        q.addLine(QStringLiteral("   :tara_embalagem, :tara_caixa, :id_tabela_pcp, :id_idioma, :id_item_tabela_pcp,"));
        q.addLine(QStringLiteral("   :data_impressa, :data_abate, :id_lote_anterior, :data_congelamento, :sexo,"));
        q.addLine(QStringLiteral("   :codigo_sif, :id_local_producao, :id_linha_producao, :id_ordem_venda,"));
        q.addLine(
            QStringLiteral("   :sequencial_pedido, :id_pallet, :nome_terminal, :peso_padrao_real, :ID_PROCESSO,"));
        q.addLine(
            QStringLiteral("   :AGRUPARPROCESSO, :UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL,"));
        q.addLine(QStringLiteral("   :TARA_TOTAL_VARA, :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM)"));
        // Shortens the binding of the values; the names must match the placeholders in the
        // statement above.
        const auto p = [&q](const char *nome) -> platform::Param & { return q.paramByName(QString::fromLatin1(nome)); };
        p("id_lote_entrada").setValue(etiqueta.idLoteEntradaGerado);
        p("numero_caixa").setAsString(etiqueta.numeroCaixa);
        // The columns of this row get dates without a time, and Null when the label has no such
        // date.
        p("data_producao").setValue(soData(etiqueta.dataProducao));
        p("sequencial_produto").setAsFloat(etiqueta.sequencialProduto);
        p("peso").setAsFloat(etiqueta.pesoLiquido);
        p("tipo_movimento").setAsFloat(etiqueta.tipoMovimento);
        p("especie_movimento").setAsString(etiqueta.especieMovimento);
        p("id_parametro_lote").setAsFloat(etiqueta.idParametroLote);
        p("data_validade").setValue(soData(etiqueta.dataValidade));
        p("quantidade").setAsInteger(etiqueta.qtdPC);
        p("tipo_embalagem")
            .setValue(etiqueta.tipoEmbalagem.isNull() ? QVariant()
                                                      : QVariant(platform::varToFloat(etiqueta.tipoEmbalagem)));
        p("tara_total").setAsFloat(etiqueta.tara);
        p("reimpressao").setAsInteger(etiqueta.reimpressao);
        p("producao").setAsInteger(etiqueta.producao);
        p("reprocessamento").setAsInteger(etiqueta.reprocessamento);
        p("tara_embalagem").setAsFloat(etiqueta.taraEmbalagem);
        p("tara_caixa").setAsFloat(etiqueta.taraCaixa);
        p("id_tabela_pcp").setValue(etiqueta.idTabelaPcp);
        p("id_idioma").setValue(etiqueta.idIdioma);
        p("id_item_tabela_pcp").setValue(etiqueta.idItemTabelaPcp);
        p("data_impressa").setValue(soData(etiqueta.dataImpressa));
        p("data_abate").setValue(soData(etiqueta.dataAbate));
        p("id_lote_anterior").setValue(etiqueta.idLoteAnteriorRep);
        p("data_congelamento").setValue(soData(etiqueta.dataCongelamento));
        p("sexo").setValue(etiqueta.sexo.isNull() ? QVariant() : QVariant(etiqueta.sexo.toString()));
        p("codigo_sif").setAsString(etiqueta.codigoSif);
        p("id_local_producao").setValue(etiqueta.idLocalProducao);
        p("id_linha_producao").setAsFloat(etiqueta.idLinhaProducao);
        p("id_ordem_venda").setValue(etiqueta.idOrdemVenda);
        p("sequencial_pedido").setValue(etiqueta.sequencialPedido);
        p("id_pallet").setValue(etiqueta.idPallet);
        p("nome_terminal").setAsString(etiqueta.nomeTerminal);
        // From here on several optional values go through nuloSeZero, because the label holds 0
        // where nothing was chosen.
        p("peso_padrao_real").setValue(nuloSeZero(etiqueta.pesoPadraoReal));
        p("ID_PROCESSO").setValue(nuloSeZero(etiqueta.idProcesso));
        p("AGRUPARPROCESSO").setAsString(etiqueta.agruparProcesso);
        p("UTILIZA_PROCESSO_PRODUCAO").setAsInteger(etiqueta.utilizaProcessoProducao ? 1 : 0);
        p("QTDE_VARA").setAsFloat(etiqueta.qtdeVara);
        p("ID_RECIPIENTE_INDUSTRIAL").setValue(nuloSeZero(etiqueta.idRecipienteIndustrial));
        p("TARA_TOTAL_VARA").setAsFloat(etiqueta.taraTotalVara);
        p("PESO_RECIPIENTE").setAsFloat(etiqueta.pesoRecipiente);
        p("ID_RECEPCAO_ORIGEM").setValue(nuloSeZero(etiqueta.idRecepcaoOrigem));
        p("ID_RASTREIO_ORIGEM").setValue(nuloSeZero(etiqueta.idRastreioOrigem));
        q.execSql();

        if (etiqueta.reprocessamento == 1)
            BaixarLoteAnterior();

        // Ties the internal labels already made to the box that holds them. It has to follow the
        // insert, which creates the entry they point to.
        for (const QVariant &interna : std::as_const(etiqueta.Q_EtiquetaInterna)) {
            platform::Query u(dataBaseNameThread);
            u.setSql(QStringLiteral("update zarvo_pcp.ETIQUETA_INTERNA set ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA\n"
                                    " where ID_ETIQUETA_INTERNA = :ID"));
            u.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setValue(etiqueta.idLoteEntradaGerado);
            u.paramByName(QStringLiteral("ID")).setValue(interna);
            u.execSql();
        }

        if (etiqueta.geraProducaoAutomatica) {
            // The reading, the pieces with at least two digits and the weight times 1000, parted
            // by "%": reading ABC, 5 pieces and 12.5 give "ABC%05%12500g". The text is cut to 200
            // characters when it is bound.
            const QString stringPlc = etiqueta.PreEtiquetasLeitura + QLatin1Char('%') +
                                      platform::formatFloat(QStringLiteral("00"), etiqueta.PreEtiquetaQtdePecas) +
                                      QLatin1Char('%') + platform::floatToStr(etiqueta.pesoLiquido * 1000) +
                                      QLatin1Char('g');
            platform::Query log(dataBaseNameThread);
            log.addLine(QStringLiteral("insert into zarvo_pcp.producao_automatica"));
            log.addLine(
                QStringLiteral("  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,"));
            log.addLine(QStringLiteral("   data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro,"));
            log.addLine(QStringLiteral("   id_tabela_pcp, origem_automatica)"));
            log.addLine(QStringLiteral("values"));
            log.addLine(
                QStringLiteral("  (zarvo_pcp.sq_producao_automatica.nextval, :id_linha_producao, :id_pre_etiqueta,"));
            log.addLine(
                QStringLiteral("   :id_lote_entrada, :data_producao, sysdate, user, :string_plc, :mensagem_erro,"));
            log.addLine(QStringLiteral("   :id_tabela_pcp, 0)"));
            log.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(etiqueta.idLinhaProducao);
            log.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(etiqueta.PreEtiquetaID);
            log.paramByName(QStringLiteral("id_lote_entrada")).setValue(etiqueta.idLoteEntradaGerado);
            log.paramByName(QStringLiteral("data_producao"))
                .setValue(etiqueta.dataProducao.isValid() ? QVariant(etiqueta.dataProducao) : QVariant());
            log.paramByName(QStringLiteral("string_plc")).setAsString(stringPlc.left(200));
            log.paramByName(QStringLiteral("mensagem_erro"))
                .setAsString(QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
            log.paramByName(QStringLiteral("id_tabela_pcp")).setValue(etiqueta.idTabelaPcp);
            log.execSql();
        }
    } catch (const std::exception &e) {
        FalhaEntrada(QStringLiteral("05-"), e);
    }
}

// A failed entry step: the operator is told, the label's entry undone and
// the job ends.
void TGeraEtiquetaTesteira::FalhaEntrada(const QString &codigo, const std::exception &e)
{
    const QString mensagem = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") + QString::fromUtf8(e.what());
    // With a transaction open the text is only queued here; it appears once the cancellation or
    // the end of Execute has closed the transaction. It therefore does not matter that the message
    // comes before the undoing.
    MostrarMensagem(mensagem, 12);
    CancelarLoteEntrada(codigo + mensagem);
    // Passes by the catch of the calling step, which is already being handled, and reaches
    // Execute, which treats it as an end already explained to the operator.
    throw Interrompe{};
}

// Takes the earlier box of a reprocessing out of stock.
void TGeraEtiquetaTesteira::BaixarLoteAnterior()
{
    platform::Query anterior(dataBaseNameThread);
    anterior.addLine(QStringLiteral("select l.id_lote_entrada, l.sequencial_produto,"));
    // The box's own warehouse wins; the one of the product's material is used when the box has
    // none.
    anterior.addLine(QStringLiteral("       nvl(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado,"));
    anterior.addLine(
        QStringLiteral("       l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento"));
    anterior.addLine(QStringLiteral("  from zarvo_pcp.lote_entrada l"));
    anterior.addLine(QStringLiteral("  join zarvo_ven.produto p on p.sequencial_produto = l.sequencial_produto"));
    anterior.addLine(QStringLiteral("  left join zarvo_mat.material m on m.codigo_material = p.codigo_material"));
    anterior.addLine(QStringLiteral(" where l.id_lote_entrada = :id_lote_anterior"));
    anterior.paramByName(QStringLiteral("id_lote_anterior")).setValue(etiqueta.idLoteAnteriorRep);
    anterior.open();
    // No such earlier box: nothing is booked, and m_baixaReprocessamento stays false so that a
    // cancellation does not try to take anything back.
    if (anterior.eof())
        return;
    const auto f = [&anterior](const char *nome) { return anterior.fieldByName(QString::fromLatin1(nome)).value(); };
    platform::Query baixa(dataBaseNameThread);
    // The mark on the earlier box and its stock movement go in one block, so neither is written
    // without the other.
    baixa.addLine(QStringLiteral("begin"));
    baixa.addLine(QStringLiteral("  update zarvo_pcp.lote_entrada set REPROCESSAMENTO = 1, CANCELADO = 1"));
    baixa.addLine(QStringLiteral("   where id_lote_entrada = :id_lote_entrada;"));
    baixa.addLine(
        QStringLiteral("  zarvo_pcp.pkg_conta_corrente_lote.incluir(:id_lote_entrada, NULL, :sequencial_produto,"));
    baixa.addLine(QStringLiteral("    :codigo_almoxarifado, :numero_caixa, :data_producao, :peso, :id_lote_entrada,"));
    baixa.addLine(QStringLiteral("    :tipo_movimento, :especie_movimento, 'S', 0);"));
    baixa.addLine(QStringLiteral("end;"));
    // The placeholders carry the same names as the columns read above, so one loop binds them.
    // Renaming a column alias there means renaming it here and in the block.
    for (const char *nome : {"id_lote_entrada", "sequencial_produto", "codigo_almoxarifado", "numero_caixa",
                             "data_producao", "peso", "tipo_movimento", "especie_movimento"})
        baixa.paramByName(QString::fromLatin1(nome)).setValue(f(nome));
    baixa.execSql();
    // Set only after the block succeeded; CancelarLoteEntrada relies on it to know that there is a
    // movement of this label to reverse.
    m_baixaReprocessamento = true;
}

void TGeraEtiquetaTesteira::GravarLoteAbate()
{
    // An invalid label uses the lots up: the list is emptied and a later label of the job does not
    // get them.
    if (!validouEtq || etiqueta.listaLoteAbate.isEmpty()) {
        etiqueta.listaLoteAbate.clear();
        return;
    }
    // The lots go with the first recorded label of the job only.
    const QList<TLoteAbate> lotes = std::exchange(etiqueta.listaLoteAbate, {});
    // The list is already empty in etiqueta at this point, so a failure below does not leave the
    // lots for another try.
    MarcarEtapa();
    try {
        for (const TLoteAbate &lote : lotes) {
            const double id =
                ProximoValorSequencia(QStringLiteral("ZARVO_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"), dataBaseNameThread);
            // Adds to an existing row first and inserts only when none was changed. A lot listed
            // twice with 3 and 2 pieces thus ends as one row with 5: the first pass inserts 3, the
            // second adds 2.
            platform::Query soma(dataBaseNameThread);
            soma.addLine(QStringLiteral("update zarvo_pcp.lote_entrada_lote_abate"));
            soma.addLine(QStringLiteral("   set quantidade_peca = nvl(quantidade_peca, 0) + :quantidade_peca"));
            soma.addLine(QStringLiteral(" where id_lote_entrada = :id_lote_entrada"));
            soma.addLine(QStringLiteral("   and id_lote_abate = :id_lote_abate"));
            soma.paramByName(QStringLiteral("quantidade_peca")).setValue(lote.quantidadePeca);
            soma.paramByName(QStringLiteral("id_lote_entrada")).setValue(etiqueta.idLoteEntradaGerado);
            soma.paramByName(QStringLiteral("id_lote_abate")).setValue(lote.idLoteAbate);
            soma.execSql();
            if (soma.rowsAffected() > 0)
                continue;
            platform::Query insere(dataBaseNameThread);
            insere.addLine(QStringLiteral("insert into zarvo_pcp.lote_entrada_lote_abate"));
            insere.addLine(
                QStringLiteral("  (quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate)"));
            insere.addLine(QStringLiteral("values (:quantidade_peca, :id_lote_entrada_lote_abate, :id_lote_entrada,"));
            insere.addLine(QStringLiteral("        :id_lote_abate)"));
            insere.paramByName(QStringLiteral("quantidade_peca")).setValue(lote.quantidadePeca);
            insere.paramByName(QStringLiteral("id_lote_entrada_lote_abate")).setAsFloat(id);
            insere.paramByName(QStringLiteral("id_lote_entrada")).setValue(etiqueta.idLoteEntradaGerado);
            insere.paramByName(QStringLiteral("id_lote_abate")).setValue(lote.idLoteAbate);
            insere.execSql();
        }
    } catch (const std::exception &e) {
        FalhaEntrada(QStringLiteral("06-"), e);
    }
}

// Puts the box on a free shelf slot. A kind other than P or A, or no free slot, leaves the box
// without a shelf and still counts as success; only a database failure cancels the entry and
// returns false.
bool TGeraEtiquetaTesteira::AlocarPrateleira()
{
    const QString tipo = etiqueta.tipoPrateleira.trimmed().toUpper();
    if (tipo != QLatin1String("P") && tipo != QLatin1String("A"))
        return true;
    MarcarEtapa();
    try {
        // Shelves of the kind: the product's own ("P") or loose ones ("A").
        const auto doTipo = [&tipo](const QString &p) {
            return tipo == QLatin1String("P") ? p + QStringLiteral(".sequencial_produto = :sequencial_produto")
                                              : p + QStringLiteral(".sequencial_produto is null");
        };
        // Counts shelves of the kind whose last slot is taken, the last being the one with the
        // highest id among the shelves with the same number. One such shelf is enough to change
        // how the free slot is chosen below.
        platform::Query cheia(dataBaseNameThread);
        cheia.addLine(QStringLiteral("select count(*) cheias"));
        cheia.addLine(QStringLiteral("  from zarvo_pcp.prateleira p, zarvo_pcp.item_prateleira i"));
        cheia.addLine(QStringLiteral(" where i.id_prateleira = p.id_prateleira"));
        cheia.addLine(QStringLiteral("   and ") + doTipo(QStringLiteral("p")));
        cheia.addLine(QStringLiteral("   and i.id_lote_entrada is not null"));
        cheia.addLine(QStringLiteral("   and i.id_item_prateleira = (select max(i2.id_item_prateleira)"));
        cheia.addLine(QStringLiteral(
            "                                 from zarvo_pcp.prateleira p2, zarvo_pcp.item_prateleira i2"));
        cheia.addLine(QStringLiteral("                                where i2.id_prateleira = p2.id_prateleira"));
        cheia.addLine(
            QStringLiteral("                                  and p2.numero_prateleira = p.numero_prateleira)"));
        // The placeholder exists only in the text for kind P, so it is bound only then.
        if (tipo == QLatin1String("P"))
            cheia.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(etiqueta.sequencialProduto);
        cheia.open();
        const bool algumaCheia = cheia.fieldByName(QStringLiteral("CHEIAS")).asFloat() > 0;

        platform::Query vaga(dataBaseNameThread);
        vaga.addLine(QStringLiteral("select i.id_item_prateleira"));
        vaga.addLine(QStringLiteral("  from zarvo_pcp.prateleira p, zarvo_pcp.item_prateleira i"));
        vaga.addLine(QStringLiteral(" where i.id_prateleira = p.id_prateleira"));
        vaga.addLine(QStringLiteral("   and ") + doTipo(QStringLiteral("p")));
        vaga.addLine(QStringLiteral("   and i.id_lote_entrada is null"));
        // While no shelf has been filled to its end, slots are used in rising order: with slot 4
        // the highest one taken, only slots of order 5 qualify, and with none taken order 1. Once
        // a shelf is full to its end this condition is left out, and the first gap in the sort
        // order is used.
        if (!algumaCheia) {
            // The next slot after the highest one taken over every shelf of the kind.
            vaga.addLine(QStringLiteral("   and i.ordem = (select nvl(max(i3.ordem), 0) + 1"));
            vaga.addLine(
                QStringLiteral("                    from zarvo_pcp.prateleira p3, zarvo_pcp.item_prateleira i3"));
            vaga.addLine(QStringLiteral("                   where i3.id_prateleira = p3.id_prateleira"));
            vaga.addLine(QStringLiteral("                     and ") + doTipo(QStringLiteral("p3")));
            vaga.addLine(QStringLiteral("                     and i3.id_lote_entrada is not null)"));
        }
        vaga.addLine(QStringLiteral(" order by p.corredor, p.numero_prateleira, i.ordem, i.id_item_prateleira"));
        if (tipo == QLatin1String("P"))
            vaga.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(etiqueta.sequencialProduto);
        vaga.open();
        if (vaga.eof())
            return true;
        platform::Query aloca(dataBaseNameThread);
        // The entry is found by box number, and the highest id is taken when the number occurs
        // more than once.
        aloca.addLine(QStringLiteral("update zarvo_pcp.item_prateleira"));
        aloca.addLine(
            QStringLiteral("   set id_lote_entrada = (select max(l.id_lote_entrada) from zarvo_pcp.lote_entrada l"));
        aloca.addLine(QStringLiteral("                           where l.numero_caixa = :numero_caixa)"));
        aloca.addLine(QStringLiteral(" where id_item_prateleira = :id_item_prateleira"));
        aloca.paramByName(QStringLiteral("numero_caixa")).setAsString(etiqueta.numeroCaixa);
        aloca.paramByName(QStringLiteral("id_item_prateleira"))
            .setValue(vaga.fieldByName(QStringLiteral("ID_ITEM_PRATELEIRA")).value());
        aloca.execSql();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcJob) << "shelf of box" << etiqueta.numeroCaixa << e.what();
        // Withdraws the whole entry of the box, not just the shelf; the savepoint set above keeps
        // the transaction usable for that.
        CancelarLoteEntrada(QStringLiteral("01-") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Marks the carcass records of the label as printed. Only the first four characters of the badge
// are compared, so a label with badge 12345 marks the records of the day and company whose badge
// starts with 1234.
void TGeraEtiquetaTesteira::AtualizarRegistroAbate()
{
    const QString onde = QStringLiteral(" where substr(CRACHA, 1, 4) = substr(:CRACHA, 1, 4)\n"
                                        "   and DATA_ABATE = :DATA_ABATE\n"
                                        "   and CODIGO_EMPRESA = :CODIGO_EMPRESA");
    const auto marca = [&](const QString &sets, const QString &extra) {
        platform::Query q(dataBaseNameThread);
        q.setSql(QStringLiteral("update zarvo_pec.REGISTRO_ABATE\n") + sets + QLatin1Char('\n') + onde + extra);
        q.paramByName(QStringLiteral("CRACHA")).setAsString(etiqueta.cracha);
        q.paramByName(QStringLiteral("DATA_ABATE")).setValue(soData(etiqueta.dataAbate));
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(etiqueta.codigoEmpresa);
        q.execSql();
        return q.rowsAffected();
    };
    // A second copy is marked as such only on records already printed. If there are none, the copy
    // is in fact the first and falls through to the plain printed mark.
    if (etiqueta.seta2ViaImpressa && marca(QStringLiteral("   set SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = trim(user)"),
                                           QStringLiteral("\n   and NVL(IMPRIMIU, 0) = 1")) > 0)
        return;
    marca(QStringLiteral("   set IMPRIMIU = 1"), QString());
}

// Undoes the label's entry in reverse: first the unfinished step, then the shelf, the entry and
// the withdrawal of the earlier box, and commits the result. The reason starts with a code for the
// place that failed: 01 shelf, 02 empty layout, 03 layout error, 04 printing, 05 entry, 06
// slaughter lots.
void TGeraEtiquetaTesteira::CancelarLoteEntrada(const QString &motivo)
{
    // Only an entry this job recorded is undone; without one (the job
    // records no entry) nothing is written. A label's entry is undone once.
    if (!etiqueta.geraLoteEntrada && !etiqueta.atualizaPrateleira && etiqueta.reprocessamento != 1)
        return;
    if (m_entradaCancelada)
        return;
    // Set before the work, so a cancellation that fails half way is not started again for this
    // label; the open transaction is then rolled back at the end of Execute.
    m_entradaCancelada = true;
    qCInfo(lcJob) << "cancelling the entry of box" << etiqueta.numeroCaixa << ":" << motivo;
    if (m_entrada) {
        // What the failing step had half done goes first.
        platform::Query volta(dataBaseNameThread);
        // Needs a savepoint to exist: the steps that can get here with a transaction open have
        // called MarcarEtapa first.
        volta.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + P_ETAPA);
        volta.execSql();
    }
    bool executou = false;
    if (etiqueta.atualizaPrateleira) {
        platform::Query q(dataBaseNameThread);
        // The slot is freed before the entry is deleted, so that it does not refer to a row that
        // is gone.
        q.setSql(QStringLiteral("update zarvo_pcp.item_prateleira set id_lote_entrada = null\n"
                                " where id_lote_entrada = :id_lote_entrada"));
        q.paramByName(QStringLiteral("id_lote_entrada")).setValue(etiqueta.idLoteEntradaGerado);
        q.execSql();
        executou = true;
    }
    if (etiqueta.geraLoteEntrada) {
        platform::Query q(dataBaseNameThread);
        // The flag is raised around the delete alone, and the reason is handed over before it, so
        // both are in place while the row is being deleted.
        q.addLine(QStringLiteral("begin"));
        q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1;"));
        q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo;"));
        q.addLine(QStringLiteral("  delete zarvo_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada;"));
        q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;"));
        q.addLine(QStringLiteral("end;"));
        q.paramByName(QStringLiteral("motivo")).setAsString(motivo.left(4000));
        q.paramByName(QStringLiteral("id_lote_entrada")).setValue(etiqueta.idLoteEntradaGerado);
        try {
            q.execSql();
        } catch (...) {
            // When the block fails, its own last line, which lowers the flag, is not reached, so
            // the flag is lowered separately. A failure of this is only logged, because the error
            // worth passing on is the first one, rethrown below.
            try {
                platform::Query zera(dataBaseNameThread);
                zera.setSql(QStringLiteral("begin zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0; end;"));
                zera.execSql();
            } catch (const std::exception &e) {
                qCWarning(lcJob) << "cancelling flag not reset:" << e.what();
            }
            throw;
        }
        executou = true;
    }
    // Only a movement this label booked is taken back: another one of the
    // earlier box (a job before this one) is not this label's to delete.
    if (etiqueta.reprocessamento == 1 && m_baixaReprocessamento) {
        platform::Query volta(dataBaseNameThread);
        // The earlier box goes back into stock: both marks set by BaixarLoteAnterior are cleared,
        // and then its latest movement of the current day is deleted.
        volta.setSql(QStringLiteral("update zarvo_pcp.lote_entrada set REPROCESSAMENTO = 0, CANCELADO = 0\n"
                                    " where id_lote_entrada = :id_lote_anterior"));
        volta.paramByName(QStringLiteral("id_lote_anterior")).setValue(etiqueta.idLoteAnteriorRep);
        volta.execSql();
        platform::Query movimento(dataBaseNameThread);
        movimento.addLine(QStringLiteral("delete zarvo_pcp.conta_corrente_lote"));
        movimento.addLine(QStringLiteral(" where id_conta_corrente_lote ="));
        movimento.addLine(
            QStringLiteral("       (select max(c.id_conta_corrente_lote) from zarvo_pcp.conta_corrente_lote c"));
        movimento.addLine(QStringLiteral("         where c.id_lote_entrada = :id_lote_anterior"));
        movimento.addLine(
            QStringLiteral("           and c.data_criacao between trunc(SYSDATE) and trunc(SYSDATE)+0.99999)"));
        movimento.paramByName(QStringLiteral("id_lote_anterior")).setValue(etiqueta.idLoteAnteriorRep);
        movimento.execSql();
        m_baixaReprocessamento = false;
        executou = true;
    }
    // The cancellation is committed at once so that the end of the job cannot roll it back.
    // Without a transaction object the commit is sent as a statement. If nothing was undone, an
    // open transaction is left to the caller.
    if (executou) {
        if (m_entrada) {
            m_entrada->commit();
            m_entrada.reset();
        } else {
            platform::Query fim(dataBaseNameThread);
            fim.setSql(QStringLiteral("Begin\n  commit; \nEnd;"));
            fim.execSql();
        }
    }
    MostrarMensagensAdiadas();
}

// Sets the second-copy mark of the box to 1, or back to 0 after a failed printing. It is found by
// box number, so it also works in a job that records no entry.
void TGeraEtiquetaTesteira::MarcaSegundaVia(int valor)
{
    platform::Query q(dataBaseNameThread);
    q.addLine(QStringLiteral(" update /*PRG #8214*/ zarvo_pcp.lote_entrada "));
    q.addLine(QStringLiteral("    set segunda_via = %1 ").arg(valor));
    q.addLine(QStringLiteral("  where numero_caixa = :numero_caixa "));
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(etiqueta.numeroCaixa);
    q.execSql();
    // The row with the reason and the station belongs to setting the mark; clearing it ends here.
    if (valor != 1)
        return;
    platform::Query via(dataBaseNameThread);
    via.setSql(QStringLiteral("insert into zarvo_pcp.SEGUNDA_VIA (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO)\n"
                              "values (:ID_LOTE_ENTRADA, :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO)"));
    via.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(platform::varToFloat(etiqueta.idLoteEntrada));
    via.paramByName(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"))
        .setAsFloat(platform::varToFloat(etiqueta.idMotivoSegundaVia));
    via.paramByName(QStringLiteral("ESTACAO")).setAsString(etiqueta.nomeTerminal);
    via.execSql();
}

void TGeraEtiquetaTesteira::MostrarMensagem(const QString &texto, int tamanho)
{
    // A window waits for the operator, and a transaction kept open meanwhile would hold its locks.
    // The text is queued instead, and ConcluirEntrada, CancelarLoteEntrada or the end of Execute
    // shows it.
    if (m_entrada) {
        m_mensagensAdiadas.append({texto, tamanho});
        return;
    }
    MostrarMensagemPadrao(texto, tamanho, true, m_parada);
}

// Prints with the main or the secondary layout and returns whether the label came out. The layout
// row decides the way: NOVO_LAYOUT = 1 fills a ZPL template from named parameters, anything else
// goes through the field list and a file.
bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool Secundaria)
{
    double id = etiqueta.idLayoutImpressao;
    if (Secundaria) {
        // No secondary layout is a success, otherwise Execute would cancel a box whose only label
        // came out. The fraction is ignored, so 0.7 also means none.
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
        // Ends the whole job, since the other labels would ask for the same layout. An entry still
        // open is rolled back at the end of Execute.
        throw Interrompe{};
    }
    const QString sql = layout.fieldByName(QStringLiteral("SQL")).asString();
    const QString descricao = layout.fieldByName(QStringLiteral("DESCRICAO")).asString();
    // A Null in ATIVO counts as active; only an explicit 0 switches the layout off.
    const bool ativo = layout.fieldByName(QStringLiteral("ATIVO")).isNull() ||
                       layout.fieldByName(QStringLiteral("ATIVO")).asFloat() != 0;
    if (layout.fieldByName(QStringLiteral("NOVO_LAYOUT")).asFloat() != 1)
        return ImprimirEtiquetaListaCampos(layout.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asFloat(), descricao,
                                           sql, ativo);

    bool resultado = false;
    try {
        // This query is not opened: it only parses the layout's SQL for its parameter names, so
        // that the catalogue knows which ones the layout uses.
        platform::Query nomes(dataBaseNameThread);
        nomes.setSql(sql);
        QStringList usados;
        for (int i = 0; i < nomes.paramCount(); ++i)
            usados << nomes.param(i).name().toUpper();
        TParametrosEtiquetaList lista;
        for (TParametrosEtiqueta &p : CatalogoParametrosEtiqueta::Parametros(
                 etiqueta, CatalogoParametrosEtiqueta::Modo::ZPL, usados, quantidadeEtiquetasInternas))
            lista.Add(std::move(p));
        resultado =
            EtiquetaZPL::ImprimirEtiquetaZPL(lista, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao, QString(), id);
    } catch (const std::exception &e) {
        // A failure here does not end the job: it returns false, and Execute then cancels this box
        // and goes on to the next label.
        MostrarMensagem(QString::fromUtf8(e.what()), 20);
        resultado = false;
    }
    etiquetaImpressa = resultado;
    return resultado;
}

// Produces the label as a file, sends it to the spooler or the port and deletes it. Some layouts
// print directly; Impressaodll then tells the second half that there is no file to send. Failures
// inside do not throw to the caller as a rule but cancel the entry and return false.
bool TGeraEtiquetaTesteira::ImprimirEtiquetaListaCampos(double idLayout, const QString &descricao, const QString &sql,
                                                        bool ativo)
{
    QString arquivo;
    bool produzida = false;
    bool vazia = false;
    try {
        const QString pasta = pastaEtiquetas();
        const QString base = pasta + QStringLiteral("etiqueta_") + etiqueta.numeroCaixa;
        arquivo = base;
        // A file left by an earlier printing of the box is not overwritten. The time is always
        // added to base, not to the last name tried, so the name does not grow. The base name and
        // 11 names with a time are tested before it gives up.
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
            // Goes to the catch below, which cancels the entry; the operator gets the general
            // layout message after this one.
            throw std::runtime_error(inativo.toStdString());
        }
        LayoutListaCampos campos(dataBaseNameThread, idLayout, sql);
        switch (campos.Gera(etiqueta, arquivo)) {
        case LayoutListaCampos::Resultado::Arquivo:
            produzida = true;
            break;
        case LayoutListaCampos::Resultado::Direto:
            Impressaodll = true;
            produzida = true;
            break;
        case LayoutListaCampos::Resultado::DiretoFalhou:
            // Direct printing was tried and failed: produzida stays false, so the result is false
            // although there is no file to send.
            Impressaodll = true;
            break;
        case LayoutListaCampos::Resultado::Vazio:
            vazia = true;
            CancelarLoteEntrada(QStringLiteral("02-") + campos.mensagemVazio());
            MostrarMensagem(campos.mensagemVazio(), 20);
            break;
        }
    } catch (const std::exception &e) {
        const QString mensagem = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
                                 textoId(idLayout) + QStringLiteral(" - ") + descricao + QStringLiteral("!\r\r") +
                                 QString::fromUtf8(e.what());
        // The messages name the layout by id and description, so that the operator can find the
        // one to correct.
        MostrarMensagem(mensagem, 9);
        CancelarLoteEntrada(QStringLiteral("03-") + mensagem);
    }
    if (idLayout != 0)
        SetarDataUtilizacaoLayout(dataBaseNameThread, idLayout);
    // Only labels of a carcass carry a badge; with an empty one the four-character comparison
    // would have nothing to select by.
    if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !etiqueta.cracha.trimmed().isEmpty())
        AtualizarRegistroAbate();
    // Sending can only turn this to false: a label that was not produced stays a failure even if
    // the sending reports none.
    bool enviada = produzida;
    if (!Impressaodll) {
        // The two senders answer in different ways: the spooler gives 0 for success, the port
        // gives true for failure.
        const bool falhou = etiqueta.usaSpoolImpressora ? ImprimirArquivoSpool(arquivo, QString()) != 0
                                                        : ImprimirArquivoPorta(arquivo, etiqueta.portaImpressora);
        if (falhou) {
            CancelarLoteEntrada(QStringLiteral("04-Falha na impressão"));
            enviada = false;
        }
        // Removed after a failed sending as well, so that a new try for the same box finds its
        // plain file name free.
        if (!arquivo.isEmpty() && QFile::exists(arquivo))
            QFile::remove(arquivo);
    }
    // Reset for the next call on the same job, such as the secondary layout, which may need its
    // file sent.
    Impressaodll = false;
    if (vazia)
        return false;
    etiquetaImpressa = enviada;
    return enviada;
}

// Sends the file's text to a port or a printer queue, chosen by the name in Porta. Returns true on
// failure, not on success. The messages to the operator are given here, except for a missing file,
// which fails without one.
bool TGeraEtiquetaTesteira::ImprimirArquivoPorta(const QString &Arquivo, const QString &Porta)
{
    if (Arquivo.isEmpty() || !QFile::exists(Arquivo))
        return true;
    bool falhou = false;
    QString texto;
    {
        // The inner block closes the file before the sending starts; the caller deletes it
        // afterwards.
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
            // A file with the lines AB and CD is sent as ABCD; the branches below add the one line
            // end that is wanted.
            texto.remove(QLatin1Char('\r'));
            texto.remove(QLatin1Char('\n'));
        }
    }
    // Nothing to send: an empty file is no failure, while one that could not be read keeps the
    // failure set above.
    if (texto.isEmpty())
        return falhou;
    if (Porta.toUpper() == QLatin1String("GENERIC")) {
        if (!EtiquetaZPL::ImprimirSpoolRaw(Porta, texto)) {
            MostrarMensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"), 20);
            return true;
        }
        return falhou;
    }
    // The queue receives UTF-8 text with a line feed, whereas the port further down receives the
    // ANSI code page with a carriage return and line feed.
    if (Porta == QLatin1String("TSPRN") || Porta == QLatin1String("PRN")) {
        if (!SpoolerCups::ImprimeTexto(QString(), texto.toUtf8() + '\n', QStringLiteral("Spooler Document Name"))
                 .ok()) {
            MostrarMensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"), 20);
            return true;
        }
        return falhou;
    }
    try {
        PortaImpressora porta(Porta);
        porta.abre();
        // The inner try keeps a failed write from skipping fecha(), so the port is closed either
        // way. If closing fails too, the outer catch reports that as a second message.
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
        // Each stage has its own message, because the operator has to act differently on a port
        // that cannot be opened and on data that did not go through.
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

// Sends the file unchanged to a print queue and returns 0 on success or an error code. The stage
// that failed selects the message, and the code is added to it except when the printer could not
// be opened.
unsigned TGeraEtiquetaTesteira::ImprimirArquivoSpool(const QString &Arquivo, const QString &Impressora)
{
    QFile arquivo(Arquivo);
    QByteArray dados;
    SpoolerCups::Resultado r;
    // A file that cannot be opened is reported like a failed transfer, so that it takes the same
    // way through the messages below.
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
    // A failed stage may come with code 0, which the caller would take for success; it becomes 1.
    // A code 2 is returned as 2.
    return r.codigo == 0 ? 1u : unsigned(r.codigo);
}
