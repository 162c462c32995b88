// The reading string's pure parts: the fields cut as the interpretation cuts
// them and read by the same number readers, the zero padding and the reading
// string of a PLC's tags.
#include "FuzzInput.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "recording/InterpretacaoLeitura.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const QString r = QString::fromLatin1(in.rest());
    int codigo = 0;
    (void)platform::tryStrToInt(r.mid(0, 9), codigo);
    (void)platform::strToFloatDef(r.mid(9, 10), 0);
    double gramas = 0;
    QString peso = r.mid(25);
    const qsizetype g = peso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        peso.remove(g, 1);
    (void)platform::tryStrToFloat(peso, gramas);
    (void)InterpretacaoLeitura::CompletaZeros(r.left(40), int(size % 64));
    QVariantList tags;
    for (const QString &t : r.split(QLatin1Char('\n')))
        tags << (t == QLatin1String("null") ? QVariant() : QVariant(t));
    try {
        (void)InterpretacaoLeitura::LeituraDasTags(tags);
    } catch (const std::runtime_error &) {
        // A tag that is not a character code: the box is refused.
    }
    return 0;
}
