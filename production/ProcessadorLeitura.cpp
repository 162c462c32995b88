#include "production/ProcessadorLeitura.h"

namespace {

class ProcessadorPipeline : public ProcessadorLeitura
{
public:
    ProcessadorPipeline(const ContextoLinha &contexto, Monitor monitora) : m_pipeline(contexto, std::move(monitora)) {}
    PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &dados) override { return m_pipeline.ProcessaLeitura(dados); }

private:
    PipelineGravacao m_pipeline;
};

} // namespace

std::unique_ptr<ProcessadorLeitura> ProcessadorLeitura::padrao(const ContextoLinha &contexto, Monitor monitora)
{
    return std::make_unique<ProcessadorPipeline>(contexto, std::move(monitora));
}
