#pragma once

#include "recording/DadosLeitura.h"

// The label of a recorded box, asked for by the box record once the box is
// committed. The default prints nothing; the label subsystem provides the
// real one. Runs in the reading thread.
class EtiquetaProducao
{
public:
    virtual ~EtiquetaProducao() = default;
    // Prints the label of the box in dados; false when the label job could
    // not be built or started (the pipeline then rejects with 9992).
    virtual bool MontaEtiquetaProducao(const DadosLeitura &dados, const EntreLeituras &entre)
    {
        (void)dados, (void)entre;
        return true;
    }
};
