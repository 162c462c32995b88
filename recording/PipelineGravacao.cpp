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

PipelineGravacao::Resultado PipelineGravacao::ProcessaLeitura(DadosLeitura &dados, EntreLeituras &entre)
{
    Resultado resultado;
    d->log.NovaLeitura();
    if (dados.leitura.FRetorno.isEmpty() || dados.rejeicao)
        return resultado;

    {
        // From the consumed check to the last row of the reading: all or
        // nothing, and one reading of a pre-label at a time; every wait of
        // it ends at the reading's deadline.
        const PrazoLeitura &prazo = dados.leitura.prazo;
        if (prazo.definido())
            prazo.verifica();
        platform::Transaction transacao(platform::Database::byName(QStringLiteral("Data_Base")),
                                        prazo.definido() ? std::optional(prazo.limite) : std::nullopt);
        try {
            resultado.gravada = Valida(dados, entre);
            Confirma(transacao, dados, resultado.gravada);
        } catch (...) {
            // Rolled back: no box exists, so none may be logged, and no
            // rejection row either.
            dados.apuracao.vIdLoteEntrada = 0;
            d->log.NovaLeitura();
            throw;
        }
    }
    qCDebug(lcGravacao) << "reading" << dados.leitura.FRetorno << (resultado.gravada ? "recorded box" : "rejected")
                        << qint64(dados.apuracao.vIdLoteEntrada) << (dados.rejeicao ? dados.rejeicao->codigo() : 0);

    if (resultado.gravada && d->etiqueta)
        Etiqueta(dados, entre);
    return resultado;
}

bool PipelineGravacao::Valida(DadosLeitura &dados, EntreLeituras &entre)
{
    const Leitura &leitura = dados.leitura;
    ApuracaoLeitura &a = dados.apuracao;
    dados.rejeicao = d->interpretacao.Interpreta(dados.leitura, a, entre);
    if (!dados.rejeicao)
        dados.rejeicao = d->ordem.BuscaOrdemProducao(leitura, a, entre);
    if (!dados.rejeicao)
        dados.rejeicao = d->taras.VerificaPecasEPeso(leitura, a);
    LoteSeparacao::Desfecho lote;
    if (!dados.rejeicao) {
        lote = d->lote.Aplica(leitura, a, entre);
        dados.rejeicao = lote.rejeicao;
    }
    if (!dados.rejeicao) {
        d->registro.Grava(dados, entre);
        return true;
    }
    if (lote.preEtiquetaAlterada) {
        // A sample (0020) or a sample that was due (0018): the pre-label
        // keeps its lot and its rejection row goes with it.
        d->log.GravaRejeicao(dados.registro(entre, d->contexto.linhaSelecionada));
    }
    // A plain rejection leaves nothing of its own: the work list and the
    // locks go with the rollback.
    return false;
}

void PipelineGravacao::Confirma(platform::Transaction &transacao, const DadosLeitura &dados, bool gravada)
{
    // A box is committed only while its equipment still waits for the
    // answer on a connection that is still there.
    if (gravada)
        dados.leitura.prazo.verifica();
    if (!gravada && d->log.rejeicaoGravada() == 0)
        return;
    try {
        transacao.commit();
    } catch (const platform::CommitOutcomeUnknown &e) {
        if (!gravada)
            throw;
        qCWarning(lcGravacao) << "commit of box" << qint64(dados.apuracao.vIdLoteEntrada)
                              << "lost on the way, looking it up:" << e.what();
        // Settled before anything is answered: on a new connection, as
        // soon as the server answers again.
        bool confirmada = false;
        platform::Database &banco = platform::Database::byName(QStringLiteral("Data_Base"));
        if (!banco.retryUntilAnswered([&] { confirmada = d->registro.Gravada(dados.apuracao); }, d->contexto.parada))
            throw platform::DatabaseError(QStringLiteral("stopped before the commit of box %1 was settled: %2")
                                              .arg(qint64(dados.apuracao.vIdLoteEntrada))
                                              .arg(e.message()));
        if (!confirmada)
            throw;
    }
}

void PipelineGravacao::Etiqueta(DadosLeitura &dados, const EntreLeituras &entre)
{
    bool impressa = false;
    try {
        impressa = d->etiqueta->MontaEtiquetaProducao(dados, entre);
    } catch (const std::exception &e) {
        qCWarning(lcGravacao) << "label of box" << qint64(dados.apuracao.vIdLoteEntrada) << e.what();
    }
    if (!impressa) {
        dados.rejeicao = Rejeicao(9992);
        d->log.GravaFalhaEtiqueta(dados.registro(entre, d->contexto.linhaSelecionada));
    }
}
