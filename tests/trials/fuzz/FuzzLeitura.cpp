// The reading string's pure parts: the fields split and checked as the
// interpretation splits and checks them, the string built again from them,
// and the reading string of a PLC's tags.
#include "FuzzInput.h"
#include "conveyor/CanalAsuan.h"
#include "recording/StringLeitura.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const StringLeitura r(QString::fromLatin1(in.rest()));
    try {
        (void)r.erroProduto();
    } catch (const std::runtime_error &) {
        // A product code that is not a number: the thread ends on it.
    }
    (void)r.erroPreEtiqueta();
    (void)r.erroPeso();
    (void)r.erroPecas(size % 2 == 0);
    (void)StringLeitura::monta({.produto = r.produto(),
                                .preEtiqueta = r.preEtiqueta(),
                                .temperatura = r.temperatura(),
                                .tipoLinha = r.tipoLinha(),
                                .livre = r.campo(StringLeitura::Livre),
                                .pecas = r.pecas(),
                                .gramas = r.peso()});
    QVariantList tags;
    for (const QString &t : r.texto().split(QLatin1Char('\n')))
        tags << (t == QLatin1String("null") ? QVariant() : QVariant(t));
    try {
        (void)CanalAsuan::LeituraDasTags(tags);
    } catch (const std::runtime_error &) {
        // A tag that is not a character code: the box is refused.
    }
    return 0;
}
