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
// any other name as font 0), ^FB, ^PW ^LL, ^BY, ^GB ^GC ^GD and the bar codes
// ^BC (modes N, U, A, D; >; >8 as GS1-128) ^BE ^B2 ^B3 ^BX ^BQ through
// libzint with their human-readable line. Every other command is named in
// naoRenderizados; every field whose drawing does not lie wholly on the
// label is named in foraDaEtiqueta; a bar code libzint refuses is named in
// naoRenderizados with libzint's reason.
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
    };

    // zpl: the bytes the printer would receive (field data decoded by ^CI:
    // 28 UTF-8, anything else Latin-1). Only the first ^XA..^XZ label is
    // drawn; a further one is named in naoRenderizados.
    static Resultado renderiza(const QByteArray &zpl, const Opcoes &opcoes);
};
