/*
 * Joins the recording pipeline and the error labels behind one object. padrao() builds it through
 * the public constructor, which makes the box label and delegates to the private one, where both
 * members receive it.
 */
#include "production/ProcessadorLeitura.h"

#include "labels/line/EtiquetaErro.h"
#include "labels/line/EtiquetaProducaoLinha.h"

namespace {

class ProcessadorPipeline : public ProcessadorLeitura
{
public:
    // Moving monitora into the label could leave the pipeline an empty one: the private
    // constructor takes it by reference and uses it after the label is made.
    ProcessadorPipeline(const ContextoLinha &contexto, Monitor monitora, LogProducaoAutomatica &log)
        : ProcessadorPipeline(contexto, monitora, log, std::make_shared<EtiquetaProducaoLinha>(contexto, monitora))
    {
    }
    PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &dados, EntreLeituras &entre) override
    {
        return m_pipeline.ProcessaLeitura(dados, entre);
    }
    void ImpressaoErro(const DadosLeitura &dados, int qtd, double idioma, const QString &NumeroCaixa) override
    {
        m_etiquetaErro.ImpressaoErro(dados, qtd, idioma, NumeroCaixa);
    }

private:
    // The error labels run on the box label's worker and its kept connection.
    ProcessadorPipeline(const ContextoLinha &contexto, const Monitor &monitora, LogProducaoAutomatica &log,
                        const std::shared_ptr<EtiquetaProducaoLinha> &etiqueta)
        : m_pipeline(contexto, log, monitora, etiqueta),
          m_etiquetaErro(contexto, [etiqueta]() -> TrabalhadorEtiqueta & { return etiqueta->trabalhador(); })
    {
    }

    PipelineGravacao m_pipeline;
    // Its callable owns a share of the box label, so the label lives as long as the callable does.
    EtiquetaErro m_etiquetaErro;
};

} // namespace

std::unique_ptr<ProcessadorLeitura> ProcessadorLeitura::padrao(const ContextoLinha &contexto, Monitor monitora,
                                                               LogProducaoAutomatica &log)
{
    return std::make_unique<ProcessadorPipeline>(contexto, std::move(monitora), log);
}
