/*
 * Turns one request into a grid of dark and light modules by running libzint once. codifica
 * creates a symbol, sets its options from the request, encodes the bytes and copies the result out
 * module by module. The symbol is freed on every return, so the caller is left with plain Qt
 * values.
 */
#include "labels/render/SimboloZint.h"

#include <memory>
#include <zint.h>

namespace {

int simbologia(SimboloZint::Tipo tipo)
{
    switch (tipo) {
    case SimboloZint::Tipo::Code128:
        return BARCODE_CODE128;
    case SimboloZint::Tipo::Gs1_128:
        return BARCODE_GS1_128;
    case SimboloZint::Tipo::Ean13:
        return BARCODE_EANX;
    case SimboloZint::Tipo::Interleaved2de5:
        return BARCODE_C25INTER;
    case SimboloZint::Tipo::Code39:
        return BARCODE_CODE39;
    case SimboloZint::Tipo::DataMatrix:
        return BARCODE_DATAMATRIX;
    case SimboloZint::Tipo::QrCode:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// libzint keeps each row's modules as bits, eight to a byte, lowest first.
bool escuro(const zint_symbol &s, int linha, int coluna)
{
    // Column 10 is bit 2 of byte 1: 10 >> 3 is 1 and 10 & 7 is 2.
    return (s.encoded_data[linha][coluna >> 3] >> (coluna & 7)) & 1;
}

} // namespace

SimboloZint::Modulos SimboloZint::codifica(const Pedido &pedido)
{
    Modulos m;
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        m.erro = QStringLiteral("libzint: out of memory");
        return m;
    }
    s->symbology = simbologia(pedido.tipo);
    s->input_mode = pedido.tipo == Tipo::Gs1_128 ? GS1_MODE : DATA_MODE;
    if (pedido.tipo == Tipo::Code39 || pedido.tipo == Tipo::Interleaved2de5)
        s->option_2 = pedido.digitoVerificador ? 1 : 0;
    if (pedido.tipo == Tipo::QrCode)
        s->option_1 = pedido.correcaoQr;
    const int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(pedido.dados.constData()),
                                  int(pedido.dados.size()));
    // Codes below ZINT_ERROR are warnings: the symbol was still built, so it is kept and the
    // warning text dropped. On an error the row and column counts stay 0.
    if (r >= ZINT_ERROR) {
        m.erro = QString::fromUtf8(s->errtxt);
        return m;
    }
    m.linhas = s->rows;
    m.colunas = s->width;
    m.escuro.resize(m.linhas);
    for (int l = 0; l < m.linhas; ++l) {
        m.escuro[l].resize(m.colunas);
        for (int c = 0; c < m.colunas; ++c)
            m.escuro[l][c] = escuro(*s, l, c);
    }
    m.textoLegivel = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
    return m;
}
