/*
 * Builds the label request for a rejected reading and blocks the caller until its job ends.
 * Exceptions thrown while the request is filled or the job is created are logged and returned as
 * false.
 */
#include "labels/line/EtiquetaErro.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEtiquetaErro, "quorvant.labels.error", QtInfoMsg)

bool EtiquetaErro::ImpressaoErro(const DadosLeitura &dados, int qtd, double idioma, const QString &NumeroCaixa) const
{
    try {
        TEtiqueta etq;
        etq.imprimeTesteira = true;
        etq.usaSpoolImpressora = true;
        etq.qtdEtiquetas = qtd;
        etq.numeroCaixa = NumeroCaixa;
        etq.portaImpressora =
            m_contexto.parametrosProducao ? m_contexto.parametrosProducao->porta_impressora_1.trimmed() : QString();
        // The reading's own line wins over the context's line; with neither known the layout id is
        // 0.
        etq.idLayoutImpressao = dados.apuracao.linhaProducao ? dados.apuracao.linhaProducao->id_layout_pre_etq_erro
                                : m_contexto.linha           ? m_contexto.linha->id_layout_pre_etq_erro
                                                             : 0;
        etq.codigoEmpresa = EmpresaAtual();
        etq.idIdioma = idioma != 0 ? idioma : 14;
        etq.dataBaseName = QStringLiteral("data_base");
        etq.nomeTerminal = m_contexto.nomeEstacao;
        etq.idLayoutImpressaoSecundaria = 0;
        // wait() does not rethrow an exception held by the future, so true means that the job
        // ended, not that a label came out.
        if (m_trabalhador)
            TGeraEtiquetaTesteira::CriarEtq(std::move(etq), false, m_contexto.parada, m_trabalhador()).wait();
        else
            TGeraEtiquetaTesteira::CriarEtq(std::move(etq), false, m_contexto.parada).wait();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcEtiquetaErro) << "error label" << NumeroCaixa << "not started:" << e.what();
        return false;
    }
}
