#pragma once

#include "labels/render/RenderizadorZPL.h"

#include <QByteArray>
#include <QString>

// A ZPL layout filled and drawn without printing and without recording
// anything (not even the layout's use date). Runs on the caller's thread
// with its connection to "Data_Base"; failures throw std::runtime_error with
// the label job's messages (layout missing, empty SQL, empty template, ...).
class PreviaEtiqueta
{
public:
    struct Resultado
    {
        QByteArray zpl; // the filled label as the printer would receive it
        int dpi = 203;
        RenderizadorZPL::Resultado desenho;
        int etiquetas = 0; // labels the layout's statement gave for the box
    };

    // Layout idLayout filled with recorded box idLoteEntrada (a row of
    // zarvo_pcp.lote_entrada) as the line's label job fills it, at the
    // current workstation's resolution. No label (the statement gave no row)
    // throws.
    static Resultado daCaixa(double idLayout, double idLoteEntrada);

    // Layout idLayout with each marker showing its column's name.
    static Resultado comExemplos(double idLayout);

    // The last box recorded at the current workstation, else anywhere; 0
    // when there is none.
    static double ultimaCaixa();

    // The layout of a recorded box: its order item's, else its product
    // material's; 0 when none.
    static double layoutDaCaixa(double idLoteEntrada);
};
