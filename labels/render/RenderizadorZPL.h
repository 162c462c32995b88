#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QStringList>

// Draws one filled ZPL label as the printer would lay it out, offline: one
// image dot per printer dot, black on white. Needs a QGuiApplication (fonts);
// no widgets. Reentrant: each call works on its own image.
//
// What it draws: ^XA ^XZ ^FO ^FT ^LH ^FS ^FD ^FV ^FX ^FH ^FR ^LR ^FW ^CF ^CI
// ^A (font 0 scalable, the bitmap fonts A..H, GS, P..V by their dot cells,
// any other name as font 0), ^FB, ^PW ^LL, ^BY, ^GB ^GC ^GD, the bitmaps ^GF
// (ASCII hex with its compression, :B64:, :Z64:, binary) and ~DG with ^XG,
// and the bar codes ^BC (modes N, U, A, D; >; >8 as GS1-128) ^BE ^B8 ^BU ^B9
// ^B2 ^B3 ^BA ^B7 ^BR (GS1 DataBar types 1 to 6) ^BX ^BQ through libzint with
// their human-readable line. Every other command is named in
// naoRenderizados; every field whose drawing does not lie wholly on the
// label is named in foraDaEtiqueta. A field that is not drawn (a symbol or
// graphic command not listed here, a bar code libzint refuses, a bitmap
// that does not decode) is named in naoRenderizados with the reason and
// marked on the label by a hatched box with that text. GS1 data that
// libzint's verification refuses is drawn unchecked, as a printer prints
// it, and named in gs1Invalidos.
class RenderizadorZPL
{
public:
    struct Opcoes
    {
        int dpi = 203; // 203, 300 or 600
        // The label's size when the ZPL gives no ^PW / ^LL; empty: 4 x 6 in.
        QSizeF tamanhoMm;
    };

    struct Resultado
    {
        QImage imagem; // Format_Grayscale8, dots per metre set from the resolution
        QStringList naoRenderizados;
        QStringList foraDaEtiqueta;
        QStringList gs1Invalidos; // "^BC (01)...: libzint's reason"
        int etiquetas = 0;        // ^XA seen: 0 means the input holds no label
    };

    // zpl: the bytes the printer would receive (field data decoded by ^CI:
    // 28 UTF-8, anything else Latin-1). Only the first ^XA..^XZ label is
    // drawn; a further one is named in naoRenderizados.
    static Resultado renderiza(const QByteArray &zpl, const Opcoes &opcoes);
};
