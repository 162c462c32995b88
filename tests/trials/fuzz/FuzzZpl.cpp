// The ZPL fill: a template and one result row whose names and texts may hold
// markers, hexadecimal and anything else.
#include "FuzzInput.h"
#include "labels/layouts/EtiquetaZPL.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const QString modelo = QString::fromUtf8(in.text());
    EtiquetaZPL::LinhaResultado linha;
    while (!in.done()) {
        linha.nomes << QString::fromUtf8(in.text());
        linha.textos << QString::fromUtf8(in.text());
    }
    (void)EtiquetaZPL::PreencheModelo(modelo, linha);
    return 0;
}
