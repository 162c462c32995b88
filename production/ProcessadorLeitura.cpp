#include "production/ProcessadorLeitura.h"

#include "labels/line/EtiquetaErro.h"
#include "labels/line/EtiquetaProducaoLinha.h"

namespace {

class ProcessadorPipeline : public ProcessadorLeitura
{
public:
    ProcessadorPipeline(const ContextoLinha &contexto, Monitor monitora, LogProducaoAutomatica &log)
        : m_pipeline(contexto, log, monitora, std::make_shared<EtiquetaProducaoLinha>(contexto, monitora)),
          m_etiquetaErro(contexto)
    {
    }
    PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &dados) override
    {
        return m_pipeline.ProcessaLeitura(dados);
    }
    void ImpressaoErro(DadosLeitura &dados, int qtd, double idioma, const QString &NumeroCaixa) override
    {
        m_etiquetaErro.ImpressaoErro(dados, qtd, idioma, NumeroCaixa);
    }

private:
    PipelineGravacao m_pipeline;
    EtiquetaErro m_etiquetaErro;
};

} // namespace

std::unique_ptr<ProcessadorLeitura> ProcessadorLeitura::padrao(const ContextoLinha &contexto, Monitor monitora,
                                                               LogProducaoAutomatica &log)
{
    return std::make_unique<ProcessadorPipeline>(contexto, std::move(monitora), log);
}
