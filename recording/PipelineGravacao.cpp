#include "recording/PipelineGravacao.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "recording/EtiquetaProducao.h"
#include "recording/InterpretacaoLeitura.h"
#include "recording/LoteSeparacao.h"
#include "recording/RegistroCaixa.h"
#include "recording/ResolucaoOrdemProducao.h"
#include "recording/TaraLimites.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGravacao, "quorvant.recording", QtInfoMsg)

struct PipelineGravacao::Private
{
    Private(const ContextoLinha &c, LogProducaoAutomatica &l, std::function<void(const QString &)> m,
            std::shared_ptr<EtiquetaProducao> e, quint32 semente)
        : contexto(c), log(l), monitora(std::move(m)), etiqueta(std::move(e)), interpretacao(contexto),
          ordem(contexto, taras), lote(semente), registro(contexto, ordem, log, monitora)
    {
    }

    // Declared in construction order: the steps keep references to the
    // members above them.
    ContextoLinha contexto;
    LogProducaoAutomatica &log;
    std::function<void(const QString &)> monitora;
    std::shared_ptr<EtiquetaProducao> etiqueta;
    InterpretacaoLeitura interpretacao;
    TaraLimites taras;
    ResolucaoOrdemProducao ordem;
    LoteSeparacao lote;
    RegistroCaixa registro;
};

PipelineGravacao::PipelineGravacao(const ContextoLinha &contexto, LogProducaoAutomatica &log,
                                   std::function<void(const QString &)> monitora,
                                   std::shared_ptr<EtiquetaProducao> etiqueta)
    : PipelineGravacao(contexto, log, std::move(monitora), std::move(etiqueta), QRandomGenerator::system()->generate())
{
}

PipelineGravacao::PipelineGravacao(const ContextoLinha &contexto, LogProducaoAutomatica &log,
                                   std::function<void(const QString &)> monitora,
                                   std::shared_ptr<EtiquetaProducao> etiqueta, quint32 sementeAmostras)
    : d(std::make_unique<Private>(contexto, log, std::move(monitora), std::move(etiqueta), sementeAmostras))
{
}

PipelineGravacao::~PipelineGravacao() = default;

const std::vector<int> &PipelineGravacao::posicoesAmostra() const
{
    return d->lote.posicoesAmostra();
}

PipelineGravacao::Resultado PipelineGravacao::ProcessaLeitura(DadosLeitura &dados)
{
    Resultado resultado;
    d->log.NovaLeitura();
    if (dados.FRetorno.isEmpty() || !dados.vERRO.isEmpty())
        return resultado;

    {
        // From the consumed check to the last row of the reading: all or
        // nothing, and one reading of a pre-label at a time; every wait of
        // it ends at the reading's deadline.
        if (dados.prazo.definido())
            dados.prazo.verifica();
        platform::Database &banco = platform::Database::byName(QStringLiteral("Data_Base"));
        platform::Transaction transacao(banco,
                                        dados.prazo.definido() ? std::optional(dados.prazo.limite) : std::nullopt);
        try {
            d->interpretacao.Interpreta(dados);
            if (dados.vERRO.isEmpty())
                d->ordem.BuscaOrdemProducao(dados, dados.FCodigoProduto);
            if (dados.vERRO.isEmpty())
                d->taras.VerificaPecasEPeso(dados);
            bool preEtiquetaAlterada = false;
            if (dados.vERRO.isEmpty())
                preEtiquetaAlterada = d->lote.Aplica(dados);
            if (dados.vERRO.isEmpty()) {
                d->registro.Grava(dados);
                resultado.gravada = true;
            } else if (preEtiquetaAlterada) {
                // A sample (0020) or a sample that was due (0018): the pre-label
                // keeps its lot and its rejection row goes with it.
                d->log.GravaRejeicao(dados.registro(d->contexto.linhaSelecionada));
            }
            // A plain rejection leaves nothing of its own: the work list and
            // the locks go with the rollback.
            // A box is committed only while its equipment still waits for
            // the answer on a connection that is still there.
            if (resultado.gravada)
                dados.prazo.verifica();
            if (resultado.gravada || d->log.rejeicaoGravada() > 0) {
                try {
                    transacao.commit();
                } catch (const platform::CommitOutcomeUnknown &e) {
                    if (!resultado.gravada)
                        throw;
                    qCWarning(lcGravacao) << "commit of box" << qint64(dados.vIdLoteEntrada)
                                          << "lost on the way, looking it up:" << e.what();
                    // Settled before anything is answered: on a new
                    // connection, as soon as the server answers again.
                    bool gravada = false;
                    if (!banco.retryUntilAnswered([&] { gravada = d->registro.Gravada(dados); }, d->contexto.parada))
                        throw platform::DatabaseError(
                            QStringLiteral("stopped before the commit of box %1 was settled: %2")
                                .arg(qint64(dados.vIdLoteEntrada))
                                .arg(e.message()));
                    if (!gravada)
                        throw;
                }
            }
        } catch (...) {
            // Rolled back: no box exists, so none may be logged, and no
            // rejection row either.
            dados.vIdLoteEntrada = 0;
            d->log.NovaLeitura();
            throw;
        }
    }
    qCDebug(lcGravacao) << "reading" << dados.FRetorno << (resultado.gravada ? "recorded box" : "rejected")
                        << qint64(dados.vIdLoteEntrada) << dados.vERRO;

    if (resultado.gravada && d->etiqueta) {
        try {
            d->etiqueta->MontaEtiquetaProducao(dados);
        } catch (const std::exception &e) {
            qCWarning(lcGravacao) << "label of box" << qint64(dados.vIdLoteEntrada) << e.what();
            dados.vERRO = ERROR_9992;
        }
        if (!dados.vERRO.isEmpty()) {
            dados.vERRO = ERROR_9992;
            d->log.GravaFalhaEtiqueta(dados.registro(d->contexto.linhaSelecionada));
        }
    }
    return resultado;
}
