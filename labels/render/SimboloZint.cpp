/*
 * Turns one request into a grid of dark and light modules by running libzint and copying its
 * result out of libzint's own structure. codifica drives the work: tenta creates a fresh symbol,
 * fills in the options that fit the bar code type and encodes, and the rows are then read bit by
 * bit. GS1 types may take two attempts, checked first and then unchecked. No state outlives a
 * call, since the libzint symbol is freed when its owning pointer goes.
 */
#include "labels/render/SimboloZint.h"

#include <memory>
#include <zint.h>

namespace {

// EAN-13 and EAN-8 share one libzint symbology, which tells them apart by the length of the data.
int simbologia(SimboloZint::Tipo tipo)
{
    using T = SimboloZint::Tipo;
    switch (tipo) {
    case T::Code128:
        return BARCODE_CODE128;
    case T::Gs1_128:
        return BARCODE_GS1_128;
    case T::Ean13:
    case T::Ean8:
        return BARCODE_EANX;
    case T::UpcA:
        return BARCODE_UPCA;
    case T::UpcE:
        return BARCODE_UPCE;
    case T::Interleaved2de5:
        return BARCODE_C25INTER;
    case T::Code39:
        return BARCODE_CODE39;
    case T::Code93:
        return BARCODE_CODE93;
    case T::Pdf417:
        return BARCODE_PDF417;
    case T::Pdf417Compacto:
        return BARCODE_PDF417COMP;
    case T::DataBarOmni:
        return BARCODE_DBAR_OMN;
    case T::DataBarEmpilhado:
        return BARCODE_DBAR_STK;
    case T::DataBarEmpilhadoOmni:
        return BARCODE_DBAR_OMNSTK;
    case T::DataBarLimitado:
        return BARCODE_DBAR_LTD;
    case T::DataBarExpandido:
        return BARCODE_DBAR_EXP;
    case T::DataBarExpandidoEmpilhado:
        return BARCODE_DBAR_EXPSTK;
    case T::DataMatrix:
        return BARCODE_DATAMATRIX;
    case T::QrCode:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// libzint keeps each row's modules as bits, eight to a byte, lowest first.
bool escuro(const zint_symbol &s, int linha, int coluna)
{
    // Column 10, for example, is bit 2 of byte 1: 10 >> 3 is 1 and 10 & 7 is 2.
    return (s.encoded_data[linha][coluna >> 3] >> (coluna & 7)) & 1;
}

using Simbolo = std::unique_ptr<zint_symbol, void (*)(zint_symbol *)>;

// One encoding attempt; r is libzint's return code.
Simbolo tenta(const SimboloZint::Pedido &pedido, bool verificaGs1, int &r)
{
    Simbolo s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        r = ZINT_ERROR_MEMORY;
        return s;
    }
    using T = SimboloZint::Tipo;
    s->symbology = simbologia(pedido.tipo);
    s->input_mode =
        SimboloZint::usaGs1(pedido.tipo) ? (verificaGs1 ? GS1_MODE : GS1_MODE | GS1NOCHECK_MODE) : DATA_MODE;
    // libzint gives the option fields a different meaning in each symbology, so they are set only
    // for the types that read them; elsewhere libzint's defaults stay.
    if (pedido.tipo == T::Code39 || pedido.tipo == T::Interleaved2de5)
        s->option_2 = pedido.digitoVerificador ? 1 : 0;
    if (pedido.tipo == T::QrCode)
        s->option_1 = pedido.correcaoQr;
    if (pedido.tipo == T::Pdf417 || pedido.tipo == T::Pdf417Compacto) {
        s->option_1 = pedido.seguranca;
        s->option_2 = pedido.colunas;
        s->option_3 = pedido.linhas;
    }
    if (pedido.tipo == T::DataBarExpandidoEmpilhado)
        s->option_2 = pedido.colunas;
    r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(pedido.dados.constData()),
                        int(pedido.dados.size()));
    return s;
}

} // namespace

SimboloZint::Modulos SimboloZint::codifica(const Pedido &pedido)
{
    Modulos m;
    int r = 0;
    Simbolo s = tenta(pedido, true, r);
    // Codes below ZINT_ERROR are warnings and still leave a usable symbol. A refused GS1 symbol
    // gets a second attempt without the check, and the first reason is kept because the new symbol
    // replaces the old one and its text.
    if (s && r >= ZINT_ERROR && usaGs1(pedido.tipo) && r != ZINT_ERROR_MEMORY) {
        m.erroGs1 = QString::fromUtf8(s->errtxt);
        s = tenta(pedido, false, r);
    }
    if (!s) {
        m.erro = QStringLiteral("libzint: out of memory");
        return m;
    }
    // Reached with the last attempt's code: GS1 data that also fails unchecked leaves both erroGs1
    // and erro filled.
    if (r >= ZINT_ERROR) {
        m.erro = QString::fromUtf8(s->errtxt);
        return m;
    }
    m.linhas = s->rows;
    m.colunas = s->width;
    m.escuro.resize(m.linhas);
    m.alturas.resize(m.linhas);
    for (int l = 0; l < m.linhas; ++l) {
        m.escuro[l].resize(m.colunas);
        for (int c = 0; c < m.colunas; ++c)
            m.escuro[l][c] = escuro(*s, l, c);
        m.alturas[l] = double(s->row_height[l]);
    }
    m.textoLegivel = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
    return m;
}
