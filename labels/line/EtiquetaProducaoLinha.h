#pragma once

#include "labels/job/TEtiqueta.h"
#include "recording/ContextoLinha.h"
#include "recording/EtiquetaProducao.h"

#include <functional>
#include <memory>

class TrabalhadorEtiqueta;

// The box label of the automated line: fills the label request of a recorded
// box, runs a label job for it and waits for the job's end. Made and used in
// the reading thread; the job's messages go to the operator, and a stop of
// the line (contexto.parada) dismisses them and ends the wait.
class EtiquetaProducaoLinha : public EtiquetaProducao
{
public:
    using Monitor = std::function<void(const QString &)>;

    EtiquetaProducaoLinha(const ContextoLinha &contexto, Monitor monitora);
    ~EtiquetaProducaoLinha() override;

    // False when the job could not be built or started; how printing went
    // is the job's to tell the operator and contexto.aoImprimir.
    bool MontaEtiquetaProducao(const DadosLeitura &dados, const EntreLeituras &entre) override;

    // The layout of the reading's box: the order item's (its reprocessing
    // layout for an "RP" lot when the plant asks for it), else the product
    // material's; 0 when that one is inactive.
    double BuscaLayoutEtiqueta(const ApuracaoLeitura &apuracao) const;

    // The line's label worker, started at its first use (throws
    // std::system_error when it cannot start). Its kept connection also
    // serves the line's other label jobs (the error labels); reading thread.
    TrabalhadorEtiqueta &trabalhador();

private:
    // The label request of the reading's box.
    TEtiqueta PreencheEtiqueta(const DadosLeitura &dados, const EntreLeituras &entre) const;
    // The movement's species and type, by the lot's operation.
    static void PreencheMovimento(TEtiqueta &etq, const ApuracaoLeitura &apuracao, const EntreLeituras &entre);
    // Runs the job on the line's label worker and waits for its end.
    void ImprimeEtiqueta(TEtiqueta etq);
    void monitora(const QString &texto) const;

    ContextoLinha m_contexto;
    Monitor m_monitora;
    std::unique_ptr<TrabalhadorEtiqueta> m_trabalhador;
};
