#include "recording/PipelineGravacao.h"

#include "recording/EtiquetaProducao.h"

struct PipelineGravacao::Private
{
    ContextoLinha contexto;
    std::function<void(const QString &)> monitora;
    std::shared_ptr<EtiquetaProducao> etiqueta;
};

PipelineGravacao::PipelineGravacao(const ContextoLinha &contexto, std::function<void(const QString &)> monitora,
                                   std::shared_ptr<EtiquetaProducao> etiqueta)
    : d(std::make_unique<Private>(Private{contexto, std::move(monitora), std::move(etiqueta)}))
{
}

PipelineGravacao::~PipelineGravacao() = default;

PipelineGravacao::Resultado PipelineGravacao::ProcessaLeitura(DadosLeitura &)
{
    return {};
}
